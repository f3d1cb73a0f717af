// The level tool's own checks of a scene file, made on its bytes before the importer library
// (assimp) reads it, for what the library would accept silently or could not survive:
//  - glTF (.gltf text, .glb binary): a cut binary header or chunk, a JSON text that ends inside a
//    value, JSON values nested deeper than kMaxJsonNesting, a glTF version other than 2, a node
//    hierarchy deeper than kMaxNodeDepth, that loops or where a node has two parents, a child index
//    beyond the node list, and more nodes than a level holds (kMaxLevelNodes). The library reads
//    the hierarchy and the JSON values recursively; these bounds keep it far from the stack's end.
//  - OBJ: a position, texture coordinate or normal that is not a finite number, and face, line or
//    point indices outside the file's lists (the library drops or wraps them without a word); a
//    material library that is missing is a warning.
// Paths in a scene may use either separator ('\' from Windows exporters reads as '/').
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Wii/AramManager_Z.h"

namespace level {

// The deepest node hierarchy the tool reads: the node's depth counted from a scene root (1). The
// importer library and the engine's node update both walk the hierarchy recursively; real levels
// stay within a few tens of levels.
constexpr size_t kMaxNodeDepth = 256;
// The deepest nesting of JSON values (objects and arrays) in a glTF file: glTF itself needs about
// eight; node extras may add a few.
constexpr size_t kMaxJsonNesting = 64;

// Counts the engine's pools bound. Every node of a level takes a matrix of the engine's matrix pool
// (User_NbMatrix, Engine/Scene/Mat4x4Buffer_Z.h), which the program's own nodes (the player, its
// cameras, the menus' objects) share: a level keeps kProgramMatrices of them free.
constexpr size_t kProgramMatrices = 2000;
constexpr size_t kMaxLevelNodes = size_t(User_NbMatrix) - kProgramMatrices;
// Every bitmap's texels take a block of the second memory bank, which has AramManager_Z::NB_BLOCKS
// (Engine/Wii/AramManager_Z.h) for everything the program keeps there: a level may use half.
constexpr size_t kMaxLevelBitmaps = size_t(AramManager_Z::NB_BLOCKS) / 2;
// A mesh's collision faces name their material in 16 bits.
constexpr size_t kMaxMeshMaterials = 65535;
// A level object's node text and path (the spline record's point indices are 16 bits; a path of
// 256 points is far more than a rope or a wandering path needs).
constexpr size_t kMaxObjectText = 4096;
constexpr size_t kMaxObjectSpheres = 16;
constexpr size_t kMaxObjectPathPoints = 256;
// A path graph's vertices (their idents are 16 bits) and the ways of one vertex (its record counts
// its neighbours in a byte).
constexpr size_t kMaxGraphVertices = 65535;
constexpr size_t kMaxGraphVertexWays = 255;
// A ledge's edge and top depth, in metres: a hand's width at least, and within the level's reach.
constexpr float kMinLedgeSize = 0.1f;
constexpr float kMaxLedgeSize = 50.0f;

// "the scene has N nodes; a level holds at most kMaxLevelNodes (...)": the refusal of a scene
// with more nodes than a level holds (atLeast: N is what was counted before stopping).
std::string TooManyNodes(size_t count, bool atLeast = false);

// A glTF file's bytes (binary: a .glb). False with error set (without the file's name).
bool CheckGltfBytes(const std::string& bytes, bool binary, std::string& error);
// An OBJ file's text; folder is where its material libraries are looked for. False with error set;
// warnings are appended, and the folders of the material libraries found (where their images may
// be named from) to libraryFolders.
bool CheckObjText(const std::string& text, const std::string& folder, std::vector<std::string>& warnings,
                  std::vector<std::string>& libraryFolders, std::string& error);
// A path as a scene names it, with Windows separators turned into '/'.
std::string SceneRelativePath(const std::string& path);

}  // namespace level
