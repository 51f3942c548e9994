#pragma once

// Where a map looks: a point (degrees) and a zoom level (0 the whole world,
// each step doubles the scale). A plain value.
class MapCamera
{
public:
    static MapCamera cameraWithLatitude(double latitude, double longitude, float zoom);

    double latitude = 0;
    double longitude = 0;
    float zoom = 0;
};
