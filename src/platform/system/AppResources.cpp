/*
 * Registers the bundled resources once per process; std::call_once makes a concurrent call wait
 * until that registration ends.
 */
#include "platform/system/AppResources.h"

#include <QtGlobal>

#include <mutex>

static void registerBundledResources()
{
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(map);
    Q_INIT_RESOURCE(webview);
    Q_INIT_RESOURCE(leaflet);
}

void AppResources::init()
{
    static std::once_flag once;
    std::call_once(once, registerBundledResources);
}
