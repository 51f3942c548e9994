#pragma once

#include <QJsonObject>

// One post as the site sends it: an element of "post" in a post-list reply.
using PostDictionary = QJsonObject;
