// The two folders of TestPaths.h, given by the build (Tests/CMakeLists.txt) to this source alone.
#include "Tests/Support/TestPaths.h"

const char* TestSourceDir() { return TB_TEST_SOURCE_DIR; }
const char* TestBuildDir() { return TB_TEST_BUILD_DIR; }
