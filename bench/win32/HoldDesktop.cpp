// Keeps Wine's desktop open while the start-up benchmark starts one program after another, as a
// Windows session's desktop always is. Wine ends its desktop process a moment after the last
// program on it has ended, and the next program would pay for starting it again. Ends when its
// standard input is closed.
#include <windows.h>

int main()
{
    // Joins this process to the desktop, and starts the desktop process where none runs yet.
    GetDesktopWindow();
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
    return 0;
}
