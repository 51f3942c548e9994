#pragma once

#include "platform/navigation/ViewController.h"

#include <QJsonArray>

class ObjectListModel;
class ProgressIndicator;
class QLabel;
class RippleButton;
class RowListView;

// The subscription screen: the days of subscription left and the reader's
// orders (product, description, amount, Persian date), with a button that
// opens the purchase screen in subscription mode. It keeps no paid-content
// data of its own: every time it is shown it refreshes the paid-content
// state and shows what the refresh stored; while it is away the list is
// empty and the days line reads "---". A failed refresh hides the spinner
// and leaves the lines as they are.
//
// Opened by the main page with its title. Main thread only.
class VCManageShop : public ViewController
{
    Q_OBJECT
public:
    explicit VCManageShop(QWidget *parent = nullptr);

    // Starts a refresh (spinner shown).
    void refreshUserInfo();
    // After a stored refresh: the days line and the orders.
    void handleResult();
    // Pushes the purchase screen in subscription mode.
    void clickBuy();

    // "<days> روز از اشتراک شما باقی مانده است" for 1 day or more;
    // "اعتبار زمانی شما به اتمام رسیده است" for 0 or fewer.
    static QString daysText(int days);

    const QJsonArray &arr() const { return m_arr; }
    int rowCount() const { return int(m_arr.size()); }
    QString rowText(int row) const;

    RowListView *tableV() const { return m_tableV; }
    QLabel *lblDay() const { return m_lblDay; }
    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *lblTitle2() const { return m_lblTitle2; }
    RippleButton *btnBuy() const { return m_btnBuy; }
    ProgressIndicator *loading() const { return m_loading; }

protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setApprance();
    void setOrders(const QJsonArray &orders);

    QJsonArray m_arr;
    ObjectListModel *m_model = nullptr;
    QWidget *m_content = nullptr;
    RowListView *m_tableV = nullptr;
    QLabel *m_lblDay = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblTitle2 = nullptr;
    RippleButton *m_btnBuy = nullptr;
    ProgressIndicator *m_loading = nullptr;
};
