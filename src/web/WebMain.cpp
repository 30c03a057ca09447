/*
 * Starts the program with the page's own sound player, then returns.
 */
#include "Startup.h"

int main()
{
    webbackend::runMirator();
    return 0;
}
