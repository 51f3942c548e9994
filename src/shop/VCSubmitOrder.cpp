/*
 * Runs the purchase screen: on load it fetches the sale settings through GetData, fills the plan
 * list and the payment-method list from the reply, and lets the reader pick a row in each. Picks
 * are row indexes, reset to -1 on each load and each settings reply, and the row filler paints the
 * row whose index matches. Submitting builds a payment URL from the user name and either the
 * picked plan's uniqid or the single post's ID and meta key, sets m_goPayed and opens the URL in
 * the in-app web page. When the screen appears again after that, leave() resets the stack to the
 * main page or pops this screen.
 */
#include "shop/VCSubmitOrder.h"

#include "accounts/LinkMakerFileShop.h"
#include "accounts/UserSetting.h"
#include "core/AppSetting.h"
#include "core/GetData.h"
#include "core/Values.h"
#include "platform/lists/ObjectListModel.h"
#include "platform/lists/RowListView.h"
#include "platform/navigation/NavigationController.h"
#include "platform/style/SiteText.h"
#include "platform/widgets/ProgressIndicator.h"
#include "platform/widgets/RippleButton.h"
#include "shop/CellMethods.h"
#include "shop/PriceText.h"

#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

constexpr int IndicatorSize = 25;
// The only payment method read from the reply: its key under payments_methods, also written into
// the method as its name.
const QString Gateway = QStringLiteral("zarinpal");

// A value as the rows show it: a text as it is, a number in decimal.
QString shown(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // A JSON number goes through Values::describe; a boolean, null or container shows as an empty
    // text.
    if (value.isDouble())
        return Values::describe(value);
    return QString();
}

// The source text of each plan's "uniqid" number in a sale settings reply
// ("data" "vip_plans" [i] "uniqid"), by plan index: a number keeps the digits
// the site wrote (1.5, 1e20), which a parsed double would not. Run only over a
// reply that parsed as JSON; other values (texts, objects) are not noted.
class PlanIdScanner
{
public:
    explicit PlanIdScanner(QStringView text)
        : m_s(text)
    {
    }

    // Walks the text once from the root; a malformed part ends the walk, and the ids found before
    // it are kept.
    QHash<int, QString> scan()
    {
        value(Level::Root, -1);
        return m_ids;
    }

private:
    // How far along data, vip_plans and a plan's object the walk is; any other key drops to Other,
    // so a uniqid elsewhere in the reply is not noted.
    enum class Level { Root, Data, Plans, Plan, Other };

    void skipBlanks()
    {
        // Only the four JSON blank characters are skipped.
        while (m_i < m_s.size() && (m_s[m_i] == u' ' || m_s[m_i] == u'\t' || m_s[m_i] == u'\n' || m_s[m_i] == u'\r'))
            ++m_i;
    }

    bool take(QChar c)
    {
        // take skips blanks itself, so callers never do, and consumes the character only on a
        // match.
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == c) {
            ++m_i;
            return true;
        }
        return false;
    }

    // A text at the position (its opening quote next); its raw inside.
    bool text(QStringView *inside)
    {
        if (!take(u'"'))
            return false;
        const qsizetype start = m_i;
        for (; m_i < m_s.size(); ++m_i) {
            // A backslash steps over the next character, so an escaped quote does not end the
            // text; the inside stays raw, its escapes not decoded.
            if (m_s[m_i] == u'\\') {
                ++m_i;
            } else if (m_s[m_i] == u'"') {
                *inside = m_s.mid(start, m_i - start);
                ++m_i;
                return true;
            }
        }
        // A text with no closing quote fails the walk.
        return false;
    }

    // One value; a number, literal or text as its raw source in m_last.
    bool value(Level level, int plan)
    {
        skipBlanks();
        if (m_i >= m_s.size())
            return false;
        if (m_s[m_i] == u'{' || m_s[m_i] == u'[' || m_s[m_i] == u'"') {
            QStringView inside;
            // Only object carries the plan index down; array numbers its own elements, and a
            // text's inside is discarded.
            const bool ok = m_s[m_i] == u'{' ? object(level, plan) : m_s[m_i] == u'[' ? array(level) : text(&inside);
            m_last = QStringView(); // only a number or a literal is noted
            return ok;
        }
        const qsizetype start = m_i;
        // A number or literal runs up to the next delimiter or blank, e.g. in "1.5," it takes
        // "1.5".
        while (m_i < m_s.size() && !QStringView(u",]} \t\r\n").contains(m_s[m_i]))
            ++m_i;
        m_last = m_s.mid(start, m_i - start);
        // An empty run, such as a stray ":" where a value belongs, fails.
        return m_i > start;
    }

    bool object(Level level, int plan)
    {
        ++m_i; // {
        if (take(u'}'))
            return true;
        do {
            QStringView key;
            if (!text(&key) || !take(u':'))
                return false;
            Level inner = Level::Other;
            if (level == Level::Root && key == u"data")
                inner = Level::Data;
            else if (level == Level::Data && key == u"vip_plans")
                inner = Level::Plans;
            if (!value(inner, plan))
                return false;
            // A plan's own uniqid: a number or literal is recorded under the plan's index, while a
            // text or container (m_last cleared) removes any entry already made, so the last
            // uniqid key of a plan decides.
            if (level == Level::Plan && key == u"uniqid") {
                if (m_last.isEmpty())
                    m_ids.remove(plan);
                else
                    m_ids.insert(plan, m_last.toString());
            }
        } while (take(u','));
        return take(u'}');
    }

    bool array(Level level)
    {
        ++m_i; // [
        if (take(u']'))
            return true;
        // Elements are counted from 0 in order, so the id map's keys line up with the positions of
        // m_arrServices.
        int index = 0;
        do {
            if (!value(level == Level::Plans ? Level::Plan : Level::Other, index++))
                return false;
        } while (take(u','));
        return take(u']');
    }

    QStringView m_s;
    qsizetype m_i = 0;
    QStringView m_last;
    QHash<int, QString> m_ids;
};

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = SiteText::label(parent);
    label->setText(text);
    // Aligned to the leading edge and wrapped.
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
    // A plan row shows planText; a method row shows its "label", empty when missing or neither a
    // text nor a number.
    m_services->setTitleFunction([](const QJsonObject &plan) { return planText(plan); });
    m_methods = new ObjectListModel(this);
    m_methods->setTitleFunction([](const QJsonObject &method) { return shown(method.value(QStringLiteral("label"))); });

    // The screen scrolls as a whole when its lists outgrow it; each list is
    // as high as its rows.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setBackgroundRole(QPalette::Window);
    // m_content has no parent until setWidget hands it to the scroll area; the widgets below are
    // its children already.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    m_lblSingle = heading(QString(), m_content);
    m_lblSingle->setObjectName(QStringLiteral("lblSingle"));
    m_lblServices = heading(QStringLiteral("یکی از اشتراک‌ها را انتخاب کنید"), m_content);
    m_lblServices->setObjectName(QStringLiteral("lblServices"));
    // makeTable parents the table to m_content, so the content widget has to exist before the
    // tables are made.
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
    // The stretch keeps the pay button at the bottom while the lists are short.
    layout->addStretch(1);
    layout->addWidget(m_btnSubmit);
    m_scroll->setWidget(m_content);

    // The spinner is a child of the screen, not of the scrolled content, so it stays in place
    // while the content scrolls.
    m_loading = new ProgressIndicator(this);
    m_loading->setObjectName(QStringLiteral("loading"));
    m_loading->setFixedSize(IndicatorSize + 8, IndicatorSize + 8);
    m_loading->hide();
}

// plans picks which selection index marks a row as picked and which select method a tap goes to.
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
        // Picked only where the row equals the stored index; -1 matches no row, so a fresh list
        // shows no pick.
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
    // A variant that does not convert to ObjPost leaves the current post as it was.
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
    // The picks and the paid flag are reset on each load; m_gd is made here, so the reply handlers
    // rely on viewDidLoad having run.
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

    // m_vipMode decides which block shows: the plan heading and list in subscription mode, the
    // single-post line otherwise.
    m_tableService->setVisible(m_vipMode);
    m_lblServices->setVisible(m_vipMode);
    m_lblSingle->setVisible(!m_vipMode);
    if (!m_vipMode) {
        // Three lines: the post's title, the meta title, then the price, e.g. a single price of
        // 50000 reads "۵۰٬۰۰۰ تومان".
        m_lblSingle->setText(QStringLiteral("خرید %1\n%2\n%3 تومان")
                                 .arg(m_post.getTitle(), m_meta.meta_title(), PriceText::of(m_meta.single())));
    }
}

void VCSubmitOrder::refreshSetting()
{
    // The URL is kept so onCompleteData can tell the settings reply from another request on m_gd.
    m_urlSetting = LinkMakerFileShop().getSetting();
    m_gd->get(m_urlSetting);
    m_loading->show();
    m_loading->raise();
}

// ---- Sale settings ------------------------------------------------------------

void VCSubmitOrder::onCompleteData(const FetchedReply &reply)
{
    m_loading->hide();
    // The spinner hides for any reply, but only the reply whose URL is the settings URL is read.
    if (m_gd->URL() == m_urlSetting)
        handleSetting(reply);
}

void VCSubmitOrder::onError(int)
{
    // A failed fetch only hides the spinner; the lists stay as they were, empty on the first load.
    m_loading->hide();
}

void VCSubmitOrder::handleSetting(const QString &reply)
{
    // A reply given as text is wrapped into a FetchedReply so both overloads reach the same
    // handler.
    handleSetting(FetchedReply::fromText(reply));
}

void VCSubmitOrder::handleSetting(const FetchedReply &reply)
{
    const QJsonValue &doc = reply.json;
    const QJsonValue success = Values::get(doc, QStringLiteral("success"));
    // Only a boolean true counts as success; 1 or "true" leave the screen unchanged.
    if (!(success.isBool() && success.toBool()))
        return;
    const QJsonValue saleData = Values::get(doc, QStringLiteral("data"));
    const QJsonValue plans = Values::get(saleData, QStringLiteral("vip_plans"));
    // A missing vip_plans, or one that is not an array, gives an empty plan list.
    m_arrServices = plans.isArray() ? plans.toArray() : QJsonArray();
    // The raw reply is scanned for each plan's uniqid digits, keyed by plan index, since
    // reply.json holds a numeric uniqid only as a double.
    m_planIdNumbers = PlanIdScanner(reply.text).scan();
    QList<QJsonObject> planRecords;
    for (const QJsonValue &plan : std::as_const(m_arrServices))
        planRecords.append(plan.toObject());

    m_arrMethods.clear();
    // Only the zarinpal entry is offered, and only when it is an object, so there is at most one
    // method row.
    const QJsonValue gateway = Values::get(Values::get(saleData, QStringLiteral("payments_methods")), Gateway);
    if (gateway.isObject()) {
        QJsonObject method = gateway.toObject();
        method.insert(QStringLiteral("name"), Gateway);
        m_arrMethods.append(method);
    }
    // Picks are reset before the models change, so the filler paints no earlier pick over the new
    // rows.
    m_selectedService = -1;
    m_selectedMethod = -1;
    m_services->setItems(planRecords);
    m_methods->setItems(m_arrMethods);
    // The lists are resized to the new row counts.
    layoutScene();
}

// ---- Rows -------------------------------------------------------------------

QString VCSubmitOrder::planText(const QJsonValue &plan)
{
    // For example {"time": 30.9, "price": 50000.4} reads "اشتراک ۳۰ روزه  | ۵۰٬۰۰۰ تومان": the
    // days are cut to 30 and the price rounded to 50000.
    return QStringLiteral("اشتراک %1 روزه  | %2 تومان")
        .arg(PriceText::days(Values::get(plan, QStringLiteral("time"))),
            PriceText::of(Values::get(plan, QStringLiteral("price"))));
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
    // A row outside the list is ignored; reloadData repaints every row, so the earlier pick loses
    // its colours.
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
    // A plan is needed only in subscription mode; a payment method is needed in both modes.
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

QString VCSubmitOrder::uniqidText(const QJsonValue &uniqid, const QString &sourceText)
{
    // A text is used as it is; a number prefers its source digits from the scan, e.g. uniqid 1e20
    // stays "1e20" instead of the double's "1e+20"; without source text the shortest round-trip
    // form is used; any other value gives an empty text.
    if (uniqid.isString())
        return uniqid.toString();
    if (uniqid.isDouble()) {
        if (!sourceText.isEmpty())
            return sourceText;
        return QString::number(uniqid.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}

QString VCSubmitOrder::paymentUrl() const
{
    const QString userName = UserSetting().getUsername();
    const LinkMakerFileShop links;
    if (m_vipMode) {
        // An unpicked or out-of-range index reads no plan; the lookup in m_planIdNumbers then
        // yields an empty text.
        const bool picked = m_selectedService >= 0 && m_selectedService < planCount();
        const QJsonValue plan = picked ? m_arrServices.at(m_selectedService) : QJsonValue(QJsonValue::Undefined);
        return links.getVipPaymentURL(userName,
            uniqidText(Values::get(plan, QStringLiteral("uniqid")), m_planIdNumbers.value(m_selectedService)));
    }
    // Single-post mode: the post's ID in decimal and the meta key.
    return links.getSinglePaymentURL(userName, QString::number(m_post.getID()), m_meta.meta_key());
}

void VCSubmitOrder::submitOrder()
{
    // The plan check is repeated so that a direct call without a valid plan opens nothing.
    if (m_vipMode && (m_selectedService < 0 || m_selectedService >= planCount()))
        return;
    const QString url = paymentUrl();
    // Set before the web page opens, so the next viewWillAppear knows the reader is back from
    // payment; 1 asks goWebView for a URL page.
    m_goPayed = true;
    AppSetting().goWebView(url, 1, navigationController());
}

// ---- Return -------------------------------------------------------------------

void VCSubmitOrder::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (!m_goPayed)
        return;
    // Cleared at once, so a later appearance does not leave again.
    m_goPayed = false;
    // Once the appearance has settled: the stack changes under it.
    QTimer::singleShot(0, this, &VCSubmitOrder::leave);
}

void VCSubmitOrder::leave()
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // With a main page handed in, the stack becomes that page alone, dropping this screen and any
    // between them; without one, this screen is popped only while it is on top.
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
    // The scroll area fills the screen.
    m_scroll->setGeometry(rect());
    // Each list as high as its rows (one row's room while it is empty); the
    // screen scrolls when they outgrow it.
    const int stride = CellMethods::RowHeight + m_tableMethod->gapHeight();
    m_tableMethod->setFixedHeight(std::max(1, methodCount()) * stride);
    m_tableService->setFixedHeight(std::max(1, planCount()) * stride);
    // The spinner is centred 20 pixels down, e.g. width 375 with the 33-pixel spinner gives x 171,
    // and raised over the scroll area.
    m_loading->move((width() - m_loading->width()) / 2, 20);
    m_loading->raise();
}
