// IT_Condition's members that reach the folders above the items: the event's character (the main
// player), reading a record's rule lines with their missions, levels and nodes, and the evaluation
// over the missions, the story's progress, the levels' progress and the cutscenes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Agents/ObjectMove_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Anim/AnimFrame_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Items/IT_Condition.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/MissionDef_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
World_Z* WorldOfCondNode(const Node_Z* node) {
    // A negative world id means the node belongs to no world, so the manager is not asked.
    if (!node || !gData.WorldMgr || node->GetWorldId() < 0) return nullptr;
    return static_cast<World_Z*>(gData.WorldMgr->GetWorld(node->GetWorldId()));
}

// What a record's evaluation reads, looked up once per evaluation of the list (or of a record
// evaluated alone), with the last level's progress record read.
struct CondContext {
    // Either manager may be null. The conditions that need one test it and count as not met, apart
    // from M_WONCLOSED, which treats missing missions as having no template.
    ScriptManager_G* Scripts = nullptr;
    MissionManager_G* Missions = nullptr;
    const ConditionSet* Event = nullptr;
    Name_Z Cutscene;
    // No level matches -1, because L_OPEN rejects negative levels before it compares with this.
    // The first valid level therefore always causes a lookup.
    s32 LastLevel = -1;
    const LevelAdvancement_G* LastAdvancement = nullptr;
};
// The managers of the list's evaluation under way (null outside it).
const CondContext* gCondListContext = nullptr;

// The record's line is met on the game's state alone (the event is tested apart).
bool CondStateMet(const ConditionLine_G& l, CondContext& c) {
    ScriptManager_G* scripts = c.Scripts;
    MissionManager_G* missions = c.Missions;
    const ConditionSet* event = c.Event;
    const Name_Z& cutscene = c.Cutscene;
    // Conditions answer false when what they refer to was not found, so a line with an unknown
    // mission never acts, not even for "closed".
    switch (l.Condition) {
        case COND_M_CLOSED:
        case COND_M_NOTOPEN:
            return l.Mission && !l.Mission->IsOpened(false);
        case COND_M_OPEN:
            return l.Mission && l.Mission->IsOpened(false);
        case COND_M_RUNNING: {
            const MissionTemplate_G* m = l.Mission && missions ? missions->GetMissionTemplate(l.Mission) : nullptr;
            // A template about to be cleaned no longer counts as running, even if its Running flag
            // is still set.
            return m && m->Running && !m->SoonToBeCleaned;
        }
        // Stricter than M_WON: the mission is won and its template is gone or about to be cleaned.
        // Between the win and that moment M_WON is met and this is not.
        case COND_M_WONCLOSED: {
            if (!l.Mission || !l.Mission->IsWon(false)) return false;
            const MissionTemplate_G* m = missions ? missions->GetMissionTemplate(l.Mission) : nullptr;
            return !m || m->SoonToBeCleaned;
        }
        case COND_M_100:
            return scripts && scripts->GetLogicAdvancement() >= 1.0f;
        case COND_M_WON:
            return l.Mission && l.Mission->IsWon(false);
        case COND_R_RUNNING:
            // The name is filled in by CheckConditions only during a full cutscene, so this stays
            // false during any other, even one that has really started.
            return RtcScriptAgent_G::IsRtcReallyStarted && cutscene.GetID() != 0 && cutscene == l.Cutscene;
        case COND_L_OPEN: {
            if (!scripts || l.Level < 0) return false;
            // Consecutive lines on the same level reuse the record found. A level without data is
            // remembered as null too, so it is not looked up again.
            if (l.Level != c.LastLevel) {
                LevelData_G* level = scripts->GetLevelData(l.Level);
                c.LastLevel = l.Level;
                c.LastAdvancement = level ? level->GetAdvancement() : nullptr;
            }
            return c.LastAdvancement && c.LastAdvancement->LevelUnlocked;
        }
        case COND_P_PLAYER:
            // Needs an event, since the character is taken from it. An evaluation without one
            // never meets this line.
            return event && l.Character.GetID() != 0 && event->Character == l.Character;
        case COND_PLATEFORM_WII:
            return true;
        case COND_LAUNCHED_FROM_STORY:
            return MissionManager_G::IsMissionLaunchedFrom() == LAUNCHER_STORY;
        case COND_LAUNCHED_FROM_MENU:
            return MissionManager_G::IsMissionLaunchedFrom() != LAUNCHER_STORY;
        default:  // M_START, M_END, P_DIED: events only; O_HIDDEN, G_DEMO: never
            return false;
    }
}
}  // namespace

// Evaluates every record of the list, handing them the managers through gCondListContext so that
// they are looked up once. The event may be null, in which case only the game's state counts.
void IT_Condition::CheckOneCondition(ConditionSet* event) {
    CondContext list;
    list.Scripts = ScriptManager_G::Get();
    list.Missions = list.Scripts ? list.Scripts->GetMissionManagerPtr() : nullptr;
    // Evaluations can nest if a record's action triggers another one. The outer pointer is kept
    // and put back, because this context lives on the stack and must not be pointed to after the
    // return.
    const CondContext* outer = gCondListContext;
    gCondListContext = &list;
    // An evaluation may hide a node whose agent removes records: the size is read each time.
    for (s32 i = 0; i < Objects.GetSize(); ++i) Objects[i].CheckConditions(event, Game);
    gCondListContext = outer;
}

// The event's character is the object name of the main player's node. If any link from the script
// manager to the object is missing, Character keeps its default.
ConditionSet::ConditionSet(s32 event, MissionDef_G* mission) : Event(event), Mission(mission) {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    Player_G* player = scripts ? scripts->GetMainPlayer(0) : nullptr;
    CreaturesMove_G* move = player ? player->GetCreatureMove() : nullptr;
    const Node_Z* node = move ? static_cast<const Node_Z*>(move->Node) : nullptr;
    if (const Object_Z* object = node ? node->GetObject() : nullptr) Character = object->GetName();
}

namespace {
// A mission no declaration names (a level's check missions are made by kind and number, nameless):
// its kind and number read from the name, "MISSION_CHECK1" the check mission of number 0, in the
// level of that name (null: the current level). Null when none.
MissionDef_G* CondMissionByKind(ScriptManager_G* scripts, const char* level, const char* name) {
    MISSION_TYPE type = MISSION_TYPE_NONE;
    s32 number = 0;
    LevelAdvancement_G::GetMissionType(Name_Z(name), type, number);
    // A name that yields no kind is not a check mission, and the caller then reports it as
    // unknown.
    if (type == MISSION_TYPE_NONE) return nullptr;
    const LevelData_GHdl hdl = level ? scripts->GetLevelData(level) : scripts->GetCurrentLevelData();
    LevelData_G* data = static_cast<LevelData_G*>(hdl.GetPtr());
    const LevelAdvancement_G* adv = data ? data->GetAdvancement() : nullptr;
    return adv ? adv->GetMission(type, number) : nullptr;
}
}  // namespace

// Looks among the declared missions first, then by kind and number. A plain name is searched with
// a null level, while "#LEVEL#MISSION" names its level. Null is returned after the report, so
// callers must accept it.
MissionDef_G* ConditionObj::GetMission(const char* name) const {
    ScriptManager_G* scripts = ScriptManager_G::Get();
    MissionDef_G* found = nullptr;
    if (scripts && name && name[0]) {
        if (name[0] == '#') {
            // "#LEVEL#MISSION": the level's name runs to the second '#'.
            const char* second = std::strchr(name + 1, '#');
            if (second) {
                char level[EXT_WORD_SIZE];
                // For "#AB#M" the second '#' is at index 3, so n is 3 - 0 - 1 = 2 and the level is
                // "AB", with "M" as the mission. A longer name is cut to leave room for the final
                // zero.
                const size_t n = std::min<size_t>(static_cast<size_t>(second - name - 1), sizeof(level) - 1);
                std::memcpy(level, name + 1, n);
                level[n] = 0;
                found = scripts->GetMission(level, second + 1);
                if (!found) found = CondMissionByKind(scripts, level, second + 1);
            }
        } else {
            found = scripts->GetMission(nullptr, name);
            if (!found) found = CondMissionByKind(scripts, nullptr, name);
        }
    }
    // Also reached for a null or empty name and for a '#' name that lacks its second '#'.
    if (!found) {
        char text[128];
        std::snprintf(text, sizeof(text), "Mission inconnue dans un IT_Condition : %s", name ? name : "");
        ExceptionFonc_Z("mission", __FILE__, __LINE__, text);
    }
    return found;
}

// Searches only the world of the record's own node, so Node must be set before the lines are
// parsed.
Node_Z* ConditionObj::GetNodeByName(const char* name) const {
    World_Z* world = WorldOfCondNode(Node);
    Node_Z* found = world && name && name[0] ? static_cast<Node_Z*>(world->GetNodeByName(Name_Z(name))) : nullptr;
    if (!found) {
        char text[128];
        std::snprintf(text, sizeof(text), "Node inconnu dans un IT_Condition : %s", name ? name : "");
        ExceptionFonc_Z("node", __FILE__, __LINE__, text);
    }
    return found;
}

// Turns the node's text into rule lines: the first word gives the condition and the action, the
// second the condition's argument, the third a teleport's target. Lines are added after those
// already held, since LineCount is not reset here.
void ConditionObj::ParseUserDef(Node_Z* node) {
    WatchesCutscenes = false;
    UserDefine_Z* define = node ? node->GetUserDefine() : nullptr;
    u32 length = 0;
    for (char* line = define ? define->GetFirstCommand(length) : nullptr; line; line = define->GetNextCommand(length)) {
        char w[EXT_LINE_WORDS][EXT_WORD_SIZE];
        EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]);
        // Words that set an option for the whole record take no room among the rule lines.
        switch (ReadSwitch(w[0])) {
            case 1:
                HideInCutscenes = true;
                continue;
            case 2:
                ShownByDefault = false;
                continue;
            case 3:
                KeepVisibility = true;
                continue;
            default:
                break;
        }
        s32 condition = COND_NONE, action = COND_ACT_NONE;
        ReadKeyword(w[0], condition, action);
        // A rule needs both halves; text that gives only one, or neither, is passed over silently.
        if (condition == COND_NONE || action == COND_ACT_NONE) continue;
        if (LineCount >= MaxLines) {
            // Only the first dropped line raises the report, while the count goes on. The loop
            // continues instead of stopping, so option words further down still take effect.
            if (DroppedLines++ == 0) {
                char text[160];
                std::snprintf(text, sizeof(text), "IT_Condition: node %08x has more than %d rule lines, the rest is ignored",
                              node->GetName().GetID(), MaxLines);
                ExceptionFonc_Z("NbLines<32", __FILE__, __LINE__, text);
            }
            continue;
        }
        ConditionLine_G& l = Lines[LineCount];
        // Starts from the defaults, so a field that this condition does not use, or whose lookup
        // fails, holds no earlier value.
        l = ConditionLine_G();
        l.Condition = condition;
        l.Action = action;
        switch (condition) {
            case COND_M_CLOSED:
            case COND_M_START:
            case COND_M_END:
            case COND_M_OPEN:
            case COND_M_NOTOPEN:
            case COND_M_RUNNING:
            case COND_M_WONCLOSED:
            case COND_M_WON:
                l.Mission = GetMission(w[1]);
                break;
            case COND_R_RUNNING:
                l.Cutscene = Name_Z(w[1]);
                // Lets the record be evaluated during full cutscenes, where CheckConditions
                // otherwise returns early.
                WatchesCutscenes = true;
                break;
            case COND_L_OPEN:
                if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
                    const LevelData_GHdl level = scripts->GetLevelData(w[1]);
                    // An unknown level is stored as -1, which the evaluation treats as not met.
                    l.Level = level.IsValid() ? scripts->GetLevelDataId(level) : -1;
                }
                break;
            case COND_P_PLAYER:
                l.Character = Name_Z(w[1]);
                break;
            case COND_O_HIDDEN:
                if (Node_Z* watched = GetNodeByName(w[1])) l.Watched = Node_ZHdl(watched->GetHandle());
                break;
            default:
                break;
        }
        // The target is always the third word, even when the condition itself takes no argument.
        // If the node is not found the rule stays, but its teleport does nothing.
        if (action == COND_ACT_TELEP)
            if (Node_Z* target = GetNodeByName(w[2])) l.Target = Node_ZHdl(target->GetHandle());
        // Counted once the line is filled, so the lines below LineCount are complete.
        ++LineCount;
    }
    // Hides the node at once so that it does not show before the first evaluation.
    if (!ShownByDefault && !KeepVisibility) HideNode();
}

// Goes through the lines in order, gathers visibility and teleport, and applies them at the end.
// The last met line wins: if M_OPEN hides, a later M_WON unhides and both are met, shown goes
// true, false, true and the node is shown.
void ConditionObj::CheckConditions(const ConditionSet* event, const Game_ZHdl& game) {
    if (Paused) return;
    Node_Z* node = Node;
    if (!node) return;
    // In a full cutscene only the records that watch cutscenes go on.
    Name_Z cutscene;
    const bool fullCutscene = RtcScriptAgent_G::IsRtcReallyStarted && RtcScriptAgent_G::IsPlayingAMaxRtc();
    if (fullCutscene) {
        // None of this record's lines run, so its visibility stays as it was unless it asks to be
        // hidden in cutscenes.
        if (!WatchesCutscenes) {
            if (HideInCutscenes) HideNode();
            return;
        }
        if (Game_Z* g = game) {
            // Takes the name of the last agent in the array that is not null.
            for (s32 i = g->RtcAgents.GetSize() - 1; i >= 0; --i)
                if (const RtcAgent_Z* rtc = g->RtcAgents[i]) {
                    cutscene = rtc->GetRtcName();
                    break;
                }
        }
    }
    // Each evaluation starts again from the default, so a node hidden by a line returns to its
    // default state once that line is no longer met.
    bool shown = ShownByDefault;
    bool teleport = false;
    Vec3f teleportPos;
    Quat teleportRot;
    const s32 kind = event ? event->Event : CONDITION_KIND_NONE;
    CondContext context;
    if (gCondListContext) {
        // Only the managers are shared. The event, the cutscene and the remembered level belong to
        // this record's own context.
        context.Scripts = gCondListContext->Scripts;
        context.Missions = gCondListContext->Missions;
    } else {
        context.Scripts = ScriptManager_G::Get();
        context.Missions = context.Scripts ? context.Scripts->GetMissionManagerPtr() : nullptr;
    }
    context.Event = event;
    context.Cutscene = cutscene;
    for (s32 i = 0; i < LineCount; ++i) {
        const ConditionLine_G& l = Lines[i];
        bool met = false;
        if (l.Condition == COND_O_HIDDEN) {
            // Copies the watched node's visibility straight into shown. Since met stays false, the
            // line's action is not run; a later line can still change the result.
            if (const Node_Z* watched = l.Watched) shown = !(watched->GetFlag() & NODE_HIDDEN);
        } else {
            met = CondStateMet(l, context);
        }
        // Event conditions are false on state alone and can only be met here, when the event is of
        // the same kind. A mission's start or end must also concern the very mission of the line.
        // Other matching kinds keep the answer from the state.
        if (kind != CONDITION_KIND_NONE && kind == l.Condition) {
            if (kind == COND_P_DIED)
                met = true;
            else if (kind == COND_M_START || kind == COND_M_END)
                met = l.Mission && l.Mission == event->Mission;
        }
        if (!met) continue;
        switch (l.Action) {
            case COND_ACT_TELEP:
                if (const Node_Z* target = l.Target) {
                    // Only noted here and applied after the loop, so the node moves once, to the
                    // last target met, and later lines still run with it in its old place.
                    teleport = true;
                    teleportPos = target->GetWorldTranslation();
                    teleportRot = target->GetRotInWorld();
                }
                break;
            case COND_ACT_HIDE:
                shown = false;
                break;
            case COND_ACT_UNHIDE:
                shown = true;
                break;
            case COND_ACT_STARTANIM:
                // Done on every evaluation in which the line is met, not just when it becomes met.
                if (World_Z* world = WorldOfCondNode(node))
                    if (AnimFrame_Z* anim = world->GetAnimationOnNode(Node, true)) anim->DoStart(0.0f, 0.0f, -1.0f);
                break;
            case COND_ACT_RESET: {
                // An agent of another class, or one without its mover flag, skips the mover's
                // reset but still has the node's animation reset.
                MovingAgent_Z* agent = dynamic_cast<MovingAgent_Z*>(node->GetAgent().GetPtr());
                if (agent && (agent->ScriptFlags() & AGENT_FLAG_MOVE_SET))
                    if (ObjectMove_Z* move = agent->GetObjectMove()) move->Reset();
                if (!(node = Node)) return;  // the mover's reset may have removed the node
                if (World_Z* world = WorldOfCondNode(node))
                    if (AnimFrame_Z* anim = world->GetAnimationOnNode(Node, true)) anim->ResetAnim();
                break;
            }
            case COND_ACT_STOP:
                // Ends the loop by pushing the index to the end. What earlier lines decided about
                // visibility and teleport is still applied below.
                i = LineCount;
                break;
            default:
                break;
        }
    }
    if (teleport) node->SetFromWorldTransRot(teleportPos, teleportRot);
    // With KeepVisibility the result in shown is dropped and the node stays as others left it,
    // while teleports, animations and resets still apply.
    if (!KeepVisibility) {
        if (shown)
            UnHideNode();
        else
            HideNode();
    }
    // Comes last so that it overrides both an unhide line and KeepVisibility while the full
    // cutscene plays.
    if (fullCutscene && HideInCutscenes) HideNode();
}
