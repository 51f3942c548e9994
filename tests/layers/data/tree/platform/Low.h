#pragma once

#include "core/Mid.h"
#include <QString>
