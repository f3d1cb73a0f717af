// HVBGameMgr_G: reading a save payload back. The payload is checked whole against the declared
// levels first (CheckSavePayload); only then is it applied, in the order of its sections, so a
// damaged file never leaves a half-reset profile behind.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/SavePayload_G.h"
#include "Platform/OS/OS.h"

namespace {

// A screen offset beyond this many pixels is no offset any screen can show.
constexpr s32 kLoadScreenRange = 4096;
// The low bound is tested first, so lo must not exceed hi: between 0 and 16, -3 gives 0, 20 gives
// 16 and 7 stays 7.
s32 LoadClamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Decides which missions own rows in the scores section. It must give the same answer as
// SaveKeepsScores in the writer: the section holds no mission ids, so one mission more or less
// would shift every row after it. A null mission or a kind without info keeps none.
bool LoadKeepsScores(const MissionDef_G* m) {
    const MissionInfo_G* info = m ? MissionManager_G::GetMissionInfo(m->Type) : nullptr;
    return info && info->BestScoresSaved;
}

// Null when the level or its record is missing. Callers then pass over the level without reading a
// byte, just as the writer passes over it without writing one.
LevelAdvancement_G* LoadWalkedAdvancement(const ScriptManager_G* scripts, s32 i) {
    const LevelData_G* level = scripts->GetLevelData(i);
    return level ? static_cast<LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr()) : nullptr;
}

// The shape the declared levels give a payload.
struct DeclaredShape {
    // Owns the mission counts that Shape.MissionCounts points into, so Shape is usable only while
    // this object lives.
    DynArray_Z<s32, 16, 0, 0, 4> Counts;
    SaveShape_G Shape;
    explicit DeclaredShape(const ScriptManager_G* scripts) {
        for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
            const LevelAdvancement_G* adv = LoadWalkedAdvancement(scripts, l);
            if (!adv) continue;
            // Levels without a record get no entry, so the counts follow the payload's levels
            // rather than the declared indices: records with 4 and 2 missions around a missing one
            // give 4, 2.
            Counts.Add(adv->GetNbMissions());
            for (s32 i = 0; i < adv->GetNbMissions(); ++i) Shape.NbScoreMissions += LoadKeepsScores(adv->GetMission(i));
        }
        Shape.NbLevels = Counts.GetSize();
        // Taken once the loop is done, since adding to the array may move its storage. An empty
        // array has no first element to point at, hence the null.
        Shape.MissionCounts = Counts.GetSize() ? &Counts[0] : nullptr;
    }
};

}  // namespace

bool HVBGameMgr_G::LoadCloneInfos(ReadCursor_Z& in, CloneClassTextList& list) {
    const u32 count = in.ReadU32();
    // An entry is two 32-bit words, 8 bytes. With 20 bytes left at most 2 entries fit, so a count
    // of 3 fails the cursor here. Dividing what remains, rather than multiplying the count, keeps
    // a huge count from overflowing.
    if (count > in.Remaining() / 8) {
        in.Fail();
        return false;
    }
    for (u32 e = 0; e < count; ++e) {
        const u32 id = in.ReadU32();
        const u8 shown = in.ReadU32() != 0 ? 1 : 0;
        // Entries are matched by class id, not by position, so the list may be ordered differently
        // from the saved one. An id the list does not hold is read and dropped, and classes absent
        // from the payload keep their current flag.
        for (s32 i = 0; i < list.GetSize(); ++i)
            if (list[i].ClassName.GetID() == id) list[i].Shown = shown;
    }
    return !in.Failed();
}

void HVBGameMgr_G::ReportLoadFault(const char* source, const char* fault) {
    snprintf(LastLoadFault, sizeof LastLoadFault, "%s: %s", source ? source : "save payload", fault);
    ExceptionFonc_Z("Error while saving or loading", __FILE__, __LINE__, LastLoadFault);
    OSReport("Save not loaded: %s\n", LastLoadFault);
}

s32 HVBGameMgr_G::LoadDataFromBuffer(const u8* buffer, bool keepOptionsUnapplied, bool full) {
    return LoadDataFromBuffer(buffer, SAVE_TRAILER_OFFSET, keepOptionsUnapplied, full, nullptr);
}

s32 HVBGameMgr_G::LoadLastSavedBuffer() {
    // With full false, the shop and options in memory stay as they are and LastSaved is not kept
    // again from itself; header, progress, scores, player record and pose are restored. A zero or
    // negative size becomes a capacity of 0.
    return LoadDataFromBuffer(LastSaved, static_cast<u32>(LastSavedSize > 0 ? LastSavedSize : 0), false, false,
                              "the last saved payload");
}

// Returns 0 when the check refuses the payload, before Config, Header or any progress is touched,
// and otherwise the offset reached. With keepOptionsUnapplied the options still land in Config but
// are not passed on to sound, language, video or renderer; it matters only when full is true.
s32 HVBGameMgr_G::LoadDataFromBuffer(const u8* buffer, u32 capacity, bool keepOptionsUnapplied, bool full,
                                     const char* source) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    LastLoadFault[0] = 0;
    {
        const DeclaredShape declared(scripts);
        SavePayloadCheck_G check;
        if (!CheckSavePayload(buffer, capacity, declared.Shape, check)) {
            char fault[96];
            check.Describe(fault, sizeof fault);
            ReportLoadFault(source, fault);
            return 0;
        }
    }
    // 1. The screen offsets before the options change, and N.
    const s32 oldX = Config.ScreenPosX, oldY = Config.ScreenPosY;
    // The payload's length sits big-endian in its first four bytes. The cursor ends there, so no
    // read runs on into whatever follows the payload in the buffer.
    const u32 n = LoadBE32(buffer);
    ReadCursor_Z in(buffer, n);
    // 2. The copy of the payload.
    if (full) KeepLastSaved(buffer, static_cast<s32>(n));
    // 3. The header.
    in.Seek(SAVE_HEADER_OFFSET);
    Header.PlayHours = in.ReadF32();
    Header.PlaySeconds = in.ReadF32();
    Header.Advancement = in.ReadF32();
    Header.LevelDataId = in.ReadS32();
    in.ReadBytes(Header.ProfileName.Text, Name::SIZE);
    Header.ProfileName.Text[Name::SIZE - 1] = 0;  // a name always ends within its field
    in.Skip(1);
    // 4. The shop.
    ShopOffset = SAVE_SHOP_OFFSET;
    in.Seek(SAVE_SHOP_OFFSET);
    if (full) ReadShopBlock(in);
    else in.Skip(SAVE_SHOP_SIZE);
    // 5. The options: the video mode is never taken from a file, the vibration byte is skipped.
    ConfigOffset = SAVE_CONFIG_OFFSET;
    in.Seek(SAVE_CONFIG_OFFSET);
    if (full) {
        ConfigSaveStruct_G& c = Config;
        in.Skip(4);
        c.MusicVolume = in.ReadS32(), c.SfxVolume = in.ReadS32(), c.DialogVolume = in.ReadS32();
        c.CamSens = in.ReadU32(), c.ScreenPosX = in.ReadS32(), c.ScreenPosY = in.ReadS32();
        c.SubTitles = in.ReadU8(), c.InvertX = in.ReadU8(), c.InvertY = in.ReadU8();
        in.Skip(1);
        c.Difficulty = in.ReadS32();
        in.ReadBytes(c.DifficultyUnlocked, sizeof c.DifficultyUnlocked);
        in.ReadBytes(c.Flags, sizeof c.Flags);
        in.Skip(sizeof c.Reserved2);
        // Values no options screen can make are brought back within their ranges: the difficulty
        // indexes tables, the volumes and screen offsets feed the sound manager and the renderer.
        if (c.Difficulty < 0 || c.Difficulty > 4) c.Difficulty = 2;
        c.MusicVolume = LoadClamp(c.MusicVolume, 0, 16);
        c.SfxVolume = LoadClamp(c.SfxVolume, 0, 16);
        c.DialogVolume = LoadClamp(c.DialogVolume, 0, 16);
        c.ScreenPosX = LoadClamp(c.ScreenPosX, -kLoadScreenRange, kLoadScreenRange);
        c.ScreenPosY = LoadClamp(c.ScreenPosY, -kLoadScreenRange, kLoadScreenRange);
        const s32 outputMode = in.ReadS32();
        in.Skip(1);
        const s32 language = in.ReadS32();
        if (!keepOptionsUnapplied) {
            if (gData.SoundMgr) gData.SoundMgr->SetSpeakerMode(outputMode);
            SetCurrentLanguage(language);
            SetVideoMode(c.VideoMode);
            SetMusicVolume(static_cast<u32>(c.MusicVolume));
            SetSfxVolume(static_cast<u32>(c.SfxVolume));
            SetDialogVolume(static_cast<u32>(c.DialogVolume));
            // The renderer is moved by the change, not to a position: going from 10 to 25 moves it
            // by 15. The subtraction is done in 64 bits because the old offset is not clamped
            // here.
            if (gData.MainRdr)
                gData.MainRdr->MoveScreenOrigin(static_cast<s32>(s64{c.ScreenPosX} - oldX), static_cast<s32>(s64{c.ScreenPosY} - oldY));
        }
    } else {
        in.Skip(SAVE_OPTIONS_SIZE);
    }
    in.Skip(4);
    // 6. The story progress starts again from nothing, then the class texts already shown.
    if (scripts) {
        scripts->ResetAdvancement();
        LoadCloneInfos(in, scripts->GetCollectTexts());
        LoadCloneInfos(in, scripts->GetCarryingTexts());
    } else {
        // Without a script manager the entries are still read, into an empty list that matches
        // nothing, so that the cursor ends up on the marker after them.
        CloneClassTextList none;
        LoadCloneInfos(in, none);
        LoadCloneInfos(in, none);
    }
    in.Skip(4);
    // 7. The ability mask goes (the rules build it again), the player record comes back.
    if (scripts) {
        scripts->SetUnlockedAbilities(0);
        scripts->GetPlayerSave().Read(in);
    } else {
        in.Skip(SAVE_PLAYER_SIZE);
    }
    in.Skip(4);
    // 8. The high scores.
    ScoresOffset = static_cast<s32>(in.Offset());
    // Rows carry no level or mission id; their position alone ties them to a mission. This walk
    // must therefore visit levels and missions in the order WriteScores does.
    for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
        LevelAdvancement_G* adv = LoadWalkedAdvancement(scripts, l);
        for (s32 i = 0; adv && i < adv->GetNbMissions(); ++i) {
            MissionDef_G* m = adv->GetMission(i);
            if (!LoadKeepsScores(m)) continue;
            for (s32 k = 0; k < 3; ++k) {
                m->BestScores[k].Value = in.ReadS32();
                m->BestTimes[k].Seconds = in.ReadF32();
                // Four characters are stored, with no terminator promised among them; the zeroed
                // fifth byte supplies it.
                char holder[5] = {};
                in.ReadBytes(holder, 4);
                m->BestNames[k].Set(holder);
            }
        }
    }
    in.Skip(4);
    // 9. Every level's progress.
    for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
        LevelAdvancement_G* adv = LoadWalkedAdvancement(scripts, l);
        if (!adv) continue;
        // A mission takes 11 bytes: times played 4, won 1, times won 4, running 1, extra flag 1.
        // The running byte is skipped and the mission set to not running, so none resumes after a
        // load.
        for (s32 i = 0; i < adv->GetNbMissions(); ++i) {
            MissionDef_G* m = adv->GetMission(i);
            m->NbTimesPlayed = in.ReadU32();
            m->SetWon(in.ReadU8() != 0, true);
            m->NbTimesWon = in.ReadU32();
            in.Skip(1);
            m->SetRunning(false, true);
            m->ExtraFlag = in.ReadU8();
        }
        for (u32 w = 0; w < SAVE_BITSET_WORDS; ++w) adv->CollectedBits.SetWord(static_cast<s32>(w), in.ReadU32());
        in.ReadBytes(adv->SpawnTable, SAVE_SPAWN_TABLE_SIZE);
        for (u32 w = 0; w < SAVE_BITSET_WORDS; ++w) adv->BrokenBits.SetWord(static_cast<s32>(w), in.ReadU32());
        const u32 poses = in.ReadU32();
        for (u32 p = 0; p < poses; ++p) {
            PosAgent pose;
            pose.NodeId = in.ReadU32();
            pose.Pos.x = in.ReadF32(), pose.Pos.y = in.ReadF32(), pose.Pos.z = in.ReadF32();
            pose.Rot.x = in.ReadF32(), pose.Rot.y = in.ReadF32(), pose.Rot.z = in.ReadF32(), pose.Rot.w = in.ReadF32();
            adv->AgentPoses.Add(pose);
        }
    }
    // 10. The unlock rules give back what depends on won missions.
    if (scripts) scripts->CheckUnlock(true);
    // 11. The player's pose.
    in.Skip(4);
    PlayerSavedPos.x = in.ReadF32(), PlayerSavedPos.y = in.ReadF32(), PlayerSavedPos.z = in.ReadF32();
    PlayerSavedRot.x = in.ReadF32(), PlayerSavedRot.y = in.ReadF32(), PlayerSavedRot.z = in.ReadF32();
    PlayerSavedRot.w = in.ReadF32();
    in.Skip(4);
    // 12. The player goes back to that pose when it next joins the level.
    if (LevelAgent_G* agent = scripts ? static_cast<LevelAgent_G*>(scripts->GetLevelAgent().GetPtr()) : nullptr)
        agent->NeedToPlacePlayer = 1;
    return static_cast<s32>(in.Offset());
}

s32 HVBGameMgr_G::LoadInfoFromBuffer(const u8* buffer, SaveDate_Z& date, Name& name, f32& hours, f32& seconds,
                                     f32& advancement, s32& levelDataId, s32& money) {
    // The cursor covers the bytes up to and including the first word of the shop, so the caller
    // needs only that much readable. The length word is jumped over and not consulted.
    ReadCursor_Z in(buffer, SAVE_SHOP_OFFSET + 4);
    in.Seek(4);
    const bool m1 = in.ReadU32() == SAVE_SECTION_MARKER;
    SaveDate_Z d;
    in.ReadBytes(d.Fields, 5);
    d.Reserved = in.ReadU8();
    d.Year = in.ReadU16();
    const bool m2 = in.ReadU32() == SAVE_SECTION_MARKER;
    const f32 h = in.ReadF32(), s = in.ReadF32(), a = in.ReadF32();
    const s32 id = in.ReadS32();
    Name n;
    in.ReadBytes(n.Text, Name::SIZE);
    n.Text[Name::SIZE - 1] = 0;
    in.Skip(1);
    const bool m3 = in.ReadU32() == SAVE_SECTION_MARKER;
    const s32 m = in.ReadS32();
    // Everything was read into locals first, so on failure the caller's variables keep their
    // values.
    if (in.Failed() || !m1 || !m2 || !m3) {
        ExceptionFonc_Z("Error while saving or loading", __FILE__, __LINE__, "summary markers");
        return -1;
    }
    date = d, name = n, hours = h, seconds = s, advancement = a, levelDataId = id, money = m;
    ShopOffset = SAVE_SHOP_OFFSET;
    return 0;
}
