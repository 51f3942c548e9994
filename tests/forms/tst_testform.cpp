// A form holding one element of each kind, made from a site's registration
// form document (a fixture, answered by the fake network), used the way a
// reader would: typing, a choice on the picker, a point on the map picker, a
// picture uploaded; then the submit's checks and values. Screenshots of the form and of the open
// choice picker:
//
//     SITE_READER_SHOTS_DIR=/tmp/shots ctest -R forms/tst_testform

#include "accounts/SettingProfRegister.h"
#include "core/AppSetting.h"
#include "core/PrefSetting.h"
#include "core/ServiceRoots.h"
#include "forms/FeImage.h"
#include "forms/FeMap.h"
#include "forms/FeParag.h"
#include "forms/FeSingleSelect.h"
#include "forms/FeText.h"
#include "forms/FormElementFactory.h"
#include "forms/VCSelectMap.h"
#include "platform/map/LocationService.h"
#include "platform/map/MapComponent.h"
#include "platform/navigation/NavigationController.h"
#include "platform/network/NetworkAccess.h"
#include "platform/web/WebView.h"
#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ToastView.h"
#include "support/FakeNetworkAccessManager.h"
#include "support/MapTileScheme.h"
#include "support/TestEnvironment.h"
#include "support/ToastRecorder.h"
#include "support/WebEngineTestMain.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtTest>

#include <map>
#include <memory>

// Drives one registration-form test from start to finish. Qt Test runs initTestCase, then
// oneOfEachKind, then cleanupTestCase, so the routes, hooks and chooser set up first are in place
// for the single test.
class TestTestForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneOfEachKind();

private:
    void shoot(const QString &name);

    // Built with toast recording so the required-field message at the end can be read back through
    // ToastRecorder.
    TestEnvironment m_env { TestEnvironment::Toasts };
    // A reference into the environment's fake network. It is valid only while m_env lives, and
    // m_env is declared first, so it is constructed first.
    FakeNetworkAccessManager &m_net = *m_env.network();
    // Owns the window and through it the form. It is reset in cleanupTestCase before the hooks are
    // cleared and the service roots restored.
    std::unique_ptr<NavigationController> m_navigation;
    // Empty unless SITE_READER_SHOTS_DIR is set; shoot does nothing then.
    QString m_shots;
};

void TestTestForm::initTestCase()
{
    QVERIFY(m_env.reset());
    m_env.setSiteRoot(QStringLiteral("http://site.test/"));
    // The form document comes from a fixture for any host, because the pattern only has to match
    // the path's tail.
    m_net.route("GET", QStringLiteral("*/zolvex/get_register_form"),
        FakeNetworkAccessManager::file(QStringLiteral("forms/data/register_form.json")));
    // Every upload gets the same success reply; its url is the value the image field is later
    // compared against.
    m_net.route("POST", QStringLiteral("*/?zolvex_upload_base64"),
        FakeNetworkAccessManager::bytes(R"({"status":true,"url":"http://site.test/uploads/1.jpg"})"));
    MapTileScheme::install();
    // With no position source, the map picker cannot look up the device and must start from the
    // field's own point.
    LocationService::setFactory([](QObject *) { return nullptr; }); // a device without a position source
    // The photo picker returns this file without showing any dialog.
    PhotoPicker::setChooser([] { return QStringLiteral(TESTS_SOURCE_DIR "/forms/data/photo.png"); });
    m_env.startRecording();
    m_shots = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (!m_shots.isEmpty())
        QVERIFY(QDir().mkpath(m_shots));
}

void TestTestForm::cleanupTestCase()
{
    // Undoes set-up: the window goes first, then both hooks are cleared back to empty, then the
    // service roots changed by setSiteRoot are restored.
    m_navigation.reset();
    PhotoPicker::setChooser({});
    LocationService::setFactory({});
    m_env.restoreServiceRoots();
}

void TestTestForm::shoot(const QString &name)
{
    if (m_shots.isEmpty())
        return;
    // A failed save fails the current test. A QVERIFY inside a helper returns only from the
    // helper, so the test function itself keeps running.
    QVERIFY(m_navigation->grab().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

void TestTestForm::oneOfEachKind()
{
    // Asks the site for the registration form, then polls for up to ten seconds until the field
    // list it keeps is non-empty.
    SettingProfRegister().updateFrom();
    QTRY_VERIFY_WITH_TIMEOUT(!SettingProfRegister().getFrom(false).isEmpty(), 10000);

    // the first field of each kind, in the document's order
    auto *root = new ViewController;
    root->setTitle(QStringLiteral("فرم آزمایشی"));
    m_navigation = std::make_unique<NavigationController>(root);
    m_navigation->resize(375, 667);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(root);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *column = new QWidget;
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 8, 0, 8);
    scroll->setWidget(column);
    layout->addWidget(scroll);

    // Keyed by kind so only the first field of each kind is kept. std::map iterates in Kind's
    // order, and the submit check below depends on that order.
    std::map<FormElement::Kind, FormElement *> elements;
    for (const QJsonValue &f : SettingProfRegister().getFrom(false)) {
        // Fields that are skipped are deleted by the unique_ptr. Kept fields are released only
        // after the layout has parented them to the column widget.
        std::unique_ptr<FormElement> element(FormElementFactory::make(f.toObject()));
        // A null result means the factory does not know the field, and a kind already held is a
        // duplicate; both are skipped.
        if (!element || elements.count(element->kind()))
            continue;
        element->setDisplayed(FormElement::flag(element->getFE(), QStringLiteral("display_register")));
        if (auto *map = qobject_cast<FeMap *>(element.get()))
            map->setNavigationController(m_navigation.get());
        if (auto *image = qobject_cast<FeImage *>(element.get()))
            image->setVcParent(root);
        rows->addWidget(element.get());
        const FormElement::Kind kind = element->kind();
        elements[kind] = element.release();
    }
    rows->addStretch(1);
    // Exactly five kinds must come from the fixture, one for each cast below. Fewer kinds would
    // leave one of those pointers null.
    QCOMPARE(elements.size(), size_t(5));
    AppSetting().setAllFonts(root, 14);
    m_navigation->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_navigation.get()));

    auto *text = qobject_cast<FeText *>(elements[FormElement::Kind::Text]);
    auto *parag = qobject_cast<FeParag *>(elements[FormElement::Kind::Paragraph]);
    auto *select = qobject_cast<FeSingleSelect *>(elements[FormElement::Kind::SingleSelect]);
    auto *map = qobject_cast<FeMap *>(elements[FormElement::Kind::Map]);
    auto *image = qobject_cast<FeImage *>(elements[FormElement::Kind::Image]);

    QTest::keyClicks(text->txtText(), QStringLiteral("reader1"));
    parag->txtText()->setPlainText(QStringLiteral("کتاب‌خوان"));

    // The click must open the picker. Turning to row 1 and pressing done sets the field to the
    // second choice.
    QTest::mouseClick(select->txtText(), Qt::LeftButton);
    QVERIFY(select->picker()->isOpen());
    select->picker()->turnTo(1);
    shoot(QStringLiteral("choice-picker-open"));
    QTest::mouseClick(select->picker()->doneButton(), Qt::LeftButton);
    QCOMPARE(select->getValue(), QStringLiteral("شیراز"));

    // A click inside the map field pushes a VCSelectMap, which is then read as the last view
    // controller.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(60, 30));
    auto *picker = qobject_cast<VCSelectMap *>(m_navigation->viewControllers().last());
    QVERIFY(picker);
    QVERIFY(!picker->isFindingLocation()); // the field had a point
    MapComponent *mapView = picker->mapView();
    QTRY_VERIFY_WITH_TIMEOUT(mapView->isPageReady(), 20000);
    // Emitting the signal directly stands for the page's tap. The value comes out as
    // latitude,longitude with six decimals each.
    emit mapView->didTapAtCoordinate(35.75, 51.5); // as the page reports a tap
    QCOMPARE(map->getValue(), QStringLiteral("35.750000,51.500000"));
    // Popped without animation so the form is on top again for the upload and the screenshot.
    m_navigation->popViewController(false);

    // The upload is asynchronous: the first wait sees it start, and the second allows ten seconds
    // for the fake reply.
    image->clickImage();
    QTRY_VERIFY(image->isUploading());
    QTRY_VERIFY_WITH_TIMEOUT(!image->isUploading(), 10000);
    QCOMPARE(image->getValue(), QStringLiteral("http://site.test/uploads/1.jpg"));
    shoot(QStringLiteral("form"));

    // the submit: every check passes, and each name gets its value
    QStringList sent;
    for (const auto &[kind, element] : elements) {
        QVERIFY(element->isReqValid());
        sent.append(
            element->getFE().value(QStringLiteral("name")).toString() + QStringLiteral("=") + element->getValue());
    }
    QCOMPARE(sent,
        QStringList({ QStringLiteral("user_login=reader1"), QStringLiteral("bio=کتاب‌خوان"),
            QStringLiteral("city=شیراز"), QStringLiteral("location=35.750000,51.500000"),
            QStringLiteral("avatar_file=") + image->getValue() }));
    // Exactly one POST is expected, the upload; the form itself was fetched with a GET.
    const QList<FakeNetworkAccessManager::Request> uploads = m_net.requests("POST");
    QCOMPARE(uploads.size(), 1);
    QVERIFY(uploads.first().url.toString().endsWith(QStringLiteral("/?zolvex_upload_base64")));
    // The body is form-encoded, and its "in" field holds JSON. That JSON's "base" member must
    // decode from base64 into a loadable image.
    const QJsonObject in
        = QJsonDocument::fromJson(FakeNetworkAccessManager::formValue(uploads.first().body, "in").toUtf8()).object();
    QVERIFY(!QImage::fromData(QByteArray::fromBase64(in.value(QStringLiteral("base")).toString().toLatin1())).isNull());

    // without the required user name the submit stops there, with its message
    text->txtText()->clear();
    QVERIFY(!text->isReqValid());
    QCOMPARE(ToastRecorder::recorded().last().text, QStringLiteral("نام کاربری را وارد کنید"));
}

// Handed to the main macro below to prepare the process; the tile scheme is registered here and
// installed later in initTestCase.
static void prepareProcess()
{
    MapTileScheme::registerScheme();
}

WEB_ENGINE_TEST_MAIN_AFTER(TestTestForm, prepareProcess)
#include "tst_testform.moc"
