#pragma once

#include "FakeNetworkAccessManager.h"

// Pictures for the home and menu screenshots, answered by the fake network
// in place of a site's picture files: every GET of a ".png" gets a picture
// of the size its name ends in ("12-640x360.png"; 96 x 96 otherwise), in a
// colour of its own with its name written across it.
//
//     HomePictures::route(net);
//     ImageLoader::useNetwork();
namespace HomePictures
{

void route(FakeNetworkAccessManager &net);
QByteArray pictureFor(const QUrl &url);

} // namespace HomePictures
