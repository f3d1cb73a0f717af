// The game script manager's progress and unlocks, menu sounds, rumble, dialogue groups, forbidden
// names, and the player record.
#include <cstdio>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/ReadCursor_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/Volumes/ConditionVolumeAgent_G.h"
#include "Game/Services/VibrationManager_C.h"

// The player record.

void PlayerSaveStruct_G::IncreaseHealth(s32 n) {
    // The sum is capped only after the addition: with Health 2 of 3 and n 5, it reaches 7 and is
    // brought back to 3.
    Health += n;
    if (Health > HealthMax) Health = HealthMax;
}

// The cap holds for raises too, since IncreaseHealthMax comes through here: a maximum of 7 raised
// by 3 asks for 10 and gets 8. Health itself stays as it is, so a higher maximum alone heals
// nothing.
void PlayerSaveStruct_G::SetHealthMax(s32 n) { HealthMax = n > MaxHealthCap ? MaxHealthCap : n; }

bool PlayerSaveStruct_G::DecreaseHealth(s32 n) {
    // A hit larger than what is left ends at 0, not below: Health 2 less 3 gives -1, is stored as
    // 0, and the call answers true.
    Health -= n;
    if (Health > 0) return false;
    Health = 0;
    return true;
}

void PlayerSaveStruct_G::DecreaseLife(s32 n) {
    Lives -= n;
    // The refill goes to the current maximum, not to the starting value, so earlier raises of
    // HealthMax outlast a lost life.
    Health = HealthMax;
    // The mission manager hears of the lost life once it exists (its class comes with the missions).
}

void PlayerSaveStruct_G::Write(u8 out[SaveSize]) const {
    // The order and offsets here are the save format, and Read must take the words back in the
    // same order. A fresh record of 3, 3 and 5 gives the bytes 00 00 00 03, 00 00 00 03, 00 00 00
    // 05.
    StoreBE32(out, static_cast<u32>(Health));
    StoreBE32(out + 4, static_cast<u32>(HealthMax));
    StoreBE32(out + 8, static_cast<u32>(Lives));
}

bool PlayerSaveStruct_G::Read(ReadCursor_Z& cursor) {
    // The size is checked before the first word is read, so a short record leaves all three fields
    // untouched instead of half replaced. The cursor is marked failed as well, for whoever reads
    // on from it.
    if (cursor.Failed() || cursor.Remaining() < static_cast<size_t>(SaveSize)) {
        cursor.Fail();
        return false;
    }
    Health = cursor.ReadS32();
    HealthMax = cursor.ReadS32();
    Lives = cursor.ReadS32();
    // A damaged save never gives more than the cap.
    if (HealthMax > MaxHealthCap) HealthMax = MaxHealthCap;
    return true;
}

// Progress and unlocks.

void ScriptManager_G::CheckUnlock(bool clearJust) {
    // The unlock events go first, so that the condition volumes are checked against the state
    // those events leave.
    UnLockEvents.CheckUnlock(clearJust);
    ConditionVolumeAgent_G::CheckAllConditions();
    // The mission volumes' animations and the global mission values follow the unlocks once their
    // classes exist.
}

void ScriptManager_G::ResetAdvancement() {
    UnlockedAbilities = 0;
    PlayerSave.Reset();
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i)
        if (LevelData_G* l = LevelDatas[i]) l->ResetAdvancement();
    // Clearing the shown marks lets the first-time texts appear again in the new progress.
    ResetObjectTextInfo(CollectTexts);
    ResetObjectTextInfo(CarryingTexts);
    // This has to come last: the unlock rules must see the cleared levels and player record, and
    // they build up again the ability mask zeroed above.
    CheckUnlock(true);
}

void ScriptManager_G::UnlockAll() {
    // 15 sets the four lowest bits of the ability mask.
    UnlockedAbilities = 15;
    for (s32 i = 0; i < LevelDatas.GetSize(); ++i) {
        LevelData_G* l = LevelDatas[i];
        LevelAdvancement_G* adv = l ? l->GetAdvancement() : nullptr;
        if (!adv) continue;
        adv->LevelUnlocked = 1;
        for (s32 m = 0; m < adv->GetNbMissions(); ++m) {
            MissionDef_G* mission = adv->GetMission(m);
            mission->SetOpened(true);
            // Missions are opened, not completed: the won state is taken away even where the
            // player had earned it.
            mission->SetWon(false, false);
            mission->Third = 0;
        }
    }
}

f32 ScriptManager_G::GetLogicAdvancement() const {
    s32 total = 0, won = 0;
    auto count = [&](const MissionDef_G* m) {
        // An empty mission slot counts neither as won nor towards the total, so it doesn't hold
        // the ratio down.
        if (!m) return;
        ++total;
        if (m->IsWon(true)) ++won;
    };
    for (s32 i = 0; i < LogicLevels.GetSize(); ++i) {
        const LogicLevel_G* logic = LogicLevels[i];
        if (!logic) continue;
        for (s32 m = 0; m < logic->Missions.GetSize(); ++m) count(logic->Missions[m].Mission);
        for (s32 l = 0; l < logic->Levels.GetSize(); ++l) {
            const LevelData_G* level = logic->Levels[l];
            if (!level) continue;
            count(level->CollectMission);
            count(level->ColonyMission);
        }
    }
    // This also covers the case of no missions at all, where 0 equals 0 gives 1.0 and the division
    // by zero is never reached. Otherwise 3 won of 12 gives 0.25.
    if (won == total) return 1.0f;
    return static_cast<f32>(won) / static_cast<f32>(total);
}

void ScriptManager_G::CloneClassDone() {
    // Both lists are emptied before the class manager is looked at, so a repeated call doesn't
    // double the entries, and without a manager they stay empty.
    CollectTexts.Flush();
    CarryingTexts.Flush();
    if (!gData.ClassMgr) return;
    DynArray_Z<Name_Z, 32, 0, 1, 4> clones;
    auto fill = [&](const char* source, CloneClassTextList& list) {
        // One array serves both searches, so the names found for the first source are dropped
        // before the second.
        clones.Flush();
        gData.ClassMgr->GetCloneClass(Name_Z(source), clones);
        for (s32 i = 0; i < clones.GetSize(); ++i) {
            CloneClassTextInfo info;
            info.ClassName = clones[i];
            info.Shown = 0;
            list.Add(info);
        }
    };
    fill("IT_COLLECT_G", CollectTexts);
    fill("IT_Carrying", CarryingTexts);
}

void ScriptManager_G::DisplayObjectTextInfo(const Name_Z& className, s32 textId, f32 delay, CloneClassTextList& list) {
    (void)delay;
    for (s32 i = 0; i < list.GetSize(); ++i) {
        // An entry is announced once, then skipped until ResetObjectTextInfo clears its mark. A
        // class name that isn't in the list does nothing.
        if (!(list[i].ClassName == className) || list[i].Shown) continue;
        if (gData.Cons) {
            char line[48];
            // The longest 32-bit number takes 11 characters, which makes 28 bytes with the fixed
            // text and the terminator, well within the 48.
            snprintf(line, sizeof(line), "AddTextInfos -1 %d", static_cast<int>(textId));
            gData.Cons->PushCommand(line, false);
            gData.Cons->PushCommand("VOID", false);
        }
        // The mark is set even when there is no console to show the text.
        list[i].Shown = 1;
    }
}

void ScriptManager_G::ResetObjectTextInfo(CloneClassTextList& list) {
    for (s32 i = 0; i < list.GetSize(); ++i) list[i].Shown = 0;
}

// Menu sounds.

void ScriptManager_G::PlayMenuSound(s32 n) {
    GlobalInGameDatas_G* datas = InGameDatas;
    Sound_ZHdl* sound = datas ? datas->GetMenuSound(n) : nullptr;
    if (sound && gData.SoundMgr) gData.SoundMgr->PlaySound(*sound, 0, Node_ZHdl(), nullptr);
}

void ScriptManager_G::StopMenuSound(s32 n) {
    GlobalInGameDatas_G* datas = InGameDatas;
    Sound_ZHdl* sound = datas ? datas->GetMenuSound(n) : nullptr;
    if (sound && gData.SoundMgr) gData.SoundMgr->StopSound(*sound, Node_ZHdl(), -1.0f);
}

void ScriptManager_G::PlayMenuSoundNoRepeat(s32 n) {
    GlobalInGameDatas_G* datas = InGameDatas;
    Sound_ZHdl* sound = datas ? datas->GetMenuSound(n) : nullptr;
    if (!sound || !gData.SoundMgr) return;
    // A track found for this sound means it is still playing, so it is left to run on instead of
    // being started over.
    if (gData.SoundMgr->FindTrack(*sound, Node_ZHdl(), nullptr, -1) >= 0) return;
    gData.SoundMgr->PlaySound(*sound, 0, Node_ZHdl(), nullptr);
}

// Rumble: forwarded to the vibration manager; a player index is the main player of that index.

void ScriptManager_G::PlayVibration(s32 player, s32 id, f32 priority) {
    VibrationManager_C* v = GetVibrationManager();
    const Player_G* p = v ? GetMainPlayer(player) : nullptr;
    if (!p) return;
    // The limits are applied before the cast, because converting a float outside the range of u8
    // is undefined. So -5 gives 0, 300 gives 255 and 127.9 is cut to 127.
    const u8 level = priority <= 0.0f ? 0 : (priority >= 255.0f ? 255 : static_cast<u8>(priority));
    v->Play(Player_GHdl(p->GetHandle()), id, level);
}

void ScriptManager_G::StopVibration(s32 player) {
    VibrationManager_C* v = GetVibrationManager();
    if (const Player_G* p = v ? GetMainPlayer(player) : nullptr) v->StopVibration(Player_GHdl(p->GetHandle()));
}

void ScriptManager_G::StopAllVibrations() {
    if (VibrationManager_C* v = GetVibrationManager()) v->StopAllVibrations();
}

void ScriptManager_G::ActivateVibrations() {
    // The setting is kept here as well as in the manager, so AreVibrationsEnabled can answer while
    // no manager exists.
    VibrationsEnabled = true;
    if (VibrationManager_C* v = GetVibrationManager()) v->Enabled = true;
    if (Manipulator_Z* m = dynamic_cast<Manipulator_Z*>(VibrationMgr.GetPtr())) m->Activate();
}

void ScriptManager_G::DeactivateVibrations() {
    VibrationsEnabled = false;
    if (VibrationManager_C* v = GetVibrationManager()) v->Enabled = false;
    // The stop is asked for twice, while the manager is still active and again once it is
    // deactivated.
    StopAllVibrations();
    if (Manipulator_Z* m = dynamic_cast<Manipulator_Z*>(VibrationMgr.GetPtr())) m->Deactivate();
    StopAllVibrations();
}

bool ScriptManager_G::AreVibrationsEnabled() const {
    const VibrationManager_C* v = GetVibrationManager();
    return v ? v->Enabled : VibrationsEnabled;
}

// Dialogue groups.

s32 ScriptManager_G::AddInGameDialog(const Name_Z& name, bool flag, f32 a, f32 b, f32 c, f32 d) {
    const BaseObject_ZHdl made = gData.ClassMgr ? gData.ClassMgr->NewObject("DialogGroup_G") : BaseObject_ZHdl();
    DialogGroup_G* group = dynamic_cast<DialogGroup_G*>(made.GetPtr());
    // A missing class manager or an object of another class ends here with -1, before anything
    // joins the list.
    if (!group) return -1;
    group->GroupName = name;
    // The group's own field order: chance, speaker pause, group pause, priority.
    group->Chance = a;
    group->SpeakerPause = b;
    // The last two parameters cross over: d is the group pause and c the priority. With c 10 and d
    // 5, GroupPause becomes 5 and Priority 10.
    group->GroupPause = d;
    group->Priority = c;
    group->Forced = flag ? 1 : 0;
    return DialogGroups.Add(DialogGroup_GHdl(made));
}

void ScriptManager_G::AddTTDialog(s32 group, s32 textId) {
    // The -1 of a failed AddInGameDialog can be passed straight in: the lookup answers a null
    // handle and the text is dropped.
    DialogGroup_G* g = GetInGameDialog(group);
    if (!g) return;
    g->AddTT(textId);
    // The order is drawn again after each added text, so that the new one takes part in it.
    g->RandomizeTT();
}

DialogGroup_GHdl ScriptManager_G::GetInGameDialog(s32 i) const {
    return i >= 0 && i < DialogGroups.GetSize() ? DialogGroups[i] : DialogGroup_GHdl();
}

// The whole name is compared, without regard to case: "tit" is refused, while "TITAN" passes. A
// null name and "END" itself both answer false.
bool ScriptManager_G::IsMotPasJoli(const char* name) {
    static const char* const kWords[] = {"TIT", "SEX", "KKK", "GAY", "FCK", "FAG", "CUM", "END"};
    if (!name) return false;
    for (const char* word : kWords) {
        if (!strcmp(word, "END")) break;  // the table's end mark is no word of it
        if (!stricmp(word, name)) return true;
    }
    return false;
}
