// MakeLevel: the level-building tool's library. ImportLevel reads a designer's scene (glTF 2.0 or
// OBJ/MTL, through assimp; images through stb_image) into a LevelScene in the engine's frame;
// WriteLevel turns it into the resource records of a packed file (bitmaps, materials, meshes with
// their console part and collision tree, nodes, lights, fog, camera, and the world resource with
// its grids, LevelWorld.h). Errors are a message naming the file and what is wrong; nothing is
// written then. Used by the MakeLevel program and by the tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"
#include "Tools/MakeLevel/LevelScene.h"

namespace level {

struct Rig;
struct FigureRig;

struct Options {
    std::string Input;       // .gltf, .glb or .obj
    std::string Output;      // the packed file
    std::string Prefix;      // resource names start with Prefix + "_" (default: the output's stem, upper case)
    std::map<std::string, TexFormat> Formats;  // per image file name (no folder): a forced format
    // The material library's path as "LoadMaterialLib" names it (default "WORLD\\" + Prefix); written
    // only when a material is marked #shadow.
    std::string Library;
    // A character's object library instead of a level: the scene's nodes hang under a node of this
    // name, which a game-object library "DB:>GAMEOBJ>NAME.VGAMEOBJ" lists ("LoadObjectLib
    // GAMEOBJ\NAME"); no world is written. Empty: a level.
    std::string Character;
    // A text of particle effects (LevelEffects.h) written with the level or the character, each
    // under its own name in the game-object library; empty: none.
    std::string Effects;
    // Skinned figures a level's objects show ("skinned FIGURE" in the scene text, then "shows
    // FIGURE"): per figure the skinned glTF scene MakeCharacter wrote (its ".keys" beside it). Each
    // object showing one carries a level of detail over the figure's skin, with its skeleton as
    // instance data and its clips as the animation dictionary, on an animated node. The figure's
    // word may be FIGURE:SKELETON (--skinned FIGURE:SKELETON=SCENE): its skeleton then has that
    // name, for game code that finds a figure by its skeleton's name.
    std::vector<std::pair<std::string, std::string>> SkinnedFigures;
    // Sounds of a class whose objects show a figure ("--sound CLASS:ID=FILE"): FILE is the data block
    // of a sound resource (MakeSound), packed as the sound resource PREFIX_SND_CLASS_ID and named ID
    // in the sound dictionary of the class's level of detail, so the agents of the class play it
    // as their sound ID.
    struct ClassSound {
        std::string Class;
        uint32_t Id = 0;
        std::string File;
    };
    std::vector<ClassSound> Sounds;
    bool Verbose = false;
    // A scene with no light (directional or omni) and no emissive material would be drawn black:
    // the tool says so and, unless this is off (--no-default-light), adds kDefaultLight above it.
    bool DefaultLight = true;
};

// The default light: an ambient and a sun from above, tilted 30 degrees towards -z (its direction
// towards the light, in the engine's frame), adding up to one on a floor seen from the sun's side.
struct DefaultLightValues {
    float Ambient = 0.35f;
    float Sun = 0.65f;
    float Direction[3] = {0.0f, 0.8660254f, -0.5f};
};
constexpr DefaultLightValues kDefaultLight{};

// Reads the scene into the engine's frame. False with error set on any problem.
bool ImportLevel(const Options& options, Scene& scene, std::string& error);

// The record limits of a console mesh: vertices a mesh may hold (16-bit signed strip indices) and
// the reach of a packed coordinate (16 bits, 10 fraction bits) from the mesh's origin.
constexpr size_t kMaxMeshVertices = 32767;
constexpr float kMaxPackedReach = 31.0f;
// Faces a mesh's collision tree numbers (16-bit face indices).
constexpr size_t kMaxMeshTriangles = 65535;

// What the written level holds, by resource name, for the world writer and the tests.
struct LevelBuild {
    std::string Prefix;
    std::vector<std::string> BitmapNames, MaterialNames;
    // Per scene mesh: its pieces' mesh resources (one unless the mesh had to be split).
    std::vector<std::vector<std::string>> MeshNames;
    // Per scene mesh and piece: the scene mesh's vertex index of each vertex the piece's record holds.
    std::vector<std::vector<std::vector<uint32_t>>> MeshSources;
    // Per scene mesh, per piece: its materials' resource names, in the order its material words name them.
    std::vector<std::vector<std::vector<std::string>>> MeshMaterials;
    struct BuiltNode {
        std::string Name;      // resource name
        std::string OwnName;   // the name the game sees when not Name (a shared level object name)
        int Parent = -1;       // index into Nodes
        int SceneNode = -1;    // the scene's node it comes from (-1: a piece node the tool added)
        std::string Object;    // resource name of its object ("" none)
        NodeKind Kind = NodeKind::Empty;
        uint32_t Flags = 0;    // the node flags written
        float World[16];       // world matrix, row-major, row vectors
        float Sphere[4];       // world bounding sphere (radius < 0: none)
    };
    std::vector<BuiltNode> Nodes;
    std::string RootNode;  // the level's root node (parent of the scene's roots)
    std::string World;     // the world resource (Prefix + "_WORLD"), "SetGame"'s argument
    std::string Camera;    // the start camera's node ("" none)
    std::vector<std::string> Lights, Omnis, Fogs;  // nodes carrying them
    std::string ShadowLibrary;  // the material library's resource name ("" when no #shadow material)
    std::string ObjectLibrary;  // the character's game-object library, or a level's with effects ("" none)
    std::vector<std::string> EffectNodes;  // the particle effects' nodes (their own names)
    std::vector<std::string> RigNames;  // a skinned scene's skeleton, skin and clips (LevelRig.h)
    std::string Skin;                   // the skin's resource name ("" none)
};

// Turns the scene into records added to writer (one chunk per kind: bitmaps, materials, meshes,
// other objects, nodes, then the world built by LevelWorld). False with error set on a scene the records cannot hold.
// A skinned scene's rig (LevelRig.h) is written after the meshes, and a character's node carries its skin.
bool WriteLevel(const Options& options, const Scene& scene, BigFileWriter& writer, LevelBuild& build,
                std::string& error, const Rig* rig = nullptr, const std::vector<FigureRig>* figureRigs = nullptr);

// Reads the skinned figures of options.SkinnedFigures and merges each one's mesh (renamed after the
// figure, its materials after the figure too) into scene as a root mesh node of the figure's name,
// which the objects showing it find; figures gets each one's rig. False with error set.
bool ImportSkinnedFigures(const Options& options, Scene& scene, std::vector<FigureRig>& figures, std::string& error);

// Import, write and save; the file is written only when everything succeeded.
bool MakeLevel(const Options& options, std::string& error);

// Encodes an image in a console texture format with its reduced levels: the bitmap's data block.
// Answers the format chosen (Auto picks from the image's channels and alpha).
struct EncodedBitmap {
    TexFormat Format = TexFormat::RGBA8;
    uint8_t Transparency = 255;  // 1 cut-out alpha, 2 blended alpha, 255 opaque
    uint8_t Mipmaps = 0;
    uint32_t DataSize = 0;       // stored explicitly for CMPR, else 0
    std::vector<uint8_t> Pixels;
};
EncodedBitmap EncodeImage(const Image& image);
// Resamples an image whose sides are not the texture unit's (powers of two from 4 to 1024) to
// the next power of two of each side, within 4..1024 (a tent filter, edges clamped; an image whose
// alpha is only 0 or 255 keeps it so). Answers whether it changed; SourceWidth/Height keep the
// size read. LoadImageFile and LoadImageBytes call it.
bool ResampleImage(Image& image);
// Reads an image file (PNG, TGA, JPEG...) into image.Rgba. False with error set.
bool LoadImageFile(const std::string& path, Image& image, std::string& error);
// The same from a file's bytes held in memory (images embedded in a scene); name is for messages.
bool LoadImageBytes(const uint8_t* bytes, size_t size, const std::string& name, Image& image, std::string& error);

}  // namespace level
