// Rtc_Z: reading the cutscene record, resolving its links and keeping its resources alive.
#include "Engine/Scene/Rtc_Z.h"

#include "Engine/Scene/LinkArray_Z.h"

namespace {

// The fewest bytes each element of a list can take in the record.
constexpr u32 NODE_TRACK_MIN = 4 + 2 + 4 + 6 + 6 + 4;  // name, index, rotation, scale, translation, messages
constexpr u32 CAMERA_TRACK_MIN = 4 + 2 + 4 * 6;       // name, index, four keyframers with flag words
constexpr u32 OMNI_TRACK_MIN = 4 + 2 + 3 * 6;         // name, index, three keyframers with flag words
// Three names, the parent index and two link ids of 4 bytes each, plus the one-byte map flag: 12 +
// 4 + 8 + 1 = 25.
constexpr u32 NODE_ENTRY = 25;
constexpr u32 PERSO_ENTRY = 16;

// The count is tested against minBytes before any track is read: 10 camera tracks need at least
// 300 bytes. That size is only a lower bound, so a count that passes may still run out of data,
// and the loop stops at the first track that fails.
template <class Array> bool ReadTracks(ReadCursor_Z& cursor, Array& tracks, u32 minBytes, const char* what) {
    if (!ReadCount_Z(cursor, tracks, minBytes, what)) return false;
    for (int i = 0; i < tracks.GetSize() && !cursor.Failed(); ++i) tracks[i].Load(cursor);
    return !cursor.Failed();
}

}  // namespace

void Rtc_Z::Load(ReadCursor_Z& cursor) {
    ResourceObject_Z::Load(cursor);
    Duration = cursor.ReadF32();
    // The chain follows the stored order and stops at the first failure. The result then holds
    // back each later list, so nothing is read from the wrong place in the block.
    bool read = !cursor.Failed() &&
                ReadTracks(cursor, NodeTracks, NODE_TRACK_MIN, "Rtc_Z: node tracks beyond the block") &&
                ReadTracks(cursor, CameraTracks, CAMERA_TRACK_MIN, "Rtc_Z: camera tracks beyond the block") &&
                ReadTracks(cursor, OmniTracks, OMNI_TRACK_MIN, "Rtc_Z: omni tracks beyond the block") &&
                ReadCount_Z(cursor, Nodes, NODE_ENTRY, "Rtc_Z: node table beyond the block");
    // The entries are packed: read field by field in stored order.
    for (int i = 0; read && i < Nodes.GetSize(); ++i) {
        RtcNode& e = Nodes[i];
        ClassManager_Z::LoadName(e.ParentName, cursor);
        ClassManager_Z::LoadName(e.Name, cursor);
        ClassManager_Z::LoadName(e.MapName, cursor);
        e.ParentIndex = cursor.ReadS32();
        e.FromMap = cursor.ReadU8();
        ClassManager_Z::LoadLink(e.Node, cursor);
        ClassManager_Z::LoadLink(e.Link2, cursor);
    }
    read = read && ReadCount_Z(cursor, Persos, PERSO_ENTRY, "Rtc_Z: characters beyond the block");
    for (int i = 0; read && i < Persos.GetSize(); ++i) {
        RtcPerso& p = Persos[i];
        const u32 index = cursor.ReadU32();
        // The index is read unsigned. One above 0x7FFFFFFF, such as 0xFFFFFFFF, becomes -2, which
        // CheckIndices reports and turns into -1.
        p.NodeIndex = index > 0x7FFFFFFFu ? -2 : static_cast<s32>(index);  // -2: checked below
        ClassManager_Z::LoadName(p.Name, cursor);
        ClassManager_Z::LoadLink(p.Object, cursor);
        ClassManager_Z::LoadLink(p.Animation, cursor);
    }
    read = read && ReadLinkArray_Z(cursor, Animations, "Rtc_Z: animations beyond the block") &&
           ReadLinkArray_Z(cursor, Sounds, "Rtc_Z: sounds beyond the block");
    if (read) Messages.Load(cursor);
    if (cursor.Failed()) {
        // Counts beyond the block were reported where read; this also covers a track cut short.
        ExceptionFonc_Z("!cursor.Failed()", __FILE__, __LINE__, "Rtc_Z: record cut short");
        // Drops what was read before the cut, so EndLoad and MarkHandles, which walk these same
        // arrays, find no half-filled entries.
        Clear();
        return;
    }
    CheckIndices();
}

// Needs the whole node table, as an entry may name a parent stored after it. A negative parent
// index is legal and kept, while a character needs a real node. With 10 nodes, parent -3 stays,
// parent 10 becomes -1, and character nodes -2 and 10 both become -1.
void Rtc_Z::CheckIndices() {
    const s32 n = Nodes.GetSize();
    for (int i = 0; i < n; ++i)
        if (Nodes[i].ParentIndex >= n) {
            ExceptionFonc_Z("ParentIndex<NbNodes", __FILE__, __LINE__, "Rtc_Z: parent index outside the node table");
            Nodes[i].ParentIndex = -1;
        }
    for (int i = 0; i < Persos.GetSize(); ++i)
        if (Persos[i].NodeIndex < 0 || Persos[i].NodeIndex >= n) {
            ExceptionFonc_Z("NodeIndex<NbNodes", __FILE__, __LINE__, "Rtc_Z: character node outside the node table");
            Persos[i].NodeIndex = -1;
        }
}

void Rtc_Z::Clear() {
    NodeTracks.Flush();
    CameraTracks.Flush();
    OmniTracks.Flush();
    Nodes.Flush();
    Persos.Flush();
    Messages.Flush();
    Animations.Flush();
    Sounds.Flush();
}

// Resolves the links that Load read, through the class manager; without one it returns early and
// they stay unresolved.
void Rtc_Z::EndLoad() {
    ResourceObject_Z::EndLoad();
    if (!gGlobals.ClassMgr) return;
    ClassManager_Z& registry = *gGlobals.ClassMgr;
    for (int i = 0; i < Nodes.GetSize(); ++i) {
        registry.UpdateLink(Nodes[i].Node);
        registry.UpdateLink(Nodes[i].Link2);
    }
    for (int i = 0; i < NodeTracks.GetSize(); ++i) NodeTracks[i].EndLoad();
    for (int i = 0; i < Persos.GetSize(); ++i) {
        registry.UpdateLink(Persos[i].Object);
        registry.UpdateLink(Persos[i].Animation);
    }
    UpdateLinkArray_Z(Animations);
    UpdateLinkArray_Z(Sounds);
    Messages.EndLoad();
}

// When the base call returns false, nothing more is marked. The node tracks come before the class
// manager test because their call does not use the registry pointer taken here.
bool Rtc_Z::MarkHandles() {
    if (!ResourceObject_Z::MarkHandles()) return false;
    for (int i = 0; i < NodeTracks.GetSize(); ++i) NodeTracks[i].MarkHandles();
    if (!gGlobals.ClassMgr) return true;
    ClassManager_Z& registry = *gGlobals.ClassMgr;
    // A node taken from the map belongs to the map.
    for (int i = 0; i < Nodes.GetSize(); ++i)
        if (Nodes[i].FromMap == 0) registry.MarkHandles(Nodes[i].Node);
    for (int i = 0; i < Persos.GetSize(); ++i) {
        registry.MarkHandles(Persos[i].Animation);
        registry.MarkHandles(Persos[i].Object);
    }
    MarkLinkArray_Z(Animations);
    MarkLinkArray_Z(Sounds);
    Messages.MarkHandles();
    return true;
}

// Tracks are compared in stored order, so a later duplicate name is not reached. The index comes
// back as the track holds it: CheckIndices covers only parents and characters.
s32 Rtc_Z::GetCameraByName(const Name_Z& name) const {
    for (int i = 0; i < CameraTracks.GetSize(); ++i)
        if (CameraTracks[i].Name == name) return CameraTracks[i].NodeIndex;
    return -1;
}
