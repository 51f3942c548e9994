#pragma once

#include <QPointer>
#include <QStringList>

#include <memory>

class AppDelegate;
class AppWindow;
class NavigationController;
class VC_MainPage;

// The application launched inside the test's own process the way main()
// launches it (arguments applied, delegate made, window shown), and taken
// down again so that the next launch starts as a new process would. Flow
// tests hold one and read its window and screens. Main thread only.
class LaunchedApp
{
public:
    // Before the QApplication of a display test: the web engine draws as on a
    // desktop (through OpenGL, without the suite's "--disable-gpu"), and the
    // process is prepared as the application's main() prepares it.
    static void prepareAsOnADesktop();

    LaunchedApp();
    ~LaunchedApp();
    LaunchedApp(const LaunchedApp &) = delete;
    LaunchedApp &operator=(const LaunchedApp &) = delete;

    // Launches with the command line's arguments (without the program's
    // name); false, with the parser's message in error, when they are refused.
    bool launch(const QStringList &arguments, QString *error = nullptr);
    // The application becomes active on the next turn of the event loop, as
    // it does where the platform has no activation of its own (the splash
    // starts its requests then).
    static void becomeActiveSoon();
    // Closes the window and forgets the delegate, the pending push and the
    // network manager; the application goes to the background.
    void close();

    AppWindow *window() const { return m_window; }
    // The window's navigation, once the splash has handed over to it.
    NavigationController *navigation() const;
    // The main page once it is the loaded root of that navigation.
    VC_MainPage *mainPage() const;

private:
    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<AppWindow> m_window;
};
