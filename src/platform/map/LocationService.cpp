/*
 * Hands out position sources from the installed factory when one is set, and otherwise Qt's
 * default source.
 */
#include "platform/map/LocationService.h"

#include <QGeoPositionInfoSource>

namespace
{
LocationService::Factory &factory()
{
    static LocationService::Factory f;
    return f;
}
} // namespace

QGeoPositionInfoSource *LocationService::createSource(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return QGeoPositionInfoSource::createDefaultSource(parent);
}

void LocationService::setFactory(Factory f)
{
    factory() = std::move(f);
}
