#include "shell/Page.h"
#include "BuildConfig.h"
