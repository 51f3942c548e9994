#pragma once

#include <QSize>

#include <memory>

class NavigationController;
class VC_MainPage;

// The main page of the "Main" storyboard as the application shows it: the
// root of a new navigation controller (put in nav, the one before it gone)
// of the size given, shown. Main thread only.
VC_MainPage *showMainPage(std::unique_ptr<NavigationController> &nav, QSize size);
