#pragma once

#include <QObject>
#include <QPointer>

class MapComponent;

// A pin on a map at a point (degrees). It shows on the map given to setMap
// (a map shows one marker: a newer one takes the older one's place) and
// follows every later setPosition. Not owned by the map; main thread only.
class MapMarker : public QObject
{
    Q_OBJECT
public:
    explicit MapMarker(QObject *parent = nullptr);
    ~MapMarker() override;

    void setPosition(double latitude, double longitude);
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }

    // nullptr takes the marker off its map.
    void setMap(MapComponent *map);
    MapComponent *map() const { return m_map; }

private:
    double m_latitude = 0;
    double m_longitude = 0;
    QPointer<MapComponent> m_map;
};
