// VolumeDelayedStart_G: the base of the trigger volumes that start or end missions, save the game,
// play events or take checkpoints. It turns the movers' contact notification into DelayedEntering,
// the volume's real reaction: at once, or, when the volume's node has the line
// "INACTIVEWHILEJUMPING", only once the player who came in is in an allowed state (not hurt, not
// dead, not in a checkpoint return, not high in a jump). Its own VolumeDelayedStartMove_G does the
// waiting: active only while some player waits.
//
// The waiting manipulator is made in Init and held by handle; the volume's destructor stops it, so a
// manipulator never outlives its volume's service (it resolves its owner at each update). Player
// ids are 0 to 3; another id is ignored, reported once per volume. Main thread only.
#pragma once

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Engine/Runtime/Manipulator_Z.h"

class Player_G;
class VolumeDelayedStart_G;
DECLARE_HDL_Z(VolumeDelayedStart_G, VolumeAgent_ZHdl);

// The line of a volume's node that makes a player's entry wait for an allowed state.
constexpr const char* VOLUME_INACTIVE_WHILE_JUMPING = "INACTIVEWHILEJUMPING";
constexpr s32 VOLUME_MAX_PLAYERS = 4;

class VolumeDelayedStart_G : public VolumeAgent_Z {
public:
    ABC_AGENT_CATEGORIES(VolumeDelayedStart_G, VolumeAgent_Z)

    static BaseObject_Z* NewObject() { return new VolumeDelayedStart_G; }
    static void InitClass() { VolumeAgent_Z::InitClass(); }
    VolumeDelayedStart_G() = default;
    // Stops the waiting manipulator (collection deletes it once nothing marks it).
    ~VolumeDelayedStart_G() override;

    // The agent's own, the flags cleared, the waiting manipulator made (inactive, no group).
    void Init() override;
    // The agent's own, then the inside flags cleared (the manipulator stops at its next update).
    void Reset() override;
    // The agent's own, then the INACTIVEWHILEJUMPING line read from the node.
    void RegisterWithGame(Game_ZHdl& game) override;
    // The first visit also marks the waiting manipulator.
    bool MarkHandles() override;

    // A non-player is served at once; a player with a mover is flagged and served at once, or, with
    // INACTIVEWHILEJUMPING, by the waiting manipulator.
    void Entering(const Agent_ZHdl& agent) override;
    // A first contact reported as inside is an entry (the virtual Entering).
    void Inside(const Agent_ZHdl& agent) override;
    // A player's flag cleared; a reaction already served is not undone.
    void Exiting(const Agent_ZHdl& agent) override;
    // The real entry reaction: nothing here.
    virtual void DelayedEntering(const Agent_ZHdl& agent) { (void)agent; }

    bool IsInside(s32 playerId) const { return playerId >= 0 && playerId < VOLUME_MAX_PLAYERS && InsideFlags[playerId]; }
    bool AnyInside() const;
    void ClearInside(s32 playerId) {
        if (playerId >= 0 && playerId < VOLUME_MAX_PLAYERS) InsideFlags[playerId] = false;
    }
    bool IsInactiveWhileJumping() const { return InactiveWhileJumping; }
    void SetInactiveWhileJumping(bool on) { InactiveWhileJumping = on; }
    Manipulator_Z* GetWaitingManipulator() const { return static_cast<Manipulator_Z*>(WaitingMove.GetPtr()); }

    // The player id of a player agent with a mover; -1 for anything else. An id outside 0..3 is
    // reported once for this volume and answers -1. (Game/Framework/VolumeDelayedStartFramework_G.cpp)
    s32 PlayerIdOf(const Agent_ZHdl& agent);
    // The node's name for reports (its identifier, "#XXXXXXXX", when its text is not known).
    const char* NodeNameText() const;

protected:
    void ReportBadPlayerId(s32 id);

    bool InsideFlags[VOLUME_MAX_PLAYERS] = {};
    BaseObject_ZHdl WaitingMove;
    bool InactiveWhileJumping = false;
    bool BadIdReported = false;
    mutable char NameText[12] = {};
};
