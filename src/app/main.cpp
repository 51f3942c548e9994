/*
 * Prepares the environment before the QApplication exists, then parses and applies the launch
 * arguments, launches through the delegate and runs the event loop.
 */
#include "app/AppDelegate.h"
#include "app/AppStart.h"
#include "app/LaunchArguments.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    AppStart::prepareEnvironment();
    QApplication app(argc, argv);

    LaunchArguments args;
    QString error;
    if (!args.parse(QCoreApplication::arguments(), &error)) {
        QTextStream(stderr) << "site-reader: " << error << "\n" << LaunchArguments::usage() << "\n";
        // Bad arguments end the process with status 2, after the error and the usage text.
        return 2;
    }
    AppStart::apply(args);

    AppDelegate delegate;
    AppStart::launch(delegate, args);
    return app.exec();
}
