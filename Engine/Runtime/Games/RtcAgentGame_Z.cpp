// RtcAgent_Z: starting and ending a cutscene in its game (the viewport's camera or the whole game
// held, the players' nodes marked, message 44), and joining and leaving the game.
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"

namespace {
// The object data bit of the players' nodes while a cutscene plays.
constexpr u32 ODATA_IN_RTC = 0x10000;

void MarkPlayers(Game_Z* g, bool on) {
    for (s32 i = 0; i < g->PlayerMoves.GetSize(); ++i) {
        LodMove_Z* move = g->PlayerMoves[i];
        Node_Z* n = move ? static_cast<Node_Z*>(move->GetNode(0)) : nullptr;
        ObjectDatas_Z* data = n ? n->GetObjectDatas() : nullptr;
        if (!data) continue;
        if (on) data->EnableFlag(ODATA_IN_RTC);
        else data->DisableFlag(ODATA_IN_RTC);
    }
}
}  // namespace

void RtcAgent_Z::Start(s32 viewport) {
    Viewport = viewport;
    Game_Z* g = Game;
    RtcPlayer_Z* p = Player;
    if (p && g && !(AgentFlags & AGENT_FLAG_RTC_STARTED))
        p->InitRtc(g->World, Rtc, RtcAgent_ZHdl(GetHandle()), Node_ZHdl(), viewport);
    if (g) {
        if (AgentFlags & AGENT_FLAG_RTC_SUSPENDS_GAME) g->Suspend();
        else if (!(AgentFlags & AGENT_FLAG_RTC_NO_CAMERA)) g->SuspendVpCamera(viewport);
    }
    if (p) p->Start(Game);
    AgentFlags |= AGENT_FLAG_RTC_STARTED;
    if (g) MarkPlayers(g, true);
    ActivateCategory(CAT_RUNNING_RTC);
}

void RtcAgent_Z::End() {
    if (RtcPlayer_Z* p = Player) {
        p->EndPlayRtc();
        p->AfterInit();
        p->DeactivateRtc();
    }
    Game_Z* g = Game;
    if (g) {
        if (AgentFlags & AGENT_FLAG_RTC_SUSPENDS_GAME) g->Restore();
        else if (!(AgentFlags & AGENT_FLAG_RTC_NO_CAMERA)) g->RestoreVpCamera(Viewport);
        MarkPlayers(g, false);
    }
    // Off before 44 goes out: the agent never answers its own end.
    DeactivateCategory(CAT_RUNNING_RTC);
    if (g) g->SendMessage(GAME_MSG_PLAYERS | GAME_MSG_CAMERAS | GAME_MSG_AGENTS, GetHandle(), MSG_RTC_END, static_cast<f32>(Viewport));
}

void RtcAgent_Z::RegisterWithGame(Game_ZHdl& game) { Game = game; }

void RtcAgent_Z::UnRegisterFromGame(Game_ZHdl&) {
    Game = Game_ZHdl();
    FlushAllMessages(true);
}
