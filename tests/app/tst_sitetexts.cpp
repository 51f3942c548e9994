// Texts that come from the site are shown as plain text on every screen that
// shows them: each screen is filled from a marked-up fixture (a bold tag and a
// picture that points at a local file), every label and text view is walked,
// and no label renders the markup nor opens the file.
#include "accounts/FileShopSetting.h"
#include "accounts/SettingProfRegister.h"
#include "app/CellDemoApps.h"
#include "app/MainStoryboard.h"
#include "platform/navigation/NavigationController.h"
#include "platform/navigation/Storyboard.h"
#include "platform/store/SecretStore.h"
#include "platform/widgets/LabeledTextField.h"
#include "posts/CellCF.h"
#include "shop/VCManageShop.h"
#include "shop/VCSubmitOrder.h"
#include "support/MemorySecretBackend.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// The marker of a site text: a widget whose text still holds these characters shows the markup as
// written, while one that interprets it drops them from its plain text.
const QString Bold = QStringLiteral("<b>");

// Reports whether a file was opened or read since the last call.
class FileProbe
{
public:
    // The descriptor is non-blocking so that touched() can drain events without waiting; if
    // inotify_init1 fails, no watch is added, m_watch stays -1 and isValid() reports false.
    explicit FileProbe(const QString &path)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    }
    // Closing the inotify descriptor also removes its watch.
    ~FileProbe()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }
    // Reads until the queue is empty, when the non-blocking read returns -1, so the events are
    // consumed and a later call reports only accesses made after this one.
    bool touched()
    {
        char buffer[4096];
        bool any = false;
        while (::read(m_fd, buffer, sizeof buffer) > 0)
            any = true;
        return any;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
};

// A site text with markup around it.
QString markedUp(const QString &text, const QString &picture)
{
    return QStringLiteral("x<img src=\"file://%1\"><b>%2</b>").arg(picture, text);
}

// Every text of the site's registration form marked up.
QString markedUpForm(const QString &picture)
{
    // If the fixture is missing or not an object, fields is empty and the result holds an empty
    // register_form array, which leaves the form screens nothing to show and fails their minimum.
    QJsonObject document
        = QJsonDocument::fromJson(TestEnvironment::fixture(QStringLiteral(SAMPLE_SITE_DATA "/register_form.json")))
              .object();
    QJsonArray fields = document.value(QStringLiteral("register_form")).toArray();
    // toObject() returns a copy, so each edited field is written back through the reference below.
    for (QJsonValueRef fieldRef : fields) {
        QJsonObject field = fieldRef.toObject();
        field.insert(QStringLiteral("title"), markedUp(field.value(QStringLiteral("title")).toString(), picture));
        const QJsonValue defaultValue = field.value(QStringLiteral("default"));
        // Only a non-empty string default is marked up; numbers, empty strings and absent defaults
        // are left as they came.
        if (defaultValue.isString() && !defaultValue.toString().isEmpty())
            field.insert(QStringLiteral("default"), markedUp(defaultValue.toString(), picture));
        fieldRef = field;
    }
    // value() gave a copy of the array, so the edited array has to be inserted again.
    document.insert(QStringLiteral("register_form"), fields);
    return QString::fromUtf8(QJsonDocument(document).toJson());
}

// The labels and text views under root that show a marked-up text, and
// those of them that would render it.
struct Walk {
    // Widgets holding a marked-up text, checked against the row's minimum.
    int shown = 0;
    // Those that would interpret the markup; labels are named "objectName:text" so a failure shows
    // which text it was.
    QStringList rendered;
};

Walk walk(QWidget *root)
{
    Walk result;
    // text() returns the string as set whatever the format, so a label counts as shown here and
    // fails unless its format is PlainText; AutoText is a failure too.
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(Bold))
            continue;
        ++result.shown;
        if (label->textFormat() != Qt::PlainText)
            result.rendered.append(label->objectName() + QLatin1Char(':') + label->text());
    }
    for (QTextEdit *view : root->findChildren<QTextEdit *>()) {
        // Set as plain text, the view keeps "<b>" in its plain text; set as HTML, the tags leave
        // the plain text but the img stays in toHtml(). Either way it is shown, and only the
        // second case counts as rendered.
        if (!view->toPlainText().contains(Bold) && !view->toHtml().contains(QStringLiteral("<img")))
            continue;
        ++result.shown;
        if (!view->toPlainText().contains(Bold))
            result.rendered.append(view->objectName());
    }
    // A plain text edit never interprets markup, so it is only counted.
    for (QPlainTextEdit *view : root->findChildren<QPlainTextEdit *>()) {
        if (view->toPlainText().contains(Bold))
            ++result.shown;
    }
    return result;
}

} // namespace

class TestSiteTexts : public QObject
{
    Q_OBJECT

private:
    using Fill = std::function<QWidget *(TestSiteTexts *self, const QString &picture)>;

    // Returns null for an unknown identifier or a screen that never appears, which the test's
    // QVERIFY(root) turns into a failure. before runs ahead of the push, so a property it sets is
    // already there when the screen is shown.
    ViewController *push(const QString &identifier, const std::function<void(ViewController *)> &before = {})
    {
        auto *screen = Storyboard::named(QStringLiteral("Main"))->instantiateViewController(identifier);
        if (!screen)
            return nullptr;
        if (before)
            before(screen);
        m_nav->pushViewController(screen, false);
        return QTest::qWaitForWindowExposed(screen) ? screen : nullptr;
    }

    TestEnvironment m_env { TestEnvironment::Toasts | TestEnvironment::MessageBars };
    std::unique_ptr<NavigationController> m_nav;
    // Owns a widget that is not on the navigation stack; cleanup frees it before the stack.
    std::unique_ptr<QWidget> m_cell;

private slots:
    void initTestCase()
    {
        // Fixes the time zone so timestamps such as payment_time render the same on every machine.
        qputenv("TZ", "UTC");
        MainStoryboard::registerAll();
        // Secrets stay in memory for the whole run.
        SecretStore::instance().setBackend(std::make_unique<MemorySecretBackend>());
        // Nothing listens there: the screens' own requests fail at once.
        m_env.setSiteRoot(QStringLiteral("http://127.0.0.1:9/"));
    }

    void init()
    {
        QVERIFY(m_env.reset());
        m_env.startRecording();
        // A blank root screen, so each pushed screen lands on a stack sized like a phone.
        m_nav = std::make_unique<NavigationController>(new ViewController);
        m_nav->resize(360, 640);
        m_nav->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_nav.get()));
    }

    void cleanup()
    {
        m_cell.reset();
        m_nav.reset();
        // Deletes objects the destroyed screens queued with deleteLater before recording stops, so
        // none outlives its row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_env.stopRecording();
        m_env.clear();
    }

    void screensShowSiteTextsPlain_data()
    {
        QTest::addColumn<Fill>("fill");
        QTest::addColumn<int>("minimum"); // marked-up texts the screen shows at least

        QTest::newRow("log-in screen: the user-name placeholder") << Fill([](TestSiteTexts *self, const QString &pic) {
            // The marked-up form goes in before the screen is pushed, so the screen is built from
            // it.
            SettingProfRegister().onCompleteData(FetchedReply::fromText(markedUpForm(pic)));
            return static_cast<QWidget *>(self->push(QStringLiteral("VCLogin")));
        }) << 1;
        QTest::newRow("registration screen: every element's title") << Fill(
            [](TestSiteTexts *self, const QString &pic) {
                SettingProfRegister().onCompleteData(FetchedReply::fromText(markedUpForm(pic)));
                return static_cast<QWidget *>(self->push(QStringLiteral("VCProfRegister")));
            }) << 6;
        QTest::newRow("member filter: every element's title") << Fill([](TestSiteTexts *self, const QString &pic) {
            SettingProfRegister().onCompleteData(FetchedReply::fromText(markedUpForm(pic)));
            return static_cast<QWidget *>(self->push(QStringLiteral("VCUserFilter")));
        }) << 4;
        QTest::newRow("subscription screen: order rows") << Fill([](TestSiteTexts *self, const QString &pic) {
            // This screen is pushed first, then fed the reply and told to handle it; the two
            // identical orders give the row's minimum of 2.
            auto *shop = qobject_cast<VCManageShop *>(self->push(QStringLiteral("VCManageShop")));
            if (!shop)
                return static_cast<QWidget *>(nullptr);
            const QJsonObject order { { QStringLiteral("title"), markedUp(QStringLiteral("اشتراک"), pic) },
                { QStringLiteral("description"), markedUp(QStringLiteral("توضیح"), pic) },
                { QStringLiteral("price"), markedUp(QStringLiteral("5000"), pic) },
                { QStringLiteral("payment_time"), 1700000000 } };
            const QJsonObject reply { { QStringLiteral("data"),
                QJsonObject {
                    { QStringLiteral("vip_time"), 3 }, { QStringLiteral("orders"), QJsonArray { order, order } } } } };
            FileShopSetting::handleUpdateUserInfo(FetchedReply::fromData(QJsonDocument(reply).toJson()));
            shop->handleResult();
            return static_cast<QWidget *>(shop);
        }) << 2;
        QTest::newRow("purchase screen: plan and method rows") << Fill([](TestSiteTexts *self, const QString &pic) {
            // vip_mode is set before the push so the screen is shown in that mode.
            auto *order = qobject_cast<VCSubmitOrder *>(self->push(QStringLiteral("VCSubmitOrder"),
                [](ViewController *screen) { screen->setProperty("vip_mode", true); }));
            if (!order)
                return static_cast<QWidget *>(nullptr);
            const QJsonObject plan { { QStringLiteral("time"), markedUp(QStringLiteral("30"), pic) },
                { QStringLiteral("price"), markedUp(QStringLiteral("500"), pic) }, { QStringLiteral("uniqid"), 1 } };
            const QJsonObject reply { { QStringLiteral("success"), true },
                { QStringLiteral("data"),
                    QJsonObject { { QStringLiteral("vip_plans"), QJsonArray { plan } },
                        { QStringLiteral("payments_methods"),
                            QJsonObject { { QStringLiteral("zarinpal"),
                                QJsonObject {
                                    { QStringLiteral("label"), markedUp(QStringLiteral("درگاه"), pic) } } } } } } } };
            order->handleSetting(QString::fromUtf8(QJsonDocument(reply).toJson()));
            return static_cast<QWidget *>(order);
        }) << 1; // the method row: a plan's days and price show only as numbers, never as the site's text
        QTest::newRow("custom field row") << Fill([](TestSiteTexts *self, const QString &pic) {
            // A lone row: m_cell owns it and it is never shown, so only the grab in the test lays
            // it out.
            auto *cell = new CellCF;
            cell->lbl()->setText(markedUp(QStringLiteral("فایل"), pic));
            self->m_cell.reset(cell);
            return static_cast<QWidget *>(cell);
        }) << 1;
        QTest::newRow("demo site row") << Fill([](TestSiteTexts *self, const QString &pic) {
            auto *cell = new CellDemoApps;
            cell->lbl()->setText(markedUp(QStringLiteral("سایت"), pic));
            self->m_cell.reset(cell);
            return static_cast<QWidget *>(cell);
        }) << 1;
        QTest::newRow("labeled field: placeholder and error") << Fill([](TestSiteTexts *self, const QString &pic) {
            auto *field = new LabeledTextField;
            field->setPlaceholder(markedUp(QStringLiteral("نام"), pic));
            field->setErrorMessage(markedUp(QStringLiteral("خطا"), pic));
            self->m_cell.reset(field);
            return static_cast<QWidget *>(field);
        }) << 2;
    }

    void screensShowSiteTextsPlain()
    {
        QFETCH(Fill, fill);
        QFETCH(int, minimum);
        // The 64 bytes are written and the file closed before the probe exists, so only what the
        // screen does afterwards can mark it touched.
        const QString picture = m_env.filePath(QStringLiteral("probe.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x'));
        file.close();
        FileProbe probe(picture);
        QVERIFY(probe.isValid());

        QWidget *root = fill(this, picture);
        QVERIFY(root);
        // Widens a small root to at least 360x200: a 100x30 row becomes 360x200 so its labels get
        // room to lay out.
        root->resize(std::max(root->width(), 360), std::max(root->height(), 200));
        root->grab(); // lays out and paints every label
        // Asking each label for its size makes it lay out its text even where the grab painted
        // nothing.
        for (QLabel *label : root->findChildren<QLabel *>())
            label->sizeHint();

        const Walk seen = walk(root);
        // The message gives the number found when it falls short.
        QVERIFY2(seen.shown >= minimum, qPrintable(QString::number(seen.shown)));
        QVERIFY2(seen.rendered.isEmpty(), qPrintable(seen.rendered.join(QLatin1Char('\n'))));
        // Reading the picture would mean some widget took the img tag as markup.
        QVERIFY(!probe.touched());
    }

    // The probe itself: a label left in the automatic format opens the file.
    void probeSeesARichLabel()
    {
        // The file is left empty; opening it is enough to be reported.
        const QString picture = m_env.filePath(QStringLiteral("probe.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        FileProbe probe(picture);
        QVERIFY(probe.isValid());
        // The label keeps its default automatic format, so it takes the text as rich text and
        // loads the picture; this shows the probe can see what the main test expects never to
        // happen.
        QLabel label(markedUp(QStringLiteral("x"), picture));
        label.grab();
        QVERIFY(probe.touched());
    }
};

QTEST_MAIN(TestSiteTexts)
#include "tst_sitetexts.moc"
