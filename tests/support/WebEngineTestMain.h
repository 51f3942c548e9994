#pragma once

#include "platform/web/WebView.h"

#include <QApplication>
#include <QtTest>

// The main() of a test program that shows web pages: the engine needs the
// shared OpenGL contexts and its own set-up before the application is made.
//
//     WEB_ENGINE_TEST_MAIN(TestWebView)
//
// The second form first calls prepare() (a function taking nothing), for
// what must be in place before the engine starts: an environment variable,
// a URL scheme.
#define WEB_ENGINE_TEST_MAIN_AFTER(TestObject, prepare)                                                                \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        prepare();                                                                                                     \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        WebView::prepareEngine();                                                                                      \
        QApplication app(argc, argv);                                                                                  \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define WEB_ENGINE_TEST_MAIN(TestObject) WEB_ENGINE_TEST_MAIN_AFTER(TestObject, [] {})
