// LevelEffects: the particle effects a level or a character carries, read from a short text (the
// level tool's --effects FILE) and written as the records the engine's particle loader reads: per
// effect a plain material and its animation, the per-instance data template, the particle object
// of one emitter, and a node of the effect's own name, which the level's (or the character's)
// game-object library lists so that game code finds it by name ("FX_RunEarth"). Host code.
//
// Statements, one a line ('#' starts a comment):
//   effect NAME                  starts an effect; the lines below, up to the next effect, shape it
//   colour r g b                 its particles' colour, 0..1 (default 0.7 0.6 0.45)
//   alpha A                      their opacity at birth, 0..1 (default 0.8); below 1 they blend
//                                and fade to nothing over their life, at 1 they are opaque
//   count N                      particles alive at most, 1..1000 (default 24)
//   rate N                       particles born a second, 1..1000 (default 20)
//   life S                       seconds each lives, above 0 (default 0.6)
//   size W [END]                 side of a particle in metres at birth [and at death] (0.12)
//   speed V                      metres a second at birth (default 0.8)
//   spread DEG                   the widest angle from straight up they leave at, 0..180 (40)
//   gravity G                    metres a second squared pulling them down (default 1)
//   burst S                      it emits for S seconds once and stops (0.01..60; default: it
//                                emits without end, in cycles of a second): a container's burst
//   object NAME NODE             not an effect: a node NAME in the same library showing the mesh
//                                of the scene's node NODE (one piece, its own frame), which game
//                                code clones by name (the procedural ground's "PROCEDURAL_1")
#pragma once

#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"

namespace level {

struct Effect {
    std::string Name;
    float Colour[3] = {0.7f, 0.6f, 0.45f};
    float Alpha = 0.8f;
    int Count = 24;
    int Rate = 20;
    float Life = 0.6f;
    float Size = 0.12f, EndSize = 0.12f;
    float Speed = 0.8f;
    float Spread = 40.0f;
    float Gravity = 1.0f;
    float Burst = 0.0f;  // "burst S": emits for S seconds once (0: loops)
    int Line = 0;  // the effect statement's line
    // An "object" statement: the scene node whose mesh the library node NAME shows (empty: an effect).
    std::string Shows;
    // Its "sphere NAME HEIGHT RADIUS" statements: named spheres on the vertical axis through the
    // object's origin, their centres HEIGHT over it (a creature's body spheres, "DURL" and
    // "DUR_ADD", which its mover collides it through). A sphere ending in the word "collide" is
    // also a collision shape of the copies (the flags a placed figure's spheres carry), so that a
    // copy made a physics item has a body of it.
    struct Sphere {
        std::string Name;
        float Height = 0, Radius = 0;
        bool Collide = false;
    };
    std::vector<Sphere> Spheres;
};

// Reads the effects of a text; false with "PATH:LINE: what is wrong" in error (an unknown word, a
// number that is not one or is out of its range, a statement before any effect, a name that is not
// a name or given twice, a file without an effect).
bool ParseEffects(const std::string& text, const std::string& path, std::vector<Effect>& out, std::string& error);
bool ReadEffects(const std::string& path, std::vector<Effect>& out, std::string& error);

// The resource names the records of an effect take (the node keeps the effect's own name).
std::string EffectObjectName(const std::string& prefix, const std::string& effect);

// Adds the records of every effect (not the objects) to the writer's current chunk, in load order;
// answers the node names, for the library.
std::vector<std::string> WriteEffects(const std::string& prefix, const std::vector<Effect>& effects, BigFileWriter& writer);

}  // namespace level
