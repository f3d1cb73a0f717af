// The overlay layer's screen transitions: fades to and from black or white with the message owed
// to the agent that asked and the music volume they set, the cinema strips and the sepia tint.
//
// Level curves: a fade to black rises linearly over the first nine tenths of its duration; a fade
// from black holds fully covered for the first tenth, then uncovers over the rest. The quad's
// alpha is 1.2 times the level, so the picture is hidden from a level of 1/1.2 on.
#include <algorithm>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Render/Viewport_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Framework/LogicAgent_G.h"
#include "Game/Framework/RtcScriptAgent_G.h"
#include "Game/Framework/ScriptManager_G.h"
#include "Game/Interface/BaseInGameDatas_G.h"

namespace {
ABC_Agent* FadeAgentOf(const BaseObject_ZHdl& h) { return dynamic_cast<ABC_Agent*>(h.GetPtr()); }
// A message scheduled for a time already passed arrives on the next delivery.
f32 FadeDelayOf(f32 delay) { return delay > 0.0f ? delay : 0.0f; }
}  // namespace

void BaseInGameDatas_G::DeliverTo(BaseObject_Z* from, const BaseObject_ZHdl& agent, s32 msg, f32 value) {
    if (ABC_Agent* to = FadeAgentOf(agent)) from->Send(msg, to, value);
}

void BaseInGameDatas_G::ApplyFadeVolume(f32 factor) {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) scripts->GetHVBGameMgr()->SetFadeVolume(factor);
}

void BaseInGameDatas_G::HideGameInterface() {
    if (ScriptManager_G* scripts = ScriptManager_G::Get()) {
        if (LogicAgent_G* logic = scripts->GetGameLogicAgent()) logic->HideIngameDatas(true);
    }
}

void BaseInGameDatas_G::FadeVolumeFollows() {
    // Small split-screen overlays never touch the music.
    if (VpW > 600 && VpH > 400 && !RtcScriptAgent_G::IsPlayingRtc()) ApplyFadeVolume(1.0f - FadeLevel);
}

void BaseInGameDatas_G::StartFadeToBlack(f32 duration, const BaseObject_ZHdl& agent, s32 msg, f32 value, bool restart,
                                         bool white, bool betweenStrips) {
    if (!FaderBlocked) FadeHoldTime = 0.0f;
    FadeState = white ? FADE_TO_WHITE : FADE_TO_BLACK;
    FadeBetweenStrips = betweenStrips ? 1 : 0;
    FadeDuration = duration;
    if (FadeLevel == 0.0f || restart) {
        FadeElapsed = 0.0f;
        FadeLevel = duration <= 0.0f ? 1.0f : 0.0f;
        FadeVolumeFollows();
        FadeSkipNext = 1;
    } else {
        // Continues from the present darkness.
        FadeElapsed = FadeLevel == 1.0f ? duration : FadeLevel * duration;
        FadeSkipNext = 0;
    }
    FadeAgent = agent;
    FadeMsg = msg;
    FadeMsgValue = value;
    // The message arrives when the screen is expected covered, whatever later happens to the fade.
    if (ABC_Agent* to = FadeAgentOf(agent)) {
        SendTimed(msg, to, FadeDelayOf(duration - FadeElapsed), value);
        FadeAgent = BaseObject_ZHdl();
    }
}

void BaseInGameDatas_G::StartFadeFromBlack(f32 duration, const BaseObject_ZHdl& agent, s32 msg, f32 value,
                                           bool restart, bool white, bool betweenStrips) {
    if (!FaderBlocked) FadeHoldTime = 0.0f;
    FadeState = white ? FADE_FROM_WHITE : FADE_FROM_BLACK;
    FadeBetweenStrips = betweenStrips ? 1 : 0;
    FadeDuration = duration;
    if (FadeLevel == 1.0f || restart) {
        FadeElapsed = 0.0f;
        FadeLevel = 1.0f;
        FadeVolumeFollows();
        FadeSkipNext = 1;
    } else {
        FadeElapsed = FadeLevel == 0.0f ? duration : (1.0f - FadeLevel) * duration;
        FadeSkipNext = 0;
    }
    // A notification still owed to another asker goes out now, so that no agent waits forever.
    if (ABC_Agent* pending = FadeAgentOf(FadeAgent)) {
        if (FadeAgent != agent || FadeMsg != msg || FadeMsgValue != value)
            SendTimed(FadeMsg, pending, FadeDelayOf(duration - FadeElapsed), FadeMsgValue);
    }
    FadeAgent = agent;
    FadeMsg = msg;
    FadeMsgValue = value;
}

// A screen covered at once: a fade toward it still owing its message delivers it, then no fade is left.
void BaseInGameDatas_G::SettleCoveredScreen(u32 fadingTo, u32 covered) {
    if (FadeState == fadingTo && FadeMsg != 0) DeliverTo(this, FadeAgent, FadeMsg, FadeMsgValue);
    FadeState = covered;
    FadeElapsed = FadeHoldTime = FadeDuration = 0.0f;
    FadeLevel = 1.0f;
    FadeSkipNext = 0;
    FadeAgent = BaseObject_ZHdl();
    FadeMsg = 0;
    FadeMsgValue = 0.0f;
}

void BaseInGameDatas_G::SetBlackScreen() {
    SettleCoveredScreen(FADE_TO_BLACK, FADE_BLACK);
    ApplyFadeVolume(0.0f);
}

void BaseInGameDatas_G::SetWhiteScreen() { SettleCoveredScreen(FADE_TO_WHITE, FADE_WHITE); }

void BaseInGameDatas_G::DisableFade(bool sendPending) {
    if (sendPending && FadeMsg != 0) DeliverTo(this, FadeAgent, FadeMsg, FadeMsgValue);
    FadeState = FADE_NONE;
    FadeElapsed = FadeHoldTime = FadeDuration = FadeLevel = 0.0f;
    FadeSkipNext = 0;
    FadeAgent = BaseObject_ZHdl();
    FadeMsg = 0;
    FadeMsgValue = 0.0f;
    ApplyFadeVolume(1.0f);
}

void BaseInGameDatas_G::SetBlockFader(bool block) {
    FaderBlocked = block;
    FadeHoldTime = block ? FADE_BLOCKED_DELAY : 0.0f;
}

void BaseInGameDatas_G::FadeStep(f32 dt) {
    if (FadeState == FADE_NONE || FaderBlocked) return;
    if (FadeSkipNext) {
        FadeSkipNext = 0;
    } else {
        if (FadeHoldTime > 0.0f) FadeHoldTime -= dt;
        else FadeElapsed += dt;
        // A duration of 0 or less completes at once (never 0 / 0 into the level).
        if (FadeElapsed > FadeDuration || FadeDuration <= 0.0f) {
            FadeElapsed = FadeDuration;
            if (FadeState != FADE_BLACK && FadeState != FADE_WHITE && FadeAgentOf(FadeAgent)) {
                DeliverTo(this, FadeAgent, FadeMsg, FadeMsgValue);
                FadeAgent = BaseObject_ZHdl();
            }
            switch (FadeState) {
            case FADE_FROM_BLACK:
            case FADE_FROM_WHITE: FadeState = FADE_NONE, FadeLevel = 0.0f; break;
            case FADE_TO_WHITE: FadeState = FADE_WHITE, FadeLevel = 1.0f; break;
            case FADE_TO_BLACK: FadeState = FADE_BLACK, FadeLevel = 1.0f; break;
            default: break;
            }
        } else if (FadeState == FADE_FROM_BLACK || FadeState == FADE_FROM_WHITE) {
            const f32 hold = 0.1f * FadeDuration;
            FadeLevel = FadeElapsed <= hold ? 1.0f : 1.0f - (FadeElapsed - hold) / (0.9f * FadeDuration);
        } else if (FadeState == FADE_TO_BLACK || FadeState == FADE_TO_WHITE) {
            FadeLevel = std::min(1.0f, FadeElapsed / (0.9f * FadeDuration));
        }
        FadeVolumeFollows();
    }
    // A fade from black does not start revealing while a streamed part of the level loads.
    if (HoldFadeWhileStreaming && FadeState != FADE_TO_BLACK && IsStreaming()) {
        FadeLevel = 1.0f;
        FadeElapsed = 0.0f;
    }
}

void BaseInGameDatas_G::StartStripOn(f32 duration, f32 size, const BaseObject_ZHdl& agent, s32 msg, u32 value) {
    if (StripState == STRIP_OPENING || StripState == STRIP_OPEN) return;
    HideGameInterface();
    StripState = STRIP_OPENING;
    StripTimer = 0.0f;
    StripTarget = size;
    StripDuration = duration;
    StripAgent = agent;
    StripMsg = msg;
    StripMsgValue = value;
    StripSkipNext = 1;
    if (duration <= 0.0f) {
        StripState = STRIP_OPEN;
        StripSize = size;
    }
}

void BaseInGameDatas_G::StartStripOff(f32 duration, f32 size, const BaseObject_ZHdl& agent, s32 msg, u32 value) {
    StripState = STRIP_CLOSING;
    StripTimer = 0.0f;
    StripTarget = size;
    StripDuration = duration;
    StripAgent = agent;
    StripMsg = msg;
    StripMsgValue = value;
    StripSkipNext = 1;
    if (duration == 0.0f) {
        StripState = STRIP_CLOSED;
        StripSize = 0.0f;
    }
}

void BaseInGameDatas_G::StartStripOff(s32 mode, f32 time, const BaseObject_ZHdl& agent, s32 msg, f32 size) {
    (void)mode;
    StartStripOff(time, size > 0.0f ? size : StripSize, agent, msg, 0u);
}

void BaseInGameDatas_G::StripStep(f32 dt) {
    if (StripState != STRIP_OPENING && StripState != STRIP_CLOSING) return;
    if (StripSkipNext) {
        StripSkipNext = 0;
        return;
    }
    StripTimer += dt;
    const f32 share = StripDuration != 0.0f ? StripTimer / StripDuration : 1.0f;
    StripSize = StripState == STRIP_OPENING ? StripTarget * share : StripTarget - StripTarget * share;
    if (StripTimer > StripDuration) {
        if (StripState == STRIP_OPENING) StripState = STRIP_OPEN, StripSize = StripTarget;
        else StripState = STRIP_CLOSED, StripSize = 0.0f;
        // Sent also for message 0; an agent gone meanwhile is skipped. The agent stays stored.
        DeliverTo(this, StripAgent, StripMsg, static_cast<f32>(StripMsgValue));
    }
}

void BaseInGameDatas_G::StartSepiaFilter(f32 amount, f32 target) {
    SepiaAmount = amount;
    SepiaTarget = target;
}

void BaseInGameDatas_G::StopSepiaFilter(f32 amount, f32 target) {
    SepiaAmount = amount;
    SepiaTarget = target;
}

void BaseInGameDatas_G::SepiaStep(f32 dt) {
    if (SepiaAmount < SepiaTarget) SepiaAmount = std::min(SepiaTarget, SepiaAmount + dt);
    else if (SepiaAmount > SepiaTarget) SepiaAmount = std::max(SepiaTarget, SepiaAmount - dt);
}

Renderer_Z* BaseInGameDatas_G::RendererOf(const Viewport_Z* vp) {
    Renderer_Z* rdr = vp ? vp->GetRenderer() : nullptr;
    return rdr ? rdr : gData.MainRdr;
}

void BaseInGameDatas_G::DrawFadeQuad(const Viewport_Z* vp) {
    if (FadeState == FADE_NONE || b_NoFadeAndStrip) return;
    Renderer_Z* rdr = RendererOf(vp);
    if (!rdr) return;
    const f32 x = f32(VpX), y = f32(VpY), w = f32(VpW), h = f32(VpH);
    Vec2f p0(x, y), p1(x + w, y + h);
    if (FadeBetweenStrips) p0.y = y + h * StripSize, p1.y = y + h - h * StripSize;
    const f32 alpha = std::min(1.0f, FadeLevel * 1.2f);
    const bool white = FadeState == FADE_FROM_WHITE || FadeState == FADE_TO_WHITE || FadeState == FADE_WHITE ||
                       (GLB_DebugWhiteFade && !RtcScriptAgent_G::IsPlayingRtc());
    const f32 c = white ? 1.0f : 0.0f;
    rdr->SetBlankMaterial();
    rdr->DrawQuad(p0, p1, Color(c, c, c, alpha), OVERLAY_DEPTH);
}

void BaseInGameDatas_G::DrawStrip(const Viewport_Z* vp) {
    if (StripSize <= 0.0f) return;
    Renderer_Z* rdr = RendererOf(vp);
    if (!rdr) return;
    const f32 x = f32(VpX), y = f32(VpY), w = f32(VpW), h = f32(VpH), s = StripSize;
    rdr->SetBlankMaterial();
    rdr->DrawQuad(Vec2f(x, y), Vec2f(x + w, y + h * s), Color(0.0f, 0.0f, 0.0f, 1.0f), STRIP_DEPTH);
    rdr->DrawQuad(Vec2f(x, y + h - h * s), Vec2f(x + w, y + h), Color(0.0f, 0.0f, 0.0f, 1.0f), STRIP_DEPTH);
}

void BaseInGameDatas_G::DrawSepiaFilter(const Viewport_Z* vp) {
    if (SepiaAmount <= 0.0f) return;
    Renderer_Z* rdr = RendererOf(vp);
    if (!rdr) return;
    const f32 x = f32(VpX), y = f32(VpY), w = f32(VpW), h = f32(VpH), s = StripSize;
    rdr->SetBlankMaterial();
    rdr->DrawQuad(Vec2f(x, y + h * s), Vec2f(x + w, y + h - h * s), Color(0.245f, 0.242f, 0.007f, SepiaAmount),
                  OVERLAY_DEPTH);
}
