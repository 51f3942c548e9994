/*
 * Builds the subscription screen: a title, a days line, a buy button and a list of orders whose
 * row texts come from CellPaymentsHistory::orderText through an ObjectListModel. Each appearance
 * starts FileShopSetting::updateUserInfo with the spinner shown; on success handleResult reads the
 * stored days and orders back from FileShopSetting, and on failure only the spinner hides. Leaving
 * the screen empties the list and resets the days line to Away, so a return shows "---" and no
 * orders until the refresh answers. m_arr keeps the raw orders beside the model so rowText can
 * rebuild any row's text.
 */
#include "shop/VCManageShop.h"

#include "accounts/FileShopSetting.h"
#include "core/AppSetting.h"
#include "platform/lists/ObjectListModel.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "shop/CellPaymentsHistory.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

// The spinner's circle; its widget is 8 pixels larger each way (33 by 33) so the circle has room.
constexpr int IndicatorSize = 25;
// The days line's text before a refresh has answered and after the screen has gone away.
const QString Away = QStringLiteral("---");

QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = SiteText::label(parent);
    label->setText(text);
    label->setObjectName(name);
    // Right, whatever the text: a wrapped label lays out each text in its
    // own direction, so a text without letters ("---") would stand at the
    // left while the Persian ones stand at the right.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

VCManageShop::VCManageShop(QWidget *parent)
    : ViewController(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    m_model = new ObjectListModel(this);
    // The model titles each order with the same function rowText uses, so the list and rowText
    // agree.
    m_model->setTitleFunction([](const QJsonObject &order) { return CellPaymentsHistory::orderText(order); });

    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    m_lblTitle = makeLabel(QStringLiteral("lblTitle"), QStringLiteral("وضعیت اشتراک"), m_content);
    m_lblDay = makeLabel(QStringLiteral("lblDay"), Away, m_content);
    m_btnBuy = new RippleButton(QStringLiteral("خرید یا تمدید اشتراک"), m_content);
    m_btnBuy->setObjectName(QStringLiteral("btnBuy"));
    m_btnBuy->setFixedHeight(44);
    connect(m_btnBuy, &QAbstractButton::clicked, this, &VCManageShop::clickBuy);
    m_lblTitle2 = makeLabel(QStringLiteral("lblTitle2"), QStringLiteral("سفارش‌های شما"), m_content);

    m_tableV = new RowListView(m_content);
    m_tableV->setObjectName(QStringLiteral("tableV"));
    // Each order as high as its lines: a title or description that wraps
    // makes its row taller.
    m_tableV->setMeasuredRowHeights(CellPaymentsHistory::rowHeight());
    m_tableV->setGapHeight(6);
    m_tableV->setGapColor(Qt::white);
    // The list makes rows on demand and fills each from the model's display text; the filler casts
    // every row the maker returns to CellPaymentsHistory.
    m_tableV->setRowMaker([] { return new CellPaymentsHistory; });
    m_tableV->setRowFiller([](QWidget *row, const QModelIndex &index) {
        static_cast<CellPaymentsHistory *>(row)->lbl()->setText(index.data(Qt::DisplayRole).toString());
    });
    m_tableV->setModel(m_model);

    layout->addWidget(m_lblTitle);
    layout->addWidget(m_lblDay);
    layout->addWidget(m_btnBuy);
    layout->addWidget(m_lblTitle2);
    // Stretch 1: the list takes whatever height the labels and the button leave.
    layout->addWidget(m_tableV, 1);

    // The spinner is a child of the screen, outside the content layout, so it floats over the
    // content; resizeEvent places it.
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);
    m_loading->hide();
}

void VCManageShop::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Fonts and colours are applied once the base class has loaded the view.
    setApprance();
}

void VCManageShop::setApprance()
{
    const AppSetting setting;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_lblDay->setFont(setting.getFont(13));
    m_lblTitle->setFont(setting.getFont(17));
    m_lblTitle2->setFont(setting.getFont(17));
    m_btnBuy->setFont(setting.getFont(13));
    m_btnBuy->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnBuy->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->setCircularSize(IndicatorSize);
}

void VCManageShop::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // Refreshes on every appearance rather than once per load, so coming back from the purchase
    // screen picks up the new state.
    refreshUserInfo();
}

void VCManageShop::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    // Clearing here means a later appearance never shows the previous orders or days while its own
    // refresh is under way.
    setOrders(QJsonArray());
    m_lblDay->setText(Away);
}

void VCManageShop::refreshUserInfo()
{
    m_loading->show();
    m_loading->raise();
    QPointer<VCManageShop> self(this);
    // The first callback runs after a stored refresh and fills the screen; the second, on failure,
    // only hides the spinner and leaves the lines as they are.
    FileShopSetting::updateUserInfo(
        this, [self] { self->handleResult(); }, [self] { self->m_loading->hide(); });
}

void VCManageShop::handleResult()
{
    m_loading->hide();
    const FileShopSetting shop;
    // Reads what the refresh stored instead of parsing a reply here; for example 0 remaining days
    // shows the expiry text.
    m_lblDay->setText(daysText(shop.vipDayRemain()));
    setOrders(shop.orders());
}

QString VCManageShop::daysText(int days)
{
    // For example 30 gives "30 روز از اشتراک شما باقی مانده است"; 0 or a negative count falls
    // through to the expiry text.
    if (days >= 1)
        return QStringLiteral("%1 روز از اشتراک شما باقی مانده است").arg(days);
    return QStringLiteral("اعتبار زمانی شما به اتمام رسیده است");
}

void VCManageShop::setOrders(const QJsonArray &orders)
{
    // m_arr keeps the orders as they came for rowText; an entry that is not an object reaches the
    // model as an empty object through toObject.
    m_arr = orders;
    QList<QJsonObject> records;
    for (const QJsonValue &order : orders)
        records.append(order.toObject());
    m_model->setItems(records);
}

QString VCManageShop::rowText(int row) const
{
    // A row outside the orders gives an empty text.
    if (row < 0 || row >= rowCount())
        return QString();
    return CellPaymentsHistory::orderText(m_arr.at(row));
}

void VCManageShop::clickBuy()
{
    NavigationController *nav = navigationController();
    // Without a navigation controller there is nowhere to push, so the tap does nothing.
    if (!nav)
        return;
    ViewController *order
        = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(QStringLiteral("VCSubmitOrder"));
    // A storyboard that cannot make the purchase screen leaves the tap without effect.
    if (!order)
        return;
    // Set through Qt's property system before the push: true asks the purchase screen for its
    // subscription mode.
    order->setProperty("vip_mode", true);
    nav->pushViewController(order, true);
}

void VCManageShop::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // The content fills the screen; the spinner is centred across it 20 pixels down, e.g. width
    // 375 with the 33-pixel spinner puts it at x 171, and is raised over the content again.
    m_content->setGeometry(rect());
    m_loading->move((width() - m_loading->width()) / 2, 20);
    m_loading->raise();
}
