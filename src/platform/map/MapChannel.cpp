/*
 * Forwards page calls as signals, normalising tapped points first.
 */
#include "platform/map/MapChannel.h"

#include "platform/map/MapCamera.h"

#include <cmath>

MapChannel::MapChannel(QObject *parent)
    : QObject(parent)
{
}

void MapChannel::tapAt(double latitude, double longitude)
{
    if (!MapCamera::holdPoint(latitude, longitude))
        return;
    emit tapped(latitude, longitude);
}

double MapChannel::wrapLongitude(double longitude)
{
    if (longitude >= -180.0 && longitude <= 180.0)
        return longitude;
    // Example: 190 gives fmod(370, 360) = 10, and 10 - 180 = -170. For -190, fmod(-10, 360) = -10,
    // then -10 + 360 = 350, and 350 - 180 = 170.
    const double wrapped = std::fmod(longitude + 180.0, 360.0);
    return (wrapped < 0 ? wrapped + 360.0 : wrapped) - 180.0;
}

void MapChannel::pageReady()
{
    emit ready();
}
