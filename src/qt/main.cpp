/*
 * Passes the command line to the Qt startup and returns its exit status.
 */
#include "qt/Startup.h"

int main(int argc, char **argv)
{
    return qtbackend::startMirator(argc, argv);
}
