#pragma once

#include <QList>
#include <QStringList>

// The font machinery's first start, on a worker thread beside the main
// thread's own start. Two stages:
// - startConfiguration(), at the top of main before the QApplication:
//   fontconfig reads its configuration (its first start, the dearest part of
//   the first font use); waitForConfiguration() returns once that is done, and
//   the first font use on the main thread calls it first (BundledFonts), so
//   the two threads never both build fontconfig's configuration.
// - startFontList(), once the QGuiApplication exists and the start's bundled
//   faces are added (which makes the platform's font database on the main
//   thread): Qt's font database reads the installed families, and the fonts
//   given (family lists, as QFont::setFamilies takes them) are resolved once.
//   The font database works under its own lock, so a main thread that needs
//   fonts sooner waits on that lock and finds the list complete.
// The worker is joined before the QGuiApplication goes (a post routine), or
// by finish(). Every call is a no-op where the stage was not started; calls
// from the main thread only.
class FontWarmUp
{
public:
    static void startConfiguration();
    static void waitForConfiguration();

    static void startFontList(const QList<QStringList> &fonts);
    // Waits for the worker, whatever stage it is in.
    static void finish();
};
