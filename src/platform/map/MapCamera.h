#pragma once

// Where a map looks: a point (degrees) and a zoom level (0 the whole world,
// each step doubles the scale). A plain value.
class MapCamera
{
public:
    // A camera on the point as holdPoint gives it (0,0 for a point that is
    // not a number).
    static MapCamera cameraWithLatitude(double latitude, double longitude, float zoom);

    // A point as a map takes it: the latitude held within -90..90, the
    // longitude wrapped into -180..180 (one within it stays as it is).
    // False, and nothing changed, when either is not a finite number.
    static bool holdPoint(double &latitude, double &longitude);

    double latitude = 0;
    double longitude = 0;
    float zoom = 0;
};
