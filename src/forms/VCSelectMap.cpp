/*
 * Shows a map picker for a map field. viewDidLoad normalises the start point and centres a map
 * with one selected marker; for latitude 0 it also starts a position source. The first accepted
 * fix and every tap move the marker and pass the point to the FeMap through setLocation, and
 * m_location_find keeps a tap from being moved by a later fix. The source is stopped and scheduled
 * for deletion after the first accepted fix, when the screen disappears and on destruction.
 */
#include "forms/VCSelectMap.h"

#include "forms/FeMap.h"
#include "platform/map/LocationService.h"
#include "platform/map/MapCamera.h"
#include "platform/map/MapComponent.h"
#include "platform/map/MapMarker.h"
#include "platform/system/PlatformLog.h"

#include <QGeoPositionInfoSource>
#include <QVBoxLayout>

namespace
{
constexpr float Zoom = 15;
}

VCSelectMap::VCSelectMap(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("انتخاب موقعیت"));
}

VCSelectMap::~VCSelectMap()
{
    stopFindingLocation();
}

void VCSelectMap::viewDidLoad()
{
    m_location_find = false;
    // A start point that holdPoint rejects falls back to 0,0, which then also starts finding the
    // location.
    if (!MapCamera::holdPoint(m_lat, m_lang))
        m_lat = m_lang = 0;
    m_mapView = new MapComponent(MapCamera::cameraWithLatitude(m_lat, m_lang, Zoom), this);
    m_mapView->setMyLocationEnabled(true);
    m_marker = new MapMarker(this);
    m_marker->setPosition(m_lat, m_lang);
    m_marker->setMap(m_mapView);
    m_mapView->setSelectedMarker(m_marker);
    connect(m_mapView, &MapComponent::didTapAtCoordinate, this, &VCSelectMap::didTapAtCoordinate);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mapView);
    if (m_lat == 0.0)
        startFindingLocation();
}

void VCSelectMap::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    stopFindingLocation();
}

void VCSelectMap::startFindingLocation()
{
    m_locationManager = LocationService::createSource(this);
    if (!m_locationManager)
        return;
    m_locationManager->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    // An interval of 0 takes updates as often as the source gives them.
    m_locationManager->setUpdateInterval(0);
    connect(m_locationManager, &QGeoPositionInfoSource::positionUpdated, this, &VCSelectMap::didUpdateToLocation);
    m_locationManager->startUpdates();
}

void VCSelectMap::stopFindingLocation()
{
    if (!m_locationManager)
        return;
    m_locationManager->stopUpdates();
    // Disconnected before deletion, so the source sends no further updates to the screen.
    m_locationManager->disconnect(this);
    m_locationManager->deleteLater();
    m_locationManager = nullptr;
}

void VCSelectMap::didUpdateToLocation(const QGeoPositionInfo &info)
{
    if (!info.isValid())
        return;
    double lat = info.coordinate().latitude();
    double lang = info.coordinate().longitude();
    // A fix that holdPoint rejects is ignored, and the updates go on.
    if (!MapCamera::holdPoint(lat, lang))
        return;
    stopFindingLocation(); // one fix is all the picker needs
    if (m_location_find)
        return; // the user's tap came first and stays
    m_location_find = true;
    m_marker->setPosition(lat, lang);
    m_mapView->setSelectedMarker(m_marker);
    m_mapView->setCamera(MapCamera::cameraWithLatitude(lat, lang, Zoom));
    if (m_fe)
        m_fe->setLocation(lat, lang);
}

void VCSelectMap::didTapAtCoordinate(double lat, double lang)
{
    PlatformLog::write(lcScreens(), QStringLiteral("TAPED"));
    m_location_find = true; // a fix arriving later must not move the user's choice
    m_marker->setPosition(lat, lang);
    if (m_fe)
        m_fe->setLocation(lat, lang);
}
