// The desktop launcher's entry: reads the host options, sets up the platform layer, enters the
// console program.
#include "Platform/Host/Launcher.h"

int main(int argc, char** argv) { return HostLaunch(argc, argv); }
