#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWebEngineUrlSchemeHandler>

// Map tiles for the map component's page without a site: a URL scheme of
// the test's own ("test-tiles:{z}/{x}/{y}.png") whose every tile is drawn
// in memory (a pale square with its edge, neighbours in other shades), and
// a record of the tiles the page asked for.
//
//     int main(int argc, char *argv[])
//     {
//         MapTileScheme::registerScheme();   // before the application
//         QApplication app(argc, argv);
//         ...
//     }
//     MapTileScheme *tiles = MapTileScheme::install();   // sets the tile template
//     ... tiles->requested() ...             // {"15/21069/12923", ...}
//
// Main thread only.
class MapTileScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    static QByteArray scheme();
    // Registers the scheme with the web engine; must come before the
    // application object, as every scheme must.
    static void registerScheme();
    // The handler on the shared web profile (made once), with the map
    // component's tile template pointing at it.
    static MapTileScheme *install();

    // The tiles asked for since the start or the last clear, "z/x/y", oldest first.
    QStringList requested() const { return m_requested; }
    void clearRequested() { m_requested.clear(); }

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    explicit MapTileScheme(QObject *parent);

    QStringList m_requested;
};
