/*
 * Keeps a map's camera, tiles and marker in C++ and pushes them to a Leaflet page over a web
 * channel. The key and tile template are statics guarded by a mutex, and each map copies the
 * template when it is made. Every change rewrites the bridge's state snapshot, which the page
 * reads on load, and also emits a signal for a page that is already listening. MapMarker and the
 * map call each other: the marker reports through markerChanged and markerRemoved, and the map
 * detaches a marker through setMap(nullptr).
 */
#include "platform/map/MapComponent.h"

#include "BuildConfig.h"
#include "platform/map/MapChannel.h"
#include "platform/map/MapMarker.h"
#include "platform/system/AppResources.h"
#include "platform/web/WebView.h"

#include <QMutex>
#include <QMutexLocker>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>

namespace
{
QMutex s_mutex;
bool s_provided = false;
QString s_key;
QString s_tiles = QStringLiteral(SITE_READER_MAP_TILES);
} // namespace

bool MapComponent::provideApiKey(const QString &key)
{
    QMutexLocker lock(&s_mutex);
    // Only the first call stores a key; later calls leave it as it is and return false.
    if (s_provided)
        return false;
    s_provided = true;
    s_key = key;
    return true;
}

bool MapComponent::hasApiKey()
{
    QMutexLocker lock(&s_mutex);
    return s_provided;
}

QString MapComponent::apiKey()
{
    QMutexLocker lock(&s_mutex);
    return s_key;
}

QString MapComponent::tileTemplate()
{
    QMutexLocker lock(&s_mutex);
    return s_tiles;
}

void MapComponent::setTileTemplate(const QString &urlTemplate)
{
    QMutexLocker lock(&s_mutex);
    s_tiles = urlTemplate;
}

MapComponent::MapComponent(const MapCamera &camera, QWidget *parent)
    : QWidget(parent)
    , m_camera(MapCamera::cameraWithLatitude(camera.latitude, camera.longitude, camera.zoom))
    , m_tiles(tileTemplate())
{
    AppResources::init();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setPage(new QWebEnginePage(WebView::sharedProfile(), m_view));
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_view);

    m_bridge = new MapChannel(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("map"), m_bridge);
    m_view->page()->setWebChannel(m_channel);
    // The state is filled before the page loads, so the page's first state() call already finds
    // the camera and tiles.
    updateState();
    connect(m_bridge, &MapChannel::tapped, this, &MapComponent::didTapAtCoordinate);
    connect(m_bridge, &MapChannel::ready, this, [this] {
        m_pageReady = true;
        emit pageLoaded();
    });
    m_view->load(QUrl(QStringLiteral("qrc:///map/map.html")));
}

MapComponent::~MapComponent()
{
    // setMap(nullptr) calls back markerRemoved while this object is still whole, and it clears the
    // marker's pointer to this map.
    if (m_marker)
        m_marker->setMap(nullptr);
}

void MapComponent::setCamera(const MapCamera &camera)
{
    double latitude = camera.latitude;
    double longitude = camera.longitude;
    if (!MapCamera::holdPoint(latitude, longitude) || !std::isfinite(camera.zoom))
        return; // the page would spin on it
    m_camera = camera;
    m_camera.latitude = latitude;
    m_camera.longitude = longitude;
    updateState();
    emit m_bridge->cameraSet(m_camera.latitude, m_camera.longitude, m_camera.zoom);
}

void MapComponent::setSelectedMarker(MapMarker *marker)
{
    m_selected = marker;
    sendMarker();
}

void MapComponent::markerChanged(MapMarker *marker)
{
    // The old marker's setMap(nullptr) calls back markerRemoved, which clears m_marker and sends
    // an empty marker before the new one is assigned.
    if (m_marker && m_marker != marker)
        m_marker->setMap(nullptr); // one marker per map
    m_marker = marker;
    sendMarker();
}

void MapComponent::markerRemoved(MapMarker *marker)
{
    // Removing a marker that is not the one shown changes nothing.
    if (m_marker == marker) {
        m_marker = nullptr;
        sendMarker();
    }
}

void MapComponent::sendMarker()
{
    updateState();
    const bool visible = !m_marker.isNull();
    // With no marker, the page gets an invisible, unselected marker at 0,0.
    emit m_bridge->markerSet(visible, visible ? m_marker->latitude() : 0, visible ? m_marker->longitude() : 0,
        visible && m_marker == m_selected);
}

void MapComponent::updateState()
{
    const bool visible = !m_marker.isNull();
    m_bridge->setState({
        { QStringLiteral("camera"),
            QVariantMap { { QStringLiteral("lat"), m_camera.latitude }, { QStringLiteral("lng"), m_camera.longitude },
                { QStringLiteral("zoom"), double(m_camera.zoom) } } },
        { QStringLiteral("tiles"), m_tiles },
        { QStringLiteral("marker"),
            QVariantMap { { QStringLiteral("visible"), visible },
                { QStringLiteral("lat"), visible ? m_marker->latitude() : 0.0 },
                { QStringLiteral("lng"), visible ? m_marker->longitude() : 0.0 },
                { QStringLiteral("selected"), visible && m_marker == m_selected } } },
    });
}
