// LevelAnims: a level's node animations (README.md, "Node animations"). A node's extras give a
// keyframed animation of the node (its cycle, its keys of place and turn, its note track of timed
// script messages); the tool writes each as a scene animation record (AnimFrame_Z)
// `PREFIX_ANIM_<node>`, which the world lists and runs every frame, and a volume's extras name the
// nodes whose animations the volume starts when it is entered.
//
// Node extras, glTF frame (the tool mirrors them into the engine's as it does the node's own
// transform):
//   "animlength"      [L]                          the cycle, seconds (0 < L <= kMaxAnimLength)
//   "animflags"       "once;auto"                  stops at its end; plays from the level's start
//   "animkeys"        [t, x, y, z, qx, qy, qz, qw]...  the node's place and turn in its parent's
//                                                  frame at time t (straight between keys)
//   "animnotes"       [t, number, value]...        a script message at time t to the node's agent
//   "animnoteparams"  "NODE;;NODE"                 per note, a node the message names ("": none)
//   "animpauses"      [t]...                       times at which it pauses itself; a later start
//                                                  resumes it there
//   "volanims"        "NODE;NODE"                  on a volume: the nodes whose animations it starts
//   "nodelink"        "NODE"                       the node the record links to (a guard's watched
//                                                  volume)
// Host code: standard library and the records' writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/LevelScene.h"

namespace level {

// Bounds of what a node animation may hold: an hour-long cycle, and keys and notes the engine's
// arrays hold many times over.
constexpr float kMaxAnimLength = 3600.0f;
constexpr size_t kMaxAnimKeys = 4096;
constexpr size_t kMaxAnimNotes = 1024;
constexpr size_t kMaxAnimPauses = 64;

// The raw extras of one node, as the importer found them (absent entries are empty).
struct NodeAnimExtras {
    bool HasLength = false, HasKeys = false, HasNotes = false, HasPauses = false;
    std::vector<float> Length, Keys, Notes, Pauses;
    std::string Flags, Params, VolumeAnims;
};

// Fills n.Anim and n.VolumeAnims from the extras (engine frame). False with a message naming the
// node: a cycle not above 0 or beyond kMaxAnimLength, lists of the wrong width, numbers that are
// not finite, times falling or outside the cycle, a message number that is not a whole 32-bit
// number, more note parameters than notes, keys or notes without a cycle, an unknown flag word, a
// zero turn, or "volanims" on a node without a volume.
bool ReadNodeAnim(const NodeAnimExtras& x, const std::string& node, bool isVolume, Node& n, std::string& error);

// The resource name of a node's animation and of the node itself.
std::string NodeAnimName(const std::string& prefix, const Node& n);
std::string AnimNodeName(const std::string& prefix, const Node& n);

// The data block of one node's animation (after its link block), the node, the notes' nodes and the
// animation itself (its pauses name it) by their resource names.
std::vector<uint8_t> NodeAnimData(const NodeAnim& anim, const std::string& node, const std::vector<std::string>& noteNodes,
                                  const std::string& self);

// Writes every node animation of the scene, in node order, and answers their names (the world's
// animation list). False with a message for a note parameter naming no node of the scene.
bool WriteNodeAnims(const Scene& scene, const std::string& prefix, BigFileWriter& writer, std::vector<std::string>& names,
                    std::string& error);

// The name ids of the animations a volume starts (its "volanims"). False with a message for a
// name that is no node of the scene or a node without an animation.
bool VolumeAnimIds(const Scene& scene, const Node& volume, const std::string& prefix, std::vector<uint32_t>& ids,
                   std::string& error);

// The name id of the node a node's record links to (its "nodelink"; 0 without one). False with a
// message for a name that is no node of the scene, or the node itself.
bool NodeLinkId(const Scene& scene, const Node& n, const std::string& prefix, uint32_t& id, std::string& error);

}  // namespace level
