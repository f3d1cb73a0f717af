// AnimFrame_Z: construction, the data block, link resolution, marking and destruction.
#include "Engine/Anim/AnimFrame_Z.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/ReadCursor_Z.h"

namespace {

// These are sizes in the data block, not in memory, and must change along with the reads in Load.
// A start/stop key counts 8 bytes without entries: its count and its time.
constexpr u32 FOLLOW_KEY_BYTES = 24;
constexpr u32 STARTSTOP_KEY_BYTES = 8;
constexpr u32 STARTSTOP_ENTRY_BYTES = 8;

// A stored count that the rest of the block can hold at `bytes` each; fails the cursor otherwise.
bool ReadFittingCount(ReadCursor_Z& cursor, u32 bytes, u32& n) {
    n = cursor.ReadU32();
    if (cursor.Failed()) return false;
    // The product is taken in 64 bits: 0x20000000 items of 8 bytes would wrap to 0 in 32 bits and
    // seem to fit. Checking before SetSize keeps a bad count from causing a huge allocation.
    if (n > DynArrayDetail_Z::MAX_COUNT || static_cast<u64>(n) * bytes > cursor.Remaining()) {
        cursor.Fail();
        return false;
    }
    return true;
}

void Resolve(BaseObject_ZHdl& h) {
    // Without a class manager the link can't be resolved, so the handle is emptied.
    if (gGlobals.ClassMgr) gGlobals.ClassMgr->UpdateLink(h);
    else h = BaseObject_ZHdl();
}

}  // namespace

AnimFrame_Z::AnimFrame_Z() {
    Translation.Flags = 0x0001;
    Scale.Flags = 0x0001;
    FollowProgress.Flags = 0x0001;
    Color.Flags = 0x0002;
    Ambient.Flags = 0x0002;
}

AnimFrame_Z::~AnimFrame_Z() { FlushAll(); }

// This serves the destructor and a failed Load. Node, the times and the flags are not touched, so
// Load clears them itself.
void AnimFrame_Z::FlushAll() {
    Translation.Flush();
    Rotation.Flush();
    Scale.Flush();
    FollowProgress.Flush();
    Follow.Keys.Flush();
    // The entries are flushed while the keys that hold them still exist.
    for (int i = 0; i < StartStop.Keys.GetSize(); ++i) StartStop.Keys[i].Entries.Flush();
    StartStop.Keys.Flush();
    Color.Flush();
    Ambient.Flush();
    NoteTrack.Flush();
}

// The order of the reads is the format of the block, so no read may be moved. Links are only read
// here; they become usable handles in EndLoad.
void AnimFrame_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    ClassManager_Z::LoadLink(Node, cursor);
    Length = cursor.ReadF32();
    Translation.Load(cursor);
    Rotation.Load(cursor);
    Scale.Load(cursor);
    FollowProgress.Load(cursor);
    Color.Load(cursor);
    Ambient.Load(cursor);
    if (!cursor.Failed()) NoteTrack.Load(cursor);
    u32 n = 0;
    if (!cursor.Failed() && ReadFittingCount(cursor, FOLLOW_KEY_BYTES, n) && Follow.Keys.SetSize(static_cast<int>(n), false)) {
        for (u32 i = 0; i < n; ++i) {
            KeyFollow_Z& k = Follow.Keys[static_cast<int>(i)];
            // The block holds no time for follow keys, and this 0 is what makes playback pick the
            // last key.
            k.Time = 0.0f;
            ClassManager_Z::LoadLink(k.PathNode, cursor);
            k.LockX = cursor.ReadF32();
            k.LockY = cursor.ReadF32();
            k.ZFlag = cursor.ReadF32();
            k.LookAhead = cursor.ReadF32();
            k.Orient = cursor.ReadU32();
        }
    } else {
        cursor.Fail();
    }
    if (!cursor.Failed() && ReadFittingCount(cursor, STARTSTOP_KEY_BYTES, n) &&
        StartStop.Keys.SetSize(static_cast<int>(n), false)) {
        for (u32 i = 0; i < n && !cursor.Failed(); ++i) {
            KeyStartStop_Z& k = StartStop.Keys[static_cast<int>(i)];
            // The time (4 bytes) follows the count, then the entries.
            const u32 count = cursor.ReadU32();
            // The count is checked against the time and entries still to come: 3 entries need 4 +
            // 3 * 8 = 28 bytes. Only then is the list sized.
            if (cursor.Failed() || count > DynArrayDetail_Z::MAX_COUNT ||
                4u + static_cast<u64>(count) * STARTSTOP_ENTRY_BYTES > cursor.Remaining() ||
                !k.Entries.SetSize(static_cast<int>(count), false)) {
                cursor.Fail();
                break;
            }
            k.Time = cursor.ReadF32();
            for (u32 e = 0; e < count; ++e) {
                StartStop_Z& s = k.Entries[static_cast<int>(e)];
                ClassManager_Z::LoadLink(s.Target, cursor);
                s.Action = cursor.ReadU32();
            }
        }
    } else {
        cursor.Fail();
    }
    Time = cursor.ReadF32();
    Delay = cursor.ReadF32();
    PrevTime = cursor.ReadF32();
    Flags = cursor.ReadU16();
    // One test at the end covers all reads above. On failure everything read is dropped, so no
    // half-filled animation remains; with the flags at 0, UpdateMessage and Update return without
    // doing anything.
    if (cursor.Failed()) {
        ExceptionFonc_Z("Offset<=DataSize", "AnimFrame_Z", __LINE__, "AnimFrame_Z: data block runs short or counts exceed it");
        FlushAll();
        Node = Node_ZHdl();
        Length = Time = Delay = PrevTime = 0.0f;
        Flags = 0;
    }
}

// Must run after Load and before playback, since the node, paths and targets are followed through
// these handles.
void AnimFrame_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    Resolve(Node);
    for (int i = 0; i < Follow.Keys.GetSize(); ++i) Resolve(Follow.Keys[i].PathNode);
    for (int i = 0; i < StartStop.Keys.GetSize(); ++i) {
        KeyStartStop_Z& k = StartStop.Keys[i];
        for (int e = 0; e < k.Entries.GetSize(); ++e) Resolve(k.Entries[e].Target);
    }
    NoteTrack.EndLoad();
}

bool AnimFrame_Z::MarkHandles() {
    // When the base answers false, no link is followed. This matters because start/stop entries
    // can lead back to this same animation.
    if (!ResourceObject_Z::MarkHandles()) return false;
    // Empty handles are normal here, so each one is tested before its object is marked.
    if (BaseObject_Z* n = Node.GetPtr()) n->MarkHandles();
    for (int i = 0; i < Follow.Keys.GetSize(); ++i)
        if (BaseObject_Z* p = Follow.Keys[i].PathNode.GetPtr()) p->MarkHandles();
    // Marking runs the targets' own code: sizes are read again at each step.
    for (int i = 0; i < StartStop.Keys.GetSize(); ++i)
        for (int e = 0; e < StartStop.Keys[i].Entries.GetSize(); ++e)
            if (BaseObject_Z* t = StartStop.Keys[i].Entries[e].Target.GetPtr()) t->MarkHandles();
    NoteTrack.MarkHandles();
    return true;
}
