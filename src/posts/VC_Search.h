#pragma once

#include "platform/navigation/ViewController.h"

class LabeledTextField;
class QVBoxLayout;
class RippleButton;

// The search screen: one field for a phrase and a search button. A phrase
// of three or more characters (UTF-16 code units, as typed, blanks
// included) opens the filtered post list for it on this screen's
// navigation stack; a shorter one shows a short toast and nothing else
// changes. The field shows digits as typed (Latin ones in a Latin face), and
// the phrase goes to the site as typed.
class VC_Search : public ViewController
{
    Q_OBJECT
public:
    static constexpr int MinimumPhraseLength = 3;

    explicit VC_Search(QWidget *parent = nullptr);

    void setAppreance();
    // The search button's action.
    void clickSearch();

    RippleButton *btn_search() const { return m_btnSearch; }
    LabeledTextField *txtSearch() const { return m_txtSearch; }

protected:
    void viewDidLoad() override;

private:
    RippleButton *m_btnSearch = nullptr;
    LabeledTextField *m_txtSearch = nullptr;
    QVBoxLayout *m_buttonColumn = nullptr;
};
