// The engine's debug console commands and the debug flag bits they switch.
//
// Globals::DebugFlags is the word that these commands and the debug pop-up menu toggle, and that
// subsystems throughout the engine test. The bit values are those that scripts and the menu use.
#pragma once

#include "Engine/Includes/Types_Z.h"

constexpr u32 DEBUG_WIREFRAME = 0x2;
constexpr u32 DEBUG_PROFILER = 0x4;
constexpr u32 DEBUG_POS_PERSO = 0x8;
constexpr u32 DEBUG_DISPLAY_FPS = 0x10;
constexpr u32 DEBUG_FRAME_BAR = 0x20;
constexpr u32 DEBUG_DISABLE_CONSOLE = 0x40;     // every console message silenced
constexpr u32 DEBUG_DISABLE_ASSERT = 0x80;
constexpr u32 DEBUG_DISABLE_MUSIC = 0x100;
constexpr u32 DEBUG_DISABLE_MOVIE = 0x200;
constexpr u32 DEBUG_SKIP_MOVIE = 0x400;
constexpr u32 DEBUG_INGAME_CONSOLE = 0x800;     // the message buffer is kept and shown
constexpr u32 DEBUG_SKEL_DYNAMIC = 0x1000;
constexpr u32 DEBUG_L2R2 = 0x2000;
constexpr u32 DEBUG_OCCLUDER = 0x4000;
constexpr u32 DEBUG_DMA_PROFILER = 0x8000;
constexpr u32 DEBUG_CHECK_MEMORY = 0x10000;     // heap verification every frame
constexpr u32 DEBUG_STREAM = 0x20000;
constexpr u32 DEBUG_NO_DEBUG_MOUSE = 0x40000;
constexpr u32 DEBUG_NO_MOUSE_CAMERA = 0x80000;
constexpr u32 DEBUG_POPUP_MENU = 0x100000;
constexpr u32 DEBUG_STACK_TRACE = 0x200000;
constexpr u32 DEBUG_MEM_INFOS = 0x400000;
constexpr u32 DEBUG_NO_TEXTURE = 0x800000;
constexpr u32 DEBUG_NO_OMNI = 0x1000000;
constexpr u32 DEBUG_1X1_TEXTURE = 0x2000000;
constexpr u32 DEBUG_1_TRIANGLE = 0x4000000;
constexpr u32 DEBUG_LOCK_VIEW = 0x8000000;
constexpr u32 DEBUG_SOUND = 0x20000000;

// The reference time of "DeltaTime".
extern f32 PreviousTime;
// The number of the next unnamed screenshot, from 1.
extern s32 ScreenShotCounter;
// Toggled by "BoxPatchClip"; read by nothing else.
// FLAG_BoxPatchClip (toggled by "BoxPatchClip") lives with the boxes.

// Registers the debug commands with the console, in their fixed order.
void RegisterDebugCommand();
// "DisplayImage" (registered by the renderer): shows the loaded image "DB:>name.TGA".
bool DisplayImage_Command();
