// The map picker in the real web engine, its tiles drawn by the test:
// the page reports a tap's point through the channel, the first location fix
// (a recorded NMEA log replayed) places the marker only when no tap came
// first, and location updates stop after that fix or when the screen goes.
//
//     SITE_READER_SHOTS_DIR=/tmp/shots ctest -R forms/tst_selectmap

#include "forms/FeMap.h"
#include "forms/VCSelectMap.h"
#include "platform/map/LocationService.h"
#include "platform/map/MapComponent.h"
#include "platform/map/MapMarker.h"
#include "platform/navigation/NavigationController.h"
#include "platform/system/PlatformLog.h"
#include "platform/web/WebView.h"
#include "support/LogRecorder.h"
#include "support/MapTileScheme.h"
#include "support/TestEnvironment.h"
#include "support/WebEngineTestMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace
{

// A recorded NMEA log replayed in simulation mode, whose start the test
// holds back until it lets it go.
class HeldNmeaSource : public QNmeaPositionInfoSource
{
public:
    explicit HeldNmeaSource(QObject *parent)
        : QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent)
    {
        auto *log = new QFile(QStringLiteral(TESTS_SOURCE_DIR "/forms/data/tehran.nmea"), this);
        log->open(QIODevice::ReadOnly);
        setDevice(log);
    }
    void startUpdates() override
    {
        ++starts;
        if (!held)
            QNmeaPositionInfoSource::startUpdates();
    }
    void stopUpdates() override
    {
        ++stops;
        QNmeaPositionInfoSource::stopUpdates();
    }
    void release()
    {
        held = false;
        if (starts > stops)
            QNmeaPositionInfoSource::startUpdates();
    }
    bool held = true;
    int starts = 0;
    int stops = 0;
};

// Runs a script in the map page and waits for its result.
QVariant evaluate(MapComponent *map, const QString &script)
{
    QVariant result;
    bool done = false;
    map->engineView()->page()->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("the map page gave no answer");
    return result;
}

// A real press and release of the mouse on the page, as a user's tap.
void tapPage(MapComponent *map, const QPoint &point)
{
    QWidget *target = map->engineView()->focusProxy() ? map->engineView()->focusProxy() : map->engineView();
    const QPointF global = target->mapToGlobal(QPointF(point));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QCoreApplication::sendEvent(target, &release);
}

// The point Leaflet places under a pixel of the map.
QPointF pointUnder(MapComponent *map, const QPoint &pixel)
{
    const QVariantList ll = evaluate(map,
        QStringLiteral("(function(){var p=mapView.containerPointToLatLng([%1,%2]);return [p.lat,p.lng];})()")
            .arg(pixel.x())
            .arg(pixel.y()))
                                .toList();
    return ll.size() == 2 ? QPointF(ll.at(0).toDouble(), ll.at(1).toDouble()) : QPointF();
}

QString pointText(double lat, double lng)
{
    return QString::asprintf("%.6f,%.6f", lat, lng);
}

} // namespace

class TestSelectMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tapsReportTheirPoint();
    void hostileDefaults_data();
    void hostileDefaults();
    void firstFix_data();
    void firstFix();
    void leavingStopsTheSearch();

private:
    // A form element with the default, and the picker it opened.
    VCSelectMap *openPicker(const QString &defaultPoint);
    void waitForTiles(MapComponent *map);
    void shoot(const QString &name);

    TestEnvironment m_env { TestEnvironment::Log };
    MapTileScheme *m_tiles = nullptr;
    std::unique_ptr<NavigationController> m_navigation;
    QPointer<FeMap> m_element;
    QPointer<HeldNmeaSource> m_source;
    QString m_shots;
};

void TestSelectMap::initTestCase()
{
    QVERIFY(m_env.reset());
    m_tiles = MapTileScheme::install();
    LocationService::setFactory([this](QObject *parent) {
        m_source = new HeldNmeaSource(parent);
        return m_source.data();
    });
    m_shots = qEnvironmentVariable("SITE_READER_SHOTS_DIR");
    if (!m_shots.isEmpty())
        QVERIFY(QDir().mkpath(m_shots));
}

void TestSelectMap::init()
{
    m_env.startRecording();
    m_tiles->clearRequested();
}

void TestSelectMap::cleanup()
{
    m_navigation.reset();
    m_env.stopRecording();
}

VCSelectMap *TestSelectMap::openPicker(const QString &defaultPoint)
{
    auto *root = new ViewController;
    m_navigation = std::make_unique<NavigationController>(root);
    m_navigation->resize(375, 667);
    m_navigation->show();
    m_element = new FeMap(root);
    m_element->setup(QJsonObject { { QStringLiteral("type"), QStringLiteral("map") },
        { QStringLiteral("title"), QStringLiteral("محل") }, { QStringLiteral("default"), defaultPoint },
        { QStringLiteral("active"), QStringLiteral("1") } });
    m_element->setNavigationController(m_navigation.get());
    if (!m_element->click())
        return nullptr;
    auto *picker = qobject_cast<VCSelectMap *>(m_navigation->viewControllers().last());
    if (picker)
        picker->loadViewIfNeeded();
    return picker;
}

void TestSelectMap::waitForTiles(MapComponent *map)
{
    QTRY_VERIFY_WITH_TIMEOUT(map->isPageReady(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        evaluate(map, QStringLiteral("document.querySelectorAll('.leaflet-tile-loaded').length")).toInt() >= 4, 20000);
}

void TestSelectMap::shoot(const QString &name)
{
    if (m_shots.isEmpty())
        return;
    QVERIFY(m_navigation->grab().save(QDir(m_shots).filePath(name + QStringLiteral(".png"))));
}

// The page is the application's own, its tiles come from the template at
// zoom 15 around the element's point, and each tap reaches the element as
// the point under the finger; the camera stays, the last tap wins.
void TestSelectMap::tapsReportTheirPoint()
{
    VCSelectMap *picker = openPicker(QStringLiteral("35.7,51.4"));
    QVERIFY(picker);
    QVERIFY(!picker->isFindingLocation());
    MapComponent *map = picker->mapView();
    waitForTiles(map);
    QCOMPARE(map->engineView()->url(), QUrl(QStringLiteral("qrc:///map/map.html")));
    bool zoom15 = false;
    for (const QString &tile : m_tiles->requested())
        zoom15 = zoom15 || tile.startsWith(QLatin1String("15/"));
    QVERIFY(zoom15);
    QVERIFY(qAbs(pointUnder(map, QPoint(map->width() / 2, map->height() / 2)).x() - 35.7) < 1e-4);
    shoot(QStringLiteral("map-picker"));

    const QList<QPoint> taps { QPoint(80, 150), QPoint(300, 420) };
    for (const QPoint &pixel : taps) {
        const QPointF expected = pointUnder(map, pixel);
        QVERIFY(qAbs(expected.x() - 35.7) > 1e-4); // a point away from the camera's
        tapPage(map, pixel);
        QTRY_COMPARE_WITH_TIMEOUT(m_element->getValue(), pointText(expected.x(), expected.y()), 10000);
        QCOMPARE(map->marker()->latitude(), expected.x());
        QCOMPARE(map->marker()->longitude(), expected.y());
        QCOMPARE(m_element->lblValue()->text(), m_element->getValue());
    }
    QCOMPARE(LogRecorder::recorded().count(QStringLiteral("TAPED")), 2);
    QCOMPARE(map->camera().latitude, 35.7);
    QCOMPARE(map->camera().longitude, 51.4);
    shoot(QStringLiteral("map-picker-tapped"));
}

// A site's default far off the globe is held as a tap is (latitude within
// -90..90, longitude wrapped, a non-number read as 0) before it reaches the
// page: the page comes up and shows the marker where the element says.
void TestSelectMap::hostileDefaults_data()
{
    QTest::addColumn<QString>("defaultPoint");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    // 1e300 + 180 is a whole multiple of 360 to a double: it wraps to -180.
    QTest::newRow("huge longitude") << "10,1e300" << 10.0 << -180.0;
    QTest::newRow("latitude past the pole") << "95,0" << 90.0 << 0.0;
    QTest::newRow("longitude once around") << "0,540" << 0.0 << -180.0;
    QTest::newRow("not a number") << "nan,1" << 0.0 << 1.0;
    QTest::newRow("negative huge latitude") << "-1e300,-190" << -90.0 << 170.0;
}

void TestSelectMap::hostileDefaults()
{
    QFETCH(QString, defaultPoint);
    QFETCH(double, lat);
    QFETCH(double, lng);
    VCSelectMap *picker = openPicker(defaultPoint);
    QVERIFY(picker);
    MapComponent *map = picker->mapView();
    QTRY_VERIFY_WITH_TIMEOUT(map->isPageReady(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(map, QStringLiteral("document.querySelectorAll('.leaflet-marker-icon').length")).toInt(), 1, 10000);
    QCOMPARE(map->camera().latitude, lat);
    QCOMPARE(map->camera().longitude, lng);
    QCOMPARE(map->marker()->latitude(), lat);
    QCOMPARE(map->marker()->longitude(), lng);
    QCOMPARE(m_element->getValue(), pointText(lat, lng));
    const QVariantList marker = evaluate(map,
        QStringLiteral("(function(){var p=null;mapView.eachLayer(function(l){"
                       "if(l.getLatLng){p=l.getLatLng();}});return p?[p.lat,p.lng]:[];})()"))
                                    .toList();
    QCOMPARE(marker.size(), 2);
    QCOMPARE(marker.at(0).toDouble(), lat);
    QCOMPARE(marker.at(1).toDouble(), lng);
}

// An element without a point asks for the location. The first fix of the
// log (35.7, 51.4) places marker and camera and fills the element unless
// the user tapped first; either way the search stops at the first fix and
// later fixes change nothing.
void TestSelectMap::firstFix_data()
{
    QTest::addColumn<bool>("tapFirst");
    QTest::newRow("no tap") << false;
    QTest::newRow("tap first") << true;
}

void TestSelectMap::firstFix()
{
    QFETCH(bool, tapFirst);
    VCSelectMap *picker = openPicker(QString());
    QVERIFY(picker);
    QVERIFY(picker->isFindingLocation());
    QVERIFY(m_source);
    HeldNmeaSource *source = m_source;
    QCOMPARE(source->starts, 1);
    MapComponent *map = picker->mapView();
    QCOMPARE(map->marker()->latitude(), 0.0); // shown at 0,0 until a point comes
    QTRY_VERIFY_WITH_TIMEOUT(map->isPageReady(), 20000);

    QString tapped;
    if (tapFirst) {
        const QPointF expected = pointUnder(map, QPoint(120, 200));
        tapPage(map, QPoint(120, 200));
        tapped = pointText(expected.x(), expected.y());
        QTRY_COMPARE_WITH_TIMEOUT(m_element->getValue(), tapped, 10000);
    }
    QSignalSpy fixes(source, &QGeoPositionInfoSource::positionUpdated);
    source->release();
    QTRY_VERIFY_WITH_TIMEOUT(fixes.count() >= 1, 10000);
    QVERIFY(!picker->isFindingLocation());
    QVERIFY(source->stops >= 1);
    if (tapFirst) {
        QCOMPARE(m_element->getValue(), tapped);
        QVERIFY(qAbs(map->marker()->latitude() - 35.7) > 1e-4);
        QCOMPARE(map->camera().latitude, 0.0);
    } else {
        QCOMPARE(m_element->getValue(), QStringLiteral("35.700000,51.400000"));
        QCOMPARE(map->marker()->latitude(), 35.7);
        QCOMPARE(map->marker()->longitude(), 51.4);
        QCOMPARE(map->camera().latitude, 35.7);
        QCOMPARE(map->camera().zoom, 15.0f);
        // the page follows: its centre is the fix
        QTRY_COMPARE_WITH_TIMEOUT(
            qRound(pointUnder(map, QPoint(map->width() / 2, map->height() / 2)).x() * 1000), 35700, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(map, QStringLiteral("document.querySelectorAll('.leaflet-marker-icon').length")).toInt(), 1,
            10000);
    }
}

// Leaving the picker before any fix stops the search.
void TestSelectMap::leavingStopsTheSearch()
{
    VCSelectMap *picker = openPicker(QString());
    QVERIFY(picker && picker->isFindingLocation());
    QPointer<HeldNmeaSource> source = m_source;
    m_navigation->popViewController(false);
    QTRY_VERIFY(!source || source->stops >= 1);
    QCOMPARE(m_element->getValue(), QStringLiteral("0.000000,0.000000"));
}

static void prepareProcess()
{
    MapTileScheme::registerScheme();
}

WEB_ENGINE_TEST_MAIN_AFTER(TestSelectMap, prepareProcess)
#include "tst_selectmap.moc"
