/*
 * A marker keeps its held position and its one map, and reports each change through the map's
 * private hooks.
 */
#include "platform/map/MapMarker.h"

#include "platform/map/MapCamera.h"
#include "platform/map/MapComponent.h"

MapMarker::MapMarker(QObject *parent)
    : QObject(parent)
{
}

MapMarker::~MapMarker()
{
    setMap(nullptr);
}

void MapMarker::setPosition(double latitude, double longitude)
{
    if (!MapCamera::holdPoint(latitude, longitude))
        return; // a point that is not a number never reaches the page
    m_latitude = latitude;
    m_longitude = longitude;
    if (m_map)
        m_map->markerChanged(this);
}

void MapMarker::setMap(MapComponent *map)
{
    // Setting the same map again skips the remove-then-add round trip, so nothing is sent to the
    // page.
    if (m_map == map)
        return;
    if (m_map)
        m_map->markerRemoved(this);
    m_map = map;
    if (m_map)
        m_map->markerChanged(this);
}
