// Ghost_Z: construction, marking, the frame's record-then-play order and recording.
#include "Engine/Agents/Ghost_Z.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Scene/Node_Z.h"

Ghost_Z::Ghost_Z() {
    if (gGlobals.ClassMgr) Player = gGlobals.ClassMgr->NewObject(Name_Z("PlayAnim_Z"), Name_Z("Ghost_PlayAnim"));
}

Ghost_Z::~Ghost_Z() {
    Recording.Flush();
    Best.Flush();
}

bool Ghost_Z::MarkHandles() {
    if (!Manipulator_Z::MarkHandles()) return false;
    if (gGlobals.ClassMgr && Player.IsValid()) gGlobals.ClassMgr->MarkHandles(Player);
    return true;
}

void Ghost_Z::Reset() {
    // The playing flag and the ghost handle are both needed to remove the node, so this comes
    // before they are cleared.
    if (Flags & GHOST_PLAYING) {
        if (Node_Z* ghost = GhostNode) ghost->Remove(true, false);
    }
    Flags = 0;
    RecordedNode = Node_ZHdl();
    GhostNode = Node_ZHdl();
    Deactivate();
}

void Ghost_Z::Update(f32 dt) {
    // Save appends to Recording while Play reads Best, so running both in one frame does not alter
    // the path being played.
    if (Flags & GHOST_RECORDING) Save(dt);
    if (Flags & GHOST_PLAYING) Play(dt);
}

bool Ghost_Z::StartSave(const Node_ZHdl& node) {
    RecordedNode = node;
    if (!RecordedNode.IsValid()) return false;
    ResetGhost();
    Flags |= GHOST_RECORDING;
    // States are stamped with this time and Play looks them up by it, so restarting it also
    // affects a playback already running.
    SetTime(0.0f);
    Activate();
    return true;
}

void Ghost_Z::ResetGhost() { Recording.Flush(); }

void Ghost_Z::Save(f32) {
    const Node_Z* node = RecordedNode;
    // A skipped frame leaves a gap in the times, which Play later bridges by interpolating between
    // the states around it.
    if (!node) return;
    NodeState state;
    state.Time = GetTime();
    state.Position = node->GetWorldTranslation();
    state.Rotation = node->GetRotInWorld();
    // Out of memory the frame is left out; the recording goes on with the next one.
    Recording.Add(state);
}

void Ghost_Z::UpdateBestGhost() { Best = Recording; }

s32 Ghost_Z::GetPlayerState(f32) { return 0; }

void Ghost_Z::StartPlay(const Node_ZHdl& ghost) {
    GhostNode = ghost;
    Flags |= GHOST_PLAYING;
    // Play only steps the cursor forward through the times, so a new playback must start from 0.
    // If the time is already 3.0, the first Play skips to the first state at 3.0 or later.
    Cursor = 0;
}
