// RtcScripted_G: the cutscene player of the cutscene script agent (RtcScriptAgent_G makes it by
// class name in its Init and is its Owner). Beside the engine's playing it keeps the creatures that
// walk under a script Goto (message 117 with their index to the owner every frame once their
// current AI command is a WaitFor, until the owner removes them) and offers the skip (message 113,
// once a frame at most, after 1.0 s of the track while a skip point, message 142, lies ahead).
// Main thread only.
#pragma once

#include "Engine/Anim/RtcPlayer_Z.h"
#include "Game/Camera/CameraFog_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

DECLARE_HDL_Z(RtcScripted_G, RtcPlayer_ZHdl);

class RtcScripted_G : public RtcPlayer_Z {
public:
    // One record per animated node: the jaw of a speaking character.
    struct LipSynchData {
        f32 Angle = 0.0f;
        f32 Weight = 1.0f;
        f32 Base = 0.0f;
        f32 Amplitude = 0.2f;
        f32 Time = 0.0f;
        s32 Bone = 27;
    };

    static BaseObject_Z* NewObject() { return new RtcScripted_G; }
    ~RtcScripted_G() override;
    void Init() override;
    bool MarkHandles() override;
    void Reset() override;
    void Update(f32 dt) override;
    void Start(const Game_ZHdl& game) override;
    void UpdateLod(f32) override {}

    void AddGotoPlayer(const CreaturesMove_GHdl& move) { GotoPlayers.Add(move); }
    void RemoveGotoPlayer(const CreaturesMove_GHdl& move);
    // The entry at index; null outside the list.
    CreaturesMove_GHdl GetGotoPlayer(s32 index) const;
    // Sends 117 for the arrived goto players and 113 when the skip is asked (the pressed skip
    // action or the play-through's frame bit).
    void CheckArrivals();
    void CheckSkip(bool skipPressed, bool playThroughBit);

    // Lip sync (RtcScriptedLip_G.cpp). The smoothing share of a frame of dt seconds.
    static f32 SmoothFactor(f32 dt);
    // Moves the record's angle toward the level's opening; answers the wobble angle.
    static f32 LipAngleStep(LipSynchData& rec, f32 level, f32 dt);
    // The jaw's rotation blended by weight: 0 keeps current, 1 takes target.
    static Quat BlendJaw(const Quat& current, const Quat& target, f32 weight);
    void DoLip(PlayAnim_Z* anim, LipSynchData& rec, f32 dt);
    void UpdateLips(f32 dt);
    // The animation manager's id of "JawDown"; -1 without the manager.
    static s32 JawBone();

    // The cutscene camera while it is used: 78 degrees of editor field of view and the fog.
    void UpdateCamera(f32 dt);

    CamFog_C CamFog;
    Agent_ZHdl Owner;
    DynArray_Z<CreaturesMove_GHdl, 4, 1, 1, 4> GotoPlayers;
    bool SkipSent = false;
    DynArray_Z<LipSynchData, 4, 1, 1, 4> LipData;
    s32 ActionContext = -1;
};
