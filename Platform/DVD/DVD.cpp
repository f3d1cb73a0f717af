// The disc stand-in.
#include "Platform/DVD/DVD.h"

#include <atomic>

#include "Platform/DVD/DVDHost.h"

namespace {
std::string g_Root;
std::atomic<int32_t> g_DriveStatus{DVD_STATE_END};
}  // namespace

void DVDInit() {}
int32_t DVDGetDriveStatus() { return g_DriveStatus.load(); }

void DVDHostSetRoot(const std::string& directory) { g_Root = directory; }
const std::string& DVDHostGetRoot() { return g_Root; }
void DVDHostSetDriveStatus(int32_t state) { g_DriveStatus = state; }
