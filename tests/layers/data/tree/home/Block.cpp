#include "home/Block.h"

#include "core/Mid.h"
#include "posts/Post.h"
#  include "shell/Page.h"
#include <app/Start.h>
