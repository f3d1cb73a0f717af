// The Home Button Menu manager.
//
// For now the menu itself is not shown: a launch request is accepted and counted, the menu counts
// as open until the end of the frame (DrawHomeButtonMgr), and then it closes as if the player had
// left it at once.
#pragma once

#include "Engine/Includes/Types_Z.h"

// Starts the manager (remote input start-up).
void InitHomeButtonMgr();
// Every frame, before the remotes are read.
void UpdateHomeButtonMgr(f32 dt);
// Requests the menu (a HOME press).
void LaunchHomeButtonMgr();
// True while a menu is requested, running or just closed.
bool IsLaunchHomeButtonMgr();
// Advances the menu's state machine and runs the menu; the end of every frame without a stop request.
void DrawHomeButtonMgr();
// Deletes the menu's instance and frees its data (remote input shut-down).
void KillHomeButtonMgr();
// How many times the menu was requested since start-up (tests and the host).
u32 GetHomeButtonMgrLaunchCount();
