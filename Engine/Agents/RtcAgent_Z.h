// RtcAgent_Z: the script agent of a real-time cutscene. It owns the cutscene player ("RtcPlayer_Z"
// named "RtcPlayer", made by Init with agent flag 0x2000) for one cutscene resource, starts it in a
// viewport, holds the viewport's camera (or, with flag 0x800000, the whole game) while it plays and
// ends it, telling the game's agents with message 44 (value: the viewport, -1 before any Start;
// sender: this agent). The player calls End when the cutscene's end is reached, and hands the agent
// the track messages it does not handle itself (NodeMessage, GlobalTrackMessage: nothing here).
//
// Flags: 0x400000 the player was initialised (a second Start does not build the scene again; Shut
// clears it); 0x1000000 (set by the player for a cutscene without a camera) leaves the game's
// camera alone. The game creates it through Game_Z::SetRtc; the calls that need the game or the
// player are skipped when they do not resolve (category 3 is still switched). Start, End and the
// game's registration are with the games (Engine/Runtime/Games/RtcAgentGame_Z.cpp). Main thread
// only.
#pragma once

#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"

// The message that announces the end of a cutscene (and ends one that plays).
constexpr int MSG_RTC_END = 44;

class RtcAgent_Z : public AnimatedMsgAgent_Z {
public:
    ABC_AGENT_CATEGORIES(RtcAgent_Z, AnimatedMsgAgent_Z)

    RtcAgent_Z() { AgentFlags |= AGENT_FLAG_RTC; }
    ~RtcAgent_Z() override = default;
    static BaseObject_Z* NewObject() { return new RtcAgent_Z; }
    // Declares RtcEnd.
    static void InitClass();

    // Agent_Z's Init; with flag 0x2000 the player.
    void Init() override;
    bool MarkHandles() override;
    // The player stops / runs.
    void Suspend() override;
    void Restore() override;
    // Agent_Z's reset; then a playing cutscene is ended, else the player is reset.
    void Reset() override;
    // Stores the game.
    void RegisterWithGame(Game_ZHdl& game) override;
    // Forgets the game and drops every message (the node link and the sounds stay).
    void UnRegisterFromGame(Game_ZHdl& game) override;

    // Public in category 3: on message 44, End.
    ABC_BEHAVIOR_DECL(RtcEnd);
    virtual void Start(s32 viewport);
    virtual void End();
    // The player's scene released (flag 0x400000 cleared), category 3 off.
    virtual void Shut();
    virtual void GlobalTrackMessage(RegMessage_Z& message, bool atEnd);
    virtual void NodeMessage(RegMessage_Z& message, bool atEnd);

    void SetRtc(const Rtc_ZHdl& rtc) { Rtc = rtc; }
    // The cutscene resource's name; a shared null name without one.
    const Name_Z& GetRtcName() const;
    // The player's time (0.0 without a player).
    f32 GetCurTime() const;
    void SetSpeed(f32 speed);
    // The player's node records; outside them (or without a player) a shared null handle.
    s32 GetNbNode() const;
    const Node_ZHdl& GetNode(s32 i) const;
    using Agent_Z::GetNode;
    // The cutscene's animations and sounds; outside its lists a shared null handle.
    const Animation_ZHdl& GetAnimation(s32 i) const;
    const Sound_ZHdl& GetSound(s32 i) const;

    const Rtc_ZHdl& GetRtc() const { return Rtc; }
    const RtcPlayer_ZHdl& GetPlayer() const { return Player; }
    // True while the player runs.
    bool IsPlayerActive() const;
    s32 GetViewport() const { return Viewport; }

protected:
    s32 Viewport = -1;
    Rtc_ZHdl Rtc;
    RtcPlayer_ZHdl Player;
};
