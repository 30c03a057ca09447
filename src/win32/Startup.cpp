#include "Startup.h"

#include "EventDelivery.h"
#include "FormWindow.h"
#include "ProgramFolder.h"
#include "Win32WindowHost.h"
#include "WinSoundPlayer.h"

#include "shell/Program.h"

#include <windows.h>

#include <memory>

namespace win32backend {

namespace {

// Held Enter would press the focused button again and again; a button is pressed once per key.
bool isRepeatedEnter(const MSG &message)
{
    return message.message == WM_KEYDOWN && message.wParam == VK_RETURN &&
           (message.lParam & (1L << 30)) != 0;
}

int messageLoop()
{
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        if (got < 0) {
            return kFailureStatus;
        }
        if (isRepeatedEnter(message)) {
            continue;
        }
        // Tab, Space and Enter on the buttons, as in a dialog.
        const HWND root = GetAncestor(message.hwnd, GA_ROOT);
        if (FormWindow::isFormWindow(root) && IsDialogMessageW(root, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int runMirator(range::SoundPlayer *sound) noexcept
{
    try {
        // Twips become as many physical pixels as the screen's density asks for.
        SetProcessDPIAware();
        WinSoundPlayer ownSound;
        Win32WindowHost host;
        std::unique_ptr<shell::Program> program;
        deliverEvent([&] {
            program = std::make_unique<shell::Program>(host, sound != nullptr ? *sound : ownSound,
                                                       programFolder());
            program->start();
        });
        const int status = messageLoop();
        program.reset();
        return programFailed() ? kFailureStatus : status;
    } catch (...) {
        reportRunTimeError("the program cannot start");
        return kFailureStatus;
    }
}

} // namespace win32backend
