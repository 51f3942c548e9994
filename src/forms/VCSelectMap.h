#pragma once

#include "platform/navigation/ViewController.h"

#include <QPointer>

class FeMap;
class MapComponent;
class MapMarker;
class QGeoPositionInfo;
class QGeoPositionInfoSource;

// The map picker of a map field: a full-screen map at zoom 15 around the
// element's point with one marker on it. A tap on the map moves the marker
// there; when the element had no point (latitude 0) the first location fix
// places it and centres the map, unless the user has tapped already. Every
// new point goes straight to the element; there is no confirm step. The
// start point and every fix are held as taps are (MapCamera::holdPoint:
// latitude within -90..90, longitude wrapped; a fix that is not a number is
// dropped), so that no site's default stalls the page.
// Location updates stop after the first fix and when the screen goes away.
// Main thread only; owns its map, marker and position source.
class VCSelectMap : public ViewController
{
    Q_OBJECT
public:
    explicit VCSelectMap(QWidget *parent = nullptr);
    ~VCSelectMap() override;

    void setFe(FeMap *fe) { m_fe = fe; }
    void setLat(double lat) { m_lat = lat; }
    void setLang(double lang) { m_lang = lang; }

    MapComponent *mapView() const { return m_mapView; }
    MapMarker *marker() const { return m_marker; }
    // True while position updates run.
    bool isFindingLocation() const { return m_locationManager != nullptr; }
    bool locationFound() const { return m_location_find; }

    void clickSelect() { }

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void startFindingLocation();
    void stopFindingLocation();
    void didUpdateToLocation(const QGeoPositionInfo &info);
    void didTapAtCoordinate(double lat, double lang);

    QPointer<FeMap> m_fe;
    double m_lat = 0;
    double m_lang = 0;
    MapComponent *m_mapView = nullptr;
    MapMarker *m_marker = nullptr;
    QGeoPositionInfoSource *m_locationManager = nullptr;
    bool m_location_find = false;
};
