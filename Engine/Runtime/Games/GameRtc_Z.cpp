// Game_Z: the cutscene slots: an agent per slot bound to a cutscene, started on a viewport.
#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Core/Globals_Z.h"

// Runs a game's cutscenes by slot: SetRtc puts a new agent in a slot, StartRtc plays it on a
// viewport and tells the other agents, and ShutRtc ends it. SetRtcCount has to come first, because
// slots outside the array are ignored.
void Game_Z::SetRtcCount(s32 count) {
    if (count < 0) return;
    RtcAgents.SetSize(count, true);
}

void Game_Z::SetRtc(s32 slot, const Rtc_ZHdl& rtc, const Name_Z& className) {
    if (slot < 0 || slot >= RtcAgents.GetSize() || !gGlobals.ScriptMgr) return;
    ABC_AgentHdl h = gGlobals.ScriptMgr->NewAgent(className, nullptr);
    RtcAgent_Z* a = dynamic_cast<RtcAgent_Z*>(h.GetPtr());
    if (!a) return;
    RtcAgents[slot] = RtcAgent_ZHdl(h);
    a->SetRtc(rtc);
    Game_ZHdl self(GetHandle());
    a->RegisterWithGame(self);
}

void Game_Z::StartRtc(s32 slot, s32 vp) {
    const s32 first = GetFirstVp();
    // vp counts from the game's first viewport: with first 2, vp 1 gives 3 and a negative vp gives
    // 2. Off screen, first is -1, and a negative result becomes 0.
    s32 viewport = vp >= 0 ? first + vp : first;
    if (viewport < 0) viewport = 0;
    if (slot < 0 || slot >= RtcAgents.GetSize()) return;
    RtcAgent_Z* a = RtcAgents[slot];
    if (!a) return;
    a->Start(viewport);
    SendMessage(GAME_MSG_PLAYERS | GAME_MSG_CAMERAS | GAME_MSG_AGENTS, a->GetHandle(), MSG_RTC_STARTED, static_cast<f32>(viewport));
}

void Game_Z::ShutRtc(s32 slot) {
    // A negative slot means all slots, handled by one call for each.
    if (slot < 0) {
        for (int i = 0; i < RtcAgents.GetSize(); ++i) ShutRtc(i);
        return;
    }
    if (slot >= RtcAgents.GetSize()) return;
    RtcAgent_Z* a = RtcAgents[slot];
    if (!a) return;
    a->Shut();
    UnRegisterFromGame(Agent_ZHdl(RtcAgents[slot]));
}

bool Game_Z::IsRtcActive(s32 slot) {
    if (slot < 0) {
        for (int i = 0; i < RtcAgents.GetSize(); ++i)
            if (IsRtcActive(i)) return true;
        return false;
    }
    if (slot >= RtcAgents.GetSize()) return false;
    const RtcAgent_Z* a = RtcAgents[slot];
    return a && a->IsPlayerActive();
}
