// LevelScene: the level as the level tool holds it between reading the designer's scene and writing
// the packed file, already in the engine's frame (x right, y up, z forward, units of one metre;
// see README.md): images, materials, triangle meshes, the node tree with the lights, the fog and
// the camera. LevelImport fills it from glTF 2.0 or OBJ/MTL, LevelWrite turns it into records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace level {

using Vec2 = std::array<float, 2>;
using Vec3 = std::array<float, 3>;
using Quat4 = std::array<float, 4>;  // x, y, z, w

// The console texture formats the tool writes (the bitmap record's format codes).
enum class TexFormat : uint8_t { Auto = 0, RGB5A3 = 7, RGBA8 = 12, CMPR = 14, I8 = 15 };

struct Image {
    std::string Name;    // resource name
    std::string Path;    // the file it came from
    int Width = 0, Height = 0;
    int SourceWidth = 0, SourceHeight = 0;  // the file's size when it was resampled (0: not)
    int Channels = 4;    // in the source file (1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha)
    std::vector<uint8_t> Rgba;  // Width x Height x 4, rows top to bottom
    TexFormat Format = TexFormat::Auto;
};

struct Material {
    std::string Name;
    float Color[4] = {1, 1, 1, 1};     // the designer's base colour (glTF baseColorFactor, OBJ Kd and d)
    float Emissive[3] = {0, 0, 0};     // the designer's emitted colour (glTF emissiveFactor, OBJ Ke)
    int Image = -1;            // index into Scene::Images, -1 untextured
    bool Blend = false;        // the scene asks for blended transparency
    bool Cutout = false;       // the scene asks for an alpha cut-out
    bool DoubleSided = false;
    bool ClampS = false, ClampT = false;
    bool Shadow = false;       // named as the level's shadow material
    bool Named = false;        // found by its own name (a material animation of that name)
    // What the creatures read of the faces drawn with it (#surfaceN, #groundN): the surface kind
    // (bits 22-25 of the collision flags: 1 slide, 2 fast slide, 3 deep water, 4 climbable wall,
    // 5 skid, 6 sticky, 8 dash wall) and the ground material (bits 18-21: 1 water, ...); 0 none.
    int SurfaceKind = 0, GroundMaterial = 0;
    // The procedural kind of its faces (#proceduralN, bits 26-27: the decorations of that kind
    // stand on them); 0 none.
    int ProceduralKind = 0;
    // The footprints its faces take (#printsN, bits 28-29): 1 every step leaves one (mud, snow),
    // 2 wet (the steps after leaving it leave fading ones for 5 s); 0 none.
    int PrintKind = 0;
};

struct Vertex {
    Vec3 Position;
    Vec3 Normal;
    Vec2 UV;
    Vec2 UV1 = {0, 0};  // the second texture coordinates (Mesh::HasUV1)
};

// Triangles of one material; corners index Mesh::Vertices. Front faces are clockwise as seen
// from the front in the engine's frame (the console's front face).
struct Batch {
    int Material = 0;
    std::vector<std::array<uint32_t, 3>> Triangles;
};

struct Mesh {
    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<Batch> Batches;
    bool HasUV1 = false;  // the scene gave a second set of texture coordinates
};

// Engine flags a node name's suffixes ask for.
struct NodeFlags {
    bool Hidden = false;         // not drawn nor collided until game code shows it
    bool CollisionOnly = false;  // collides, never drawn
    bool NoCollision = false;    // drawn, never collided
    bool Named = false;          // keeps its scene name, without the prefix (game code finds it by name)
};

enum class NodeKind { Empty, Mesh, Omni, Light, Camera, Fog };

// A node's keyframed animation (node extras "animlength", "animflags", "animkeys", "animnotes",
// "animnoteparams"; LevelAnims.h): over a cycle of Length seconds the node moves and turns through
// its keys (straight between them), and its note track hands timed script messages to the agent
// on the node. Length 0: no animation.
struct NodeAnim {
    float Length = 0.0f;
    bool Once = false;       // stops at its end instead of looping
    bool AutoStart = false;  // plays from the level's start (else a volume or game code starts it)
    struct Key {
        float Time = 0;
        Vec3 Translation = {0, 0, 0};  // in the parent's frame
        Quat4 Rotation = {0, 0, 0, 1};
    };
    std::vector<Key> Keys;  // times rising, within the cycle
    struct Note {
        float Time = 0;
        int32_t Number = 0;
        std::string Param;   // a node's scene name the message names ("": none)
        float Value = 0;
    };
    std::vector<Note> Notes;  // times rising, within the cycle
    // Times at which it pauses itself (rising, within the cycle): a later start resumes it there (an
    // airlock's door held open until it is told to close).
    std::vector<float> Pauses;
};

struct Node {
    std::string Name;  // the scene's name, suffixes removed (one node's in the scene)
    // A level object sharing its name with an earlier one (a chase's gates, each INTER): Name is
    // made its own within the scene (its resource's name), the game sees this one.
    std::string OwnName;
    int Parent = -1;
    std::vector<int> Sons;
    Vec3 Translation = {0, 0, 0};
    Quat4 Rotation = {0, 0, 0, 1};
    float Scale = 1.0f;
    NodeFlags Flags;
    NodeKind Kind = NodeKind::Empty;
    int Mesh = -1;  // Kind Mesh: index into Scene::Meshes
    // Omni and light.
    Vec3 Color = {1, 1, 1};
    float Intensity = 1.0f;
    float Start = 0.0f, End = 10.0f;  // omni fall-off distances
    float Cone = 0.0f;                // omni spot half-angle (0: no spot)
    Vec3 Ambient = {0.2f, 0.2f, 0.2f};
    // Light: the light's own turn within its node; its direction (towards the light) is this turn
    // of the node's +z. A scene's lights shine along their node's +z: a half turn about y.
    Quat4 Aim = {0, 1, 0, 0};
    // Camera: horizontal field of view (radians) and roll.
    float Fov = 1.0f, Roll = 0.0f;
    // Fog: the box's extent along its axes (the node's own scale stays 1) and its colour.
    Vec3 FogScale = {1, 1, 1};
    // A level object (node extras "class", "says", "path", "volume"): the class that reads the node
    // (empty: not an object; "-": no agent of its own), its text's lines, its path in the node's
    // frame (a spline, at least two points) and its trigger volume's full size (all 0: none).
    std::string ObjectClass;
    std::vector<std::string> Says;
    std::vector<Vec3> Path;
    // Extras "hang": each path piece hangs, its middle this far below its chord (0: straight).
    float Hang = 0.0f;
    Vec3 Volume = {0, 0, 0};
    // The volume's twelve node parameters (node names, empty for none) and number parameters.
    std::array<std::string, 12> VolumeLinks;
    std::array<float, 12> VolumeValues{};
    // The volume's material entries (extras "pictures": named materials, ';' between them).
    std::vector<std::string> VolumePictures;
    // Marker spheres of an object of class "-" (extras "spherenames" and "spheres": four numbers
    // each, centre and radius in the node's frame): its node carries a level of detail of no level
    // holding them, which game code finds by name (a sign's text corners).
    struct MarkerSphere {
        std::string Name;
        Vec3 Center = {0, 0, 0};
        float Radius = 0;
    };
    std::vector<MarkerSphere> Spheres;
    // The figure a level object shows (extras "shows": a mesh node's name; empty: none): its node
    // carries the level of detail named after its class, whose level is that mesh and whose
    // spheres are the object's (flag kShownSphereFlag), and the mesh node is kept in the library only.
    std::string Shows;
    // The lines of the text of that level of detail (extras "classsays", joined by ';'), shared by
    // every object of the class: written as its editor text when any object of the class gives them.
    std::vector<std::string> ClassSays;
    // A ledge (node extras "ledge" and "over"): its edge, the two ends in the node's frame (none
    // when empty), and the way from the edge over the ledge's top, its length the top's depth. The
    // node carries a patch surface: the top, with the edge as the cling edge the hands catch.
    std::vector<Vec3> Ledge;
    Vec3 LedgeOver = {0, 0, 0};
    // A ground (extras "ground", the name of a material, with "ledge" and "over"): the same top on
    // that material, without a cling edge.
    std::string LedgeGround;
    // Its node animation (Length 0: none), and, on a volume, the nodes whose animations the volume
    // starts when entered (extras "volanims", ';' between them).
    NodeAnim Anim;
    std::vector<std::string> VolumeAnims;
    // The node its record links to (extras "nodelink", a node's scene name; "": none): a guard's
    // watched volume, whose agent decides whether the guard may see.
    std::string LinkA;
};

// The level's path graph (node extras "graph" and "graphways", README.md "Path graph"): vertices
// in the engine's frame and the ways between them, each pair of vertex indices once, walked both
// directions.
struct PathGraph {
    std::vector<Vec3> Vertices;
    std::vector<std::array<uint32_t, 2>> Ways;
    std::string Node;  // the node that carried it, for messages
};

struct Scene {
    PathGraph Graph;
    std::vector<Image> Images;
    std::vector<Material> Materials;
    std::vector<Mesh> Meshes;
    std::vector<Node> Nodes;  // parents before their sons
    std::vector<int> Roots;
    // What the scene holds that the records cannot keep (reported, not refused).
    std::vector<std::string> Warnings;
};

}  // namespace level
