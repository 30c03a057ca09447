// The program as it ships, with the first-paint probe linked in.
#include "qt/Startup.h"

int main(int argc, char **argv)
{
    return qtbackend::startMirator(argc, argv);
}
