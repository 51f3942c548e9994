#pragma once

#include <QObject>
#include <QVariantMap>

// The object the map page sees on the web channel (as "map"): the page asks
// for the whole state once, then follows the signals; taps come back through
// tapAt. Owned by its MapComponent; main thread only.
class MapChannel : public QObject
{
    Q_OBJECT
public:
    explicit MapChannel(QObject *parent = nullptr);

    void setState(const QVariantMap &state) { m_state = state; }

    // Called by the page.
    Q_INVOKABLE QVariantMap state() const { return m_state; }
    // A tap: its longitude wrapped into -180..180 (a map panned around the
    // world gives any longitude) and its latitude held within -90..90; a
    // point that is not a number is dropped.
    Q_INVOKABLE void tapAt(double latitude, double longitude);

    // The same longitude within -180..180 (one within it stays as it is).
    static double wrapLongitude(double longitude);
    Q_INVOKABLE void pageReady();

signals:
    // To the page.
    void cameraSet(double latitude, double longitude, double zoom);
    void markerSet(bool visible, double latitude, double longitude, bool selected);
    // To the map component.
    void tapped(double latitude, double longitude);
    void ready();

private:
    QVariantMap m_state;
};
