#pragma once

#include "platform/navigation/ViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class FormElement;
class ProgressIndicator;
class QPushButton;
class RippleButton;
class StackScrollView;
class VCUserList;

// The member-list filter: a form made from the stored registration form
// document, every field optional, the account fields ("user_login",
// "user_email", "user_pass") and nameless fields left out, only text,
// paragraph and choice fields kept. Fields that registration does not show
// are not shown here either, yet their defaults filter too.
//
// Apply hands the non-empty values (field name to value) to the list that
// pushed the form and pops it; a value in a wrong format stops the apply
// with the element's toast. The form starts from the document's defaults
// each time it is made. Main thread only; the screen owns its elements.
class VCUserFilter : public ViewController
{
    Q_OBJECT
public:
    explicit VCUserFilter(QWidget *parent = nullptr);
    ~VCUserFilter() override;

    // The list that receives the filter; not owned (it stands below this
    // screen on the navigation stack).
    void setVCparent(VCUserList *list) { m_VCparent = list; }
    VCUserList *VCparent() const { return m_VCparent; }

    // The fields of the document that the filter uses, as they are given to
    // the elements (see above).
    static QJsonArray filterFields(const QJsonArray &registrationFields);

    void BuildForm();
    // Reads the elements into a filter, hands it over and pops; nothing
    // when an element refuses its value.
    void BuildRequest();
    void clickSubmit() { BuildRequest(); }
    void clickHideKB();
    // Shows the keyboard's close bar while a field of the form is being
    // edited, and hides it (taking no room) otherwise.
    void showHideKB();

    const QJsonArray &arr_form() const { return m_arrForm; }
    const QList<FormElement *> &arrFE() const { return m_arrFE; }
    StackScrollView *linearLayoutView() const { return m_linearLayoutView; }
    RippleButton *btnSubmit() const { return m_btnSubmit; }
    QPushButton *btnHideKB() const { return m_btnHideKB; }

protected:
    void viewDidLoad() override;

private:
    void addToForm(QWidget *view);
    void addToFormNoSep(QWidget *view);

    QPointer<VCUserList> m_VCparent;
    QJsonArray m_arrForm;
    QList<FormElement *> m_arrFE;
    QWidget *m_viewForm = nullptr;
    StackScrollView *m_linearLayoutView = nullptr;
    RippleButton *m_btnSubmit = nullptr;
    QPushButton *m_btnHideKB = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
