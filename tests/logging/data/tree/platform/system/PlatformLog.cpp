#include "platform/system/PlatformLog.h"

// The one place where categories are defined.
Q_LOGGING_CATEGORY(lcNetwork, "sitereader.network")
