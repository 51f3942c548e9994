#pragma once

class AppDelegate;
class LaunchArguments;

// The launch sequence shared by the application's main and the flow tests:
// environment before the QApplication, settings from the command line, then
// the window, the delegate's launch steps and the lifecycle.
class AppStart
{
public:
    static void prepareEnvironment();
    static void apply(const LaunchArguments &args);
    static void launch(AppDelegate &delegate, const LaunchArguments &args);
};
