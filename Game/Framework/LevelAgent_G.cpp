// The level agent: its life cycle, the level changes it queues, the activation and after-menu lines,
// the player's placement from a save, the text variables and the freeze test the player, the HUD
// and the missions ask before letting the player act.
#include "Game/Framework/LevelAgent_G.h"

#include <cstdio>
#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Core/Segment_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Missions/MissionManager_G.h"

// The program's pause, held by the program's frame loop.
bool ProgramPause();
// ChangeLevel calls this before it launches the next level.
void ProgramUnPause();

namespace {
// Bounded copy: the text is cut to the capacity and a cut is reported.
void CopyText(char* dest, s32 capacity, const char* source) {
    if (!dest || capacity <= 0) return;
    if (!source) source = "";
    const size_t n = std::strlen(source);
    // The terminator needs a place too: with a capacity of 8, a text of 7 characters fits, while
    // one of 8 is reported and cut to 7.
    if (n >= static_cast<size_t>(capacity)) ExceptionFonc_Z("text", __FILE__, __LINE__, "Level agent: a text was cut");
    std::snprintf(dest, static_cast<size_t>(capacity), "%s", source);
}

// The result can be null even when the script manager exists, so callers test it before starting a
// fade.
BaseInGameDatas_G* Hud() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    return scripts ? static_cast<BaseInGameDatas_G*>(scripts->GetInGameDatas()->GetPtr()) : nullptr;
}

void Queue(const char* line) {
    // Empty lines are dropped, so the callers can pass all their command buffers without checking
    // which ones were filled.
    if (gData.Cons && line && line[0]) gData.Cons->PushCommand(line, false);
}

void DeclareLevelDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }
constexpr int LEVEL_MSG_TO_LEVEL = 120, LEVEL_MSG_CHANGE_LEVEL = 121, LEVEL_MSG_TO_MENU = 122;
}  // namespace

void LevelAgent_G::InitClass() {
    Agent_Z::InitClass();
    // The behaviours are declared through a temporary agent that goes away at the end of the
    // function.
    LevelAgent_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(LevelAgent_G::BhvToLevel));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(LevelAgent_G::BhvChangeLevel));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(LevelAgent_G::BhvToMenu));
    temp.GetCategoriesKeptOnReset().Flush();
}

// The condition step reports whether the message has arrived, and the action step does the work.
// Other codes go back to RunBehavior as BHV_DEFAULT. The two behaviours that follow have the same
// shape.
int LevelAgent_G::BhvToLevel(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(LevelAgent_G::BhvToLevel), DeclareLevelDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LEVEL_MSG_TO_LEVEL) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) {
            // GetLastMessageParam doesn't say which message it means, so this one is asked for
            // again right before the read. Keep the two calls together.
            Message(LEVEL_MSG_TO_LEVEL);
            ToLevel(GetLastMessageParam());
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int LevelAgent_G::BhvChangeLevel(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(LevelAgent_G::BhvChangeLevel), DeclareLevelDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LEVEL_MSG_CHANGE_LEVEL) ? 1 : 0;
        // The comma runs ChangeLevel and then yields 0 as the step's result.
        if (code == BHV_STEP_ACTION(0)) return ChangeLevel(), 0;
        return BHV_DEFAULT;
    });
}

int LevelAgent_G::BhvToMenu(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(LevelAgent_G::BhvToMenu), DeclareLevelDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(LEVEL_MSG_TO_MENU) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return ToMenu(), 0;
        return BHV_DEFAULT;
    });
}

LevelAgent_G::~LevelAgent_G() {
    // The level manipulator goes with the handle collection; its difficulty events with it.
    TextVariables.Flush();
}

void LevelAgent_G::Init() {
    Agent_Z::Init();
    EnableScriptFlag(0x100000);
    // Clearing the first character is enough to make each text empty. GameActivated tests that
    // same character to see whether something was requested.
    LaunchRtc[0] = LaunchRtcDummy[0] = ActivationVideo[0] = NextLevelStart[0] = CharacterText[0] = 0;
    ResetFlag = NextLevelTextSet = FadeAfterRtc = 0;
    NeedToPlacePlayer = FadeInOnRegister = FadeInOnActivation = InteractionsDuringFade = 0;
    for (s32 i = 0; i < NbCommandBuffers; ++i) AfterMenuCommands[i][0] = ActivationCommands[i][0] = 0;
    RestartPos = Vec3f(0, 0, 0);
    // Level 0 is a valid index, so "no level to launch" has to be negative. RtcShut tests for >=
    // 0.
    LevelAfterRtc = -1;
    // The manipulator is created once. A repeated Init finds a valid handle and keeps it.
    if (gData.ClassMgr && !LevelManipulator.IsValid()) {
        LevelManipulator = gData.ClassMgr->NewObject(Name_Z("LevelManipulator_G"));
        if (Manipulator_Z* m = dynamic_cast<Manipulator_Z*>(LevelManipulator.GetPtr())) m->Activate();
    }
}

void LevelAgent_G::Reset() {
    Agent_Z::Reset();
    // Pending placement and fade requests are dropped, but the queued command lines, the text
    // variables and LevelAfterRtc survive a reset.
    NeedToPlacePlayer = FadeInOnRegister = FadeInOnActivation = ResetFlag = 0;
}

bool LevelAgent_G::MarkHandles() {
    if (!Agent_Z::MarkHandles()) return false;
    // The agent holds the manipulator through this handle, so it has to be marked for the handle
    // collection to keep it alive.
    if (LevelManipulator.IsValid() && gData.ClassMgr) gData.ClassMgr->MarkHandle(LevelManipulator);
    return true;
}

// Carries out what was stored up for the level's start, in a fixed order: video, the player's
// start placement, command lines, RTC, fade. Each request is cleared once handled, so the next
// activation doesn't repeat it.
void LevelAgent_G::GameActivated() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (ActivationVideo[0]) {
        char line[40];
        std::snprintf(line, sizeof line, "ChoosePlayMovie %s", ActivationVideo);
        if (gData.Cons) gData.Cons->InterpCommand(line, 0);
        ActivationVideo[0] = 0;
    }
    if (Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr) {
        if (const Node_Z* node = player->GetNode()) {
            PlayerStartPos = node->GetWorldTranslation();
            PlayerStartRot = node->GetRotInWorld();
        }
        // The level index is refreshed only when a main player exists; otherwise the earlier value
        // stays.
        CurrentLevelIndex = scripts->GetLevelDataId(scripts->GetCurrentLevelData());
    }
    // Restarts the delay during which PlayerInteractionsFreezed holds the player: until
    // RunningTime reaches 0.25 the answer is "frozen".
    RunningTime = 0.0f;
    for (s32 i = 0; i < NbCommandBuffers; ++i) {
        // Lines go out in buffer order, so a line that depends on another must sit in a later
        // buffer.
        Queue(ActivationCommands[i]);
        ActivationCommands[i][0] = 0;
    }
    if (LaunchRtc[0] && scripts) {
        const LevelData_G* level = scripts->GetCurrentLevelData();
        if (level)
            EXT_NoStackLoadAndPlayRtc(LaunchRtc, level->LevelName, nullptr, true,
                                      LaunchRtcDummy[0] ? LaunchRtcDummy : nullptr);
        // The request is used up even when there is no current level to play it from. It stays
        // pending only if the script manager itself is missing.
        LaunchRtc[0] = LaunchRtcDummy[0] = 0;
    }
    if (FadeInOnActivation) {
        if (BaseInGameDatas_G* hud = Hud()) hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        FadeInOnActivation = 0;
    }
}

void LevelAgent_G::AfterMenu() {
    for (s32 i = 0; i < NbCommandBuffers; ++i) {
        Queue(AfterMenuCommands[i]);
        AfterMenuCommands[i][0] = 0;
    }
}

void LevelAgent_G::RegisterPlayer(Player_G* player) {
    // When interactions are allowed during the fade, no fade starts here and the request stays
    // set.
    if (FadeInOnRegister && !InteractionsDuringFade) {
        FadeInOnRegister = 0;
        if (BaseInGameDatas_G* hud = Hud()) hud->StartFadeFromBlack(0.3f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
    }
    if (!NeedToPlacePlayer) return;
    // Cleared before the checks that follow, so placement is tried once. If the node is missing or
    // a mission is in progress, it is not tried again at the next registration.
    NeedToPlacePlayer = 0;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Node_Z* node = player ? static_cast<Node_Z*>(player->GetNode()) : nullptr;
    if (!scripts || !node) return;
    if (const MissionManager_G* missions = scripts->GetMissionManagerPtr(); missions && missions->IsMissionInProgress())
        return;
    HVBGameMgr_G* game = scripts->GetHVBGameMgr();
    // The small lift starts the downward probe above the saved point, so ground lying exactly at
    // that height can still be hit.
    Vec3f target = game->PlayerSavedPos + Vec3f(0.0f, 0.1f, 0.0f);
    World_Z* world = gData.WorldMgr && node->GetWorldId() >= 0 ? gData.WorldMgr->GetWorldPtr(node->GetWorldId()) : nullptr;
    if (world) {
        const u64 include = (static_cast<u64>(0x1FE3) << 32) | 0x4u;
        // The probe covers 4 units downwards. With a saved height of 2 it runs from 2.1 to -1.9:
        // ground at 1.95 sets the player to 1.95, and without a hit the player stays at 2.1.
        const Segment_Z down(target, target - Vec3f(0.0f, 4.0f, 0.0f));
        ColLineResult_Z hit;
        if (world->GetCollisionLines(down, hit, include, 0)) target.y = hit.Pos.y;
    }
    node->SetFromWorldTransRot(target, game->PlayerSavedRot);
    node->Changed();
    node->Update();
}

void LevelAgent_G::SetNextLevel(s32 index, const char* startText) {
    // The index is stored unchecked. ChangeLevel looks it up, and an unknown level is simply not
    // launched.
    NextLevel = index;
    if (startText) {
        CopyText(NextLevelStart, sizeof NextLevelStart, startText);
        NextLevelTextSet = 1;
    } else {
        NextLevelStart[0] = 0;
    }
}

bool LevelAgent_G::LaunchCurrent(s32 index) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetLevelData(index)) : nullptr;
    // An index without a level is reported and nothing is queued. The fade hold below is set only
    // once the level is known to exist.
    if (!level) {
        char report[64];
        std::snprintf(report, sizeof report, "Level agent: no level %d", static_cast<int>(index));
        ExceptionFonc_Z("level", __FILE__, __LINE__, report);
        return false;
    }
    if (BaseInGameDatas_G* hud = Hud()) hud->FadeHoldTime = HeldFade;
    char line[64];
    // The cast is needed because the name goes through a variable argument list, where no
    // conversion to a C string happens by itself.
    std::snprintf(line, sizeof line, "PlayLevel %s", static_cast<const char*>(level->BigFileName));
    Queue(line);
    return true;
}

bool LevelAgent_G::ToLevel(f32 param) {
    // Message parameters are floats, so the index is rounded to the nearest integer: 2.7 becomes
    // 3.2 and then 3, while 2.4 becomes 2.9 and then 2. A value of -0.6 gives -0.1, which is
    // turned into -1 and refused by LaunchCurrent.
    const f32 rounded = param + 0.5f;
    // Out of the integers' range the index is no level.
    const s32 index = rounded >= 0.0f && rounded < 2147483520.0f ? static_cast<s32>(rounded) : -1;
    return LaunchCurrent(index);
}

void LevelAgent_G::ChangeLevel() {
    ProgramUnPause();
    ScriptManager_G* scripts = ScriptManager_G::Get();
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetLevelData(NextLevel)) : nullptr;
    if (level && gData.Cons) {
        char line[96];
        // The words are read by position, with "NONE" holding the place between the character and
        // the start text. The line is handed straight to the interpreter, unlike LaunchCurrent,
        // which queues its line.
        std::snprintf(line, sizeof line, "PlayLevel %s %s NONE %s", static_cast<const char*>(level->BigFileName),
                      CharacterText, NextLevelStart);
        gData.Cons->InterpCommand(line, 0);
    }
    // Cleared whether or not a level was launched, so a start text serves one change at most.
    NextLevelStart[0] = 0;
}

void LevelAgent_G::BackToMenu() {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    // The enemies are flushed before the menu level is requested, while the generator of the level
    // being left is still at hand.
    if (EnemyGenerator_G* enemies = scripts ? scripts->GetEnemyGenerator() : nullptr) enemies->Flush();
    if (scripts) scripts->PlayLevel("MENU02", 0, nullptr, nullptr, nullptr);
    Queue("UnPauseFade");
}

void LevelAgent_G::SetLaunchRTC(const char* rtc, const char* dummy) {
    // Only stores the names, and GameActivated plays them. A null dummy is stored as an empty
    // text, which is turned back into null there.
    CopyText(LaunchRtc, sizeof LaunchRtc, rtc);
    CopyText(LaunchRtcDummy, sizeof LaunchRtcDummy, dummy);
}

void LevelAgent_G::RtcShut(const Name_Z& rtc) {
    (void)rtc;
    if (LevelAfterRtc >= 0) {
        const s32 level = LevelAfterRtc;
        // Reset before the launch, so the end of a later RTC can't launch the same level again.
        LevelAfterRtc = -1;
        LaunchCurrent(level);
    }
    if (FadeAfterRtc) {
        BaseInGameDatas_G* hud = Hud();
        // The fade starts only if the HUD's fade state is neither 0 nor 1. The request is dropped
        // afterwards in either case.
        if (hud && hud->GetFadeState() != 0 && hud->GetFadeState() != 1)
            hud->StartFadeFromBlack(0.4f, BaseObject_ZHdl(), 0, 0.0f, false, false, false);
        FadeAfterRtc = 0;
    }
}

void LevelAgent_G::AddTextVariable(const char* name, const char* value) {
    const Name_Z id(name ? name : "");
    // An existing variable is overwritten in place, which keeps one record per name. A null value
    // is stored as an empty text.
    for (s32 i = 0; i < TextVariables.GetSize(); ++i)
        if (TextVariables[i].Id == id) {
            CopyText(TextVariables[i].Value, sizeof TextVariables[i].Value, value);
            return;
        }
    LevelTextVariable_G record;
    record.Id = id;
    CopyText(record.Value, sizeof record.Value, value);
    TextVariables.Add(record);
}

void LevelAgent_G::RemoveTextVariable(const char* name) {
    const Name_Z id(name ? name : "");
    for (s32 i = 0; i < TextVariables.GetSize(); ++i)
        if (TextVariables[i].Id == id) {
            TextVariables.Remove(i);
            // Leaving at once matters, since the removal changes the list being walked. An unknown
            // name is ignored.
            return;
        }
}

bool LevelAgent_G::UpdateVariableInBuffer(const char* source, char* dest, s32 capacity) const {
    if (!dest || capacity <= 0) return false;
    // The source is copied first, so dest holds readable text even when the result is false. The
    // two buffers must not overlap.
    std::snprintf(dest, static_cast<size_t>(capacity), "%s", source ? source : "");
    bool replaced = false;
    size_t from = 0;
    for (;;) {
        // With NAME set to "Bob", "Hi {NAME}!" has its brace at index 3 and becomes "Hi Bob!". The
        // search then resumes at 3 + 3 = 6, on the "!".
        char* open = std::strchr(dest + from, '{');
        if (!open) break;
        char* close = std::strchr(open + 1, '}');
        if (!close) break;
        const size_t nameLength = static_cast<size_t>(close - open - 1);
        // 255 characters plus the terminator fill the name buffer exactly.
        if (nameLength > 255) return false;
        char name[256];
        std::memcpy(name, open + 1, nameLength);
        name[nameLength] = 0;
        const Name_Z id(name);
        const LevelTextVariable_G* found = nullptr;
        for (s32 i = 0; i < TextVariables.GetSize() && !found; ++i)
            if (TextVariables[i].Id == id) found = &TextVariables[i];
        // An unknown name ends the pass: this placeholder and any after it stay as written.
        if (!found) break;
        // The text after the placeholder, kept aside while the value goes in.
        char rest[1024];
        // The value is written over the placeholder and may run into the text behind it, so that
        // text must be copied away before the write.
        std::snprintf(rest, sizeof rest, "%s", close + 1);
        const size_t at = static_cast<size_t>(open - dest);
        std::snprintf(open, static_cast<size_t>(capacity) - at, "%s%s", found->Value, rest);
        replaced = true;
        // Resuming behind the inserted value means braces inside a value are not expanded, so a
        // variable that contains its own name can't loop forever.
        from = at + std::strlen(found->Value);
        // If the value was cut at the end of the buffer, the next start would lie on or beyond the
        // terminator. With a capacity of 16 the last usable start is 14.
        if (from >= static_cast<size_t>(capacity) - 1) break;
    }
    return replaced;
}

// A chain of independent reasons to hold the player, where the first that applies answers true.
// The cheap and general tests come first, and the walk through the running RTCs comes last.
bool LevelAgent_G::PlayerInteractionsFreezed() const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!gData.GameMgr || gData.GameMgr->GetNbGames() == 0) return true;
    if (RunningTime < 0.25f) return true;
    if (const MissionManager_G* missions = scripts ? scripts->GetMissionManagerPtr() : nullptr; missions && missions->IsFreezed())
        return true;
    if (scripts && scripts->Paused) return true;
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    if (!player) return true;
    if (gData.MovieMgr && gData.MovieMgr->IsPlaying()) return true;
    if (const CreaturesMove_G* move = dynamic_cast<const CreaturesMove_G*>(player->GetObjectMove().GetPtr())) {
        const s32 state = static_cast<s32>(move->GetCurrentState());
        // The state is checked against the table's size before it is used as an index. Bit 0 of
        // the state's flags marks the states that freeze the player.
        if (state >= 0 && state < MOVE_STATE_COUNT && (g_StateInfos[state].Flags & 1u)) return true;
    }
    if (const BaseInGameDatas_G* hud = Hud()) {
        // In fade state 0 the HUD still counts as fading while its level is above zero; any other
        // state counts as fading whatever the level.
        const bool fading = (hud->FadeState == 0 && hud->FadeLevel > 0.0f) || hud->FadeState != 0;
        // InteractionsDuringFade lifts the fade test alone. A strip state other than 0 still
        // freezes the player.
        if (fading && !InteractionsDuringFade) return true;
        if (hud->StripState != 0) return true;
    }
    if (gData.ClassMgr && gData.ClassMgr->IsBigFileOpened()) return true;
    const Game_Z* first = gData.GameMgr->GetGame(0);
    if (!first) return false;
    const LevelData_G* level = scripts ? static_cast<const LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
    for (s32 i = 0; i < first->RtcAgents.GetSize(); ++i) {
        const RtcAgent_Z* agent = first->RtcAgents[i];
        // An agent without a player object is passed over and can't freeze anything.
        if (!agent || !agent->GetPlayer().GetPtr()) continue;
        const BaseObject_Z* rtc = agent->GetRtc().GetPtr();
        const LevelRtc_G* listed = nullptr;
        if (level && rtc)
            for (s32 r = 0; r < level->Rtcs.GetSize() && !listed; ++r)
                if (level->Rtcs[r].Name == rtc->GetName()) listed = &level->Rtcs[r];
        // An RTC freezes the player unless the current level lists it by name with mode 2 or 3.
        // One that isn't listed, or has no object to take a name from, freezes as well.
        if (!listed || (listed->Mode != 2 && listed->Mode != 3)) return true;
    }
    return false;
}

void LevelMenu_G::GetCommand(char* out, s32 capacity) const {
    if (!out || capacity <= 0) return;
    // The nine characters may fill the field with no terminator, so they are copied into ten and
    // closed there. The returned pointer refers to the caller's buffer, which must outlive the
    // call that prints it.
    auto slot = [](const char (&s)[9], char (&copy)[10]) {
        std::memcpy(copy, s, 9);
        copy[9] = 0;
        return copy;
    };
    char level[sizeof Level + 1];
    std::memcpy(level, Level, sizeof Level);
    level[sizeof Level] = 0;
    char c[4][10];
    // A filled second slot selects the multiplayer command, which then lists the filled slots
    // among the four. Otherwise the plain command is written with the first slot.
    if (Characters[1][0]) {
        s32 n = std::snprintf(out, static_cast<size_t>(capacity), "PlayLevelMulti %s", level);
        // snprintf returns the length it wanted, not what it wrote. Once the text is cut, n
        // reaches capacity and the loop stops before out + n leaves the buffer.
        for (s32 i = 0; i < 4 && n >= 0 && n < capacity; ++i)
            if (Characters[i][0]) n += std::snprintf(out + n, static_cast<size_t>(capacity - n), " %s", slot(Characters[i], c[i]));
    } else {
        std::snprintf(out, static_cast<size_t>(capacity), "PlayLevel %s %s", level, slot(Characters[0], c[0]));
    }
}
