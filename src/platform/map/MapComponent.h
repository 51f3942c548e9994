#pragma once

#include "platform/map/MapCamera.h"
#include "platform/map/MapMarker.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class MapChannel;
class QWebChannel;
class QWebEngineView;

// A map view: tiles of the tile template around a camera, one marker, and a
// signal for each tap on the map with the point tapped. The map is a page of
// the application's resources (Leaflet) in the web engine, steered over a web
// channel; the page draws, this object keeps every value, so the values can
// be set before the page has loaded and read at any time.
//
// The class-level settings (service key, tile template) are handed over at
// launch, before any map is made. The map owns its page through Qt parents;
// markers are not owned (MapMarker::setMap). Main thread only.
class MapComponent : public QWidget
{
    Q_OBJECT
public:
    explicit MapComponent(const MapCamera &camera, QWidget *parent = nullptr);
    ~MapComponent() override;

    static bool provideApiKey(const QString &key); // false when a key was given before
    static bool hasApiKey();
    static QString apiKey();

    // The tiles' URL template with "{z}", "{x}" and "{y}" (and optionally
    // "{s}"); the build's SITE_READER_MAP_TILES until set. Read when a map is
    // made.
    static QString tileTemplate();
    static void setTileTemplate(const QString &urlTemplate);

    // Every point reaches the page held (MapCamera::holdPoint); a camera or
    // marker on a point that is not a number is ignored.
    void setCamera(const MapCamera &camera);
    MapCamera camera() const { return m_camera; }

    // The user's own place on the map is the location service's business;
    // the switch is kept for the screens that ask for it.
    void setMyLocationEnabled(bool enabled) { m_myLocationEnabled = enabled; }
    bool isMyLocationEnabled() const { return m_myLocationEnabled; }

    void setSelectedMarker(MapMarker *marker);
    MapMarker *selectedMarker() const { return m_selected; }
    // The marker shown now (the last one given this map), or nullptr.
    MapMarker *marker() const { return m_marker; }

    // True once the page has drawn the map and listens.
    bool isPageReady() const { return m_pageReady; }
    QWebEngineView *engineView() const { return m_view; }

signals:
    void didTapAtCoordinate(double latitude, double longitude);
    void pageLoaded();

private:
    friend class MapMarker;
    void markerChanged(MapMarker *marker);
    void markerRemoved(MapMarker *marker);
    void sendMarker();
    void updateState();

    MapCamera m_camera;
    bool m_myLocationEnabled = false;
    bool m_pageReady = false;
    QPointer<MapMarker> m_marker;
    QPointer<MapMarker> m_selected;
    QWebEngineView *m_view = nullptr;
    QWebChannel *m_channel = nullptr;
    MapChannel *m_bridge = nullptr;
    QString m_tiles;
};
