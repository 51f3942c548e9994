#include "shop/VCSubmitOrder.h"

#include "accounts/LinkMakerFileShop.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/ParseData.h"
#include "core/Values.h"
#include "platform/NavigationController.h"
#include "platform/ObjectListModel.h"
#include "platform/ProgressIndicator.h"
#include "platform/RippleButton.h"
#include "platform/RowListView.h"
#include "shop/CellMethods.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace
{

constexpr int IndicatorSize = 25;
const QString Gateway = QStringLiteral("zarinpal");

// A value as the rows show it: a text as it is, a number in decimal.
QString shown(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

VCSubmitOrder::VCSubmitOrder(QWidget *parent)
    : ViewController(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    m_services = new ObjectListModel(this);
    m_services->setTitleFunction([](const QJsonObject &plan) { return planText(plan); });
    m_methods = new ObjectListModel(this);
    m_methods->setTitleFunction([](const QJsonObject &method) { return shown(method.value(QStringLiteral("label"))); });

    m_content = new QWidget(this);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    m_lblSingle = heading(QString(), m_content);
    m_lblSingle->setObjectName(QStringLiteral("lblSingle"));
    m_lblServices = heading(QStringLiteral("یکی از اشتراک‌ها را انتخاب کنید"), m_content);
    m_lblServices->setObjectName(QStringLiteral("lblServices"));
    m_tableService = makeTable(QStringLiteral("tableService"), m_services, true);
    m_lblMethods = heading(QStringLiteral("روش پرداخت را انتخاب کنید"), m_content);
    m_lblMethods->setObjectName(QStringLiteral("lblMethods"));
    m_tableMethod = makeTable(QStringLiteral("tableMethod"), m_methods, false);
    m_btnSubmit = new RippleButton(QStringLiteral("پرداخت"), m_content);
    m_btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
    m_btnSubmit->setFixedHeight(44);
    connect(m_btnSubmit, &QAbstractButton::clicked, this, &VCSubmitOrder::clickSubmit);

    layout->addWidget(m_lblSingle);
    layout->addWidget(m_lblServices);
    layout->addWidget(m_tableService);
    layout->addWidget(m_lblMethods);
    layout->addWidget(m_tableMethod);
    layout->addStretch(1);
    layout->addWidget(m_btnSubmit);

    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);
    m_loading->hide();
}

RowListView *VCSubmitOrder::makeTable(const QString &name, ObjectListModel *model, bool plans)
{
    auto *table = new RowListView(m_content);
    table->setObjectName(name);
    table->setRowHeight(CellMethods::RowHeight);
    table->setGapHeight(4);
    table->setGapColor(Qt::white);
    table->setRowMaker([] { return new CellMethods; });
    table->setRowFiller([this, plans](QWidget *row, const QModelIndex &index) {
        auto *cell = static_cast<CellMethods *>(row);
        cell->lbl()->setText(index.data(Qt::DisplayRole).toString());
        cell->setPicked(index.row() == (plans ? m_selectedService : m_selectedMethod));
    });
    table->setModel(model);
    connect(table, &RowListView::rowTapped, this, [this, plans](int row) {
        if (plans)
            selectService(row);
        else
            selectMethod(row);
    });
    return table;
}

void VCSubmitOrder::setPostVariant(const QVariant &post)
{
    if (post.canConvert<ObjPost>())
        m_post = post.value<ObjPost>();
}

void VCSubmitOrder::setMetaVariant(const QVariant &meta)
{
    if (meta.canConvert<ObjPostMeta>())
        m_meta = meta.value<ObjPostMeta>();
}

// ---- Load -------------------------------------------------------------------

void VCSubmitOrder::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_selectedMethod = -1;
    m_selectedService = -1;
    m_goPayed = false;
    m_gd = new GetData(this);
    m_gd->setGdata_delegate(this);
    setApprance();
    refreshSetting();
}

void VCSubmitOrder::setApprance()
{
    const AppSetting setting;
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setting.setAllFonts(this, 15);
    m_loading->setColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_loading->setCircularSize(IndicatorSize);
    m_btnSubmit->setBackgroundColor(setting.getColor(QStringLiteral("CLR_ACTBG")));
    m_btnSubmit->setTitleColor(setting.getColor(QStringLiteral("CLR_ACTTX")));
    setTitle(QStringLiteral("خرید اشتراک"));

    m_tableService->setVisible(m_vipMode);
    m_lblServices->setVisible(m_vipMode);
    m_lblSingle->setVisible(!m_vipMode);
    if (!m_vipMode) {
        m_lblSingle->setText(QStringLiteral("خرید %1\n%2\n%3 تومان")
                                 .arg(m_post.getTitle(), m_meta.meta_title(), QString::number(m_meta.single())));
    }
}

void VCSubmitOrder::refreshSetting()
{
    m_urlSetting = LinkMakerFileShop().getSetting();
    m_gd->get(m_urlSetting);
    m_loading->show();
    m_loading->raise();
}

// ---- Sale settings ------------------------------------------------------------

void VCSubmitOrder::onCompleteData(const QByteArray &, const QString &str_data)
{
    m_loading->hide();
    if (m_gd->URL() == m_urlSetting)
        handleSetting(str_data);
}

void VCSubmitOrder::onError(int)
{
    m_loading->hide();
}

void VCSubmitOrder::handleSetting(const QString &reply)
{
    const QJsonValue doc = ParseData().toDic(reply);
    const QJsonValue success = Values::get(doc, QStringLiteral("success"));
    if (!(success.isBool() && success.toBool()))
        return;
    const QJsonValue saleData = Values::get(doc, QStringLiteral("data"));
    const QJsonValue plans = Values::get(saleData, QStringLiteral("vip_plans"));
    m_arrServices = plans.isArray() ? plans.toArray() : QJsonArray();
    QList<QJsonObject> planRecords;
    for (const QJsonValue &plan : std::as_const(m_arrServices))
        planRecords.append(plan.toObject());

    m_arrMethods.clear();
    const QJsonValue gateway = Values::get(Values::get(saleData, QStringLiteral("payments_methods")), Gateway);
    if (gateway.isObject()) {
        QJsonObject method = gateway.toObject();
        method.insert(QStringLiteral("name"), Gateway);
        m_arrMethods.append(method);
    }
    m_selectedService = -1;
    m_selectedMethod = -1;
    m_services->setItems(planRecords);
    m_methods->setItems(m_arrMethods);
    layoutScene();
}

// ---- Rows -------------------------------------------------------------------

QString VCSubmitOrder::planText(const QJsonValue &plan)
{
    return QStringLiteral("اشتراک %1 روزه  | %2 تومان")
        .arg(shown(Values::get(plan, QStringLiteral("time"))), shown(Values::get(plan, QStringLiteral("price"))));
}

QString VCSubmitOrder::planRowText(int row) const
{
    return m_services->title(row);
}

QString VCSubmitOrder::methodRowText(int row) const
{
    return m_methods->title(row);
}

void VCSubmitOrder::selectService(int row)
{
    if (row < 0 || row >= planCount())
        return;
    m_selectedService = row;
    m_tableService->reloadData();
}

void VCSubmitOrder::selectMethod(int row)
{
    if (row < 0 || row >= methodCount())
        return;
    m_selectedMethod = row;
    m_tableMethod->reloadData();
}

// ---- Submit -------------------------------------------------------------------

void VCSubmitOrder::clickSubmit()
{
    if (m_vipMode && m_selectedService == -1) {
        AppSetting().showToast(QStringLiteral("لطفا یک سرویس را انتخاب کنید"), false);
        return;
    }
    if (m_selectedMethod == -1) {
        AppSetting().showToast(QStringLiteral("لطفا یک روش پرداخت را انتخاب کنید"), false);
        return;
    }
    submitOrder();
}

QString VCSubmitOrder::uniqidText(const QJsonValue &uniqid)
{
    if (uniqid.isString())
        return uniqid.toString();
    if (uniqid.isDouble()) {
        const double number = uniqid.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15)
            return QString::number(qint64(number));
    }
    return QString();
}

QString VCSubmitOrder::paymentUrl() const
{
    const QString userName = UserSetting().getUsername();
    const LinkMakerFileShop links;
    if (m_vipMode) {
        const bool picked = m_selectedService >= 0 && m_selectedService < planCount();
        const QJsonValue plan = picked ? m_arrServices.at(m_selectedService) : QJsonValue(QJsonValue::Undefined);
        return links.getVipPaymentURL(userName, uniqidText(Values::get(plan, QStringLiteral("uniqid"))));
    }
    return links.getSinglePaymentURL(userName, QString::number(m_post.getID()), m_meta.meta_key());
}

void VCSubmitOrder::submitOrder()
{
    if (m_vipMode && (m_selectedService < 0 || m_selectedService >= planCount()))
        return;
    const QString url = paymentUrl();
    m_goPayed = true;
    AppSetting().goWebView(url, 1, navigationController());
}

// ---- Return -------------------------------------------------------------------

void VCSubmitOrder::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_goPayed)
        return;
    m_goPayed = false;
    // Once the appearance has settled: the stack changes under it.
    QTimer::singleShot(0, this, &VCSubmitOrder::leave);
}

void VCSubmitOrder::leave()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    if (auto *mainPage = qobject_cast<ViewController *>(m_vcMain.data())) {
        nav->setViewControllers({ mainPage }, false);
        return;
    }
    if (nav->topViewController() == this)
        nav->popViewController(true);
}

// ---- Layout -----------------------------------------------------------------

void VCSubmitOrder::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutScene();
}

void VCSubmitOrder::layoutScene()
{
    m_content->setGeometry(rect());
    // Each list as high as its rows (one row's room while it is empty); the
    // plans scroll when they outgrow the screen.
    const int stride = CellMethods::RowHeight + m_tableMethod->gapHeight();
    m_tableMethod->setFixedHeight(std::max(1, methodCount()) * stride);
    m_tableService->setMaximumHeight(std::max(1, planCount()) * stride);
    m_tableService->setMinimumHeight(std::min(std::max(1, planCount()), 3) * stride);
    m_loading->move((width() - m_loading->width()) / 2, 20);
    m_loading->raise();
}
