// RtcScriptAgent_G: the class's behaviours, the start and the delayed start, the interpreter, the
// skip, the freezing of the cutscene's creatures and the end.
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/RtcScripted_G.h"

#include "Engine/Anim/KeyframerMessage_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Games/GameManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Engine/Runtime/Movie_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Game/Framework/GameCommandWords_G.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LevelAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Framework/RtcScriptTools_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// Renderer effect bits the cutscene switches.
constexpr u32 RtcFxRadialBlur = 0x8000;
constexpr u32 RtcFxDepthOfField = 0x10;
constexpr u32 RtcFxFlash = 0x2000;
constexpr u32 RtcFxOther = 0x400;
// Node data flag of a creature frozen by the cutscene.
constexpr u32 RtcNodeFrozen = 0x10000;

// A null node, or one without object data, is passed over silently, so callers may hand over an
// empty slot.
void RtcMarkFrozen(Node_Z* node, bool on) {
    ObjectDatas_Z* data = node ? node->GetObjectDatas() : nullptr;
    if (!data) return;
    if (on) data->EnableFlag(RtcNodeFrozen);
    else data->DisableFlag(RtcNodeFrozen);
}


// The depth is used only when switching on; switching off leaves the renderer's last depth as it
// was.
void RtcSetDof(bool on, f32 depth) {
    Renderer_Z* r = gData.MainRdr;
    if (!r) return;
    if (on) r->EnableEffectFlag(RtcFxDepthOfField), r->SetDOF_Depth(depth);
    else r->DisableEffectFlag(RtcFxDepthOfField);
}

// Gives the slot of the game in the game manager, or -1 for a null game, no manager or a game that
// is not listed. Callers test for a value of 0 or more before they activate or deactivate by
// index.
s32 RtcGameIndex(const Game_Z* game) {
    if (!gData.GameMgr || !game) return -1;
    for (s32 i = 0; i < gData.GameMgr->GetNbGames(); ++i)
        if (gData.GameMgr->GetGame(i) == game) return i;
    return -1;
}

// The game's first player; null without one.
Player_G* RtcMainPlayer(Game_Z* game) {
    if (!game || game->PlayerAgents.GetSize() == 0) return nullptr;
    return dynamic_cast<Player_G*>(static_cast<LodAgent_Z*>(game->PlayerAgents[0]));
}

// A released creature's animations stop and animation 0 plays, through the state tools.
void RtcStopAnims(CreaturesMove_G* move) {
    PST_TOOLS_StopAllAnims(move);
    PST_TOOLS_SetAnim(move, 0);
}

// The players' movement objects of the game.
template <class Fn> void RtcForEachPlayerMove(Game_Z* game, Fn&& fn) {
    if (!game) return;
    // Entries that are empty or not of type CreaturesMove_G fail the cast and are skipped, so the
    // callback gets a valid pointer.
    for (s32 i = 0; i < game->PlayerMoves.GetSize(); ++i)
        if (CreaturesMove_G* m = dynamic_cast<CreaturesMove_G*>(static_cast<LodMove_Z*>(game->PlayerMoves[i]))) fn(m);
}
}  // namespace

void RtcScriptAgent_G::InitClass() {
    RtcAgent_Z::InitClass();
    // Behaviours are declared through a throwaway instance. A behaviour that is activated or
    // deactivated by its function elsewhere in the class, such as RtcWaitPreLoad in Start, has to
    // be declared here.
    RtcScriptAgent_G temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckNextCommand));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckSkipRtc));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckSkipText));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcParticlesEfx));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcWaitPreLoad));
}

// Besides the base class's handles, the agent marks those it holds itself: the node slots and both
// nodes of each queued command. A new handle field in the agent or in the command needs its own
// marking here.
bool RtcScriptAgent_G::MarkHandles() {
    if (!RtcAgent_Z::MarkHandles()) return false;
    if (ClassManager_Z* reg = gGlobals.ClassMgr) {
        for (s32 i = 0; i < NbNodeSlots; ++i)
            if (NodeSlots[i].GetPtr()) reg->MarkHandles(NodeSlots[i]);
        for (s32 i = 0; i < Commands.GetSize(); ++i) {
            if (Commands[i].NodeA.GetPtr()) reg->MarkHandles(Commands[i].NodeA);
            if (Commands[i].NodeB.GetPtr()) reg->MarkHandles(Commands[i].NodeB);
        }
    }
    return true;
}

// Appends one command at the tail of the queue and answers false when the queue could not take it.
// Commands run in the order they were pushed.
bool RtcScriptAgent_G::PushCommand(CMD_RTC_SCRIPT id, const Node_ZHdl& a, const Node_ZHdl& b, const char* text,
                                   f32 value, s32 param) {
    RtcScriptCmd_Z cmd;
    cmd.Id = id, cmd.NodeA = a, cmd.NodeB = b, cmd.Text = text, cmd.Value = value, cmd.Param = param;
    return Commands.Add(cmd) >= 0;
}

bool RtcScriptAgent_G::RunCommand(RtcScriptCmd_Z& cmd, RtcScriptAgent_G* agent, bool skipping) {
    // An id outside the table is answered as done, which keeps the table lookup in range and lets
    // a skip run on past it.
    if (cmd.Id < 0 || cmd.Id >= RTC_CMD_Count) return true;
    return STC_CommandFunction[cmd.Id](&cmd, agent, skipping);
}

// Looks for the message number over the whole track, from time 0 to its end, so the answer does
// not depend on how far playback has got. Without a player it is false.
bool RtcScriptAgent_G::TrackHas(s32 id) {
    RtcPlayer_Z* p = Player;
    if (!p) return false;
    Message_Z m;
    m.Number = id;
    RegMessage_Z out;
    return p->GetMsg(0.0f, p->GetMaxTime(), m, out);
}

// Unlike TrackHas, this searches from the current time to the end: a message 142 that playback has
// already passed no longer counts.
bool RtcScriptAgent_G::HasSkipMessageFromNow() {
    RtcPlayer_Z* p = Player;
    if (!p) return false;
    Message_Z m;
    m.Number = 142;
    RegMessage_Z out;
    return p->GetMsg(p->GetCurTime(), p->GetMaxTime(), m, out);
}

// First half of the start: it looks the cutscene up in the level data, freezes the players if
// needed and begins the dialogue load. DelayedStart does the rest, either at once or after the
// preload wait.
void RtcScriptAgent_G::Start(s32 viewport) {
    Viewport = viewport;
    PlayingRtc = 1;
    Game_Z* game = Game;
    InLevelList = false;
    AsyncCheckHandles = false;
    if (ScriptManager_G* sm = GameCmd::Scripts()) {
        if (LevelData_G* level = sm->GetCurrentLevelData()) {
            for (s32 i = 0; i < level->Rtcs.GetSize(); ++i) {
                // RtcKind is written only on a match and otherwise keeps its earlier value, which
                // is why the activePlayer test below also asks for InLevelList.
                if (!(level->Rtcs[i].Name == GetRtcName())) continue;
                InLevelList = true;
                RtcKind = level->Rtcs[i].Mode;
                AsyncCheckHandles = level->Rtcs[i].AsyncCheckHandles != 0;
                break;
            }
        }
        sm->DeleteOmniForFX();
    }
    if (Renderer_Z* r = gData.MainRdr) r->DisableEffectFlag(RtcFxRadialBlur);
    if (gData.Cons) gData.Cons->EnableFlag(CONSOLE_PAUSED);
    Ended = false;
    // Remembered for symmetry: DelayedStart activates a game that had no viewport, and End
    // deactivates it again on the same condition.
    GameHadViewport = game && game->GetFirstVp() >= 0;
    RtcSetDof(true, 60.0f);
    if (game && game->GetNbPlayers() > 0)
        if (CameraMove_G* move = RtcScriptTools::Camera(game)) move->CAM_RTC_Reset();
    // Kinds 2 and 3 of the level list leave the players in control, so they are not frozen and the
    // console flag set above is taken back at once. For the others the flag stays until End.
    const bool activePlayer = InLevelList && (RtcKind == 2 || RtcKind == 3);
    if (!activePlayer) {
        NonInteractive = true;
        RtcForEachPlayerMove(game, [](CreaturesMove_G* m) { m->StartMissionNonInteractiveState(true, false, false, false); });
    } else if (gData.Cons) {
        gData.Cons->DisableFlag(CONSOLE_PAUSED);
    }
    RtcPlayer_Z* p = Player;
    // When the load is accepted, the preload behaviour and a message timed at 0.4 carry the start
    // on. Otherwise DelayedStart runs inside this call, and a queue that begins with RTC_CMD_End
    // is then already over when Start returns.
    if (p && p->LoadDlg(Rtc, RtcAgent_ZHdl(GetHandle()), 2.0f, false)) {
        _ActivateBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::RtcWaitPreLoad), 0);
        SendTimed(MSG_RTC_PRELOAD_OVER, this, 0.4f, RTC_NO_PARAM);
    } else {
        DelayedStart();
    }
}

// Second half of the start. The order matters at its end: the track is started and stepped, the
// creatures are paused, the command index is reset, and only then does the first command run.
void RtcScriptAgent_G::DelayedStart() {
    Game_Z* game = Game;
    if (RtcKind == 1) gData.TimeFactor = 1.0f;
    IsRtcReallyStarted = true;
    ReallyStarted = true;
    ScriptManager_G* sm = GameCmd::Scripts();
    if (sm) sm->GetHVBGameMgr()->SetFadeVolume(1.0f);
    const s32 gameIndex = RtcGameIndex(game);
    if (!GameHadViewport && gData.GameMgr && gameIndex >= 0) gData.GameMgr->ActivateGame(gameIndex, -1);
    Player_G* mainPlayer = RtcMainPlayer(game);
    if (sm) sm->StopAllVibrations();
    if (mainPlayer) mainPlayer->StopLoopingSounds();
    // An end of cutscene still waiting for the logic agent would end this one.
    if (sm && game)
        if (LogicAgent_G* logic = sm->GetLogicAgent(Game_ZHdl(game->GetHandle()))) logic->FlushEveryMessage(MSG_RTC_END, nullptr);
    RtcSetDof(true, 60.0f);
    if (Renderer_Z* r = gData.MainRdr) r->DisableEffectFlag(RtcFxOther);
    if (mainPlayer) {
        if (InGamePlayer_G* hud = dynamic_cast<InGamePlayer_G*>(mainPlayer->GetHud())) hud->ResetFlash();
        if (Renderer_Z* r = gData.MainRdr) r->DisableEffectFlag(RtcFxFlash);
    }
    RtcPlayer_Z* p = Player;
    // The flag keeps the track from being initialised twice by a repeated call. End also reads it,
    // and does its main teardown only for a cutscene that got this far.
    if (!(AgentFlags & AGENT_FLAG_RTC_STARTED)) {
        Node_ZHdl startNode;
        World_Z* world = game ? static_cast<World_Z*>(game->World) : nullptr;
        // The start node's name serves one cutscene: it is cleared once read, even if there is no
        // world to search, so that the next cutscene does not start from it.
        if (dummyRtcStart[0]) {
            if (world) startNode = world->GetNodeByName(Name_Z(dummyRtcStart));
            dummyRtcStart[0] = 0;
        }
        if (p && game) p->InitRtc(game->World, Rtc, RtcAgent_ZHdl(GetHandle()), startNode, Viewport);
        AgentFlags |= AGENT_FLAG_RTC_STARTED;
    }
    if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->SetBlockFader(false);
    if (game) {
        // A non-interactive cutscene without message 146 suspends the viewport's camera. Otherwise
        // the kind decides: 2 restores the game's camera and sets the flag that makes End leave
        // the cameras alone, 3 suspends it, and other kinds change nothing here.
        if (NonInteractive && !TrackHas(146)) {
            game->SuspendVpCamera(Viewport);
        } else if (game->PlayerMoves.GetSize() > 0 && game->PlayerMoves[0].GetPtr()) {
            // The main player has a movement object.
            if (RtcKind == 2) {
                AgentFlags |= AGENT_FLAG_RTC_NO_CAMERA;
                game->RestoreVpCamera(Viewport);
                EnableKindFlag(0x20);
            } else if (RtcKind == 3) {
                game->SuspendVpCamera(Viewport);
            }
        }
    }
    ActivateCategory(CAT_RUNNING_RTC);
    if (p) {
        p->Start(Game);
        p->Update(0.001f);
    }
    // The same condition as activePlayer in Start: with kinds 2 and 3 of the level list the
    // creatures and the player are not paused.
    if (!(InLevelList && (RtcKind == 2 || RtcKind == 3))) PauseProtagonist(true);
    if (RtcScripted_G* scripted = GetScripted()) scripted->GotoPlayers.Flush();
    // The interpreter increments before it reads, so -1 makes command 0 the first one run.
    CurrentCommand = -1;
    Skipping = false;
    if (GameCommandServices().RtcStarted) GameCommandServices().RtcStarted(GetRtcName());
    InterpNextCommand(false);
}

// Runs commands from the one after CurrentCommand. In normal play it stops after the first whose
// id is above RTC_CMD_Void: if commands 0 and 1 are not above it and 2 is, one call runs all
// three, leaves CurrentCommand at 2, and the next call begins at 3. While skipping it stops at the
// first false answer instead. With all set, neither rule applies and it runs to RTC_CMD_End or the
// end of the queue.
void RtcScriptAgent_G::InterpNextCommand(bool all) {
    if (Ended || Commands.GetSize() == 0) return;
    // Moving on from a dialogue command means its text is no longer shown, so the HUD is told
    // before the next command runs.
    if (CurrentCommand >= 0 && CurrentCommand < Commands.GetSize() && Commands[CurrentCommand].Id == RTC_CMD_PlayDialog_B)
        if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->DialogShown = false;
    bool endReached = false;
    for (;;) {
        ++CurrentCommand;
        if (CurrentCommand >= Commands.GetSize()) break;
        // A copy: a command may add to the queue (a track message while it runs).
        RtcScriptCmd_Z cmd = Commands[CurrentCommand];
        const bool answer = RunCommand(cmd, this, Skipping);
        // The command may itself have ended the cutscene. End empties the queue of a started
        // cutscene, so the loop must not touch it any more.
        if (Ended) return;
        if (cmd.Id == RTC_CMD_End) {
            endReached = true;
            break;
        }
        if (all) continue;
        if (cmd.Id > RTC_CMD_Void && !Skipping) break;
        if (!answer && Skipping) break;
    }
    // Only RTC_CMD_End leads here; a queue that merely runs out leaves the cutscene going, with
    // CurrentCommand equal to the queue's size.
    if (endReached) End();
}

// Does nothing without a game with players, after the end, or while CanSkip is off. Playback is
// stopped first, then the remaining commands run in skip form, so that their results are in place
// when the cutscene ends.
void RtcScriptAgent_G::SkipRtc() {
    Game_Z* game = Game;
    if (!game || game->GetNbPlayers() <= 0 || Ended || !CanSkip) return;
    if (RtcPlayer_Z* p = Player) {
        p->EndPlayRtc();
        p->AfterInit();
        p->DeactivateRtc();
    }
    // Set before any command is run below, because the interpreter passes it to each command and
    // uses it to choose its stopping rule.
    Skipping = true;
    if (CameraMove_G* move = RtcScriptTools::Camera(game)) move->SendCAMCommand(5, nullptr);
    RtcScriptTools::StopStreams();
    SkipGotoPlayers();
    if (Commands.GetSize() > 0) {
        if (CurrentCommand < 0) CurrentCommand = 0;
        // With RTC_CMD_End last, End can do the whole job: it runs what is left of the queue
        // itself, with Skipping already set. Without it, the current command is first rerun in
        // skip form, then the interpreter goes on until a command answers false.
        if (Commands[Commands.GetSize() - 1].Id == RTC_CMD_End) {
            End();
        } else if (CurrentCommand < Commands.GetSize()) {
            RtcScriptCmd_Z cmd = Commands[CurrentCommand];
            RunCommand(cmd, this, true);
            InterpNextCommand(false);
        }
    }
    // Covers an empty queue and a queue without RTC_CMD_End. If the cutscene was already ended
    // above, End returns at its Ended test and tears nothing down twice.
    End();
}

// Freezes or releases the creatures in the node slots, then the game's first player. Slot 0 is
// left out of the loop, and players found in the slots are passed over because the second part
// handles the player.
void RtcScriptAgent_G::PauseProtagonist(bool pause) {
    for (s32 i = 1; i < NbNodeSlots; ++i) {
        Node_Z* node = NodeSlots[i];
        if (!node) continue;
        Agent_Z* agent = node->GetAgent();
        if (!agent || !agent->HasFlag(KIND_CREATURE) || agent->HasFlag(KIND_PLAYER)) continue;
        CreaturesMove_G* move = RtcScriptTools::MoveOf(NodeSlots[i]);
        if (pause) {
            RtcMarkFrozen(node, true);
            if (move) move->StartMissionNonInteractiveState(true, true, false, false);
        } else {
            RtcMarkFrozen(node, false);
            if (move) {
                RtcStopAnims(move);
                // A creature whose node is hidden has its mark and animations reset but does not
                // get its interactive state back.
                if (!(node->GetFlag() & NODE_HIDDEN)) move->StartMissionInteractiveState(true);
            }
        }
    }
    Game_Z* game = Game;
    if (!game || game->PlayerAgents.GetSize() == 0) return;
    // With message 146 in the track the player stays in the scene: the node is made visible, and
    // the interface and the movement state are switched. Without it the player is deactivated or
    // activated as a whole.
    if (TrackHas(146)) {
        LodAgent_Z* player = game->PlayerAgents[0];
        Node_Z* node = player ? static_cast<Node_Z*>(player->GetNode()) : nullptr;
        if (!node) return;
        node->UnHide(true);
        CreaturesMove_G* move = RtcScriptTools::MoveOf(player->GetNode());
        if (!move) return;
        Player_G* asPlayer = dynamic_cast<Player_G*>(player);
        if (pause) {
            if (asPlayer) asPlayer->HidePlayerInterface();
            move->StartMissionNonInteractiveState(true, true, false, false);
        } else {
            if (asPlayer) asPlayer->ShowPlayerInterface();
            RtcMarkFrozen(node, false);
            move->StartMissionInteractiveState(true);
            RtcStopAnims(move);
        }
    } else if (pause) {
        game->DeactivatePlayer(0);
    } else {
        game->ActivatePlayer(0);
    }
}

// The goto players still walking at a skip: each is placed by rerunning, in skip form, the nearest
// command before the current one on its node (a Goto places it at its target); one whose command
// was a PosPerso_B stays, and one without such a command only enters the scripted wait state.
void RtcScriptAgent_G::SkipGotoPlayers() {
    RtcScripted_G* player = GetScripted();
    if (!player) return;
    for (s32 g = 0; g < player->GotoPlayers.GetSize(); ++g) {
        CreaturesMove_G* move = player->GotoPlayers[g];
        if (!move) continue;
        Node_Z* node = move->GetNode(0);
        s32 found = -1;
        // The search starts one before the current command, with the index capped at the queue's
        // size. With 10 commands and CurrentCommand 6 it goes from 5 down to 0; with
        // CurrentCommand 10, from 9.
        for (s32 c = (CurrentCommand < Commands.GetSize() ? CurrentCommand : Commands.GetSize()) - 1; c >= 0; --c) {
            // The test on node keeps a movement object without a node from matching a command
            // whose NodeA is empty.
            if (static_cast<Node_Z*>(Commands[c].NodeA) == node && node) {
                found = c;
                break;
            }
        }
        if (found >= 0 && Commands[found].Id == RTC_CMD_PosPerso_B) continue;
        move->StartMissionNonInteractiveState(true, true, false, false);
        _DeactivateBehavior(ABC_BEHAVIOR_FN(RtcScriptAgent_G::CheckEndOfGoto));
        if (found >= 0) {
            RtcScriptCmd_Z cmd = Commands[found];
            RunCommand(cmd, this, true);
        }
    }
    player->GotoPlayers.Flush();
}

// Null without a player, or when the player is not an RtcScripted_G; callers must test the result.
RtcScripted_G* RtcScriptAgent_G::GetScripted() const {
    return dynamic_cast<RtcScripted_G*>(static_cast<RtcPlayer_Z*>(Player));
}

// Ends the cutscene once. Commands not yet run are run first, then the cutscene's state is undone,
// the players are released, and the listeners are told.
void RtcScriptAgent_G::End() {
    ReallyStarted = false;
    ScriptManager_G* sm = GameCmd::Scripts();
    if (sm && sm->FastPlay && gData.Cons) gData.Cons->PushCommand("stf 1.5", false);
    if (Ended) return;
    // This can come back into End. With 5 commands, RTC_CMD_End last and CurrentCommand 1, the
    // interpreter runs 2, 3 and 4 and calls End again. That inner call finds nothing left to run
    // and does the whole teardown, so the outer one must stop at the next Ended test.
    if (CurrentCommand + 1 < Commands.GetSize()) InterpNextCommand(true);
    if (Ended) return;
    if (sm) sm->DeleteOmniForFX();
    // A video or a packed file being read holds the console itself.
    const bool videoPlays = gData.MovieMgr && gData.MovieMgr->IsPlaying();
    const bool fileLoads = gData.ClassMgr && gData.ClassMgr->IsBigFileOpened();
    if (gData.Cons && !videoPlays && !fileLoads) gData.Cons->DisableFlag(CONSOLE_PAUSED);
    // Set before the teardown, so that a call to End, SkipRtc or InterpNextCommand made from
    // inside it does not run commands or tear down again.
    Ended = true;
    DeactivateCategory(CAT_RUNNING_RTC);
    Game_Z* game = Game;
    if (AgentFlags & AGENT_FLAG_RTC_STARTED) {
        Commands.Flush();
        PlayingRtc = 0;
        IsRtcReallyStarted = false;
        NonInteractive = false;
        RtcAgent_Z::End();
        Creatures_G::HideAllCreaturesForRtc(false);
        // The release asks the track for message 146 again, so the track must still be readable
        // here for the player to be given back by the same branch that paused it.
        PauseProtagonist(false);
        RtcScriptTools::StopStreams();
        if (BaseInGameDatas_G* hud = RtcScriptTools::Hud()) hud->DialogShown = false;
        if (gData.Cons) gData.Cons->DisableFlag(CONSOLE_HOLD_SCRIPT);
        if (Renderer_Z* r = gData.MainRdr) r->SetDOF_Depth(50.0f);
        if (RtcPlayer_Z* p = Player) p->Deactivate();
        DeactivateAllBehaviors();
        // Pending messages are dropped, timed ones included, so that a leftover skip or
        // next-command message does not act on a later run of this agent.
        FlushAllMessages(false);
        if (ABC_ScriptManager* scripts = gData.ScriptMgr) scripts->FlushTimedMessagesTo(this, 0);
        FlushEveryMessage(MSG_RTC_SKIP, nullptr);
        FlushEveryMessage(MSG_RTC_NEXT_COMMAND, nullptr);
        if (Renderer_Z* r = gData.MainRdr) r->DisableEffectFlag(RtcFxDepthOfField);
    }
    const GameCommandServices_G& services = GameCommandServices();
    RtcForEachPlayerMove(game, [&](CreaturesMove_G* m) {
        // While a chase mission runs, its keep-frozen callback decides, and it is asked once for
        // each movement object. Otherwise the players get their interactive state back, except
        // with kind 2 of the level list, where Start did not take it away.
        if (services.ChaseMissionRunning && services.ChaseMissionRunning()) {
            if (!(services.ConsumeChaseKeepFrozen && services.ConsumeChaseKeepFrozen())) m->StartMissionInteractiveState(true);
        } else if (!(InLevelList && RtcKind == 2)) {
            m->StartMissionInteractiveState(true);
        }
    });
    // The flag is set by DelayedStart for kind 2, which left the camera to the game; resetting the
    // cameras here would disturb it.
    if (!(AgentFlags & AGENT_FLAG_RTC_NO_CAMERA) && game)
        for (s32 i = 0; i < game->CameraAgents.GetSize(); ++i)
            if (CameraAgent_Z* cam = game->CameraAgents[i]) cam->Reset();
    for (s32 i = 0; i < EndNotifyList.GetSize(); ++i)
        if (Agent_Z* a = EndNotifyList[i]) Send(MSG_RTC_END_NOTIFY, a, RTC_NO_PARAM);
    RemoveAllParticles();
    const s32 gameIndex = RtcGameIndex(game);
    if (!GameHadViewport && gData.GameMgr && gameIndex >= 0) gData.GameMgr->DeactivateGame(gameIndex);
    if (ShutAtEnd) {
        s32 slot = -1;
        if (game)
            for (s32 i = 0; i < game->RtcAgents.GetSize(); ++i)
                if (static_cast<RtcAgent_Z*>(game->RtcAgents[i]) == this) slot = i;
        LevelData_G* level = sm ? static_cast<LevelData_G*>(sm->GetCurrentLevelData()) : nullptr;
        if (slot < 0 || !level) {
            Console_Z::PrintErrorString(0, "Cutscene %08x: not in its game's cutscene list; it is not shut",
                                                         GetRtcName().GetID());
        } else if (gData.Cons) {
            // The handle check is pushed before the shut command. ShutRtc counts from 1, so the
            // agent in slot 0 of the game's list is shut as number 1.
            gData.Cons->PushCommand(AsyncCheckHandles ? "AsynchCheckHandles" : "CheckHandles", false);
            char line[80];
            snprintf(line, sizeof line, "ShutRtc %s %d", level->LevelName.Get(), static_cast<int>(slot + 1));
            gData.Cons->PushCommand(line, false);
        }
    }
    if (services.RtcShut) services.RtcShut(GetRtcName());
    if (LevelAgent_G* level = GameCmd::Level()) level->RtcShut(GetRtcName());
}

// Finds a node by name, with scriptFirst choosing whether the script manager is asked before or
// after the cutscene's own nodes. Own nodes match by their name or their object's name. The
// players come last and match by object name only, and an empty handle means nothing was found.
Node_ZHdl RtcScriptAgent_G::RetrieveNodeRtcNode(const Name_Z& name, bool scriptFirst) {
    ScriptManager_G* sm = GameCmd::Scripts();
    if (scriptFirst && sm) {
        Node_ZHdl n = sm->RetrieveNode(name);
        if (n.GetPtr()) return n;
    }
    for (s32 i = 0; i < GetNbNode(); ++i) {
        Node_Z* node = GetNode(i);
        if (!node) continue;
        if (node->GetName() == name) return GetNode(i);
        if (const BaseObject_Z* obj = node->GetObject(); obj && obj->GetName() == name) return GetNode(i);
    }
    if (!scriptFirst && sm) {
        Node_ZHdl n = sm->RetrieveNode(name);
        if (n.GetPtr()) return n;
    }
    if (Game_Z* game = Game)
        for (s32 i = 0; i < game->PlayerAgents.GetSize(); ++i)
            if (LodAgent_Z* a = game->PlayerAgents[i])
                if (Node_Z* node = a->GetNode())
                    if (const BaseObject_Z* obj = node->GetObject(); obj && obj->GetName() == name) return a->GetNode();
    return Node_ZHdl();
}

void RtcScriptAgent_G::UnRegisterFromGame(Game_ZHdl& game) {
    RemoveAllParticles();
    RtcAgent_Z::UnRegisterFromGame(game);
}

// True when a cutscene past its delayed start has no message 146 in its track. The agents are
// asked for by rising number, and the first empty handle ends the search.
bool RtcScriptAgent_G::IsPlayingAMaxRtc() {
    ScriptManager_G* sm = GameCmd::Scripts();
    if (!sm) return false;
    for (s32 n = 0;; ++n) {
        RtcAgent_ZHdl h = sm->GetRtcScriptAgent(n);
        if (!h.GetPtr()) return false;
        RtcScriptAgent_G* a = dynamic_cast<RtcScriptAgent_G*>(static_cast<RtcAgent_Z*>(h));
        if (a && a->ReallyStarted && !a->TrackHas(146)) return true;
    }
}

// NonInteractive is set in Start, so this already answers true during the preload wait, when
// IsPlayingAMaxRtc does not yet count the same cutscene.
bool RtcScriptAgent_G::IsPlayingANonInteractiveRtc() {
    ScriptManager_G* sm = GameCmd::Scripts();
    if (!sm) return false;
    for (s32 n = 0;; ++n) {
        RtcAgent_ZHdl h = sm->GetRtcScriptAgent(n);
        if (!h.GetPtr()) return false;
        RtcScriptAgent_G* a = dynamic_cast<RtcScriptAgent_G*>(static_cast<RtcAgent_Z*>(h));
        if (a && a->NonInteractive) return true;
    }
}
