// The console's stop requests (see StopRequests_Z.h).
#include "Engine/Core/StopRequests_Z.h"

std::atomic<bool> ResetPressed{false};
std::atomic<bool> WiiShutDownPressed{false};
std::atomic<bool> WiiReturnMenuPressed{false};
