// A form holding one element of each kind, made from the sample site's
// registration form document, used the way a reader would: typing, a
// choice on the picker, a point on the map picker, a picture uploaded; then
// the submit's checks and values. Screenshots of the form and of the open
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
#include "platform/store/AppPaths.h"
#include "platform/store/UserDefaults.h"
#include "platform/widgets/ChoicePicker.h"
#include "platform/widgets/PhotoPicker.h"
#include "platform/widgets/ToastView.h"
#include "support/SampleSite.h"
#include "support/ToastRecorder.h"

#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QtTest>

#include <map>
#include <memory>

class TestTestForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneOfEachKind();

private:
    void shoot(const QString &name);

    SampleSite m_site;
    QTemporaryDir m_dir;
    std::unique_ptr<NavigationController> m_navigation;
    QString m_shots;
};

void TestTestForm::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppPaths::setDataDir(m_dir.path());
    UserDefaults::resetStandard();
    QVERIFY(m_site.start());
    ServiceRoots::setSite(m_site.baseUrl());
    MapComponent::setTileTemplate(m_site.baseUrl() + QStringLiteral("/tiles/{z}/{x}/{y}.png"));
    LocationService::setFactory([](QObject *) { return nullptr; }); // a device without a position source
    PhotoPicker::setChooser([] { return QStringLiteral(TESTS_SOURCE_DIR "/forms/data/photo.png"); });
    ToastRecorder::startRecording();
    m_shots = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (!m_shots.isEmpty())
        QVERIFY(QDir().mkpath(m_shots));
}

void TestTestForm::cleanupTestCase()
{
    m_navigation.reset();
    PhotoPicker::setChooser({});
    LocationService::setFactory({});
    ServiceRoots::reset();
}

void TestTestForm::shoot(const QString &name)
{
    if (m_shots.isEmpty())
        return;
    QVERIFY(m_navigation->grab().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

void TestTestForm::oneOfEachKind()
{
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

    std::map<FormElement::Kind, FormElement *> elements;
    for (const QJsonValue &f : SettingProfRegister().getFrom(false)) {
        std::unique_ptr<FormElement> element(FormElementFactory::make(f.toObject()));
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

    QTest::mouseClick(select->txtText(), Qt::LeftButton);
    QVERIFY(select->picker()->isOpen());
    select->picker()->turnTo(1);
    shoot(QStringLiteral("choice-picker-open"));
    QTest::mouseClick(select->picker()->doneButton(), Qt::LeftButton);
    QCOMPARE(select->getValue(), QStringLiteral("شیراز"));

    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(60, 30));
    auto *picker = qobject_cast<VCSelectMap *>(m_navigation->viewControllers().last());
    QVERIFY(picker);
    QVERIFY(!picker->isFindingLocation()); // the field had a point
    MapComponent *mapView = picker->mapView();
    QTRY_VERIFY_WITH_TIMEOUT(mapView->isPageReady(), 20000);
    emit mapView->didTapAtCoordinate(35.75, 51.5); // as the page reports a tap
    QCOMPARE(map->getValue(), QStringLiteral("35.750000,51.500000"));
    m_navigation->popViewController(false);

    image->clickImage();
    QTRY_VERIFY(image->isUploading());
    QTRY_VERIFY_WITH_TIMEOUT(!image->isUploading(), 10000);
    QVERIFY(image->getValue().startsWith(m_site.baseUrl() + QStringLiteral("/uploads/")));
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
    QCOMPARE(m_site.requestLog(QStringLiteral("upload")).size(), 1);

    // without the required user name the submit stops there, with its message
    text->txtText()->clear();
    QVERIFY(!text->isReqValid());
    QCOMPARE(ToastRecorder::recorded().last().text, QStringLiteral("نام کاربری را وارد کنید"));
}

QTEST_MAIN(TestTestForm)
#include "tst_testform.moc"
