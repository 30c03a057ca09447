/*
 * Entry point: returns whatever status startMirator ends the program with.
 */
#include "shell/Startup.h"

int main(int argc, char **argv)
{
    return shell::startMirator(argc, argv);
}
