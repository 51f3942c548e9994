#pragma once

#include "accounts/User.h"
#include "platform/Low.h"
