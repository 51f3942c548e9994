#include "core/Mid.h"
