/*
 * Relays map page calls as signals: tapAt emits tapped, pageReady emits ready.
 */
#include "platform/MapChannel.h"

MapChannel::MapChannel(QObject *parent)
    : QObject(parent)
{
}

void MapChannel::tapAt(double latitude, double longitude)
{
    emit tapped(latitude, longitude);
}

void MapChannel::pageReady()
{
    emit ready();
}
