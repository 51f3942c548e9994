/*
 * A header whose one inline function logs a warning through the lcNavigation category.
 */
#pragma once

#include "platform/system/PlatformLog.h"

inline void clean()
{
    qCWarning(lcNavigation) << "clean";
}
