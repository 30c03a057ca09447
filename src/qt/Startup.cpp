#include "Startup.h"

#include "FontSubstitutes.h"
#include "LazySoundPlayer.h"
#include "ProgramFolder.h"
#include "QtWindowHost.h"
#include "TerminationNotifier.h"

#include "shell/Program.h"

#include <QApplication>

#include <string>

namespace qtbackend {

int startMirator(int &argc, char **argv)
{
    QApplication app(argc, argv);
    // The hidden splash window keeps the program alive; the program ends when Form_QueryUnload
    // has closed the last window, not when the last one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutes();

    TerminationNotifier termination;
    const std::string folder = programFolder();
    LazySoundPlayer sound(folder);
    QtWindowHost host;
    shell::Program program(host, sound, folder);

    QObject::connect(&host, &QtWindowHost::lastWindowClosed, &app,
                     [] { QCoreApplication::exit(0); });
    QObject::connect(&termination, &TerminationNotifier::terminationRequested, &host,
                     [&program] { program.requestClose(); });
    // Any other end of the event loop closes the windows the same way, among them the end of
    // the session. A session manager's request to save data comes also for a plain save, without
    // logging out, and there is nothing to save: it closes nothing.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &host,
                     [&program] { program.requestClose(); });

    program.start();
    return QApplication::exec();
}

} // namespace qtbackend
