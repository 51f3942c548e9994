#pragma once

#include "core/Mid.h"
#include "home/Block.h"
