// Ghost_Z: records the world position and rotation of one node each frame, keeps one recording as
// the best one, writes the best recording to a file and reads it back, and drives a second node
// (the ghost) along the best recording, interpolating between the recorded states.
//
// A manipulator of no particular group (it runs while active). StartSave starts a recording (the
// heartbeat time restarts at 0.0 and the recorder activates); StartPlay starts playback on a
// ghost node. Recording and playback may run together: a frame records first, then plays.
// The caller decides which recording is the best (UpdateBestGhost copies the current one).
//
// The file is big-endian, written field by field, without header: a u32 count n, then n records
// of 32 bytes (f32 time, x, y, z, then the quaternion's x, y, z, w), 4 + 32 n bytes in all.
// LoadFromFile trusts nothing of it: a count the file does not hold, a count beyond
// kMaxGhostStates, a short read or a value that is not finite is reported once, fails the call
// and leaves the best recording as it was.
//
// The skeletal animation player made with the recorder ("Ghost_PlayAnim") is kept alive by its
// MarkHandles for a derived recorder; nothing here drives it. Main thread only.
#pragma once

#include "Engine/Core/Quat.h"
#include "Engine/Includes/DynArray_Z.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Runtime/Manipulator_Z.h"

class File_Z;

// One recorded state: the heartbeat time (seconds), the node's world translation and world
// rotation.
struct NodeState {
    f32 Time;
    Vec3f Position;
    Quat Rotation;
};
static_assert(sizeof(NodeState) == 32, "a recorded state is 32 bytes");

// The most states a recording file may hold: the count an array can keep.
constexpr u32 kMaxGhostStates = DynArrayDetail_Z::MAX_COUNT;

class Ghost_Z : public Manipulator_Z {
public:
    // The flags.
    static constexpr u8 GHOST_PLAYING = 0x1;
    static constexpr u8 GHOST_RECORDING = 0x2;

    using StateArray = DynArray_Z<NodeState, 64, 1, 1, 4>;

    // Both recordings empty, no nodes, flags 0; makes its player "Ghost_PlayAnim" by class name.
    Ghost_Z();
    ~Ghost_Z() override;
    static BaseObject_Z* NewObject() { return new Ghost_Z; }

    // Marks the player; false when the recorder was already marked in this pass.
    bool MarkHandles() override;
    // Takes a played ghost node out of the scene graph, clears the flags and both node handles,
    // and deactivates the recorder. The recordings stay.
    void Reset() override;
    // Records (when recording), then plays (when playing).
    void Update(f32 dt) override;

    // Empties the current recording (its storage freed).
    virtual void ResetGhost();
    // The best recording becomes a copy of the current one, whatever either holds.
    virtual void UpdateBestGhost();
    // A hook for a derived recorder, asked once per played frame with the heartbeat time: the
    // state of its player. 0 here.
    virtual s32 GetPlayerState(f32 time);
    // Appends the recorded node's state at the heartbeat time (dt unused). A recorded node that no
    // longer resolves adds nothing.
    virtual void Save(f32 dt);
    // Moves the ghost node along the best recording to the heartbeat time.
    virtual void Play(f32 dt);
    // Starts recording node: false, with only the recorded node handle replaced, when it does not
    // resolve; otherwise empties the current recording, sets the recording flag, restarts the
    // heartbeat time at 0.0 and activates the recorder.
    virtual bool StartSave(const Node_ZHdl& node);
    // Writes the best recording; false when any write failed (reported once).
    virtual bool SaveToFile(File_Z& file);
    // Reads a recording into the best one; false, with the best recording unchanged, when the file
    // does not hold together (reported once).
    virtual bool LoadFromFile(File_Z& file);

    // Starts playback of the best recording on ghost: sets the ghost node and the playing flag and
    // puts the cursor at 0. Does not activate the recorder nor touch its time.
    void StartPlay(const Node_ZHdl& ghost);

    s32 GetCursor() const { return Cursor; }
    u8 GetFlags() const { return Flags; }
    u8 GetStoredPlayerState() const { return PlayerState; }
    const Node_ZHdl& GetRecordedNode() const { return RecordedNode; }
    const Node_ZHdl& GetGhostNode() const { return GhostNode; }
    const BaseObject_ZHdl& GetPlayer() const { return Player; }
    const StateArray& GetRecording() const { return Recording; }
    const StateArray& GetBest() const { return Best; }

protected:
    s32 Cursor = 0;
    Node_ZHdl RecordedNode;
    Node_ZHdl GhostNode;
    u8 Flags = 0;
    u8 PlayerState = 0;
    BaseObject_ZHdl Player;
    StateArray Recording;
    StateArray Best;
};
