#pragma once

#include "platform/Low.h"
#include "platform/top/Top.h"
