// EvenementVolAgent_G: what the event volume asks of the game script manager (the mission of
// ONLYWHENMISSION, the companion, the main player, the level's cutscenes), the mission manager
// (running and forbidding missions), the players (their facing and action input), the sound
// manager (the spoken line) and the console (texts, movies).
#include "Game/Missions/Volumes/EvenementVolAgent_G.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/QivraneMove.h"
#include "Game/Creatures/BaseAgent_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameScriptTools_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Missions/MissionTemplate_G.h"
#include "Game/Services/LevelData_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The flags of the spoken line's stream.
constexpr u32 kEventSpokenFlags = 15;

using EventWords = char[EXT_LINE_WORDS][EXT_WORD_SIZE];

// Splits one user-define line into five fixed-size words: w[0] is the command, compared without
// regard to case, and the others are its arguments.
void EventSplit(const char* line, u32 length, EventWords& w) { EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]); }

// For two unit fronts the product of the vectors is the cosine of the angle between them, which is
// what the facing tests compare.
Vec3f EventFront(const Node_Z* node) { return node->GetRotInWorld() * VEC3F_FRONT; }

// A float parameter to the nearest integer (value + 0.5, truncated), clamped into s32.
s32 EventRound(f32 value) {
    // For example 2.4 becomes 2.9 and gives 2, while 2.5 becomes 3.0 and gives 3.
    const f32 r = value + 0.5f;
    // 2147483520 is the largest float below 2 to the power 31. Casting a float outside the s32
    // range is undefined, so both ends are caught before the cast.
    if (r >= 2147483520.0f) return 2147483647;
    if (r <= -2147483520.0f) return static_cast<s32>(-2147483647 - 1);
    return static_cast<s32>(r);
}

// The player's action input, pressed this frame (the press edge of its pad's context button).
bool EventActionPressed(Player_G* player) {
    // A player without a mover, or with one of another type, casts to null and counts as not
    // pressing. The player itself must not be null.
    auto* move = dynamic_cast<CreaturesMove_G*>(player->GetObjectMove().GetPtr());
    return move && move->Command.Button(PAD_CONTEXT).Pressed != 0;
}
}  // namespace

void EvenementVolAgent_G::RegisterWithGame(Game_ZHdl& game) {
    VolumeDelayedStart_G::RegisterWithGame(game);
    // Every option is cleared before the node's lines are read, so a second registration keeps
    // nothing from the first. PLAYMPEG and PLAYRTC are not options and are read again by
    // CheckUserDefine.
    ActiveIfPreviousDone = ActionInVolume = InactiveInMission = AlwaysActive = SwitchMode = InGameText = false;
    OnlyWhenMission = nullptr;
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (UserDefine_Z* user = node ? node->GetUserDefine() : nullptr) {
        u32 length = 0;
        for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
            EventWords w;
            EventSplit(line, length, w);
            if (!strcasecmp(w[0], "ACTIVE_IF_PREVIOUS_DONE")) ActiveIfPreviousDone = true;
            else if (!strcasecmp(w[0], "ACTION_DANS_VOLUME")) ActionInVolume = true;
            else if (!strcasecmp(w[0], "ALWAYS_ACTIVE")) AlwaysActive = true;
            else if (!strcasecmp(w[0], "INACTIVE_IN_MISSION")) InactiveInMission = true;
            else if (!strcasecmp(w[0], "SWITCH_MODE")) SwitchMode = true;
            else if (!strcasecmp(w[0], "INGAME_TEXT_NO_QIVRANE")) InGameText = true;
            else if (!strcasecmp(w[0], "ONLYWHENMISSION")) {
                ScriptManager_G* scripts = ScriptManager_G::Get();
                // The two words are the level and the mission name. A null result lifts the
                // restriction in Inside, and with several such lines the last one decides.
                OnlyWhenMission = scripts ? scripts->GetMission(w[1], w[2]) : nullptr;
                if (!OnlyWhenMission) {
                    // Bad level data: the volume then fires whatever runs, as if the line were not there.
                    char what[160];
                    std::snprintf(what, sizeof what, "ONLYWHENMISSION names no mission (%.40s %.40s)", w[1], w[2]);
                    Report(what);
                }
            }
        }
    }
    const f32 text = GetFloatParam(0);
    // This must be caught before EventRound: NaN fails both of its range tests and would reach the
    // cast, and positive infinity would clamp to a huge id that passes for a real text.
    if (!std::isfinite(text)) {
        Report("its text id is no number: no text");
        TextId = 0;
    } else {
        TextId = EventRound(text);
    }
    // NaN fails both this comparison and the next, so a bad parameter leaves the two options off.
    FacingRequired = GetFloatParam(1) > 0.000001f;
    SpokenText = GetFloatParam(2) == 1.0f;
}

// Lets a player through the mission and forbidden tests, lists it, shows the text, then either
// waits for the action button or activates the volume. A player refused by those tests is not
// listed, so a later call can still accept it.
void EvenementVolAgent_G::Inside(const Agent_ZHdl& agent) {
    auto* player = dynamic_cast<Player_G*>(agent.GetPtr());
    if (!player || !player->HasFlag(KIND_PLAYER)) return;
    MissionManager_G* manager = MissionTemplate_G::Manager();
    // A negative id means the mission is not among the manager's; without a manager the restricted
    // volume stays silent too.
    if (OnlyWhenMission && !(manager && manager->GetIdMission(OnlyWhenMission) >= 0)) return;
    if (manager && manager->EvenementVolAgentForbidden(this)) return;
    if (ListedInside(agent)) return;
    // Listing comes before the text and the activation, so further calls stop at ListedInside and
    // do not repeat them while the agent stays listed.
    AgentsInside.Add(agent);
    if (TextId > 0) ShowText(agent);
    // Here the volume is not activated on entry. The message starts the wait, and CheckActionStep
    // sends it again until a player presses the button.
    if (ActionInVolume) {
        _ActivateBehavior(ABC_BEHAVIOR_FN(EvenementVolAgent_G::BhvCheckActionDansVolume), -1);
        Send(EVENT_VOLUME_ACTION_MESSAGE, this, -1612.0f);
        return;
    }
    // The previous volume counts as done when its node is hidden. With no previous node nothing
    // holds this one back. The text has already been shown by now, whatever this test decides.
    if (ActiveIfPreviousDone) {
        const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
        const Node_Z* previous = node ? node->GetPrevious() : nullptr;
        if (previous && !(previous->GetFlag() & NODE_HIDDEN)) return;
    }
    ActivateVolume(agent);
}

void EvenementVolAgent_G::ShowText(const Agent_ZHdl& agent) {
    auto* player = dynamic_cast<Player_G*>(agent.GetPtr());
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    const Node_Z* playerNode = player ? static_cast<const Node_Z*>(player->GetNode().GetPtr()) : nullptr;
    // The product is above zero when the two fronts are less than 90 degrees apart: at 60 degrees
    // it is 0.5 and the text shows, at 120 degrees it is -0.5 and it does not.
    if (FacingRequired && (!node || !playerNode || !(EventFront(node) * EventFront(playerNode) > 0.0f))) return;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    if (!SpokenText) {
        if (!gData.Cons) return;
        char line[64];
        // The in-game form ignores the companion. The other form puts the speaker first, so text
        // 42 without the companion gives "AddTextInfos -1 42".
        if (InGameText)
            std::snprintf(line, sizeof line, "AddInGameTextInfos %d %f", static_cast<int>(TextId), 1.0);
        else
            std::snprintf(line, sizeof line, "AddTextInfos %d %d",
                          static_cast<int>(scripts && scripts->IsQivraneAvailable() ? EVENT_VOLUME_TEXT_COMPANION : -1),
                          static_cast<int>(TextId));
        gData.Cons->PushCommand(line, false);
        return;
    }
    // The companion speaks the line, when it is there and not already showing.
    if (!scripts || !scripts->IsQivraneAvailable()) return;
    auto* companion = dynamic_cast<QivraneMove*>(scripts->GetQivraneMove().GetPtr());
    Player_G* main = scripts->GetMainPlayer(0);
    // Everything is checked before the stream starts, so no line plays without a companion to mark
    // as speaking. An active companion is left alone and the new line is dropped.
    if (!companion || companion->Active || !main || !gData.SoundMgr) return;
    char name[32];
    std::snprintf(name, sizeof name, "TT %d", static_cast<int>(TextId));
    const s32 track = gData.SoundMgr->PlayStreamSound(name, kEventSpokenFlags, Node_ZHdl(main->GetNode()), nullptr, ABC_AgentHdl(), -1);
    // The duration is asked for by the track that PlayStreamSound returned, so the sound has to be
    // started first.
    const f32 length = gData.SoundMgr->GetStreamSoundDuration(track);
    companion->SetQivraneActivFlag(true);
    companion->SpeechLeft = length;
    companion->Speaking = 1;
}

// Carries out the movie and cutscene lines in the order they stand on the node. A line that cannot
// be used is skipped and the next ones still run.
void EvenementVolAgent_G::CheckUserDefine(const Agent_ZHdl& agent) {
    (void)agent;
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    UserDefine_Z* user = node ? node->GetUserDefine() : nullptr;
    if (!user) return;
    ScriptManager_G* scripts = ScriptManager_G::Get();
    u32 length = 0;
    for (char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
        EventWords w;
        EventSplit(line, length, w);
        if (!strcasecmp(w[0], "PLAYMPEG")) {
            // The word goes into a console line and a disc path: a plain name only (reported otherwise).
            if (!GameCmd::IsLineName(w[1], 40, "Event volume PLAYMPEG") || !gData.Cons) continue;
            // The command word and its space take 16 characters, which leaves 79 for the name and
            // one for the terminator.
            char command[96];
            std::snprintf(command, sizeof command, "ChoosePlayMovie %s", w[1]);
            gData.Cons->InterpCommand(command, 0);
        } else if (!strcasecmp(w[0], "PLAYRTC")) {
            LevelData_G* level = scripts ? static_cast<LevelData_G*>(scripts->GetCurrentLevelData()) : nullptr;
            if (!level || !w[1][0]) continue;
            const Name_Z wanted(w[1]);
            bool played = false;
            for (s32 i = 0; i < level->Rtcs.GetSize(); ++i) {
                if (!(level->Rtcs[i].Name == wanted)) continue;
                EXT_NoStackLoadAndPlayRtc(w[1], level->LevelName, nullptr, true, w[2][0] ? w[2] : nullptr);
                played = true;
            }
            // The fade is asked for only when a listed cutscene matched. The script manager is not
            // null here, since the level data came from it.
            if (played)
                if (LevelAgent_G* levelAgent = static_cast<LevelAgent_G*>(scripts->GetLevelAgent())) levelAgent->FadeAfterRtc = 1;
        }
    }
}

// One step of the wait for the action button. It returns true while a listed player has yet to
// trigger the volume, and false once one did or none is left.
bool EvenementVolAgent_G::CheckActionStep() {
    const Node_Z* node = static_cast<const Node_Z*>(GetNode().GetPtr());
    if (!node) return false;
    bool waiting = false;
    for (s32 i = 0; i < AgentsInside.GetSize(); ++i) {
        // A copy of the handle, not a reference into the list, so it stays usable if the calls
        // below change AgentsInside.
        const Agent_ZHdl agent = AgentsInside[i];
        auto* player = dynamic_cast<Player_G*>(agent.GetPtr());
        const Node_Z* playerNode = player && player->HasFlag(KIND_PLAYER) ? static_cast<const Node_Z*>(player->GetNode().GetPtr()) : nullptr;
        if (!playerNode) continue;
        Vec3f toVolume = node->GetWorldTranslation() - playerNode->GetWorldTranslation();
        // Height is dropped, so a player standing above or below the volume's origin is judged by
        // horizontal direction alone.
        toVolume.y = 0.0f;
        const f32 len2 = toVolume * toVolume;
        // Scaled to length 1 so that the product below is a cosine. A player almost on the origin
        // has no usable direction; skipping the division avoids dividing by zero and leaves the
        // product near zero.
        if (len2 > 0.000001f) toVolume = toVolume * (1.0f / std::sqrt(len2));
        if (EventFront(playerNode) * toVolume > EVENT_VOLUME_ACTION_FACING && EventActionPressed(player)) {
            // The first player in list order that faces the volume and presses wins. Returning
            // without sending the message again ends the wait for the others as well.
            VolumeAgent_Z::Entering(agent);
            FireRest(agent, true);
            return false;
        }
        waiting = true;
    }
    if (waiting) Send(EVENT_VOLUME_ACTION_MESSAGE, this, -1612.0f);
    return waiting;
}
