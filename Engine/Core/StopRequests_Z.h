// The console's stop requests: the reset and power buttons and the return to the console's menu.
// The program's callbacks raise them (Engine/Runtime/Program/Main_Z.cpp); the foundation reads them where
// it waits on the hardware (the disc check gives up a wait when one is raised). Never cleared while
// the program runs. Any thread may read them.
#pragma once

#include <atomic>

extern std::atomic<bool> ResetPressed;
extern std::atomic<bool> WiiShutDownPressed;
extern std::atomic<bool> WiiReturnMenuPressed;

// True when any of the three is raised.
inline bool StopRequested() { return ResetPressed.load() || WiiShutDownPressed.load() || WiiReturnMenuPressed.load(); }
