// Where the test programs find the project's sources (fixtures, the disc's text sources) and the build
// (the program, the tools, the built demo disc). The folders are compiled into one source only, so that
// every other test source compiles to the same object in any checkout and the compiler cache serves them.
#pragma once

#include <string>

const char* TestSourceDir();
const char* TestBuildDir();

// TB_SOURCE_DIR and TB_BUILD_DIR name the two folders as texts (no trailing separator).
#define TB_SOURCE_DIR TestSourceDir()
#define TB_BUILD_DIR TestBuildDir()

// A path below the build folder: TestBuildPath("/disc").
inline std::string TestBuildPath(const char* below) { return std::string(TestBuildDir()) + below; }
// A path below the source folder: TestSourcePath("/Data/disc/User.vsc").
inline std::string TestSourcePath(const char* below) { return std::string(TestSourceDir()) + below; }
