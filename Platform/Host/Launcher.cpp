#include "Platform/Host/Launcher.h"

int HostLaunch(int, char**) { return 0; }
