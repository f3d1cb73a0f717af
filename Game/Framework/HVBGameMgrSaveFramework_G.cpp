// HVBGameMgr_G: writing the save payload, the in-place patches of LastSaved, the new profile and
// the fake save. Every field goes through the bounded writer; a payload that would not stay below
// SAVE_PAYLOAD_LIMIT is never kept nor stored.
#include <cstdio>
#include <cstring>

#include "Engine/Core/Alloc_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/WriteCursor_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Extras/Shop.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Game/Services/SaveSlotFile_G.h"

namespace {

// The mission's kind keeps its best scores and times in the save.
bool SaveKeepsScores(const MissionDef_G* m) {
    // Null missions and kinds without info keep no scores. LoadKeepsScores applies the same test
    // when reading, and the two must agree or later rows are read at the wrong place.
    const MissionInfo_G* info = m ? MissionManager_G::GetMissionInfo(m->Type) : nullptr;
    return info && info->BestScoresSaved;
}

// The progress record the save walks for level i, null when the level or its record is gone.
LevelAdvancement_G* SaveWalkedAdvancement(const ScriptManager_G* scripts, s32 i) {
    const LevelData_G* level = scripts->GetLevelData(i);
    return level ? static_cast<LevelAdvancement_G*>(level->GetLevelAdvancement().GetPtr()) : nullptr;
}

void WriteSaveMarker(WriteCursor_Z& out) { out.U32(SAVE_SECTION_MARKER); }

}  // namespace

// Field order and sizes are mirrored by the header step of LoadDataFromBuffer and by
// LoadInfoFromBuffer; a change here has to be made in both. The closing zero is the byte they
// skip.
void HVBGameMgr_G::WriteHeader(WriteCursor_Z& out) const {
    out.F32(Header.PlayHours);
    out.F32(Header.PlaySeconds);
    out.F32(Header.Advancement);
    out.S32(Header.LevelDataId);
    out.Bytes(Header.ProfileName.Text, Name::SIZE);
    out.U8(0);
}

// PatchConfig also calls this, through a cursor of SAVE_OPTIONS_SIZE bytes over the kept payload,
// so the section must keep the same length whatever the settings.
void HVBGameMgr_G::WriteOptions(WriteCursor_Z& out) const {
    const ConfigSaveStruct_G& c = Config;
    out.S32(c.VideoMode), out.S32(c.MusicVolume), out.S32(c.SfxVolume), out.S32(c.DialogVolume);
    out.U32(c.CamSens), out.S32(c.ScreenPosX), out.S32(c.ScreenPosY);
    out.U8(c.SubTitles), out.U8(c.InvertX), out.U8(c.InvertY), out.U8(0);
    out.S32(c.Difficulty);
    out.Bytes(c.DifficultyUnlocked, sizeof c.DifficultyUnlocked);
    out.Bytes(c.Flags, sizeof c.Flags);
    out.Fill(0, sizeof c.Reserved2);
    out.S32(gData.SoundMgr ? gData.SoundMgr->GetSpeakerMode() : 0);
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    out.U8(scripts && scripts->AreVibrationsEnabled() ? 1 : 0);
    out.S32(GetCurrentLanguage());
}

bool HVBGameMgr_G::WriteScores(WriteCursor_Z& out) const {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    // Three rows of 12 bytes make 36 bytes a mission: score 4, time 4, name 4. No ids or counts
    // are written, so the reader has to walk the same missions in the same order.
    for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
        const LevelAdvancement_G* adv = SaveWalkedAdvancement(scripts, l);
        for (s32 i = 0; adv && i < adv->GetNbMissions(); ++i) {
            const MissionDef_G* m = adv->GetMission(i);
            if (!SaveKeepsScores(m)) continue;
            for (s32 k = 0; k < 3; ++k) {
                out.S32(m->BestScores[k].Value);
                out.F32(m->BestTimes[k].Seconds);
                out.Bytes(m->BestNames[k].Text, 4);
            }
        }
    }
    return !out.Failed();
}

bool HVBGameMgr_G::WriteAdvancement(WriteCursor_Z& out) const {
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    for (s32 l = 0; scripts && l < scripts->GetNbLevelData() && !out.Failed(); ++l) {
        const LevelAdvancement_G* adv = SaveWalkedAdvancement(scripts, l);
        if (!adv) continue;
        for (s32 i = 0; i < adv->GetNbMissions(); ++i) {
            const MissionDef_G* m = adv->GetMission(i);
            out.U32(m->NbTimesPlayed);
            out.U8(m->Won);
            out.U32(m->NbTimesWon);
            out.U8(m->Running);
            out.U8(m->ExtraFlag);
        }
        for (u32 w = 0; w < SAVE_BITSET_WORDS; ++w) out.U32(adv->CollectedBits.GetWord(static_cast<s32>(w)));
        out.Bytes(adv->SpawnTable, SAVE_SPAWN_TABLE_SIZE);
        for (u32 w = 0; w < SAVE_BITSET_WORDS; ++w) out.U32(adv->BrokenBits.GetWord(static_cast<s32>(w)));
        // Unlike the bitsets and the spawn table, the poses vary in number, so their count goes
        // first. Each takes 32 bytes: node id 4, position 12, rotation 16. Two poses and the count
        // fill 68.
        out.U32(static_cast<u32>(adv->AgentPoses.GetSize()));
        for (s32 p = 0; p < adv->AgentPoses.GetSize(); ++p) {
            const PosAgent& pose = adv->AgentPoses[p];
            out.U32(pose.NodeId);
            out.F32(pose.Pos.x), out.F32(pose.Pos.y), out.F32(pose.Pos.z);
            out.F32(pose.Rot.x), out.F32(pose.Rot.y), out.F32(pose.Rot.z), out.F32(pose.Rot.w);
        }
    }
    return !out.Failed();
}

// Writes the count, then 8 bytes an entry. Storing the class id beside the flag lets
// LoadCloneInfos find the entry again even if the list has changed order.
bool HVBGameMgr_G::SaveCloneInfos(WriteCursor_Z& out, const CloneClassTextList& list) {
    out.U32(static_cast<u32>(list.GetSize()));
    for (s32 i = 0; i < list.GetSize(); ++i) {
        out.U32(list[i].ClassName.GetID());
        out.U32(list[i].Shown ? 1u : 0u);
    }
    return !out.Failed();
}

// Returns the payload's length, or 0 when it does not fit. After a failure the buffer holds a
// partial payload whose length word was not written, and LastSaved is untouched, though Header may
// already carry the current level and advancement.
s32 HVBGameMgr_G::WritePayload(u8* buffer, u32 capacity) {
    // Caps the room one byte short of the limit, so that a payload of exactly SAVE_PAYLOAD_LIMIT
    // bytes fails just as a longer one does.
    const u32 room = capacity < SAVE_PAYLOAD_LIMIT - 1 ? capacity : SAVE_PAYLOAD_LIMIT - 1;
    WriteCursor_Z out(buffer, room);
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // Leaves room for the length, which is known only at the end and is stored by StoreBE32 once
    // the writing has succeeded.
    out.Seek(4);
    WriteSaveMarker(out);
    out.Fill(0, 8);  // the date: zeros on this platform
    WriteSaveMarker(out);
    if (scripts) {
        // These two must be refreshed before WriteHeader copies the header out, or the summary
        // that LoadInfoFromBuffer reads would show an earlier level and advancement.
        Header.LevelDataId = scripts->GetLevelDataId(scripts->GetCurrentLevelData());
        Header.Advancement = scripts->GetLogicAdvancement();
    }
    WriteHeader(out);
    WriteSaveMarker(out);
    WriteShopBlock(out);
    WriteSaveMarker(out);
    WriteOptions(out);
    WriteSaveMarker(out);
    if (scripts) {
        SaveCloneInfos(out, scripts->GetCollectTexts());
        SaveCloneInfos(out, scripts->GetCarryingTexts());
    } else {
        out.U32(0), out.U32(0);
    }
    WriteSaveMarker(out);
    PlayerSaveStruct_G player;
    if (scripts) player = scripts->GetPlayerSave();
    out.S32(player.Health), out.S32(player.HealthMax), out.S32(player.Lives);
    WriteSaveMarker(out);
    // Held in a local until the write succeeds, so that a failed one does not move ScoresOffset
    // away from the payload still kept in LastSaved.
    const s32 scoresAt = static_cast<s32>(out.Offset());
    WriteScores(out);
    WriteSaveMarker(out);
    WriteAdvancement(out);
    WriteSaveMarker(out);
    Vec3f pos(0.0f, 0.0f, 0.0f);
    Quat rot(1.0f, 0.0f, 0.0f, 0.0f);
    const Player_G* player0 = scripts ? scripts->GetMainPlayer(0) : nullptr;
    if (const Node_Z* node = player0 ? static_cast<const Node_Z*>(player0->GetNode().GetPtr()) : nullptr) {
        pos = node->GetWorldTranslation();
        rot = node->GetRotInWorld();
    }
    out.F32(pos.x), out.F32(pos.y), out.F32(pos.z);
    out.F32(rot.x), out.F32(rot.y), out.F32(rot.z), out.F32(rot.w);
    WriteSaveMarker(out);
    if (out.Failed()) {
        ExceptionFonc_Z("size<BUFFER_INFO_MISSION_SHIFT", __FILE__, __LINE__, "Le buffer de sauvegarde est pété");
        return 0;
    }
    PlayerSavedPos = pos;
    PlayerSavedRot = rot;
    const u32 n = static_cast<u32>(out.Offset());
    StoreBE32(buffer, n);
    ScoresOffset = scoresAt;
    return static_cast<s32>(n);
}

void HVBGameMgr_G::KeepLastSaved(const u8* payload, s32 n) {
    // A missing copy buffer, or a length outside 1 to HVB_SAVE_SIZE, changes nothing: the earlier
    // copy, its size and its validity stay in force.
    if (!LastSaved || n <= 0 || n > HVB_SAVE_SIZE) return;
    if (payload != LastSaved) std::memmove(LastSaved, payload, static_cast<size_t>(n));
    LastSavedSize = n;
    ShopOffset = SAVE_SHOP_OFFSET;
    ConfigOffset = SAVE_CONFIG_OFFSET;
    LastSavedValid = true;
}

s32 HVBGameMgr_G::SaveDataToBuffer(u8* buffer) {
    if (!buffer) return 0;
    const s32 keptScores = ScoresOffset;
    const s32 n = WritePayload(buffer, SAVE_TRAILER_OFFSET);
    if (n <= 0) {
        ScoresOffset = keptScores;
        return 0;
    }
    KeepLastSaved(buffer, n);
    return n;
}

s32 HVBGameMgr_G::CreateNewProfileBuffer(u8* buffer) {
    // The resets come before the save at the end, because SaveDataToBuffer writes whatever the
    // managers and Config hold at that moment and keeps the result as LastSaved.
    InitSaveStruct(false);
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (scripts) {
        scripts->ActivateVibrations();
        scripts->ResetAdvancement();
    }
    std::memset(Config.Flags, 0, sizeof Config.Flags);
    // A new profile's shop: the few items every profile owns.
    if (TheShop) TheShop->Reset();
    InitConfiguration();
    return SaveDataToBuffer(buffer);
}

// The patches: each section is rewritten through a cursor bounded by the section itself, so a
// patch can never reach another section.

bool HVBGameMgr_G::PatchShop() {
    // Needs an earlier payload to work on. The live shop is written straight over the old section
    // in LastSaved, while the length word and the other sections stay as they were saved.
    if (!LastSavedValid) return false;
    WriteCursor_Z out(LastSaved + SAVE_SHOP_OFFSET, SAVE_SHOP_SIZE);
    WriteShopBlock(out);
    return !out.Failed();
}

bool HVBGameMgr_G::PatchConfig() {
    if (!LastSavedValid) return false;
    WriteCursor_Z out(LastSaved + SAVE_CONFIG_OFFSET, SAVE_OPTIONS_SIZE);
    WriteOptions(out);
    return !out.Failed();
}

bool HVBGameMgr_G::PatchScores() {
    if (!LastSavedValid || ScoresOffset <= 0 || ScoresOffset >= LastSavedSize) return false;
    const ScriptManager_G* scripts = ScriptManager_G::Get();
    u32 missions = 0;
    for (s32 l = 0; scripts && l < scripts->GetNbLevelData(); ++l) {
        const LevelAdvancement_G* adv = SaveWalkedAdvancement(scripts, l);
        for (s32 i = 0; adv && i < adv->GetNbMissions(); ++i) missions += SaveKeepsScores(adv->GetMission(i)) ? 1 : 0;
    }
    // The section must still end on its marker: the same missions keep scores as when it was made.
    const u64 end = static_cast<u64>(ScoresOffset) + u64{missions} * SAVE_SCORES_PER_MISSION;
    // With ScoresOffset 1000 and 2 missions at 36 bytes, end is 1072, so the payload must be at
    // least 1076 bytes long and hold the marker at 1072. When the number of score-keeping missions
    // has changed, end normally misses the marker and the patch is refused before a byte is
    // written.
    if (end + 4 > static_cast<u64>(LastSavedSize) || LoadBE32(LastSaved + end) != SAVE_SECTION_MARKER) return false;
    WriteCursor_Z out(LastSaved + ScoresOffset, static_cast<size_t>(end - ScoresOffset));
    // A section only partly filled counts as a failure too: the rows must end exactly at the
    // marker.
    return WriteScores(out) && out.Remaining() == 0;
}

s32 HVBGameMgr_G::CopyLastSaved(u8* out) {
    if (!out || !LastSavedValid) return 0;
    std::memcpy(out, LastSaved, static_cast<size_t>(LastSavedSize));
    return LastSavedSize;
}

// A successful patch hands back the last save with only that section renewed, so progress made
// since then is left out. When the patch is refused, SaveDataToBuffer writes everything as it
// stands now.
s32 HVBGameMgr_G::UpdateShopBuffer(u8* out) { return PatchShop() ? CopyLastSaved(out) : SaveDataToBuffer(out); }
s32 HVBGameMgr_G::UpdateScoresBuffer(u8* out) { return PatchScores() ? CopyLastSaved(out) : SaveDataToBuffer(out); }
s32 HVBGameMgr_G::UpdateConfigBuffer(u8* out) { return PatchConfig() ? CopyLastSaved(out) : SaveDataToBuffer(out); }

s32 HVBGameMgr_G::FakeSave(s32 kind) {
    u8* scratch = static_cast<u8*>(Z_ALLOC(SAVE_FILE_SIZE, "FakeSave"));
    if (!scratch) return -1;
    std::memset(scratch, 0, SAVE_FILE_SIZE);
    switch (kind) {
        case 0: SaveDataToBuffer(scratch); break;
        case 1: UpdateShopBuffer(scratch); break;
        case 2: UpdateScoresBuffer(scratch); break;
        // The second call copies LastSaved over the first result. The shop change is still in it,
        // because the patches are made in LastSaved itself and not in the scratch buffer.
        case 3:
            UpdateShopBuffer(scratch);
            UpdateScoresBuffer(scratch);
            break;
        case 4: UpdateConfigBuffer(scratch); break;
        default: break;
    }
    AddSaveTrailer(scratch);
    Z_Free(scratch);
    return 0;
}
