/*
 * Registers a window class once for each name in this module.
 */
#include "WindowClass.h"

#include <stdexcept>

namespace win32backend {

void registerWindowClass(const wchar_t *name, WNDPROC procedure, void (*describe)(WNDCLASSEXW &))
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    // Already registered: the first registration's procedure and description stay, and this call's
    // are ignored.
    if (GetClassInfoExW(module, name, &windowClass)) {
        return;
    }
    // GetClassInfoExW may have written to the struct, so it is cleared and only fields set here
    // and by describe are registered.
    windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = module;
    windowClass.lpszClassName = name;
    if (describe != nullptr) {
        describe(windowClass);
    }
    if (RegisterClassExW(&windowClass) == 0) {
        throw std::runtime_error("the window class cannot be registered");
    }
}

} // namespace win32backend
