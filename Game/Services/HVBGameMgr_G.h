// HVBGameMgr_G: the game's one game manager, held by value in the game script manager. Its leading
// part is the input action map (CInputDef_G); it holds the options record and the text-remap list
// the game's texts go through when they are added. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Services/CInputDef_G.h"

// One "STR_" token and what replaces it: the text of TextId when that is 1 or more, else the one
// character IconId (0 to 19 an icon, 255 anything else; 0 removes the token).
struct RemapTextInfo {
    char Token[24];  // at most 23 significant characters, NUL-terminated
    u8 IconId;
    s32 TextId;
};

// The options record, as the save keeps it.
struct ConfigSaveStruct_G {
    s32 VideoMode = 0;  // 0 = 4:3, 1 = 16:9
    s32 MusicVolume = 8;
    s32 SfxVolume = 8;
    s32 DialogVolume = 8;
    u32 CamSens = 16;
    s32 ScreenPosX = 0;
    s32 ScreenPosY = 0;
    u8 SubTitles = 1;
    u8 InvertX = 0;  // camera X inverted
    u8 InvertY = 0;  // camera Y inverted
    u8 Reserved = 0;
    s32 Difficulty = 2;
    u8 DifficultyUnlocked[5] = {};
    u8 Flags[4] = {};
    u8 Reserved2[3] = {};
};

class HVBGameMgr_G : public CInputDef_G {
public:
    // The volume the screen fades give the game's sound (1: no fade); the player's lines wait
    // while it is below 0.95.
    void SetFadeVolume(f32 v) { FadeVolume = v; }
    f32 GetFadeVolume() const { return FadeVolume; }
    f32 FadeVolume = 1.0f;
    HVBGameMgr_G();
    ~HVBGameMgr_G();
    HVBGameMgr_G(const HVBGameMgr_G&) = delete;
    HVBGameMgr_G& operator=(const HVBGameMgr_G&) = delete;

    // The game manager of the running script manager, for code below it; null while there is none.
    static HVBGameMgr_G* GetCurrent() { return Current; }

    // The player's pose a save recorded, where a loaded save puts the player back.
    Vec3f SavedPlayerPos = Vec3f(0, 0, 0);
    Quat SavedPlayerRot;

    CInputDef_G* GetInputDef() { return this; }
    ConfigSaveStruct_G& GetConfig() { return Config; }

    void SetSubTitles(bool on) { Config.SubTitles = on ? 1 : 0; }
    void SetInvertX(bool on) { Config.InvertX = on ? 1 : 0; }
    void SetInvertY(bool on) { Config.InvertY = on ? 1 : 0; }
    bool GetInvertX() const { return Config.InvertX != 0; }
    bool GetInvertY() const { return Config.InvertY != 0; }
    void SetCamSens(u32 sens) { Config.CamSens = sens; }
    u32 GetCamSens() const { return Config.CamSens; }

    // The default options.
    void InitConfiguration() { Config = ConfigSaveStruct_G(); }
    // The game manager's set-up once the game is declared; true when it is ready. (This form keeps
    // nothing more to set up.)
    bool Init() { return true; }
    // 0 = 4:3, 1 = 16:9.
    void SetVideoMode(s32 mode) { Config.VideoMode = mode; }
    // The difficulty level a new game starts with, and whether the nightmare level was unlocked.
    void EnableNightmare() { Config.Difficulty = 4, NightmareAvailable = 1; }
    u8 NightmareAvailable = 0;
    // The play time (seconds), grown by the game script manager while it is not paused.
    void AddTime(f32 dt) { PlayTime += dt; }
    f32 GetPlayTime() const { return PlayTime; }
    void SetPlayTime(f32 t) { PlayTime = t; }

    // Empties the text remaps and gives their storage back.
    void ResetRemapTexts();
    // Text remaps, in the order added (RemapTextAdd; RESETTextAdd empties them).
    DynArray_Z<RemapTextInfo, 1, 0, 0, 4> RemapTexts;

private:
    ConfigSaveStruct_G Config;
    f32 PlayTime = 0.0f;
    static HVBGameMgr_G* Current;
};
