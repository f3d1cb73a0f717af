// LevelAnims: reads a node's animation from its extras and writes the scene animation records.
#include "Tools/MakeLevel/LevelAnims.h"

#include <algorithm>
#include <cmath>

#include "Tests/Support/SceneAnimRecord.h"

namespace level {

namespace {

// An empty list passes, so extras that are absent or hold nothing are left to the size checks in
// ReadNodeAnim.
bool AllFinite(const std::vector<float>& v) {
    return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
}

// The ';'-separated fields of an extras text, empty fields kept ("A;;B" is three).
std::vector<std::string> AnimFields(const std::string& text) {
    std::vector<std::string> out;
    // Without this an empty text would come back as one empty field, and a node with no flags
    // would fail on an unknown flag ''. A closing ';' still counts: "A;" gives "A" and an empty
    // field.
    if (text.empty()) return out;
    for (size_t at = 0;;) {
        const size_t end = text.find(';', at);
        out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// The node of that name; none when level objects share it (nothing tells which is meant).
const Node* AnimSceneNode(const Scene& scene, const std::string& name) {
    // The scan runs to the end even after a match, because a later node whose OwnName is this name
    // still makes it ambiguous. Among several nodes with the same Name the first one wins.
    const Node* found = nullptr;
    for (const Node& n : scene.Nodes) {
        if (n.OwnName == name) return nullptr;
        if (n.Name == name) found = found ? found : &n;
    }
    return found;
}
// Tells apart the two reasons AnimSceneNode returns null, so that callers can word their error: a
// shared name, or no such node.
bool SharedSceneName(const Scene& scene, const std::string& name) {
    for (const Node& n : scene.Nodes)
        if (n.OwnName == name) return true;
    return false;
}

// A compressed quaternion component (x 1/2000 in the record), as the engine's own keys store one:
// the truncation toward zero of 2000 c + 0.5.
int16_t AnimRotComponent(float v) { return int16_t(std::trunc(std::clamp(v, -1.0f, 1.0f) * 2000.0f + 0.5f)); }

}  // namespace

// The animation is built in a local and stored in n.Anim only after every list has passed, so a
// failure leaves n.Anim as it was.
bool ReadNodeAnim(const NodeAnimExtras& x, const std::string& node, bool isVolume, Node& n, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = "node '" + node + "': " + what;
        return false;
    };
    // Handled before the length test because a volume may start the animations of other nodes
    // without having one itself.
    if (!x.VolumeAnims.empty()) {
        if (!isVolume) return fail("\"volanims\" on a node that is no volume");
        for (const std::string& f : AnimFields(x.VolumeAnims)) {
            if (f.empty()) return fail("an empty name in \"volanims\"");
            n.VolumeAnims.push_back(f);
        }
    }
    // No length means no animation, which is fine unless other animation extras are present: those
    // are refused rather than silently dropped.
    if (!x.HasLength) {
        if (x.HasKeys || x.HasNotes || x.HasPauses || !x.Flags.empty() || !x.Params.empty())
            return fail("animation keys, notes, pauses or flags without \"animlength\"");
        return true;
    }
    // The size is tested first, so x.Length[0] is read only when it exists.
    if (x.Length.size() != 1 || !AllFinite(x.Length) || !(x.Length[0] > 0.0f) || x.Length[0] > kMaxAnimLength)
        return fail("an \"animlength\" that is not one number above 0 and at most " + std::to_string(int(kMaxAnimLength)) + " s");
    NodeAnim a;
    a.Length = x.Length[0];
    for (const std::string& f : AnimFields(x.Flags)) {
        if (f == "once") a.Once = true;
        else if (f == "auto") a.AutoStart = true;
        else return fail("an animation flag '" + f + "' (known: once, auto)");
    }
    // Times rise within the cycle; a key or a note at the cycle's end is its last instant.
    auto timeOk = [&](float t, float before) { return t >= 0.0f && t <= a.Length && t >= before; };
    // An empty list passes (0 % 8 is 0): an animation may carry only notes or pauses.
    if (x.Keys.size() % 8 != 0 || !AllFinite(x.Keys)) return fail("\"animkeys\" that are not t, x, y, z, qx, qy, qz, qw numbers");
    if (x.Keys.size() / 8 > kMaxAnimKeys) return fail("more than " + std::to_string(kMaxAnimKeys) + " animation keys");
    for (size_t k = 0; k + 7 < x.Keys.size(); k += 8) {
        const float* v = &x.Keys[k];
        // Equal times are accepted. With a length of 2, keys at 0, 1, 1, 2 pass, while 0, 1.5, 1
        // fails at key 2.
        if (!timeOk(v[0], a.Keys.empty() ? 0.0f : a.Keys.back().Time))
            return fail("animation key " + std::to_string(k / 8) + " at " + std::to_string(v[0]) + " s: times rise within the cycle");
        // The turn is scaled to unit length below, since AnimRotComponent clamps each component to
        // -1..1 and would distort a longer one. For example (0, 0, 3, 4) has length 5 and becomes
        // (0, 0, 0.6, 0.8).
        const float len = std::sqrt(v[4] * v[4] + v[5] * v[5] + v[6] * v[6] + v[7] * v[7]);
        if (!(len > 1e-6f)) return fail("animation key " + std::to_string(k / 8) + " has a zero turn");
        NodeAnim::Key key;
        key.Time = v[0];
        // The same mirror as the node's transform: z negated, the turn's x and y negated.
        key.Translation = {v[1], v[2], -v[3]};
        key.Rotation = {-v[4] / len, -v[5] / len, v[6] / len, v[7] / len};
        a.Keys.push_back(key);
    }
    if (x.Notes.size() % 3 != 0 || !AllFinite(x.Notes)) return fail("\"animnotes\" that are not t, number, value numbers");
    if (x.Notes.size() / 3 > kMaxAnimNotes) return fail("more than " + std::to_string(kMaxAnimNotes) + " animation notes");
    const std::vector<std::string> params = AnimFields(x.Params);
    // Fewer parameters than notes is allowed, and the notes left over keep an empty one. With
    // three notes, ";A" gives the parameter to the second note only.
    if (params.size() > x.Notes.size() / 3) return fail("more \"animnoteparams\" than notes");
    for (size_t k = 0; k + 2 < x.Notes.size(); k += 3) {
        const float* v = &x.Notes[k];
        if (!timeOk(v[0], a.Notes.empty() ? 0.0f : a.Notes.back().Time))
            return fail("animation note " + std::to_string(k / 3) + " at " + std::to_string(v[0]) + " s: times rise within the cycle");
        // The upper bound is exclusive because 2147483647 has no exact float; the cast to int32_t
        // below is defined only inside this range.
        if (v[1] != std::floor(v[1]) || v[1] < -2147483648.0f || v[1] >= 2147483648.0f)
            return fail("animation note " + std::to_string(k / 3) + ": its message number is not a whole 32-bit number");
        NodeAnim::Note note;
        note.Time = v[0];
        note.Number = int32_t(v[1]);
        note.Value = v[2];
        if (k / 3 < params.size()) note.Param = params[k / 3];
        a.Notes.push_back(note);
    }
    if (!AllFinite(x.Pauses)) return fail("\"animpauses\" that are not numbers");
    if (x.Pauses.size() > kMaxAnimPauses) return fail("more than " + std::to_string(kMaxAnimPauses) + " animation pauses");
    for (size_t k = 0; k < x.Pauses.size(); ++k) {
        if (!timeOk(x.Pauses[k], a.Pauses.empty() ? 0.0f : a.Pauses.back()))
            return fail("animation pause " + std::to_string(k) + " at " + std::to_string(x.Pauses[k]) + " s: times rise within the cycle");
        a.Pauses.push_back(x.Pauses[k]);
    }
    n.Anim = a;
    return true;
}

// With prefix "LVL", node "DOOR" becomes "LVL_DOOR", or stays "DOOR" when flagged Named. Note
// parameters, links and the record's own node all take their ids from this name, so they agree.
std::string AnimNodeName(const std::string& prefix, const Node& n) { return n.Flags.Named ? n.Name : prefix + "_" + n.Name; }
// Takes the prefix even for a Named node. WriteNodeAnims names the record with it and
// VolumeAnimIds hashes it again, so both must keep using this function.
std::string NodeAnimName(const std::string& prefix, const Node& n) { return prefix + "_ANIM_" + n.Name; }

// noteNodes runs parallel to anim.Notes and holds final node names, an empty one giving parameter
// id 0. self is the name of the record being written, which the pauses address.
std::vector<uint8_t> NodeAnimData(const NodeAnim& anim, const std::string& node, const std::vector<std::string>& noteNodes,
                                  const std::string& self) {
    SceneAnimBlock b;
    b.Node = BigFileNameId(node);
    b.Length = anim.Length;
    // Straight between the keys: the Hermite tangents over each segment are the segment itself.
    const size_t nk = anim.Keys.size();
    for (size_t i = 0; i < nk; ++i) {
        const NodeAnim::Key& k = anim.Keys[i];
        KeyWriter::Vec3 t{};
        t.Time = k.Time;
        for (size_t c = 0; c < 3; ++c) {
            t.Value[c] = k.Translation[c];
            // Tangents are plain differences, not divided by time. For x values 0, 2, 5 the middle
            // key gets In 2 and Out 3; the outer sides of the first and last keys get 0.
            t.In[c] = i > 0 ? k.Translation[c] - anim.Keys[i - 1].Translation[c] : 0.0f;
            t.Out[c] = i + 1 < nk ? anim.Keys[i + 1].Translation[c] - k.Translation[c] : 0.0f;
        }
        b.Translation.push_back(t);
        KeyWriter::Rot r{};
        r.Time = k.Time;
        // 0.5 is stored as 1000 but -0.5 as -999, since -999.5 is truncated toward zero.
        for (size_t c = 0; c < 4; ++c) r.Q[c] = AnimRotComponent(k.Rotation[c]);
        b.Rotation.push_back(r);
    }
    // The note track: the notes of one time share a key.
    for (size_t i = 0; i < anim.Notes.size(); ++i) {
        const NodeAnim::Note& n = anim.Notes[i];
        // Comparing with the last key alone is enough because ReadNodeAnim keeps the times in
        // order. Notes at 0.5, 0.5 and 1 make two keys, the first with two messages in their given
        // order.
        if (b.Notes.empty() || b.Notes.back().Time != n.Time) b.Notes.push_back({n.Time, {}});
        const uint32_t param = i < noteNodes.size() && !noteNodes[i].empty() ? BigFileNameId(noteNodes[i]) : 0u;
        b.Notes.back().Messages.push_back({n.Number, param, 0u, n.Value, 0u});
    }
    // Each pause a start/stop key pausing the animation itself.
    for (float t : anim.Pauses) b.StartStop.push_back({t, {{BigFileNameId(self), STARTSTOP_PAUSE}}});
    b.Flags = uint16_t((anim.Once ? FRAME_ONCE : 0) | (anim.AutoStart ? FRAME_AUTO_START : 0));
    ByteWriter w;
    b.Write(w);
    return w.Vector();
}

// Stops at the first note that cannot be resolved; the records of earlier nodes are then already
// in the writer.
bool WriteNodeAnims(const Scene& scene, const std::string& prefix, BigFileWriter& writer, std::vector<std::string>& names,
                    std::string& error) {
    names.clear();
    for (const Node& n : scene.Nodes) {
        if (!(n.Anim.Length > 0.0f)) continue;
        std::vector<std::string> noteNodes;
        for (const NodeAnim::Note& note : n.Anim.Notes) {
            if (note.Param.empty()) {
                // The empty entry keeps noteNodes in step with the notes, which NodeAnimData
                // matches by index.
                noteNodes.emplace_back();
                continue;
            }
            const Node* named = AnimSceneNode(scene, note.Param);
            if (!named) return error = "node '" + n.Name + "': its animation's note names no node '" + note.Param + "'", false;
            noteNodes.push_back(AnimNodeName(prefix, *named));
        }
        BigFileResource r;
        r.ClassName = "AnimFrame_Z";
        r.Name = NodeAnimName(prefix, n);
        // r.Name must be set before this call, as it is passed on as the target of the pause
        // messages.
        r.Data = NodeAnimData(n.Anim, AnimNodeName(prefix, n), noteNodes, r.Name);
        writer.Add(r);
        names.push_back(r.Name);
    }
    return true;
}

// The ids follow the order of VolumeAnims, repeats included. After a failure ids may be partly
// filled.
bool VolumeAnimIds(const Scene& scene, const Node& volume, const std::string& prefix, std::vector<uint32_t>& ids,
                   std::string& error) {
    ids.clear();
    for (const std::string& name : volume.VolumeAnims) {
        const Node* n = AnimSceneNode(scene, name);
        if (!n && SharedSceneName(scene, name))
            return error = "object '" + volume.Name + "': its volume starts the animation of '" + name + "', the name of more than one level object", false;
        if (!n) return error = "object '" + volume.Name + "': its volume starts the animation of no node '" + name + "'", false;
        // The same test by which WriteNodeAnims skips a node, so no id is given for a record that
        // was not written.
        if (!(n->Anim.Length > 0.0f))
            return error = "object '" + volume.Name + "': its volume starts the animation of node '" + name + "', which has none", false;
        ids.push_back(BigFileNameId(NodeAnimName(prefix, *n)));
    }
    return true;
}

// An id of 0 with true means the node has no link; a failure also leaves 0.
bool NodeLinkId(const Scene& scene, const Node& n, const std::string& prefix, uint32_t& id, std::string& error) {
    id = 0;
    if (n.LinkA.empty()) return true;
    const Node* target = AnimSceneNode(scene, n.LinkA);
    if (!target && SharedSceneName(scene, n.LinkA))
        return error = "node '" + n.Name + "': its link names '" + n.LinkA + "', the name of more than one level object", false;
    if (!target) return error = "node '" + n.Name + "': its link names no node '" + n.LinkA + "'", false;
    // Compares addresses, so n must be the element of scene.Nodes itself and not a copy, or a link
    // to itself would pass.
    if (target == &n) return error = "node '" + n.Name + "': its link names the node itself", false;
    id = BigFileNameId(AnimNodeName(prefix, *target));
    return true;
}

}  // namespace level
