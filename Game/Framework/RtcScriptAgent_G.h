// RtcScriptAgent_G: the game's cutscene agent, one per loaded cutscene of a game. The messages keyed
// on the cutscene's tracks become a queue of script commands (RtcScriptCmd_Z, run by the functions
// of STC_CommandFunction, Game/Framework/RtcScriptCommands_G.cpp) that the agent runs in order: the
// immediate ones (ids 0 to 25) at once, the blocking ones (26 to 36) one at a time, each released by
// message 112; id 37 ends the script. Around the cutscene it freezes and releases the players and
// the level's creatures, switches the depth of field, holds the console (flag 0x20), tells the
// missions and the level agent, and implements skipping (message 113).
//
// Node slots are 0 to 31: a track message naming a slot of 32 or more is ignored (one report per
// cutscene) and a read of such a slot gives a null node. Main thread only.
#pragma once

#include "Engine/Agents/RtcAgent_Z.h"
#include "Engine/Includes/DynArray_Z.h"

DECLARE_HDL_Z(RtcScriptAgent_G, RtcAgent_ZHdl);

class RtcScriptAgent_G;
class RtcScripted_G;
class ParticlesAgent_Z;
class Skel_Z;
class BoneNode_Z;

// The script command ids, in the order of the command table.
enum CMD_RTC_SCRIPT : s32 {
    RTC_CMD_OrientNodes = 0,
    RTC_CMD_HideNode,
    RTC_CMD_UnHideNode,
    RTC_CMD_SetCameraDialog,
    RTC_CMD_SetCameraGame,
    RTC_CMD_SetCameraChase,
    RTC_CMD_SetCameraFocus,
    RTC_CMD_SetCameraTravelling,
    RTC_CMD_SetCameraForced,
    RTC_CMD_SetCameraForceTrav,
    RTC_CMD_CameraCut,
    RTC_CMD_CameraSmooth,
    RTC_CMD_PlayAnim,
    RTC_CMD_AddStrip,
    RTC_CMD_RemoveStrip,
    RTC_CMD_Goto,
    RTC_CMD_Skip,
    RTC_CMD_SetDof,
    RTC_CMD_ClearText,
    RTC_CMD_StartCountDown,
    RTC_CMD_StartKeyFrame,
    RTC_CMD_StartRtcFX,
    RTC_CMD_ChangeSmoothAnim,
    RTC_CMD_PlaySound,
    RTC_CMD_UnHideAllCreatures,
    RTC_CMD_Void,
    RTC_CMD_FadeToBlack_B,
    RTC_CMD_FadeFromBlack_B,
    RTC_CMD_FadeToWhite_B,
    RTC_CMD_FadeFromWhite_B,
    RTC_CMD_Wait_B,
    RTC_CMD_SetText_B,
    RTC_CMD_WaitAnim_B,
    RTC_CMD_PlayDialog_B,
    RTC_CMD_PosPerso_B,
    RTC_CMD_PosVehicule_B,
    RTC_CMD_WaitGoto_B,
    RTC_CMD_End,
    RTC_CMD_Count
};

// One queued script command. Id -1: run at once from a message keyed after the track's start (the
// interpreter does not wait for it, so it arranges no message 112).
struct RtcScriptCmd_Z {
    s32 Id = -1;
    Node_ZHdl NodeA;
    Node_ZHdl NodeB;
    const char* Text = nullptr;
    f32 Value = 0.0f;
    s32 Param = -1;
};

// A command function: the record, the agent, whether the cutscene is being skipped. While skipping a
// false answer stops the interpreter.
using RtcScriptCommandFn = bool (*)(RtcScriptCmd_Z* cmd, RtcScriptAgent_G* agent, bool skipping);
extern RtcScriptCommandFn const STC_CommandFunction[RTC_CMD_Count];

// The messages of the cutscene scripts.
constexpr int MSG_RTC_NEXT_COMMAND = 112;
constexpr int MSG_RTC_SKIP = 113;
constexpr int MSG_RTC_SKIP_TEXT = 114;
constexpr int MSG_RTC_GOTO_ARRIVED = 117;
constexpr int MSG_RTC_END_NOTIFY = 194;
constexpr int MSG_RTC_PRELOAD_OVER = 205;
constexpr int MSG_RTC_PARTICLES = 30;
// The engine's "no parameter".
constexpr f32 RTC_NO_PARAM = -1612.0f;

class RtcScriptAgent_G : public RtcAgent_Z {
public:
    static constexpr s32 NbNodeSlots = 32;

    ABC_AGENT_CATEGORIES(RtcScriptAgent_G, RtcAgent_Z)
    static BaseObject_Z* NewObject() { return new RtcScriptAgent_G; }
    static void InitClass();

    // RtcAgent_Z's agent set-up; the player is an "RtcScripted_G" owned by this agent.
    void Init() override;
    bool MarkHandles() override;
    void Start(s32 viewport) override;
    void End() override;
    void GlobalTrackMessage(RegMessage_Z& msg, bool skipping) override;
    void NodeMessage(RegMessage_Z& msg, bool skipping) override;
    void UnRegisterFromGame(Game_ZHdl& game) override;

    ABC_BEHAVIOR_DECL(CheckNextCommand);
    ABC_BEHAVIOR_DECL(CheckSkipRtc);
    ABC_BEHAVIOR_DECL(CheckSkipText);
    ABC_BEHAVIOR_DECL(CheckEndOfGoto);
    ABC_BEHAVIOR_DECL(RtcParticlesEfx);
    ABC_BEHAVIOR_DECL(RtcWaitPreLoad);

    // Appends a command to the queue (false when the heap refuses it).
    bool PushCommand(CMD_RTC_SCRIPT id, const Node_ZHdl& a, const Node_ZHdl& b, const char* text, f32 value, s32 param);
    // Runs the commands from the next one: immediate ones run on, a blocking one stops unless
    // skipping; with all, every remaining command runs.
    void InterpNextCommand(bool all = false);
    // The delayed start (after the dialogue preload, or at once from Start).
    void DelayedStart();
    void SkipRtc();
    // Freezes (pause) or releases the creatures of node slots 1 to 31 and the game's first player.
    void PauseProtagonist(bool pause);
    Node_ZHdl RetrieveNodeRtcNode(const Name_Z& name, bool scriptFirst);
    // True when the track holds a message 142 from the current time to its end.
    bool HasSkipMessageFromNow();
    // True when the track holds message id anywhere.
    bool TrackHas(s32 id);
    // The node of slot i; null outside 0 to 31.
    Node_ZHdl GetSlot(s32 i) const { return i >= 0 && i < NbNodeSlots ? NodeSlots[i] : Node_ZHdl(); }
    // Runs a command function; an id outside the table does nothing and answers true.
    static bool RunCommand(RtcScriptCmd_Z& cmd, RtcScriptAgent_G* agent, bool skipping);

    // The particle agent of a node-track message (found or made); null when it cannot be made.
    ParticlesAgent_Z* GetParticles(const RegMessage_Z& msg);
    void RemoveAllParticles();
    // The messages 30 of the current list (each the index of a registered track message): the
    // particles of each start as node message 30 starts them.
    void ParticleMessages();
    // The scripted player; null when the player is another class.
    RtcScripted_G* GetScripted() const;

    static bool IsPlayingAMaxRtc();
    static bool IsPlayingANonInteractiveRtc();

    // True while a cutscene agent plays its cutscene (between Start and End).
    static bool IsPlayingRtc() { return PlayingRtc > 0; }
    // The dummy node the next cutscene to start is placed under; empty for none.
    static inline char dummyRtcStart[32] = {};
    // Whether a cutscene script plays (1) or not (0).
    static inline s32 PlayingRtc = 0;
    // The colour and strength of the screen effect (renderer effect bit 0x4) a script asked for.
    static inline Vec3f ScreenFxColor{0.0f, 0.0f, 0.0f};
    static inline f32 ScreenFxStrength = 0.0f;
    // Between the delayed start and End.
    static inline bool IsRtcReallyStarted = false;

    DynArray_Z<RtcScriptCmd_Z, 16, 1, 1, 4> Commands;
    Node_ZHdl NodeSlots[NbNodeSlots];
    s32 CurrentCommand = -1;
    bool Skipping = false;
    bool Ended = false;
    bool CanSkip = true;
    bool GameHadViewport = false;
    DynArray_Z<Agent_ZHdl, 4, 1, 1, 4> EndNotifyList;
    f32 AnimBlendTime = 0.75f;
    bool ReallyStarted = false;
    bool NonInteractive = false;
    s32 RtcKind = 1;
    // Shut when the cutscene ends; cleared by "KeepPreLoadedRunningRTC".
    u8 ShutAtEnd = 1;
    // Whether the level's cutscene list holds this cutscene (kind and asynchronous check from it).
    bool InLevelList = false;
    bool AsyncCheckHandles = false;
    // A slot of 32 or more was named (reported once).
    bool BadSlotReported = false;
    struct ParticleRecord {
        Node_ZHdl Node;
        Skel_Z* Skel = nullptr;
        BoneNode_Z* Bone = nullptr;
        Agent_ZHdl Agent;
    };
    DynArray_Z<ParticleRecord, 8, 1, 1, 4> ParticleAgents;

    // Message 114: releases a SetText_B early (its timed 112 cancelled).
    void SkipText();
    // Message 117 with the goto player's index; an index outside the list is ignored.
    void GotoArrived(s32 index);

private:
    void SkipGotoPlayers();
    // Messages 201 (on) and 202 (off) on the world's scripted omni lights.
    void SwitchOmnis(bool off);
    // Node messages 218, 219, 222 and 223: while a semaphore mission runs, its ring, its dummy
    // enemy, its placed nodes and values (RtcScriptSemaphore_G.cpp).
    void SemaphoreMessage(const RegMessage_Z& msg);
    // Node message 30 (replay) and 32 (reset) on the message's particle agent.
    void StartParticles(const RegMessage_Z& msg, bool replay);
    // Fills the slot from message 126.
    void SetSlot(u32 index, const Name_Z& name);
    // Runs a command at once (key after 0.001 s) or queues it.
    void AtOnceOrQueued(const RegMessage_Z& msg, bool skipping, CMD_RTC_SCRIPT id, s32 tempId, const Node_ZHdl& a,
                        const Node_ZHdl& b, const char* text, f32 value, s32 param);
    Node_ZHdl SlotLo(const RegMessage_Z& msg) const;
    Node_ZHdl SlotHi(const RegMessage_Z& msg) const;
};
