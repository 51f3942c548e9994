#include "home/Block.h"
#include "app/Start.h"
