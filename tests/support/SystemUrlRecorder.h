#pragma once

#include "ObserverRecorder.h"

#include "platform/system/SystemUrlHandler.h"

// Records the URLs handed to the system, which then opens none of them (see
// ObserverRecorder for the two ways).
class SystemUrlRecorder : public ObserverRecorder<SystemUrlHandler, QUrl>
{
};
