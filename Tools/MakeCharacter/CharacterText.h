// CharacterText: a skinned character as a short text a designer edits (Data/characters/*/*.character):
// its colour, its joints, the boxes of its body (each following one joint, or blended between two),
// and its animation clips as sums of waves and ramps on the joints, with the message keys of each clip.
// MakeCharacter samples it into a glTF 2.0 scene with its skin and clips, and the side file of
// message keys, for the level tool (MakeLevel --character). Everything is in the engine's frame
// (x right, y up, z forward, metres; angles in degrees). Header only, host code.
//
// Statements, one a line ('#' starts a comment):
//   colour NAME r g b                          the figure's one material (0..1)
//   joint NAME PARENT x y z                    a joint at its bind position (model space); PARENT a
//                                              joint named before, or '-' for the root (one root).
//                                              Name the joints with the engine's standard bone names
//                                              (SELLE, TETE, ...: Tools/MakeLevel/README.md)
//   part NAME JOINT cx cy cz sx sy sz [rx ry rz] [blend JOINT2]
//                                              a box (centre, full sizes, turned about x, y, z) that
//                                              follows JOINT; with blend, each corner's weight moves
//                                              from JOINT to JOINT2 along the line between the two
//   clip NAME SECONDS [loop]                   a clip (a name of the level tool's clip table); the
//                                              statements below it, up to the next clip, make it
//   turn JOINT AXIS DEG [CYCLES PHASE]         a turn about AXIS (x, y or z): constant, or the wave
//                                              DEG sin(2 pi (CYCLES t / SECONDS + PHASE))
//   move JOINT AXIS METRES [CYCLES PHASE]      a shift from the bind position, the same way
//   ramp JOINT turn|move AXIS FROM TO [START END]
//                                              from FROM to TO between the fractions START and END
//                                              of the clip (0 1 by default), held outside them
//   key TIME MESSAGE [PARAM [JOINT]]           a message key of the clip (the side file's line);
//                                              it rides on JOINT's track (the root's without one):
//                                              the game reads the bone a key names (the two ends
//                                              of a swing's trail, the foot a print is left by)
//   sphere NAME HEIGHT RADIUS                  a body sphere on the vertical axis through the feet
//                                              (centre HEIGHT over them), named as the mover reads
//                                              it ("DURL" the body, "DUR_ADD" the second one); its
//                                              centre must lie at least RADIUS over the feet, or
//                                              the floor would push the figure up off the ground
//   colbox JOINT cx cy cz sx sy sz             a collision box (centre in model space at the bind
//                                              pose, full sizes) that follows JOINT: the figure is
//                                              stood on and walked into there (a placed figure's
//                                              pad); the side file's "box" line
// Contributions to one joint's axis add up. A loop's waves should make whole cycles.
#pragma once

#include "Tools/Common/ToolText.h"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace charactertext {

using V3 = std::array<float, 3>;

struct Joint {
    std::string Name;
    int Parent = -1;
    V3 At{};  // bind position, model space
};
struct Part {
    std::string Name;
    int Joint = 0, Blend = -1;
    V3 Center{}, Size{}, Turn{};
};
// One contribution to a joint's turn or shift along one axis.
struct Curve {
    int Joint = 0;
    bool Move = false;  // a shift, else a turn
    int Axis = 0;
    bool Ramp = false;
    float Amount = 0, Cycles = 0, Phase = 0;  // wave (Cycles 0: constant Amount)
    float From = 0, To = 0, Start = 0, End = 1;  // ramp
    float At(float t, float seconds) const {
        const float u = seconds > 0 ? t / seconds : 0;
        if (Ramp) {
            if (u <= Start) return From;
            if (u >= End) return To;
            return From + (To - From) * (u - Start) / (End - Start);
        }
        if (Cycles == 0) return Amount;
        return Amount * float(std::sin(2.0 * 3.14159265358979323846 * (double(Cycles) * u + Phase)));
    }
};
struct Key {
    float Time = 0;
    std::string Message, Param;
    std::string Joint;  // the joint whose track carries it, or empty for the root's
};
struct Clip {
    std::string Name;
    float Seconds = 0;
    bool Loop = false;
    std::vector<Curve> Curves;
    std::vector<Key> Keys;
    // The name in the scene: "_loop" after a looping clip's.
    std::string SceneName() const { return Loop ? Name + "_loop" : Name; }
};
struct BodySphere {
    std::string Name;
    float Height = 0, Radius = 0;
};
struct CollisionBox {
    int Joint = 0;
    V3 Center{}, Size{};
};
struct Character {
    std::string ColourName = "SKIN";
    V3 Colour{1, 1, 1};
    std::vector<Joint> Joints;
    std::vector<Part> Parts;
    std::vector<Clip> Clips;
    std::vector<BodySphere> Spheres;
    std::vector<CollisionBox> Boxes;

    int FindJoint(const std::string& n) const {
        for (size_t i = 0; i < Joints.size(); ++i)
            if (Joints[i].Name == n) return int(i);
        return -1;
    }
};

inline int AxisOf(const std::string& a) { return a == "x" ? 0 : a == "y" ? 1 : a == "z" ? 2 : -1; }

// Reads a description; false with "file:line: what" in error.
inline bool Parse(const std::string& text, const std::string& file, Character& ch, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    bool coloured = false;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream w(line);
        std::string kind;
        if (!(w >> kind)) continue;
        auto v3 = [&](V3& v) { return bool(w >> v[0] >> v[1] >> v[2]) && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
        auto rest = [&]() {
            std::string more;
            return !(w >> more);
        };
        bool ok = true;
        if (kind == "colour") {
            ok = (w >> ch.ColourName) && v3(ch.Colour) && rest();
            coloured = ok;
        } else if (kind == "joint") {
            Joint j;
            std::string parent;
            ok = (w >> j.Name >> parent) && v3(j.At) && rest() && ch.FindJoint(j.Name) < 0;
            if (ok && parent == "-") ok = ch.Joints.empty();  // one root, first
            else if (ok) ok = (j.Parent = ch.FindJoint(parent)) >= 0;
            if (!ok) return fail("a 'joint' needs a new name, a parent named before ('-' for the first joint only) and its position");
            ch.Joints.push_back(j);
            continue;
        } else if (kind == "part") {
            Part p;
            std::string joint, word;
            ok = (w >> p.Name >> joint) && (p.Joint = ch.FindJoint(joint)) >= 0 && v3(p.Center) && v3(p.Size) && p.Size[0] > 0 &&
                 p.Size[1] > 0 && p.Size[2] > 0;
            if (ok && (w >> word)) {
                if (word != "blend") {
                    std::istringstream turn(word);
                    ok = bool(turn >> p.Turn[0]) && (w >> p.Turn[1] >> p.Turn[2]);
                    if (ok && (w >> word)) ok = word == "blend";
                    else word.clear();
                }
                if (ok && word == "blend") {
                    std::string other;
                    ok = (w >> other) && (p.Blend = ch.FindJoint(other)) >= 0 && p.Blend != p.Joint;
                }
            }
            ok = ok && rest();
            if (ok) ch.Parts.push_back(p);
        } else if (kind == "sphere") {
            BodySphere b;
            ok = (w >> b.Name >> b.Height >> b.Radius) && rest() && std::isfinite(b.Height) && std::isfinite(b.Radius) &&
                 b.Radius > 0;
            if (ok && b.Height < b.Radius)
                return fail("the sphere '" + b.Name + "' reaches below the feet (its centre must lie at least its radius over them)");
            for (const BodySphere& o : ch.Spheres)
                if (ok && o.Name == b.Name) return fail("a second sphere named '" + b.Name + "'");
            if (ok) ch.Spheres.push_back(b);
        } else if (kind == "colbox") {
            CollisionBox b;
            std::string joint;
            ok = (w >> joint) && (b.Joint = ch.FindJoint(joint)) >= 0 && v3(b.Center) && v3(b.Size) && b.Size[0] > 0 &&
                 b.Size[1] > 0 && b.Size[2] > 0 && rest();
            if (ok) ch.Boxes.push_back(b);
        } else if (kind == "clip") {
            Clip c;
            std::string loop;
            ok = (w >> c.Name >> c.Seconds) && std::isfinite(c.Seconds) && c.Seconds > 0;
            if (ok && (w >> loop)) ok = loop == "loop", c.Loop = true;
            ok = ok && rest();
            if (ok) ch.Clips.push_back(c);
        } else if (kind == "turn" || kind == "move" || kind == "ramp" || kind == "key") {
            if (ch.Clips.empty()) return fail("a '" + kind + "' before any clip");
            Clip& c = ch.Clips.back();
            if (kind == "key") {
                Key k;
                ok = (w >> k.Time >> k.Message) && std::isfinite(k.Time) && k.Time >= 0 && k.Time <= c.Seconds;
                if (ok && !(w >> k.Param)) k.Param = "0";
                else if (ok && (w >> k.Joint)) ok = ch.FindJoint(k.Joint) >= 0;
                ok = ok && rest();
                if (ok) c.Keys.push_back(k);
            } else {
                Curve cv;
                std::string joint, axis, what = kind;
                ok = bool(w >> joint) && (cv.Joint = ch.FindJoint(joint)) >= 0;
                if (ok && kind == "ramp") ok = bool(w >> what) && (what == "turn" || what == "move");
                cv.Move = what == "move";
                ok = ok && (w >> axis) && (cv.Axis = AxisOf(axis)) >= 0;
                if (ok && kind == "ramp") {
                    cv.Ramp = true;
                    ok = bool(w >> cv.From >> cv.To);
                    if (ok && (w >> cv.Start)) ok = bool(w >> cv.End) && cv.Start >= 0 && cv.End <= 1 && cv.Start < cv.End;
                } else if (ok) {
                    ok = bool(w >> cv.Amount);
                    if (ok && (w >> cv.Cycles)) ok = bool(w >> cv.Phase);
                }
                ok = ok && rest() && std::isfinite(cv.Amount) && std::isfinite(cv.From) && std::isfinite(cv.To) && std::isfinite(cv.Cycles) &&
                     std::isfinite(cv.Phase);
                if (ok) c.Curves.push_back(cv);
            }
        } else {
            return fail("unknown statement '" + kind + "'");
        }
        if (!ok) return fail("a '" + kind + "' statement with missing or bad values (or naming an unknown joint)");
    }
    if (!coloured) return (error = file + ": the character has no colour"), false;
    if (ch.Joints.empty() || ch.Parts.empty()) return (error = file + ": the character needs joints and parts"), false;
    return true;
}

inline bool ParseFile(const std::string& path, Character& ch, std::string& error) {
    std::string text;
    return ReadToolTextFile(path, text, error) && Parse(text, path, ch, error);
}

// A turn (degrees about x, then y, then z, engine frame) as a quaternion (x, y, z, w).
inline std::array<double, 4> TurnQuat(double ax, double ay, double az) {
    const double k = 3.14159265358979323846 / 360.0;
    const double qx[4] = {std::sin(ax * k), 0, 0, std::cos(ax * k)}, qy[4] = {0, std::sin(ay * k), 0, std::cos(ay * k)},
                 qz[4] = {0, 0, std::sin(az * k), std::cos(az * k)};
    auto mul = [](const double* a, const double* b, double* o) {  // o = a * b
        o[0] = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
        o[1] = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
        o[2] = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
        o[3] = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    };
    double zy[4], q[4];
    mul(qz, qy, zy);
    mul(zy, qx, q);
    return {q[0], q[1], q[2], q[3]};
}

}  // namespace charactertext
