// Agent_Z and the engine agents the games drive: player agents (LodAgent_Z), camera agents
// (CameraAgent_Z) and cutscene agents (RtcAgent_Z). (Least form: the agents subsystem completes
// their behaviour.) Main thread only.
#pragma once

#include "Engine/Agents/ABC_Agent.h"
#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Scene/Node_Z.h"

#include "Engine/Runtime/GameHdl_Z.h"
DECLARE_HDL_Z(LodAgent_Z, Agent_ZHdl);
DECLARE_HDL_Z(CameraAgent_Z, Agent_ZHdl);
DECLARE_HDL_Z(RtcAgent_Z, Agent_ZHdl);
DECLARE_HDL_Z(ObjectMove_Z, Manipulator_ZHdl);
DECLARE_HDL_Z(LodMove_Z, ObjectMove_ZHdl);

// Agent flags the games touch.
constexpr u32 AGENT_FLAG_08 = 0x08;
constexpr u32 AGENT_FLAG_80 = 0x80;

class Agent_Z : public ABC_Agent {
public:
    void Suspend() override { Suspended = true; }
    void Restore() override { Suspended = false; }
    virtual void Reset() {}
    virtual void UseNode(Node_ZHdl& node) {
        Node = node;
        if (Node_Z* n = node) n->SetAgent(Agent_ZHdl(GetHandle()));
    }
    // Declares the agent's manipulators to the game.
    virtual void RegisterWithGame(Game_ZHdl&) {}
    virtual void UnRegisterFromGame(Game_ZHdl&) {}
    // The animation player of an animated agent (agent flag 0x80); none here.
    virtual PlayAnim_Z* GetAnimPlayer() { return nullptr; }
    // The value a HUD page or a menu shows for one parameter of an item (the item's keyword and
    // the parameter's name); 65535 when the agent has none.
    virtual s32 GetDisplayValue(const Name_Z& keyword, const Name_Z& param) {
        (void)keyword, (void)param;
        return 65535;
    }

    Node_ZHdl Node;
    bool Suspended = false;
};

class LodAgent_Z : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new LodAgent_Z; }
    void SetPlayerId(s32 v) { PlayerId = v; }
    void SetTeamId(s32 v) { TeamId = v; }
    void SetViewportId(s32 v) { ViewportId = v; }
    s32 GetViewportId() const { return ViewportId; }
    void SetInputId(s32 v) { InputId = v; }

    s32 PlayerId = -1, TeamId = -1, ViewportId = -1, InputId = -1;
    PlayAnim_ZHdl Anim;
    LodMove_ZHdl Move;
};

class CameraAgent_Z : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new CameraAgent_Z; }
    void SetViewport(s32 v) { Viewport = v; }
    void SetLodMove(LodMove_ZHdl& move) { Move = move; }

    s32 Viewport = -1;
    LodMove_ZHdl Move;
    // The camera's particle effects (ParticlesAgent_Z handles), placed each frame by the camera
    // engine.
    DynArray_Z<Agent_ZHdl, 4, 0, 0, 4> Particles;
};

class RtcAgent_Z : public Agent_Z {
public:
    static BaseObject_Z* NewObject() { return new RtcAgent_Z; }
    void SetRtc(const Rtc_ZHdl& rtc) { Rtc = rtc; }
    // Starts the cutscene on the viewport.
    virtual void Start(s32 viewport) {
        StartedVp = viewport;
        if (RtcPlayer_Z* p = Player) p->Activate();
    }
    virtual void Shut() {
        if (RtcPlayer_Z* p = Player) p->Deactivate();
    }
    virtual void End() { Shut(); }

    Rtc_ZHdl Rtc;
    RtcPlayer_ZHdl Player;
    s32 StartedVp = -1;
};
