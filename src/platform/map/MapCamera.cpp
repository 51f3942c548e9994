/*
 * Builds cameras and normalises points: holdPoint rejects non-finite values, clamps latitude and
 * has MapChannel wrap longitude.
 */
#include "platform/map/MapCamera.h"

#include "platform/map/MapChannel.h"

#include <algorithm>
#include <cmath>

MapCamera MapCamera::cameraWithLatitude(double latitude, double longitude, float zoom)
{
    MapCamera camera;
    if (holdPoint(latitude, longitude)) {
        camera.latitude = latitude;
        camera.longitude = longitude;
    }
    camera.zoom = zoom;
    return camera;
}

bool MapCamera::holdPoint(double &latitude, double &longitude)
{
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return false;
    // For example 95 becomes 90 and -100 becomes -90.
    latitude = std::clamp(latitude, -90.0, 90.0);
    longitude = MapChannel::wrapLongitude(longitude);
    return true;
}
