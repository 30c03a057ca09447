#include "Startup.h"

#include "Program.h"
#include "TerminationNotifier.h"

#include "qt/ApplicationSetup.h"
#include "qt/FontSubstitutes.h"
#include "qt/LazySoundPlayer.h"
#include "qt/ProgramFolder.h"

#include <QApplication>

#include <string>

namespace shell {

int startMirator(int &argc, char **argv)
{
    qtbackend::prepareApplication();
    QApplication app(argc, argv);
    // The hidden splash window keeps the program alive; the program ends when Form_QueryUnload
    // has closed the last window, not when the last one is hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    qtbackend::installFontSubstitutes();

    TerminationNotifier termination;
    const std::string folder = qtbackend::programFolder();
    qtbackend::LazySoundPlayer sound(folder);
    Program program(sound, folder);

    QObject::connect(&program, &Program::lastWindowClosed, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&termination, &TerminationNotifier::terminationRequested, &program,
                     &Program::requestClose);
    // Any other end of the event loop closes the windows the same way, among them the end of
    // the session. A session manager's request to save data comes also for a plain save, without
    // logging out, and there is nothing to save: it closes nothing.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &program, &Program::requestClose);

    program.start();
    return QApplication::exec();
}

} // namespace shell
