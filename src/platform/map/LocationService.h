#pragma once

#include <QObject>

#include <functional>

class QGeoPositionInfoSource;

// Where the device's position comes from: the system's default position
// source (Qt Positioning), or the source a test installs (for example a
// recorded NMEA log replayed in simulation mode). The caller owns what it
// gets, through the parent given. Main thread only.
class LocationService
{
public:
    using Factory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    // A new source, or nullptr when the device has none.
    static QGeoPositionInfoSource *createSource(QObject *parent);

    // Test seam: sources come from factory until it is cleared with {}.
    static void setFactory(Factory factory);
};
