// The Home Button Menu manager: the request state, without the menu.
#include "Engine/Wii/HomeButtonMgr_Z.h"

namespace {
// 0 not started, 2 ready, 3 requested.
s32 g_State = 0;
u32 g_Launches = 0;
}  // namespace

void InitHomeButtonMgr() {
    if (g_State == 0) g_State = 2;
}

void UpdateHomeButtonMgr(f32) {}

void LaunchHomeButtonMgr() {
    if (g_State == 0) {
        InitHomeButtonMgr();
        return;
    }
    if (g_State == 2) {
        g_State = 3;
        ++g_Launches;
    }
}

bool IsLaunchHomeButtonMgr() { return g_State > 2; }

void DrawHomeButtonMgr() {
    if (g_State > 2) g_State = 2;
}

void KillHomeButtonMgr() {
    g_State = 0;
    g_Launches = 0;
}

u32 GetHomeButtonMgrLaunchCount() { return g_Launches; }
