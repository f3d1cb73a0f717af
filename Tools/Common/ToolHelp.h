// The one way our data-building tools answer "--help" (or "-h") anywhere on their command line:
// the usage on standard output and status 0, before any argument is taken as a file name.
#pragma once

#include <cstdio>
#include <cstring>

inline bool ToolAnswersHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    return false;
}
