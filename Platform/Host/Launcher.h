// The desktop launcher: host options, platform set-up, then the console program's entry.
#pragma once

int HostLaunch(int argc, char** argv);
