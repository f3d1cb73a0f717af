// LevelRig: a character's skeleton, skin weights and animation clips, read from a glTF 2.0 skin
// (through assimp) and written as the records the engine loads: the skeleton (Skel_Z), the skin's
// blend records (Skin_Z) and one skeletal animation (Animation_Z) per clip. Everything is in the
// engine's frame (z negated, rotations (x, y, z, w) -> (-x, -y, z, w), as LevelImport does).
//
// Joints keep the animation manager's standard bone name when they are named so (a joint named
// "TETE", or "Head=TETE": the part after '=' is the bone name); others keep their own name, upper
// case. Clips are named after the animation numbers of ClipNumbers(); message keys come from a
// side file "<scene>.keys" beside the scene (ParseRigKeys). See README.md.
// Errors are a message naming what is wrong; nothing is written then.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/LevelScene.h"

namespace level {

// The most bones one vertex follows (a glTF vertex's first set of joints): the tool keeps the
// heaviest and renormalises.
constexpr size_t kMaxSkinWeights = 4;
// The most joints a skeleton the tool writes holds: far above a character's few tens, so that a
// scene exported with every helper of the editor's rig is caught rather than loaded bone by bone.
constexpr size_t kMaxSkelBones = 256;
// The most keys one channel (rotation, translation, scale) of a clip holds over all its tracks:
// the record's slices are 16-bit.
constexpr size_t kMaxClipKeys = 65535;
// The reach of a stored translation or scale key: 16-bit values of 12 fraction bits.
constexpr float kMaxClipTranslation = 32767.0f / 4096.0f;
// Quantisation steps of the stored keys.
constexpr float kRotationStep = 1.0f / 2000.0f;
constexpr float kTranslationStep = 1.0f / 4096.0f;

// The object flag of a skin whose nodes' instance data is its skeleton (the engine's SKIN_CLASS_FLAG
// bit, which the game reads as "carries a skeleton").
constexpr uint32_t kSkinSkeletonFlag = 0x100000;
// The object flag of an actor's level of detail (the engine's LOD_ACTOR): each node showing it gets
// its own actor data, the light it carries from one lit place to the next (the ground under it, the
// light volume around it).
constexpr uint32_t kActorLodFlag = 0x200000;
// The node flag of an animated node (the engine's NODE_ANIMATED): an agent on it gets an animation
// player, which plays the animations of the skin's dictionary.
constexpr uint32_t kNodeAnimatedFlag = 0x4000;

struct RigJoint {
    std::string Name;  // the bone's name in the records
    int Parent = -1;   // index into Rig::Joints, parents first
    Vec3 Translation = {0, 0, 0};
    Quat4 Rotation = {0, 0, 0, 1};
    Vec3 Scale = {1, 1, 1};
};

struct RigMessage {
    float Time = 0;
    int32_t Number = 0;
    uint32_t Param = 0;
    std::string Joint;  // the bone whose track carries the key (the game reads it), or empty: the root
};

struct RigTrack {
    int Joint = 0;
    std::vector<std::pair<float, Quat4>> Rotation;
    std::vector<std::pair<float, Vec3>> Translation, Scale;
};

struct RigClip {
    std::string Name;  // as in the scene
    int Number = 0;    // the animation number the states play
    float Duration = 0;
    bool Loop = false;
    std::vector<RigTrack> Tracks;
    std::vector<RigMessage> Messages;  // on the root joint's track
};

// A body sphere of the character's object, on the vertical axis through its feet.
struct RigSphere {
    std::string Name;  // as the mover reads it: "DURL", "DUR_ADD"
    float Height = 0, Radius = 0;
};

// A collision box on a joint (side file "box JOINT cx cy cz sx sy sz"): its centre in the joint's
// own frame at the bind pose, its full sizes. A placed skinned figure's level of detail carries it
// as one of its own boxes, in the model's frame at the bind pose (RigBoxCentre), which the movers'
// ground rays and body spheres meet: the hero stands on a catapult's pad through it. (The engine's
// ground rays never ask the skeleton's volumes, so a bone box could not hold him up.)
struct RigBox {
    std::string Bone;  // the joint's bone name
    Vec3 Center = {0, 0, 0};
    Vec3 Size = {0, 0, 0};
};
// The collision flags of a rig's boxes: those of a level's shown figures' spheres (the characters'
// and items' queries, and the movers' ground).
constexpr uint32_t kRigBoxFlag = 0x8002u;

struct Rig {
    std::vector<RigJoint> Joints;
    std::string MeshName;  // the skinned scene mesh
    // Per vertex of the skinned mesh (the scene's order): (joint, weight), reduced and renormalised.
    std::vector<std::vector<std::pair<int, float>>> Weights;
    size_t ChangedVertices = 0;  // vertices whose weights were reduced or renormalised
    std::vector<RigClip> Clips;
    // From the side file: with any, the character's object is a level of detail over the skin that
    // carries them (its collision spheres) and the animation dictionary.
    std::vector<RigSphere> Spheres;
    // From the side file: collision boxes on joints (the skeleton's bone boxes).
    std::vector<RigBox> Boxes;
};

// A skinned figure a level's objects show (MakeLevel --skinned FIGURE=SCENE): its name (the scene
// text's "skinned FIGURE", which "shows" names), its scene's rig and the merged scene's mesh index.
struct FigureRig {
    std::string Figure;
    // The skeleton's own resource name when game code knows the figure by it (--skinned
    // FIGURE:SKELETON=SCENE); empty: PREFIX_FIGURE_SKEL.
    std::string Skeleton;
    Rig FigureRigData;
    int Mesh = -1;
};

// The clip names the tool knows and the animation numbers they become.
const std::vector<std::pair<std::string, int>>& ClipNumbers();

// The materials the game finds by name on a skeleton and tints: the clothes' five colours
// (CLOTHE1..CLOTHE5), the bomb (BOMBE: a lit carried item blinks it black and white) and the
// balloon (BALLON). A material of one of these names keeps it in the packed file (not
// PREFIX_MAT_NAME), and a skinned figure's keeps it too, or the game would never find it.
bool IsGameMaterialName(const std::string& name);

// The message names the side file knows and their numbers (any other message is given by number).
const std::vector<std::pair<std::string, int>>& RigMessageNames();

// The bone name of a scene joint: the standard name after '=' or the name itself, upper case.
std::string BoneNameOf(const std::string& joint);

// Keeps the kMaxSkinWeights heaviest weights and makes them sum to one. False (error set) when
// they sum to zero or a weight is not a finite number at or above zero; changed tells whether the
// list was altered beyond rounding.
bool ReduceWeights(std::vector<std::pair<int, float>>& weights, bool& changed, std::string& error);

// Reads the skin, joints and clips of the scene at path. A scene without a skin gives an empty
// rig (true). False with error set on bad input.
bool ImportRig(const std::string& path, Rig& rig, std::string& error);

// The side file's text: one message key a line, "CLIP TIME MESSAGE [PARAM]" ('#' starts a comment),
// MESSAGE a number or a name of RigMessageNames().
bool ParseRigKeys(const std::string& text, Rig& rig, std::string& error);

// The centre of a box in the model's frame at the bind pose; false when its joint is not the rig's.
bool RigBoxCentre(const Rig& rig, const RigBox& box, Vec3& centre);

// ImportRig on a glTF scene, then the side file "<scene stem>.keys" beside it when there is one.
// Other scenes give an empty rig.
bool ImportCharacterRig(const std::string& path, Rig& rig, std::string& error);

// Adds the skeleton (prefix + "_SKEL"), the skin (prefix + "_SKIN", over mesh resource meshName,
// with the dictionary from each clip's animation number to its resource, through which an agent
// on the skin's node finds the animation a state asks by number) and each clip (prefix + "_ANIM_" +
// number) to writer in a chunk of their own. sources gives, per
// vertex of the mesh record, the skinned mesh's vertex it holds (the record's own order); materials
// the mesh record's materials (a skin draws its mesh with its skeleton's materials); sphere the
// sphere (centre, radius) the skin and skeleton take (the mover of the node
// that shows it stands on it). skeletonName names the skeleton (empty: PREFIX_SKEL).
bool WriteRig(const Rig& rig, const std::string& prefix, const std::string& meshName,
              const std::vector<uint32_t>& sources, const std::vector<std::string>& materials, const std::array<float, 4>& sphere,
              BigFileWriter& writer,
              std::vector<std::string>& names, std::string& error, const std::string& skeletonName = "");

}  // namespace level
