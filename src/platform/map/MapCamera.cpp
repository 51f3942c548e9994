#include "platform/map/MapCamera.h"

MapCamera MapCamera::cameraWithLatitude(double latitude, double longitude, float zoom)
{
    MapCamera camera;
    camera.latitude = latitude;
    camera.longitude = longitude;
    camera.zoom = zoom;
    return camera;
}
