// SceneText: a level's source scene as a short text a designer edits (Data/levels/*/*.scene): boxes
// (floor, walls, ramps, crates, pillars), materials, generated textures, omni and directional lights,
// a fog box and the start camera, all in the engine's frame (x right, y up, z forward, metres).
// MakeScene turns it into a glTF scene and its images for the level tool; the demo level's tests
// read the same numbers to compute what the picture must show. Header only, host code.
//
// Statements, one a line ('#' starts a comment; angles in degrees, colours 0..1):
//   texture NAME W H checker CELL r g b  r g b   squares of CELL pixels, first colour at (0, 0)
//   texture NAME W H stripes CELL r g b  r g b   vertical stripes of CELL pixels
//   texture NAME W H flat r g b
//   material NAME r g b [TEXTURE TILE] [alpha A] [named] [aimed] [surface K] [ground G] [procedural P] [prints F]
//                                                 TILE: metres one texture repeat covers; A below 1
//                                                 blends; named: the level finds it by its name;
//                                                 aimed: a mesh drawn with it carries a collision
//                                                 box round it that aiming rays meet (a target);
//                                                 K (1-15) the kind of surface the creatures read
//                                                 on its faces (1 slide, 2 fast slide, 3 deep
//                                                 water, 4 climbable wall, 5 skid, 6 sticky,
//                                                 8 dash wall), G (1-15) the ground material (1
//                                                 water), P (1-3) the procedural kind whose
//                                                 decorations stand on its faces, F (1-3) the
//                                                 footprints its faces take (1 each step leaves
//                                                 one, 2 wet: steps leave them for 5 s after);
//                                                 the words after TILE in any order
//   box NAME MATERIAL cx cy cz sx sy sz [rx ry rz] [base]
//                                                 full sizes; turned about x, then y, then z;
//                                                 base: the node's origin at the middle of the
//                                                 bottom face, not the centre (a body a game
//                                                 object clones stands on its origin)
//   omni NAME x y z r g b START END [INTENSITY]
//   directional NAME dx dy dz r g b ambient_r ambient_g ambient_b
//                                                 the first one is the level's sun, which lights
//                                                 every node but those a later one lights ("lit")
//   lit LIGHT NAME...                             the boxes and objects NAME (declared before)
//                                                 are lit by the directional light LIGHT (declared
//                                                 before, not the sun): their nodes hang under its
//                                                 node, their places kept (a dark tunnel's walls
//                                                 and its light volume, whose light the
//                                                 characters standing in it take)
//   fog NAME cx cy cz sx sy sz r g b
//   camera NAME x y z YAW PITCH FOV               yaw about y (0 looks along +z, 90 along +x),
//                                                 pitch up, FOV the horizontal field of view
//   figure NAME                                   the boxes make one mesh on one node NAME
//   figure NAME BOX...                            the boxes BOX (declared before, their centres in
//                                                 the figure's own frame) make one mesh NAME that
//                                                 objects show ("shows", at least one); they
//                                                 are not drawn where they stand, nor is the
//                                                 figure's own node
//   skinned NAME                                  a skinned figure objects show ("shows NAME"):
//                                                 a character MakeCharacter wrote, which the
//                                                 level tool is given (--skinned NAME=SCENE); its
//                                                 level of detail plays the character's clips
//   marker NAME x y z                             an empty node keeping its own name (#named):
//                                                 the player's plot and start base
//   object NAME CLASS x y z [YAW]                 a level object: a node keeping its own name, at
//                                                 x y z turned YAW about y, made by class CLASS
//                                                 when the level starts ('-': no agent of its own,
//                                                 the node is read by a manager: jump points).
//                                                 Two objects may share a NAME when the game
//                                                 tells them apart: each has a 'parent' (the game
//                                                 finds sons by their names under their parent,
//                                                 each son of the name in turn: a raft ride's
//                                                 STARTACTION places, or knows each by its agent:
//                                                 a chase's gates named INTER). A shared name at
//                                                 the level's top (found by its name alone), or
//                                                 named by a 'parent', 'link', 'nodelink' or
//                                                 'volanim' line, is refused: nothing there tells
//                                                 the objects apart
//   says WORDS...                                 one line of the last object's node text: the
//                                                 words its class reads ("SEE_DIST 8")
//   point x y z                                   one vertex of the last object's path, in the
//                                                 level's frame: the node carries a spline (ropes,
//                                                 beams, poles, wandering paths)
//   hang D                                        the last object's path pieces hang: each one's
//                                                 middle D below its chord (a slack rope)
//   volume sx sy sz                               the last object is a trigger volume of that full
//                                                 size, centred on its node, naming CLASS as its
//                                                 agent (checkpoints, group trigger zones)
//   include FILE                                  the statements of FILE (beside this file, no
//                                                 "..") in place: a level's objects kept apart
//   link I NODE                                   the last object's volume's node parameter I
//                                                 (0..11) names the node NODE (an object or a
//                                                 marker: a group zone's creature template)
//   value I V                                     its number parameter I (0..11): a group zone's
//                                                 creature count
//   picture MATERIAL                              the last object's volume's next material entry
//                                                 (0 to 32: 33 at most) is MATERIAL's material
//                                                 animation (a material declared "named"): the
//                                                 pictures a mini-game's page shows
//   parent NAME                                   the last object's node hangs under the node of
//                                                 the object NAME declared before it (its place
//                                                 still given in the level's frame): a mission
//                                                 volume's START point, its OPEN, WIN or START
//                                                 child volumes
//   shape MATERIAL sx sy sz                       the last object's node (class '-') carries a box
//                                                 of that material and full size centred on it:
//                                                 a visible marker the game turns or hides
//                                                 (a mission volume's "IT_MARKER"); the node
//                                                 then carries no words, path, volume or spheres
//   sphere NAME x y z R                           a marker sphere of the last object (class '-'
//                                                 or showing a figure, no path or volume), at
//                                                 x y z of its node's own frame, radius R: the
//                                                 node carries a level of detail with those
//                                                 spheres (a sign's text corners "HUD_TL",
//                                                 "HUD_TR", "HUD_BL"; an item's "ACTION",
//                                                 "DURL", "MAGNET"); at most 16
//   shows FIGURE                                  the last object (a class, no path or volume) is
//                                                 drawn and collided: its node carries the level
//                                                 of detail named after its class, whose one
//                                                 level is the mesh of FIGURE (a "figure NAME
//                                                 BOX..." declared before) and whose spheres are
//                                                 the object's. Every object of a class shows the
//                                                 same figure, and the first one's spheres; the
//                                                 level's library gets a node of the class's name
//                                                 showing it (a group zone's copies)
//   classsays WORDS...                            after "shows": one line of the text of the
//                                                 class's level of detail, which every object of
//                                                 the class shares (the words items read from
//                                                 their object: a collectable's "NEEDSAVE", a
//                                                 breakable's "HIDE"); objects of a class that
//                                                 give such lines give the same ones
//   ledge NAME BOX SIDE                           the top edge of one side face of BOX (declared
//                                                 before; SIDE -x, +x, -z or +z, the face looking
//                                                 that way) is a ledge the hero grabs when he
//                                                 jumps at that face and climbs onto the box's
//                                                 top; BOX may be turned about y only. The level
//                                                 gets a node NAME (kept name) carrying the ledge:
//                                                 its top (kLedgeLift over the box's) and the
//                                                 face's top edge, which the hands catch
//   ground NAME BOX                               the top of BOX (declared before, turned about y
//                                                 only) is also a ground patch surface on BOX's
//                                                 material, kLedgeLift over it: the procedural
//                                                 ground's rays meet patch surfaces only (never a
//                                                 mesh), so its decorations stand on such a top.
//                                                 The level gets a node NAME (kept name) carrying it
//   anim LENGTH [once] [auto]                     the last object's node plays a node animation
//                                                 of that cycle (seconds): "once" stops at its
//                                                 end instead of looping, "auto" plays from the
//                                                 level's start (else a volume starts it)
//   key T x y z [YAW]                             a key of the last object's animation: at T
//                                                 seconds its node stands at x y z (the level's
//                                                 frame), turned YAW about y; straight between
//                                                 keys (none: the node stays where it is)
//   note T NUMBER [NODE]                          a note of the last object's animation: at T
//                                                 seconds the script message NUMBER goes to the
//                                                 agent on its node, naming NODE (a container's
//                                                 191 to burst)
//   pause T                                       the last object's animation pauses itself at T
//                                                 seconds; a later start resumes it there (an
//                                                 airlock's door held open)
//   nodelink NODE                                 the last object's node links to the object NODE
//                                                 (a guard's watched volume: a human-seen volume
//                                                 inside which alone the guard sees the hero)
//   hidden                                        the last object's node starts hidden (neither
//                                                 drawn nor collided, its volume never entered)
//                                                 until game code or a note (36 NODE) shows it
//   volanim NODE                                  the last object's volume starts the animation
//                                                 of the object NODE when it is entered
//   waypoint NAME x y z                           a vertex of the level's path graph; "way NAME
//   way NAME NAME...                              NAME...": ways between consecutive waypoints
//                                                 (Tools/MakeScene/ScenePathGraph.h)
#pragma once

#include "Tools/Common/ToolText.h"
#include "Tools/MakeScene/ScenePathGraph.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scenetext {

using V3 = std::array<float, 3>;

struct Texture {
    std::string Name, Kind;  // checker, stripes, flat
    int Width = 0, Height = 0, Cell = 1;
    V3 A{}, B{};
    // The texel colour at (x, y), rows from the top.
    V3 At(int x, int y) const {
        if (Kind == "checker") return ((x / Cell + y / Cell) % 2 == 0) ? A : B;
        if (Kind == "stripes") return ((x / Cell) % 2 == 0) ? A : B;
        return A;
    }
};
struct Material {
    std::string Name, Texture;
    V3 Color{1, 1, 1};
    float Tile = 1.0f;
    float Alpha = 1.0f;
    bool Named = false;  // written as NAME#named: the level tool gives it a lookup by name
    bool Aimed = false;  // written as NAME#aimed: its meshes carry a box the aiming rays meet
    // Written as NAME#surfaceK#groundG#proceduralP#printsF: the faces' surface kind, ground material,
    // procedural kind and print code (0: none).
    int Surface = 0, Ground = 0, Procedural = 0;
    int Prints = 0;  // #printsP: the footprints its faces take (1 every step, 2 wet; 0 none)
    // The name the glTF scene gives it, with the level tool's suffixes.
    std::string SceneName() const {
        std::string n = Name + (Named ? "#named" : "");
        if (Aimed) n += "#aimed";
        if (Surface) n += "#surface" + std::to_string(Surface);
        if (Ground) n += "#ground" + std::to_string(Ground);
        if (Procedural) n += "#procedural" + std::to_string(Procedural);
        if (Prints) n += "#prints" + std::to_string(Prints);
        return n;
    }
};
struct Box {
    std::string Name, Material;
    V3 Center{}, Size{}, Turn{};
    // "base": the box's node stands at the middle of its bottom face (half its height under the
    // centre) instead of at its centre, so that an object showing its mesh stands on its origin.
    bool Base = false;
};
struct Omni {
    std::string Name;
    V3 Pos{}, Color{};
    float Start = 0, End = 10, Intensity = 1;
};
struct Directional {
    std::string Name;
    V3 Dir{}, Color{}, Ambient{};
    std::vector<std::string> Lit;  // the boxes and objects it lights ("lit"; never the sun's)
};
struct Fog {
    std::string Name;
    V3 Center{}, Size{}, Color{};
};
struct Camera {
    std::string Name;
    V3 Pos{};
    float Yaw = 0, Pitch = 0, Fov = 60;
};

// An empty node the game finds by its own name (a start base, a plot): "marker NAME x y z".
struct Marker {
    std::string Name;
    V3 Pos{};
};

// A level object ("object", then its "says", "point" and "volume" lines).
struct Object {
    std::string Name, Class;
    V3 Pos{};
    float Yaw = 0;
    std::vector<std::string> Says;  // the node text's lines, in order
    std::vector<V3> Path;           // in the level's frame
    float Hang = 0;                 // "hang D": each path piece's middle D below its chord (0: straight)
    V3 Volume{};                    // full size; all 0: no volume
    std::array<std::string, 12> Links;  // the volume's node parameters (empty: none)
    std::array<float, 12> Values{};     // its number parameters
    std::vector<std::string> Pictures;  // the volume's material entries, in order ("picture")
    struct Sphere {
        std::string Name;
        V3 Pos{};
        float Radius = 0;
    };
    std::vector<Sphere> Spheres;  // marker spheres, in the node's frame
    std::string Parent;           // an object declared before whose node this one's hangs under ("": the level's)
    std::string ShapeMaterial;    // a box on the node ("shape"): its material; "": none
    V3 ShapeSize{};
    std::string Shows;            // the figure the object's class's level of detail shows ("": none)
    std::vector<std::string> ClassSays;  // lines of that level of detail's text ("classsays")
    // Its node animation ("anim", "key", "note"; AnimLength 0: none) and the animations its volume
    // starts ("volanim").
    float AnimLength = 0;
    bool AnimOnce = false, AnimAuto = false;
    struct AnimKey {
        float Time = 0;
        V3 Pos{};
        float Yaw = 0;
    };
    std::vector<AnimKey> AnimKeys;  // in the level's frame
    struct AnimNote {
        float Time = 0;
        int Number = 0;
        std::string Node;  // "": names none
    };
    std::vector<AnimNote> AnimNotes;
    std::vector<float> AnimPauses;
    std::vector<std::string> VolumeAnims;
    std::string NodeLink;  // "nodelink": the object its node links to ("": none)
    bool Hidden = false;   // "hidden": the node starts hidden (#hidden) until game code or a note shows it
    bool HasVolume() const { return Volume[0] > 0; }
};

// A ledge: the top edge of one side face of a box ("ledge NAME BOX SIDE").
struct Ledge {
    std::string Name, Box;
    int Axis = 2;  // 0 x, 2 z
    int Sign = -1;  // the face looks along -1 or +1 of the axis
    // "ground NAME BOX": the box's top as a ground patch on the box's material, without a cling edge
    // (given as the -z face's top edge and the way over the top).
    bool Ground = false;
};

// How far a ledge's top lies over its box's: the hands' landing test and the climb look down onto
// the ledge's own top, which must come before the box's (the box's packed vertices round to a
// 1024th of a metre).
constexpr float kLedgeLift = 0.005f;

// The bounds of an object's description (the engine's spline record counts points in 16 bits, the
// node text of one object is kept short).
constexpr size_t kMaxObjectPathPoints = 256;
constexpr size_t kMaxObjectTextBytes = 4096;
// A volume's material entries ("picture": the icons its mini-game's page shows): 0 to 32, the
// plate station's rat version reading the last ten as its second side's icons.
constexpr size_t kMaxVolumePictures = 33;
constexpr size_t kMaxObjectSpheres = 16;

// "figure NAME BOX...": some of the scene's boxes as one mesh that objects show.
struct ObjectFigure {
    std::string Name;
    std::vector<std::string> Boxes;
};

struct Scene {
    std::vector<Texture> Textures;
    std::vector<Material> Materials;
    std::vector<Box> Boxes;
    std::vector<Omni> Omnis;
    std::vector<Directional> Directionals;
    std::vector<Fog> Fogs;
    std::vector<Camera> Cameras;
    std::vector<Marker> Markers;
    std::vector<Object> Objects;
    std::vector<Ledge> Ledges;
    // "figure NAME": the boxes make one mesh on one node of that name (a character's figure).
    std::string Figure;
    std::vector<ObjectFigure> Figures;
    // "skinned NAME": figures the level tool takes from characters (no boxes here).
    std::vector<std::string> SkinnedFigures;
    // "waypoint" and "way": the level's path graph (none: no graph).
    PathGraph Graph;

    const ObjectFigure* FindFigure(const std::string& n) const {
        for (const ObjectFigure& f : Figures)
            if (f.Name == n) return &f;
        return nullptr;
    }
    // Whether the box is one of a figure's (drawn only where an object shows it).
    bool InFigure(const std::string& box) const {
        for (const ObjectFigure& f : Figures)
            for (const std::string& b : f.Boxes)
                if (b == box) return true;
        return false;
    }
    const Box* FindBox(const std::string& n) const {
        for (const Box& b : Boxes)
            if (b.Name == n) return &b;
        return nullptr;
    }
    const Material* FindMaterial(const std::string& n) const {
        for (const Material& m : Materials)
            if (m.Name == n) return &m;
        return nullptr;
    }
    const Texture* FindTexture(const std::string& n) const {
        for (const Texture& t : Textures)
            if (t.Name == n) return &t;
        return nullptr;
    }
    const Object* FindObject(const std::string& n) const {
        for (const Object& o : Objects)
            if (o.Name == n) return &o;
        return nullptr;
    }
    // The index of the directional light that lights the box or object n ("lit"); -1: the sun.
    int LitBy(const std::string& n) const {
        for (size_t k = 0; k < Directionals.size(); ++k)
            if (std::find(Directionals[k].Lit.begin(), Directionals[k].Lit.end(), n) != Directionals[k].Lit.end()) return int(k);
        return -1;
    }
};

// A name that can be a node's or a class's: letters, digits and '_', at most 63 characters.
inline bool LineName(const std::string& n) {
    if (n.empty() || n.size() > 63) return false;
    for (char c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// How deep "include" statements may nest (a file that includes itself stops there).
constexpr int kMaxIncludeDepth = 8;

inline bool ParseStatements(const std::string& text, const std::string& file, Scene& s, std::string& error, int depth);

// The statements of the file an "include" names, beside the including file.
inline bool ParseIncluded(const std::string& name, const std::string& from, Scene& s, std::string& error, int depth) {
    const size_t slash = from.find_last_of('/');
    const std::string path = (slash == std::string::npos ? std::string() : from.substr(0, slash + 1)) + name;
    std::string text;
    return ReadToolTextFile(path, text, error) && ParseStatements(text, path, s, error, depth);
}

inline bool ParseStatements(const std::string& text, const std::string& file, Scene& s, std::string& error, int depth) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream w(line);
        std::string kind;
        if (!(w >> kind)) continue;
        auto v3 = [&](V3& v) { return bool(w >> v[0] >> v[1] >> v[2]); };
        bool ok = true;
        if (kind == "texture") {
            Texture t;
            ok = bool(w >> t.Name >> t.Width >> t.Height >> t.Kind) && t.Width > 0 && t.Height > 0 && t.Width <= 1024 &&
                 t.Height <= 1024;
            if (ok && t.Kind == "flat") ok = v3(t.A), t.B = t.A;
            else if (ok && (t.Kind == "checker" || t.Kind == "stripes")) ok = (w >> t.Cell) && t.Cell > 0 && v3(t.A) && v3(t.B);
            else ok = false;
            if (ok) s.Textures.push_back(t);
        } else if (kind == "material") {
            Material m;
            ok = (w >> m.Name) && v3(m.Color);
            std::string word;
            bool more = ok && bool(w >> word);
            if (more && word != "alpha" && word != "named" && word != "aimed" && word != "surface" && word != "ground" &&
                word != "procedural" && word != "prints") {
                m.Texture = word;
                ok = (w >> m.Tile) && m.Tile > 0 && s.FindTexture(m.Texture);
                more = ok && bool(w >> word);
            }
            // The optional words, each once, in any order.
            bool seenAlpha = false, seenSurface = false, seenGround = false, seenProcedural = false, seenPrints = false;
            auto code = [&](int& into, bool& seen) {
                if (seen) return false;
                seen = true;
                return (w >> into) && into >= 1 && into <= 15;
            };
            while (ok && more) {
                if (word == "alpha" && !seenAlpha) {
                    seenAlpha = true;
                    ok = (w >> m.Alpha) && m.Alpha >= 0 && m.Alpha <= 1;
                } else if (word == "named" && !m.Named) {
                    m.Named = true;
                } else if (word == "aimed" && !m.Aimed) {
                    m.Aimed = true;
                } else if (word == "surface") {
                    ok = code(m.Surface, seenSurface);
                } else if (word == "ground") {
                    ok = code(m.Ground, seenGround);
                } else if (word == "procedural") {
                    ok = code(m.Procedural, seenProcedural) && m.Procedural <= 3;
                } else if (word == "prints") {
                    ok = code(m.Prints, seenPrints) && m.Prints <= 3;
                } else {
                    ok = false;
                }
                more = ok && bool(w >> word);
            }
            if (ok) s.Materials.push_back(m);
        } else if (kind == "box") {
            Box b;
            ok = (w >> b.Name >> b.Material) && v3(b.Center) && v3(b.Size) && b.Size[0] > 0 && b.Size[1] > 0 && b.Size[2] > 0 &&
                 s.FindMaterial(b.Material);
            // Then the turn (three numbers) and the word "base", each optional, in that order.
            std::vector<std::string> rest;
            for (std::string word; ok && w >> word;) rest.push_back(word);
            if (ok && !rest.empty() && rest.back() == "base") b.Base = true, rest.pop_back();
            b.Turn = {0, 0, 0};
            if (ok && rest.size() == 3) {
                std::istringstream turn(rest[0] + " " + rest[1] + " " + rest[2]);
                ok = bool(turn >> b.Turn[0] >> b.Turn[1] >> b.Turn[2]);
            } else if (!rest.empty()) {
                ok = false;
            }
            if (ok) s.Boxes.push_back(b);
        } else if (kind == "omni") {
            Omni o;
            ok = (w >> o.Name) && v3(o.Pos) && v3(o.Color) && (w >> o.Start >> o.End) && o.Start >= 0 && o.End > o.Start;
            if (ok && !(w >> o.Intensity)) o.Intensity = 1;
            if (ok) s.Omnis.push_back(o);
        } else if (kind == "directional") {
            Directional d;
            ok = (w >> d.Name) && v3(d.Dir) && v3(d.Color) && v3(d.Ambient);
            if (ok) s.Directionals.push_back(d);
        } else if (kind == "lit") {
            std::string light, name;
            ok = bool(w >> light);
            int at = -1;
            for (size_t k = 0; ok && k < s.Directionals.size(); ++k)
                if (s.Directionals[k].Name == light) at = int(k);
            if (ok && at < 0) return fail("lit: no directional light '" + light + "' declared before it");
            if (ok && at == 0) return fail("lit: '" + light + "' is the level's sun, which lights every node left to it");
            bool any = false;
            while (ok && (w >> name)) {
                const Box* b = s.FindBox(name);
                const Object* o = s.FindObject(name);
                if (!b && !o) return fail("lit: no box or object '" + name + "' declared before it");
                if (b && o) return fail("lit: '" + name + "' names both a box and an object");
                if (b && s.InFigure(name)) return fail("lit: box '" + name + "' is a figure's, drawn only where objects show it");
                if (o && !o->Parent.empty()) return fail("lit: object '" + name + "' hangs under its parent");
                if (s.LitBy(name) >= 0) return fail("lit: '" + name + "' is lit by a light already");
                s.Directionals[size_t(at)].Lit.push_back(name);
                any = true;
            }
            ok = ok && any;
        } else if (kind == "fog") {
            Fog f;
            ok = (w >> f.Name) && v3(f.Center) && v3(f.Size) && v3(f.Color);
            if (ok) s.Fogs.push_back(f);
        } else if (kind == "figure") {
            std::string name, box;
            ok = bool(w >> name) && LineName(name);
            ObjectFigure f;
            f.Name = name;
            while (ok && (w >> box)) {
                if (!s.FindBox(box)) return fail("figure '" + name + "': no box '" + box + "' declared before it");
                if (s.InFigure(box)) return fail("figure '" + name + "': box '" + box + "' is already a figure's");
                f.Boxes.push_back(box);
            }
            if (ok && !f.Boxes.empty()) {
                if (s.FindFigure(name) || s.FindBox(name)) return fail("a second figure or box named '" + name + "'");
                s.Figures.push_back(f);
            } else if (ok) {
                s.Figure = name;
            }
        } else if (kind == "skinned") {
            std::string name, extra;
            ok = bool(w >> name) && LineName(name) && !(w >> extra);
            if (ok && (s.FindFigure(name) || s.FindBox(name) ||
                       std::find(s.SkinnedFigures.begin(), s.SkinnedFigures.end(), name) != s.SkinnedFigures.end()))
                return fail("a second figure or box named '" + name + "'");
            if (ok) s.SkinnedFigures.push_back(name);
        } else if (kind == "shows") {
            if (s.Objects.empty()) return fail("a 'shows' line before any 'object'");
            Object& o = s.Objects.back();
            std::string extra;
            ok = (w >> o.Shows) && !(w >> extra);
            if (ok && o.Class == "-") return fail("object '" + o.Name + "': an object of class '-' shows no figure");
            if (ok && !s.FindFigure(o.Shows) &&
                std::find(s.SkinnedFigures.begin(), s.SkinnedFigures.end(), o.Shows) == s.SkinnedFigures.end())
                return fail("object '" + o.Name + "': no figure '" + o.Shows + "' (a 'figure NAME BOX...' or 'skinned NAME') declared before it");
            for (size_t k = 0; ok && k + 1 < s.Objects.size(); ++k) {
                const Object& other = s.Objects[k];
                if (other.Class == o.Class && other.Shows != o.Shows)
                    return fail("object '" + o.Name + "' of class '" + o.Class + "' shows '" + o.Shows + "', object '" + other.Name +
                                "' of that class " + (other.Shows.empty() ? std::string("shows none") : "shows '" + other.Shows + "'") +
                                ": a class has one level of detail");
            }
        } else if (kind == "marker") {
            Marker m;
            ok = (w >> m.Name) && v3(m.Pos);
            if (ok) s.Markers.push_back(m);
        } else if (kind == "ledge" || kind == "ground") {
            Ledge l;
            l.Ground = kind == "ground";
            std::string side = l.Ground ? "-z" : "", extra;
            ok = (w >> l.Name >> l.Box) && (l.Ground || (w >> side)) && !(w >> extra) && LineName(l.Name);
            const Box* box = ok ? s.FindBox(l.Box) : nullptr;
            if (ok && !box) return fail(kind + " '" + l.Name + "': no box '" + l.Box + "' declared before it");
            if (ok && (side.size() != 2 || (side[0] != '-' && side[0] != '+') || (side[1] != 'x' && side[1] != 'z')))
                return fail("ledge '" + l.Name + "': the side '" + side + "' is not one of -x, +x, -z, +z");
            if (ok && (box->Turn[0] != 0 || box->Turn[2] != 0))
                return fail(kind + " '" + l.Name + "': box '" + l.Box + "' is turned about x or z (its box turns about y only)");
            for (const Ledge& other : s.Ledges)
                if (ok && other.Name == l.Name) return fail("a second ledge or ground named '" + l.Name + "'");
            if (ok) {
                l.Axis = side[1] == 'x' ? 0 : 2;
                l.Sign = side[0] == '-' ? -1 : 1;
                s.Ledges.push_back(l);
            }
        } else if (kind == "include") {
            std::string name, extra;
            ok = (w >> name) && !(w >> extra) && name.find("..") == std::string::npos && name[0] != '/';
            if (ok && depth >= kMaxIncludeDepth) return fail("includes nested more than 8 deep");
            if (ok && !ParseIncluded(name, file, s, error, depth + 1)) return false;
        } else if (kind == "object") {
            Object o;
            ok = (w >> o.Name >> o.Class) && v3(o.Pos) && LineName(o.Name) && (o.Class == "-" || LineName(o.Class));
            if (ok && !(w >> o.Yaw)) o.Yaw = 0;
            // A name two objects share is checked once the file is read (Parse): whether the game
            // tells them apart depends on their parents and classes.
            if (ok) s.Objects.push_back(o);
        } else if (kind == "link" || kind == "value") {
            if (s.Objects.empty()) return fail("a '" + kind + "' line before any 'object'");
            Object& o = s.Objects.back();
            int at = -1;
            ok = bool(w >> at) && at >= 0 && at < 12;
            if (ok && kind == "link") ok = (w >> o.Links[size_t(at)]) && LineName(o.Links[size_t(at)]);
            if (ok && kind == "value") ok = (w >> o.Values[size_t(at)]) && std::isfinite(o.Values[size_t(at)]);
            std::string extra;
            if (ok && (w >> extra)) ok = false;
        } else if (kind == "picture") {
            if (s.Objects.empty()) return fail("a 'picture' line before any 'object'");
            Object& o = s.Objects.back();
            std::string name, extra;
            ok = (w >> name) && !(w >> extra) && LineName(name) && o.Pictures.size() < kMaxVolumePictures;
            if (ok) o.Pictures.push_back(name);
        } else if (kind == "parent") {
            if (s.Objects.empty()) return fail("a 'parent' line before any 'object'");
            Object& o = s.Objects.back();
            std::string extra;
            ok = (w >> o.Parent) && !(w >> extra) && LineName(o.Parent) && o.Parent != o.Name;
            if (ok && s.LitBy(o.Name) >= 0) return fail("object '" + o.Name + "': lit by a light, it hangs under the light's node, not a parent");
            bool known = false;
            for (size_t k = 0; ok && k + 1 < s.Objects.size(); ++k) known = known || s.Objects[k].Name == o.Parent;
            if (ok && !known) return fail("object '" + o.Name + "': its parent '" + o.Parent + "' is no object declared before it");
        } else if (kind == "shape") {
            if (s.Objects.empty()) return fail("a 'shape' line before any 'object'");
            Object& o = s.Objects.back();
            std::string extra;
            ok = (w >> o.ShapeMaterial) && v3(o.ShapeSize) && !(w >> extra) && o.ShapeSize[0] > 0 && o.ShapeSize[1] > 0 &&
                 o.ShapeSize[2] > 0 && std::isfinite(o.ShapeSize[0] + o.ShapeSize[1] + o.ShapeSize[2]);
            if (ok && !s.FindMaterial(o.ShapeMaterial)) return fail("object '" + o.Name + "': its shape's material '" + o.ShapeMaterial + "' is not declared");
            if (ok && (o.Class != "-" || o.HasVolume() || !o.Spheres.empty() || !o.Says.empty() || !o.Path.empty()))
                return fail("object '" + o.Name + "': a shape needs the class '-', without words, path, volume or spheres");
        } else if (kind == "sphere") {
            if (s.Objects.empty()) return fail("a 'sphere' line before any 'object'");
            Object& o = s.Objects.back();
            Object::Sphere sp;
            std::string extra;
            ok = (w >> sp.Name) && v3(sp.Pos) && (w >> sp.Radius) && !(w >> extra) && LineName(sp.Name) && sp.Radius > 0 &&
                 std::isfinite(sp.Radius);
            if (ok && o.Class != "-" && o.Shows.empty())
                return fail("object '" + o.Name + "': marker spheres need the class '-' or a 'shows' line before them");
            if (ok && !o.ShapeMaterial.empty()) return fail("object '" + o.Name + "': a 'sphere' line after its shape");
            if (ok && o.Spheres.size() >= kMaxObjectSpheres) return fail("object '" + o.Name + "': more than 16 marker spheres");
            if (ok) o.Spheres.push_back(sp);
        } else if (kind == "classsays") {
            if (s.Objects.empty() || s.Objects.back().Shows.empty()) return fail("a 'classsays' line not after an object's 'shows'");
            Object& o = s.Objects.back();
            std::string rest;
            std::getline(w, rest);
            const size_t first = rest.find_first_not_of(" \t\r");
            rest = first == std::string::npos ? "" : rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
            if (rest.empty() || rest.find_first_of(";[]\"\\") != std::string::npos)
                return fail("a 'classsays' line is empty or holds one of ; [ ] \" \\");
            size_t bytes = rest.size();
            for (const std::string& l : o.ClassSays) bytes += l.size() + 1;
            if (bytes > kMaxObjectTextBytes) return fail("object '" + o.Name + "': its class's text is longer than 4096 bytes");
            o.ClassSays.push_back(rest);
        } else if (kind == "says" || kind == "point" || kind == "volume" || kind == "hang") {
            if (s.Objects.empty()) return fail("a '" + kind + "' line before any 'object'");
            Object& o = s.Objects.back();
            if (!o.ShapeMaterial.empty()) return fail("object '" + o.Name + "': a '" + kind + "' line after its shape");
            if (kind == "says") {
                std::string rest;
                std::getline(w, rest);
                const size_t first = rest.find_first_not_of(" \t\r");
                rest = first == std::string::npos ? "" : rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
                // The engine's node text turns ';' into a line break and drops brackets; quotes and
                // back-slashes would need escaping in the scene file: none of them is a setting's word.
                if (rest.empty() || rest.find_first_of(";[]\"\\") != std::string::npos)
                    return fail("a 'says' line is empty or holds one of ; [ ] \" \\");
                size_t bytes = rest.size();
                for (const std::string& l : o.Says) bytes += l.size() + 1;
                if (bytes > kMaxObjectTextBytes) return fail("object '" + o.Name + "': its text is longer than 4096 bytes");
                o.Says.push_back(rest);
            } else if (kind == "hang") {
                ok = (w >> o.Hang) && std::isfinite(o.Hang) && o.Hang > 0;
            } else if (kind == "point") {
                V3 p;
                ok = v3(p);
                if (ok && o.Path.size() >= kMaxObjectPathPoints) return fail("object '" + o.Name + "': more than 256 path points");
                if (ok) o.Path.push_back(p);
            } else {
                ok = v3(o.Volume) && o.Volume[0] > 0 && o.Volume[1] > 0 && o.Volume[2] > 0;
            }
            std::string extra;
            if (ok && kind != "says" && (w >> extra)) ok = false;
        } else if (kind == "hidden") {
            if (s.Objects.empty()) return fail("a 'hidden' line before any 'object'");
            Object& o = s.Objects.back();
            std::string extra;
            if (o.Hidden) return fail("object '" + o.Name + "': a second 'hidden'");
            o.Hidden = true;
            ok = !(w >> extra);
        } else if (kind == "nodelink") {
            if (s.Objects.empty()) return fail("a 'nodelink' line before any 'object'");
            Object& o = s.Objects.back();
            std::string extra;
            ok = o.NodeLink.empty() && (w >> o.NodeLink) && LineName(o.NodeLink) && o.NodeLink != o.Name && !(w >> extra);
        } else if (kind == "anim" || kind == "key" || kind == "note" || kind == "pause" || kind == "volanim") {
            if (s.Objects.empty()) return fail("a '" + kind + "' line before any 'object'");
            Object& o = s.Objects.back();
            if (kind != "anim" && kind != "volanim" && !(o.AnimLength > 0))
                return fail("object '" + o.Name + "': a '" + kind + "' line before its 'anim'");
            std::string word;
            if (kind == "anim") {
                if (o.AnimLength > 0) return fail("object '" + o.Name + "': a second 'anim'");
                ok = (w >> o.AnimLength) && std::isfinite(o.AnimLength) && o.AnimLength > 0 && o.AnimLength <= 3600;
                while (ok && (w >> word)) {
                    if (word == "once" && !o.AnimOnce) o.AnimOnce = true;
                    else if (word == "auto" && !o.AnimAuto) o.AnimAuto = true;
                    else ok = false;
                }
            } else if (kind == "key") {
                Object::AnimKey k;
                ok = (w >> k.Time) && v3(k.Pos) && std::isfinite(k.Time + k.Pos[0] + k.Pos[1] + k.Pos[2]);
                if (ok && !(w >> k.Yaw)) k.Yaw = 0;
                ok = ok && std::isfinite(k.Yaw) && !(w >> word);
                if (ok && (k.Time < 0 || k.Time > o.AnimLength || (!o.AnimKeys.empty() && k.Time < o.AnimKeys.back().Time)))
                    return fail("object '" + o.Name + "': a key's time outside its cycle or before the key above it");
                if (ok) o.AnimKeys.push_back(k);
            } else if (kind == "note") {
                Object::AnimNote n;
                ok = (w >> n.Time >> n.Number) && std::isfinite(n.Time);
                if (ok && (w >> n.Node)) ok = LineName(n.Node) && !(w >> word);
                if (ok && (n.Time < 0 || n.Time > o.AnimLength || (!o.AnimNotes.empty() && n.Time < o.AnimNotes.back().Time)))
                    return fail("object '" + o.Name + "': a note's time outside its cycle or before the note above it");
                if (ok) o.AnimNotes.push_back(n);
            } else if (kind == "pause") {
                float t = 0;
                ok = (w >> t) && std::isfinite(t) && !(w >> word);
                if (ok && (t < 0 || t > o.AnimLength || (!o.AnimPauses.empty() && t < o.AnimPauses.back())))
                    return fail("object '" + o.Name + "': a pause's time outside its cycle or before the pause above it");
                if (ok) o.AnimPauses.push_back(t);
            } else {
                ok = (w >> word) && LineName(word) && !(w >> word);
                if (ok) o.VolumeAnims.push_back(word);
            }
        } else if (IsPathGraphStatement(kind)) {
            std::string why;
            if (!ParsePathGraphStatement(kind, w, s.Graph, why)) return fail(why);
        } else if (kind == "camera") {
            Camera c;
            ok = (w >> c.Name) && v3(c.Pos) && (w >> c.Yaw >> c.Pitch >> c.Fov) && c.Fov > 1 && c.Fov < 179;
            if (ok) s.Cameras.push_back(c);
        } else {
            return fail("unknown statement '" + kind + "'");
        }
        if (!ok) return fail("a '" + kind + "' statement with missing or bad values (or naming an unknown material or texture)");
    }
    return true;
}

// The objects sharing a name must be told apart by the game (the 'object' line's rule): each hangs
// under a parent, and no line names the shared name.
inline bool SharedNamesToldApart(const Scene& s, const std::string& file, std::string& error) {
    auto holders = [&s](const std::string& name) {
        size_t count = 0;
        for (const Object& x : s.Objects) count += x.Name == name ? 1 : 0;
        return count;
    };
    auto refuse = [&](const std::string& what) { return (error = file + ": " + what), false; };
    for (size_t i = 0; i < s.Objects.size(); ++i) {
        const Object& o = s.Objects[i];
        for (size_t k = 0; k < i; ++k) {
            const Object& other = s.Objects[k];
            if (other.Name != o.Name) continue;
            if (other.Parent.empty() || o.Parent.empty())
                return refuse("a second object named '" + o.Name + "', and one of the two has no 'parent': the game finds an object at the "
                              "level's top by its name alone");
        }
        if (!o.Parent.empty() && holders(o.Parent) > 1)
            return refuse("object '" + o.Name + "': its parent '" + o.Parent + "' is the name of more than one object");
        if (!o.NodeLink.empty() && holders(o.NodeLink) > 1)
            return refuse("object '" + o.Name + "': 'nodelink " + o.NodeLink + "' names more than one object");
        for (const std::string& a : o.VolumeAnims)
            if (holders(a) > 1) return refuse("object '" + o.Name + "': 'volanim " + a + "' names more than one object");
        for (size_t k = 0; k < 12; ++k)
            if (!o.Links[k].empty() && holders(o.Links[k]) > 1)
                return refuse("object '" + o.Name + "': 'link " + std::to_string(k) + " " + o.Links[k] + "' names more than one object");
    }
    return true;
}

// Reads a description; false with "file:line: what" in error.
inline bool Parse(const std::string& text, const std::string& file, Scene& s, std::string& error) {
    if (!ParseStatements(text, file, s, error, 0)) return false;
    if (s.Boxes.empty()) return (error = file + ": the scene has no box"), false;
    if (!SharedNamesToldApart(s, file, error)) return false;
    for (const Object& o : s.Objects) {
        if (o.Hang > 0 && o.Path.empty()) return (error = file + ": object '" + o.Name + "': 'hang' without a path"), false;
        if (o.Path.size() == 1) return (error = file + ": object '" + o.Name + "': a path needs at least two points"), false;
        if (!o.Path.empty() && o.HasVolume())
            return (error = file + ": object '" + o.Name + "': a path and a volume on one node"), false;
        if (o.HasVolume() && o.Class == "-") return (error = file + ": object '" + o.Name + "': a volume names its class"), false;
        bool params = false;
        for (size_t k = 0; k < 12; ++k) params = params || !o.Links[k].empty() || o.Values[k] != 0;
        if (params && !o.HasVolume()) return (error = file + ": object '" + o.Name + "': 'link' and 'value' are a volume's"), false;
        if (!o.Pictures.empty() && !o.HasVolume()) return (error = file + ": object '" + o.Name + "': 'picture' is a volume's"), false;
        if (!o.VolumeAnims.empty() && !o.HasVolume()) return (error = file + ": object '" + o.Name + "': 'volanim' is a volume's"), false;
        if (!o.NodeLink.empty()) {
            bool known = false;
            for (const Object& x : s.Objects) known = known || x.Name == o.NodeLink;
            if (!known) return (error = file + ": object '" + o.Name + "': 'nodelink " + o.NodeLink + "' names no object"), false;
        }
        for (const std::string& a : o.VolumeAnims) {
            const Object* target = nullptr;
            for (const Object& x : s.Objects)
                if (x.Name == a) target = &x;
            if (!target || !(target->AnimLength > 0))
                return (error = file + ": object '" + o.Name + "': 'volanim " + a + "' names no object with an 'anim'"), false;
        }
        for (const std::string& pic : o.Pictures) {
            const Material* m = nullptr;
            for (const Material& x : s.Materials)
                if (x.Name == pic) m = &x;
            if (!m || !m->Named)
                return (error = file + ": object '" + o.Name + "': picture '" + pic + "' is no material declared 'named'"), false;
        }
        if (s.LitBy(o.Name) > 0 && o.AnimLength > 0)
            return (error = file + ": object '" + o.Name + "': lit by a light, its node hangs under the light's: no 'anim'"), false;
        if (!o.Spheres.empty() && !o.Path.empty())
            return (error = file + ": object '" + o.Name + "': marker spheres and a path on one node"), false;
        if (!o.Shows.empty() && (!o.Path.empty() || o.HasVolume()))
            return (error = file + ": object '" + o.Name + "': a figure shown with a path or a volume on one node"), false;
        for (const Object& other : s.Objects) {
            if (&other != &o && other.Class == o.Class && !o.Shows.empty() && other.Shows.empty())
                return (error = file + ": object '" + other.Name + "' of class '" + o.Class + "' shows no figure, object '" + o.Name +
                                "' of that class shows '" + o.Shows + "': a class has one level of detail"), false;
            if (&other != &o && other.Class == o.Class && !o.ClassSays.empty() && !other.ClassSays.empty() && other.ClassSays != o.ClassSays)
                return (error = file + ": objects '" + other.Name + "' and '" + o.Name + "' of class '" + o.Class +
                                "' give other 'classsays' lines: a class has one text"), false;
        }
    }
    for (const Directional& d : s.Directionals)
        for (const std::string& n : d.Lit) {
            if (s.InFigure(n)) return (error = file + ": box '" + n + "' lit by '" + d.Name + "' is a figure's"), false;
            if (!s.Figure.empty()) return (error = file + ": a figure's scene lights its one node with its sun ('lit " + d.Name + "')"), false;
        }
    for (const std::string& f : s.SkinnedFigures) {
        bool shown = false;
        for (const Object& o : s.Objects) shown = shown || o.Shows == f;
        if (!shown) return (error = file + ": skinned figure '" + f + "' is shown by no object ('shows')"), false;
    }
    for (const ObjectFigure& f : s.Figures) {
        bool shown = false;
        for (const Object& o : s.Objects) shown = shown || o.Shows == f.Name;
        if (!shown) return (error = file + ": figure '" + f.Name + "' is shown by no object ('shows')"), false;
    }
    return true;
}

inline bool ParseFile(const std::string& path, Scene& s, std::string& error) {
    std::string text;
    return ReadToolTextFile(path, text, error) && Parse(text, path, s, error);
}

// A box's turn as a matrix applied to local points: about x, then y, then z (engine frame,
// p' = Rz * Ry * Rx * p with the usual right-hand formulas in x, y, z coordinates).
inline V3 Turn(const V3& turn, const V3& p) {
    const double k = 3.14159265358979323846 / 180.0;
    const double ax = turn[0] * k, ay = turn[1] * k, az = turn[2] * k;
    double x = p[0], y = p[1], z = p[2];
    double t;
    t = y * std::cos(ax) - z * std::sin(ax), z = y * std::sin(ax) + z * std::cos(ax), y = t;
    t = x * std::cos(ay) + z * std::sin(ay), z = -x * std::sin(ay) + z * std::cos(ay), x = t;
    t = x * std::cos(az) - y * std::sin(az), y = x * std::sin(az) + y * std::cos(az), x = t;
    return {float(x), float(y), float(z)};
}

// A ledge's edge in the level's frame, its ends a and b, and over, the way from the edge across the
// box's top (its length the box's depth across the face); the edge lies kLedgeLift over the top.
// False when the ledge's box is not in the scene.
inline bool LedgeEdge(const Scene& s, const Ledge& l, V3& a, V3& b, V3& over) {
    const Box* box = s.FindBox(l.Box);
    if (!box) return false;
    const size_t axis = size_t(l.Axis), along = axis == 0 ? 2 : 0;
    const float h[3] = {box->Size[0] / 2, box->Size[1] / 2, box->Size[2] / 2};
    V3 p{0, h[1] + kLedgeLift, 0}, q = p, o{0, 0, 0};
    p[axis] = q[axis] = float(l.Sign) * h[axis];
    p[along] = -h[along];
    q[along] = h[along];
    o[axis] = -float(l.Sign) * box->Size[axis];
    const V3 tp = Turn(box->Turn, p), tq = Turn(box->Turn, q);
    over = Turn(box->Turn, o);
    for (size_t k = 0; k < 3; ++k) a[k] = tp[k] + box->Center[k], b[k] = tq[k] + box->Center[k];
    return true;
}

// The camera's forward direction in the engine's frame.
inline V3 CameraForward(const Camera& c) {
    const double k = 3.14159265358979323846 / 180.0;
    const double yaw = c.Yaw * k, pitch = c.Pitch * k;
    return {float(std::sin(yaw) * std::cos(pitch)), float(std::sin(pitch)), float(std::cos(yaw) * std::cos(pitch))};
}

}  // namespace scenetext
