// The program as it ships, with the first-paint probe linked in.
#include "shell/Startup.h"

int main(int argc, char **argv)
{
    return shell::startMirator(argc, argv);
}
