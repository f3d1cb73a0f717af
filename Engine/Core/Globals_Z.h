// Globals: the one record of the program's managers, frame counters, flags and paths.
//
// Every manager slot is an owning pointer: start-up creates the manager, shut-down deletes it, and
// the rest of the program only uses it. The record is read and written on the main thread only.
// The one instance is `gData` (a GCGlobals, Engine/Wii/GCGlobals_Z.h). Code below Engine/Wii reaches
// it as `gGlobals`, the same object seen as its base, so that it includes nothing from above it.
#pragma once

#include "Engine/Includes/Types_Z.h"

class Name_Z;
class Console_Z;
class Renderer_Z;
class ClassManager_Z;
class WorldManager_Z;
class MaterialManager_Z;
class ABC_ScriptManager;
class ColSurfaceCache_Z;
class ColTriangleCache_Z;
class Mat4x4Buffer_Z;
class ManipulatorManager_Z;
class GameManager_Z;
class AnimationManager_Z;
class EffectManager_Z;
class SystemDatas_Z;
class ObjectBankManager_Z;
class InputPlatForm_Z;
class SoundManager_Z;
class Movie_Z;
class ScriptInputManager_Z;
class SaveGame_Z;
class ParticlesManager_Z;
class SurfaceCache_Z;
class StreamManager_Z;
class VolatileMgr_Z;
class NetManager_Z;
class XRamManager_Z;

// The date record the game stores in its save file; this console never reads its clock, so every
// field stays 0.
struct GlobalsDate_Z {
    u8 Field0 = 0, Field1 = 0, Field2 = 0, Field3 = 0, Field4 = 0;
    u16 Field5 = 0;
};

// Globals::PlatformFlags bits.
constexpr u32 PLATFORM_PAL = 0x181;           // any of 0x1, 0x80, 0x100: the PAL video standard
constexpr u32 PLATFORM_50HZ = 0x80;           // 50 frames a second
constexpr u32 PLATFORM_SCRIPTS_FROM_HOST = 0x400;
constexpr u32 PLATFORM_ALL_FROM_DISC = 0x800;
constexpr u32 PLATFORM_TWO_FRAMES = 0x8000;

// Globals::DebugFlags bits used by the shell.
constexpr u32 DEBUG_DEFAULT_FLAGS = 0x45000;
constexpr u32 DEBUG_VERIFY_HEAP = 0x10000;

class Globals {
public:
    Globals();
    virtual ~Globals();
    // No manager reports a size on this console: both sizes 0, answer false.
    virtual bool GetMgrSize(const Name_Z& manager, s32& first, s32& second);
    virtual void Minimize();
    virtual GlobalsDate_Z GetDate();

    // Measures and returns the next frame time, in seconds.
    f32 GetDeltaTime();

    Console_Z* Cons = nullptr;
    Renderer_Z* MainRdr = nullptr;
    ClassManager_Z* ClassMgr = nullptr;
    WorldManager_Z* WorldMgr = nullptr;
    MaterialManager_Z* MaterialMgr = nullptr;
    ABC_ScriptManager* ScriptMgr = nullptr;
    ColSurfaceCache_Z* ColSurfaceCache = nullptr;
    ColTriangleCache_Z* ColTriangleCache = nullptr;
    Mat4x4Buffer_Z* MatrixBuffer = nullptr;
    ManipulatorManager_Z* ManipulatorMgr = nullptr;
    GameManager_Z* GameMgr = nullptr;
    AnimationManager_Z* AnimationMgr = nullptr;
    EffectManager_Z* EffectMgr = nullptr;
    SystemDatas_Z* SystemDatas = nullptr;
    ObjectBankManager_Z* ObjectBankMgr = nullptr;
    InputPlatForm_Z* InputMgr = nullptr;
    SoundManager_Z* SoundMgr = nullptr;
    Movie_Z* MovieMgr = nullptr;
    ScriptInputManager_Z* ScriptInputMgr = nullptr;
    SaveGame_Z* SavingMgr = nullptr;
    ParticlesManager_Z* ParticlesMgr = nullptr;
    SurfaceCache_Z* SurfaceCache = nullptr;
    StreamManager_Z* StreamMgr = nullptr;
    VolatileMgr_Z* VolatileMgr = nullptr;
    NetManager_Z* NetMgr = nullptr;
    XRamManager_Z* XRamMgr = nullptr;

    bool BlockFrame = false;
    bool UpdatingResource = false;
    f32 BlockFrameLeft = 0.0f;
    f32 BlockFrameStep = 0.0f;
    f32 TimeFactor = 1.0f;
    bool UnpauseRequested = false;
    char DBPath[256] = {};
    char DFPath[256] = {};
    char AppPath[256] = {};
    // The current directory relative paths typed in commands start from.
    char CurDir[256] = {};
    u32 DebugFlags = 0;
    u32 StageFlags = 0;
    u32 PlatformFlags = 0;
    u64 ErrorFlags = 0;
    u32 FrameCount = 0;
    f32 TotalTime = 0.0f;
    bool TimerToCalibrate = true;
    f32 FixedStep = 0.0f;
    f32 LastTime = 0.0f;
};

// gData as its base class (defined next to gData).
extern Globals& gGlobals;

// StageFlags = 15 and DebugFlags |= 0x45000.
void ProgramDefaultFlag();
