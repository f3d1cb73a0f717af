// HVBGameMgr_G: the game's one game manager, held by value in the game script manager. Its leading
// part is the input action map (CInputDef_G); it holds the options (applied at once to the sound
// manager and the renderer), the profile header and play time, the shop's money, what the extras
// menu plays next, the save choices, the copy of the last save payload and the text-remap list the
// game's texts go through when they are added. Main thread only.
#pragma once

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Game/Services/CInputDef_G.h"
#include "Game/Services/HighScores_G.h"

// One "STR_" token and what replaces it: the text of TextId when that is 1 or more, else the one
// character IconId (0 to 19 an icon, 255 anything else; 0 removes the token).
struct RemapTextInfo {
    char Token[24];  // at most 23 significant characters, NUL-terminated
    u8 IconId;
    s32 TextId;
};

// The options record (48 bytes in the save, written field by field). The constructor zeroes every
// byte, the reserved ones included, so that two saves of one state are the same bytes.
struct ConfigSaveStruct_G {
    s32 VideoMode = 0;  // 0 = 4:3, 1 = 16:9
    s32 MusicVolume = 8;  // volume steps 0..16
    s32 SfxVolume = 8;
    s32 DialogVolume = 8;
    u32 CamSens = 16;
    s32 ScreenPosX = 0;
    s32 ScreenPosY = 0;
    u8 SubTitles = 1;
    u8 InvertX = 0;  // camera X inverted
    u8 InvertY = 0;  // camera Y inverted
    u8 Reserved = 0;
    s32 Difficulty = 2;  // 0 Baby, 1 Easy, 2 Normal, 3 Difficult, 4 Nightmare
    u8 DifficultyUnlocked[5] = {};  // one flag per difficulty
    u8 Flags[4] = {};  // cleared at Init and for a new profile, otherwise carried untouched
    u8 Reserved2[3] = {};
};

// The profile header (36 bytes in the save, written field by field).
struct SaveStruct {
    f32 PlayHours = 0.0f;    // whole hours played
    f32 PlaySeconds = 0.0f;  // seconds of the current hour, below 3600
    f32 Advancement = 0.0f;  // completion fraction
    s32 LevelDataId = 1;     // the level to resume
    Name ProfileName;
    u8 Padding = 0;
};

// What the extras menu plays next; the menu derives from it. Owned by the game manager.
class IsToBePlayed : public Alloc_Z {
public:
    virtual ~IsToBePlayed() {}
};

// The size of a save payload, and of the copy of the last one.
constexpr s32 HVB_SAVE_SIZE = 0x10800;

class Shop;

class HVBGameMgr_G : public CInputDef_G {
public:
    HVBGameMgr_G();
    ~HVBGameMgr_G();
    HVBGameMgr_G(const HVBGameMgr_G&) = delete;
    HVBGameMgr_G& operator=(const HVBGameMgr_G&) = delete;

    // The game manager of the running script manager, for code below it; null while there is none.
    static HVBGameMgr_G* GetCurrent() { return Current; }

    // Clears the four option flags, the fade and the save choices, a fresh header and the shop's
    // set-up; true when the header and the shop are ready.
    bool Init();
    // The default options, applied to the sound manager and the renderer; the video mode follows the
    // console's aspect setting, asked through AspectRatioSource.
    void InitConfiguration();
    // The console's aspect setting (true for 16/9), installed by the program at start-up; while none
    // is installed the default video mode is 4/3.
    using AspectRatioFn = bool (*)();
    static void SetAspectRatioSource(AspectRatioFn source) { AspectRatioSource = source; }
    static AspectRatioFn GetAspectRatioSource() { return AspectRatioSource; }
    // A new game: the light-level pair back to its defaults.
    void BeginNewGame(s32 a, s32 b);
    // A fresh profile header (level 1, no time); with clearName the profile name empties too.
    bool InitSaveStruct(bool clearName);
    // Grows the play time by the frame's dt, carrying whole hours.
    void AddTime(f32 dt);
    f32 GetPlayHours() const { return Header.PlayHours; }
    f32 GetPlaySeconds() const { return Header.PlaySeconds; }
    // The whole play time in seconds.
    f32 GetPlayTime() const { return Header.PlayHours * 3600.0f + Header.PlaySeconds; }
    SaveStruct& GetHeader() { return Header; }

    // The engine's current language; SetCurrentLanguage selects the language table's entry of that
    // id ("Language not found !" and no change for an id the table lacks).
    s32 GetCurrentLanguage() const;
    void SetCurrentLanguage(s32 id);

    // 0 = 4:3, 1 = 16:9: switches the screen when the ratio differs; any mode is stored.
    void SetVideoMode(s32 mode);
    s32 GetVideoMode() const { return Config.VideoMode; }

    // Volume steps 0..16 (compared as signed: a value above 0x7FFFFFFF is 0), applied to the sound
    // manager as step / 16.
    void SetMusicVolume(u32 step);
    void SetSfxVolume(u32 step);
    void SetDialogVolume(u32 step);
    void ChangeMusicVolume(s32 delta);
    void ChangeSfxVolume(s32 delta);
    void ChangeDialogVolume(s32 delta);
    s32 GetMusicVolume() const { return Config.MusicVolume; }
    s32 GetSfxVolume() const { return Config.SfxVolume; }
    s32 GetDialogVolume() const { return Config.DialogVolume; }
    // A screen fade lowers the effects volume by this factor; a repeated factor does nothing.
    void SetFadeVolume(f32 factor);
    // The last fade factor, 1 while none was given; the player's lines wait while it is below 0.95.
    f32 GetFadeVolume() const { return LastFadeFactor < 0.0f ? 1.0f : LastFadeFactor; }

    // Screen offsets: the renderer's origin moves by the difference to the stored value.
    void SetScreenPosX(s32 x);
    void SetScreenPosY(s32 y);
    s32 GetScreenPosX() const { return Config.ScreenPosX; }
    s32 GetScreenPosY() const { return Config.ScreenPosY; }

    CInputDef_G* GetInputDef() { return this; }
    ConfigSaveStruct_G& GetConfig() { return Config; }

    void SetSubTitles(bool on) { Config.SubTitles = on ? 1 : 0; }
    void SetInvertX(bool on) { Config.InvertX = on ? 1 : 0; }
    void SetInvertY(bool on) { Config.InvertY = on ? 1 : 0; }
    bool GetInvertX() const { return Config.InvertX != 0; }
    bool GetInvertY() const { return Config.InvertY != 0; }
    void SetCamSens(u32 sens) { Config.CamSens = sens; }
    u32 GetCamSens() const { return Config.CamSens; }
    // The debug command: difficulty Nightmare, and Nightmare available.
    void EnableNightmare() { Config.Difficulty = 4, Config.DifficultyUnlocked[4] = 1; }
    bool IsNightmareAvailable() const { return Config.DifficultyUnlocked[4] != 0; }

    // Money, through the shop.
    Shop& GetShop();
    s32 GetMoney() const;
    void AddMoney(s32 amount);

    // Replaces (and deletes) what the extras menu plays next; null leaves nothing.
    void SetIsToBePlayed(IsToBePlayed* p);
    IsToBePlayed* GetIsToBePlayed() const { return ToBePlayed; }
    void SetFileIdToLoad(s32 id) { FileIdToLoad = id; }
    s32 GetFileIdToLoad() const { return FileIdToLoad; }

    // Empties the text remaps and gives their storage back.
    void ResetRemapTexts();

    // The player's pose a save recorded, where a loaded save puts the player back.
    Vec3f PlayerSavedPos = Vec3f(0, 0, 0);
    Quat PlayerSavedRot;
    bool AutoSave = false;
    s32 FileIdToLoad = -1;
    bool PlayWithoutSaving = false;
    // The copy of the last payload written or read (owned, replaced whole) and its sections.
    u8* LastSaved = nullptr;
    s32 LastSavedSize = 0;
    s32 ShopOffset = 0;
    s32 ScoresOffset = 0;
    s32 ConfigOffset = 0;
    bool InitOk = false;
    f32 LastFadeFactor = -1.0f;
    // The light-level pair ("SetLightLevel").
    f32 LightLevel[2] = {0.0f, 0.1f};
    // Text remaps, in the order added (RemapTextAdd; RESETTextAdd empties them).
    DynArray_Z<RemapTextInfo, 1, 0, 0, 4> RemapTexts;

private:
    void ApplyMusicVolume();
    void ApplySfxVolume();
    void ApplyDialogVolume();

    // The shop, made and freed with the manager (its type lives above this layer).
    void CreateShop();
    void DestroyShop();
    bool InitShop();

    ConfigSaveStruct_G Config;
    Shop* TheShop = nullptr;
    IsToBePlayed* ToBePlayed = nullptr;
    SaveStruct Header;
    static HVBGameMgr_G* Current;
    static inline AspectRatioFn AspectRatioSource = nullptr;
};
