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

// What the extras menu plays next (Game/Extras: a multiplayer game or a championship). Owned by the
// game manager.
class IsToBePlayed : public Alloc_Z {
public:
    // Starts the session's next game; nothing here.
    virtual void Play() {}
    virtual ~IsToBePlayed() {}
};

// The size of a save payload, and of the copy of the last one.
constexpr s32 HVB_SAVE_SIZE = 0x10800;

class Shop;
class WriteCursor_Z;
class ReadCursor_Z;
struct CloneClassTextInfo;

// The date a payload carries: five byte fields, a reserved byte and a 16-bit field; this build
// stores zeros.
struct SaveDate_Z {
    u8 Fields[5] = {};
    u8 Reserved = 0;
    u16 Year = 0;
};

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
    bool GetSubTitles() const { return Config.SubTitles != 0; }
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

    // The save payload. SaveDataToBuffer writes a whole payload into buffer (room for a slot file)
    // and keeps a copy in LastSaved; it answers N, or 0 when the payload would reach
    // SAVE_PAYLOAD_LIMIT bytes (one report; LastSaved and its offsets keep the last good payload).
    s32 SaveDataToBuffer(u8* buffer);
    // Applies a payload only when the whole of it fits the declared levels (CheckSavePayload);
    // answers the bytes read, 0 when nothing was applied (one report and one debug line naming
    // source and the first fault; LastLoadFault keeps the line). The three-argument form reads a
    // slot buffer, whose payload ends before the trailer.
    s32 LoadDataFromBuffer(const u8* buffer, bool keepOptionsUnapplied, bool full);
    s32 LoadDataFromBuffer(const u8* buffer, u32 capacity, bool keepOptionsUnapplied, bool full, const char* source);
    // Back to the last saved progress (a partial load of LastSaved).
    s32 LoadLastSavedBuffer();
    // The summary of a payload: nothing else is read or changed but ShopOffset. 0, or -1 when the
    // first three markers are wrong (the outputs are then left as they were).
    s32 LoadInfoFromBuffer(const u8* buffer, SaveDate_Z& date, Name& name, f32& hours, f32& seconds, f32& advancement,
                           s32& levelDataId, s32& money);
    // A new profile (the name entered before stays) written into buffer; N as SaveDataToBuffer.
    s32 CreateNewProfileBuffer(u8* buffer);
    // Rewrite one section of LastSaved in place, then copy LastSaved into out (a slot buffer);
    // before any whole payload was written or read they write a complete payload instead. The size
    // copied, 0 when nothing could be made.
    s32 UpdateShopBuffer(u8* out);
    s32 UpdateScoresBuffer(u8* out);
    s32 UpdateConfigBuffer(u8* out);
    // What the slot manager's save of that kind does to LastSaved, nothing stored; 0 (or -1 when
    // the scratch buffer could not be had).
    s32 FakeSave(s32 kind);
    // One class-text list: a count, then per entry its class identifier and its shown flag as a
    // 32-bit word. The reader sets the flags of the in-memory entries the saved ones name.
    static bool SaveCloneInfos(WriteCursor_Z& out, const DynArray_Z<CloneClassTextInfo, 2, 0, 0, 4>& list);
    static bool LoadCloneInfos(ReadCursor_Z& in, DynArray_Z<CloneClassTextInfo, 2, 0, 0, 4>& list);
    // True once LastSaved holds a whole payload that was written or fully read.
    bool IsLastSavedValid() const { return LastSavedValid; }
    const char* GetLastLoadFault() const { return LastLoadFault; }

    // The player's pose a save recorded, where a loaded save puts the player back.
    Vec3f PlayerSavedPos = Vec3f(0, 0, 0);
    Quat PlayerSavedRot;
    bool AutoSave = false;
    s32 FileIdToLoad = -1;
    bool PlayWithoutSaving = false;
    // The copy of the last payload written or read (owned, replaced whole) and its sections.
    u8* LastSaved = nullptr;
    s32 LastSavedSize = 0;
    // LastSaved's capacity stays a slot's: replacing the copy never allocates.
    s32 ShopOffset = 60;
    s32 ScoresOffset = 0;
    s32 ConfigOffset = 189;
    bool LastSavedValid = false;
    char LastLoadFault[128] = {};
    bool InitOk = false;
    f32 LastFadeFactor = -1.0f;
    // The light-level pair ("SetLightLevel").
    f32 LightLevel[2] = {0.0f, 0.1f};
    // Text remaps, in the order added (RemapTextAdd; RESETTextAdd empties them).
    DynArray_Z<RemapTextInfo, 1, 0, 0, 4> RemapTexts;

private:
    // The payload's sections, written and read field by field.
    void WriteHeader(WriteCursor_Z& out) const;
    void WriteOptions(WriteCursor_Z& out) const;
    bool WriteScores(WriteCursor_Z& out) const;
    bool WriteAdvancement(WriteCursor_Z& out) const;
    void WriteShopBlock(WriteCursor_Z& out) const;
    void ReadShopBlock(ReadCursor_Z& in);
    // Writes the payload into out (at most SAVE_PAYLOAD_LIMIT - 1 bytes); N, or 0 when it would
    // not fit. Touches nothing but PlayerSaved* and the header's refreshed fields.
    s32 WritePayload(u8* out, u32 capacity);
    // Keeps a copy of a payload of n bytes as LastSaved.
    void KeepLastSaved(const u8* payload, s32 n);
    // The patch of one section of LastSaved; false when LastSaved has no such section.
    bool PatchShop();
    bool PatchScores();
    bool PatchConfig();
    s32 CopyLastSaved(u8* out);
    void ReportLoadFault(const char* source, const char* fault);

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
