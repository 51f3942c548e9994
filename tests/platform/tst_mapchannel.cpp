// Taps as the map page reports them: the longitude of a map panned around
// the world is wrapped into -180..180 before it reaches the element, the
// latitude held within -90..90, and a point that is not a number dropped.
#include "platform/map/MapChannel.h"

#include <QSignalSpy>
#include <QtTest>

#include <limits>

// Each row feeds tapAt one point and expects exactly one tapped emission with the adjusted
// coordinates.
class TestMapChannel : public QObject
{
    Q_OBJECT

private slots:
    void tapsStayOnTheMap_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("wantLat");
        QTest::addColumn<double>("wantLng");

        QTest::newRow("inside") << 35.7 << 51.4 << 35.7 << 51.4;
        // The edges ±180 are kept as they are rather than wrapped.
        QTest::newRow("east edge stays") << 0.5 << 180.0 << 0.5 << 180.0;
        QTest::newRow("west edge stays") << 0.5 << -180.0 << 0.5 << -180.0;
        // 180.006523 − 360 gives −179.993477; likewise −180.25 + 360 gives 179.75.
        QTest::newRow("just past the date line") << 0.5 << 180.006523 << 0.5 << -179.993477;
        QTest::newRow("just past it westward") << 0.5 << -180.25 << 0.5 << 179.75;
        QTest::newRow("once around eastward") << 35.7 << 411.4 << 35.7 << 51.4;
        // −668.6 + 720 gives 51.4, two turns back.
        QTest::newRow("twice around westward") << 35.7 << -668.6 << 35.7 << 51.4;
        // 540 − 720 gives −180: past the edge the result lands on −180, while 180 itself stays.
        QTest::newRow("a whole turn") << 10.0 << 540.0 << 10.0 << -180.0;
        // Latitude is clamped rather than wrapped: 91.5 becomes 90 and −100 becomes −90.
        QTest::newRow("beyond the pole") << 91.5 << 10.0 << 90.0 << 10.0;
        QTest::newRow("beyond the south pole") << -100.0 << 10.0 << -90.0 << 10.0;
    }

    void tapsStayOnTheMap()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(double, wantLat);
        QFETCH(double, wantLng);
        MapChannel channel;
        QSignalSpy taps(&channel, &MapChannel::tapped);
        channel.tapAt(lat, lng);
        QCOMPARE(taps.size(), 1);
        QCOMPARE(taps.first().at(0).toDouble(), wantLat);
        // Adding or subtracting whole turns leaves rounding error in the last bits, hence the
        // tolerance; on failure the value is printed to nine decimals.
        QVERIFY2(qAbs(taps.first().at(1).toDouble() - wantLng) < 1e-9,
            qPrintable(QString::number(taps.first().at(1).toDouble(), 'f', 9)));
        // What the element writes: "%f,%f".
        QCOMPARE(QString::asprintf("%f", taps.first().at(1).toDouble()), QString::asprintf("%f", wantLng));
    }

    void pointsThatAreNoNumberAreDropped()
    {
        MapChannel channel;
        QSignalSpy taps(&channel, &MapChannel::tapped);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        channel.tapAt(nan, 10.0);
        // A NaN latitude and either infinite longitude must emit nothing.
        channel.tapAt(10.0, inf);
        channel.tapAt(10.0, -inf);
        QCOMPARE(taps.size(), 0);
    }
};

QTEST_MAIN(TestMapChannel)
#include "tst_mapchannel.moc"
