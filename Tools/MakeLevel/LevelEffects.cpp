// The particle effects of a level or a character: their text, and their records through the
// writers the particle loader's tests use (Tests/Support/ParticlesRecord.h), so that one layout
// serves the tool and the tests.
#include "Tools/MakeLevel/LevelEffects.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

#include "Engine/Anim/ParticlesData_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Tests/Support/ParticlesRecord.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tools/Common/ToolText.h"

namespace level {

namespace {

constexpr float kEffectPi = 3.14159265f;
// The keyframers' fixed point: 4096 is 1.
constexpr float kEffectOne = 4096.0f;
// The emission cycle: one second, looping while the effect plays.
constexpr float kEffectCycle = 1.0f;
// Object flags: the particle object's own (set 0x40, cleared 0x30, as its constructor does).
constexpr uint32_t kEffectObjectFlags = (OBJ_FLAG_DEFAULT | 0x40u) & ~0x30u;
// A plain material: the default render flags.
constexpr uint32_t kEffectMaterialFlags = 0x800000u;

BigFileResource EffectResource(const std::string& cls, const std::string& name, const ByteWriter& extra, const ByteWriter& data) {
    BigFileResource r;
    r.ClassName = cls;
    r.Name = name;
    r.ExtraLinks = extra.Vector();
    r.Data = data.Vector();
    return r;
}

bool EffectName(const std::string& s) {
    if (s.empty() || s.size() > 63) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

bool EffectNumber(const std::string& word, float lo, float hi, float& out) {
    if (word.empty()) return false;
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    if (end != word.c_str() + word.size() || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

int16_t EffectFixed(float v) { return int16_t(std::lround(std::fmin(std::fmax(v * kEffectOne, -32768.0f), 32767.0f))); }

}  // namespace

bool ParseEffects(const std::string& text, const std::string& path, std::vector<Effect>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    std::set<std::string> names;
    for (int number = 1; std::getline(in, line); ++number) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        const std::string at = path + ":" + std::to_string(number) + ": ";
        const std::string& word = w[0];
        if (word == "effect") {
            if (w.size() != 2 || !EffectName(w[1])) return (error = at + "effect needs one name (letters, digits, _)"), false;
            if (!names.insert(w[1]).second) return (error = at + "effect " + w[1] + " is given twice"), false;
            Effect e;
            e.Name = w[1];
            e.Line = number;
            out.push_back(e);
            continue;
        }
        if (word == "object") {
            if (w.size() != 3 || !EffectName(w[1]) || !EffectName(w[2]))
                return (error = at + "object needs a name and a scene node's name (letters, digits, _)"), false;
            if (!names.insert(w[1]).second) return (error = at + "object " + w[1] + " is given twice"), false;
            Effect e;
            e.Name = w[1];
            e.Shows = w[2];
            e.Line = number;
            out.push_back(e);
            continue;
        }
        if (out.empty()) return (error = at + word + " before any effect"), false;
        Effect& e = out.back();
        if (!e.Shows.empty() && word == "sphere") {
            Effect::Sphere b;
            b.Collide = w.size() == 5 && w[4] == "collide";
            if ((w.size() != 4 && !b.Collide) || !EffectName(w[1]) || !EffectNumber(w[2], -100.0f, 100.0f, b.Height) ||
                !EffectNumber(w[3], 0.001f, 100.0f, b.Radius))
                return (error = at + "sphere needs a name, a height (-100..100), a radius (0.001..100) and may end in collide"), false;
            if (e.Spheres.size() >= 16) return (error = at + "an object holds at most 16 spheres"), false;
            b.Name = w[1];
            e.Spheres.push_back(b);
            continue;
        }
        if (!e.Shows.empty()) return (error = at + word + " after an object (it shapes an effect)"), false;
        // Each statement: its count of numbers, and each number's range.
        struct Shape {
            const char* Word;
            size_t Least, Most;
            float Lo, Hi;
        };
        static const Shape shapes[] = {
            {"colour", 3, 3, 0.0f, 1.0f},   {"alpha", 1, 1, 0.0f, 1.0f},     {"count", 1, 1, 1.0f, 1000.0f},
            {"rate", 1, 1, 1.0f, 1000.0f},  {"life", 1, 1, 0.001f, 60.0f},   {"size", 1, 2, 0.0f, 100.0f},
            {"speed", 1, 1, 0.0f, 100.0f},  {"spread", 1, 1, 0.0f, 180.0f},  {"gravity", 1, 1, -100.0f, 100.0f},
            {"burst", 1, 1, 0.01f, 60.0f},
        };
        const Shape* shape = nullptr;
        for (const Shape& s : shapes)
            if (word == s.Word) shape = &s;
        if (!shape) return (error = at + "unknown statement " + word), false;
        const size_t n = w.size() - 1;
        if (n < shape->Least || n > shape->Most)
            return (error = at + word + " needs " + std::to_string(shape->Least) + (shape->Most > shape->Least ? " or " + std::to_string(shape->Most) : "") + " numbers"), false;
        float v[3] = {0, 0, 0};
        for (size_t i = 0; i < n; ++i)
            if (!EffectNumber(w[i + 1], shape->Lo, shape->Hi, v[i]))
                return (error = at + word + ": " + w[i + 1] + " is not a number within " + std::to_string(shape->Lo) + ".." + std::to_string(shape->Hi)), false;
        if (word == "colour") {
            for (int k = 0; k < 3; ++k) e.Colour[k] = v[k];
        } else if (word == "alpha") {
            e.Alpha = v[0];
        } else if (word == "count" || word == "rate") {
            if (v[0] != std::floor(v[0])) return (error = at + word + " needs a whole number"), false;
            (word == "count" ? e.Count : e.Rate) = int(v[0]);
        } else if (word == "life") {
            e.Life = v[0];
        } else if (word == "size") {
            e.Size = v[0];
            e.EndSize = n == 2 ? v[1] : v[0];
        } else if (word == "speed") {
            e.Speed = v[0];
        } else if (word == "spread") {
            e.Spread = v[0];
        } else if (word == "burst") {
            e.Burst = v[0];
        } else {
            e.Gravity = v[0];
        }
    }
    if (out.empty()) return (error = path + ": no effect"), false;
    return true;
}

bool ReadEffects(const std::string& path, std::vector<Effect>& out, std::string& error) {
    std::string text;
    if (!ReadToolTextFile(path, text, error)) return false;
    return ParseEffects(text, path, out, error);
}

std::string EffectObjectName(const std::string& prefix, const std::string& effect) { return prefix + "_FX_" + effect; }

std::vector<std::string> WriteEffects(const std::string& prefix, const std::vector<Effect>& effects, BigFileWriter& writer) {
    std::vector<std::string> nodes;
    for (const Effect& e : effects) {
        if (!e.Shows.empty()) continue;
        const std::string base = EffectObjectName(prefix, e.Name);
        // The material: its colour is the particles' (the particle colour multiplies it), stored at
        // half as the level's are; its alpha is the effect's, below 1 blending (the loader sets the
        // blending from it).
        MaterialBlock mb;
        for (int k = 0; k < 3; ++k) mb.Diffuse[k] = 0.5f * e.Colour[k], mb.Combiner[k] = 0.0f;
        mb.Diffuse[3] = e.Alpha;
        mb.Combiner[3] = 0.0f;
        mb.RdrFlags = kEffectMaterialFlags;
        ByteWriter md;
        mb.Write(md);
        writer.Add(EffectResource("Material_Z", base + "_MAT", ByteWriter(), md));
        MaterialAnimBlock ab;
        ab.Material = BigFileNameId(base + "_MAT");
        ByteWriter ad;
        ab.Write(ad);
        writer.Add(EffectResource("MaterialAnim_Z", base + "_ANIM", ByteWriter(), ad));

        // The instance template: one record of the element's capacity; its flags word carries the
        // particle data's own flag, which the draw of the world's nodes asks for (it draws itself).
        ParticlesDataBlock db;
        const float reach = e.Speed * e.Life + std::fmax(e.Size, e.EndSize);
        db.Sphere[0] = db.Sphere[1] = db.Sphere[2] = 0.0f;
        db.Sphere[3] = reach;
        db.MaxQuantities.push_back(int16_t(e.Count));
        ByteWriter dd;
        dd.U32(PARTICLESDATA_FLAG).F32(1).F32(1).F32(1).F32(1);
        db.Write(dd);
        writer.Add(EffectResource("ParticlesData_Z", base + "_DATA", ByteWriter(), dd));

        // The object: one emitter, particles leaving upwards within the spread, fading out; it loops
        // over a cycle of a second, or a burst emits over its time once and stops.
        ParticlesEleRecord el;
        el.MaxQuantity = int16_t(e.Count);
        el.EmitRate = int16_t(e.Rate);
        el.Speed = e.Speed;
        const float spread = e.Spread * kEffectPi / 180.0f;
        el.Shape[0] = 0.0f, el.Shape[1] = spread, el.Shape[2] = 0.0f, el.Shape[3] = kEffectPi;
        el.EmitRange = e.Burst > 0.0f ? e.Burst : kEffectCycle;
        el.Life = e.Life;
        el.SizeX = el.SizeY = e.Size;
        el.Gravity = e.Gravity;
        el.Flag = e.Burst > 0.0f ? 0u : PARTICLES_ELE_LOOP;
        el.EmitLifeSpeed = {{0.0f, {int16_t(kEffectOne), int16_t(kEffectOne)}}};
        el.EmitCurve = {{0.0f, {int16_t(kEffectOne), int16_t(kEffectOne), int16_t(kEffectOne), int16_t(kEffectOne)}}};
        const int16_t grow = e.Size > 0.0f ? EffectFixed(e.EndSize / e.Size) : int16_t(kEffectOne);
        el.PartSxRVA = {{0.0f, {int16_t(kEffectOne), int16_t(kEffectOne), int16_t(kEffectOne), int16_t(kEffectOne)}},
                        {1.0f, {grow, int16_t(kEffectOne), int16_t(kEffectOne), 0}}};
        el.PartSy = {{0.0f, int16_t(kEffectOne)}, {1.0f, grow}};
        el.PartGravity = {{0.0f, int16_t(kEffectOne)}};
        // Colours run 0..255: the emitted one scaled by the particle's over its life.
        el.EmitColor = {{0.0f, {255.0f, 255.0f, 255.0f}}};
        el.PartColor = {{0.0f, {255.0f, 255.0f, 255.0f}}};
        el.MaterialAnim = BigFileNameId(base + "_ANIM");
        ParticlesBlock ob;
        ob.Elements.push_back(el);
        ByteWriter od;
        ob.Write(od);
        ObjectImage image;
        image.Type = OBJ_PARTICLES;
        image.Flags = kEffectObjectFlags;
        image.Radius = reach;
        ByteWriter tail;
        tail.U32(BigFileNameId(base + "_DATA"));
        image.Write(tail);
        writer.Add(EffectResource("Particles_Z", base, tail, od));

        // The node of the effect's name: the game clones it for each player of the effect.
        NodeBlock nb;
        nb.Object = BigFileNameId(base);
        for (int k = 0; k < 5; ++k) nb.Spare[k] = 0;
        nb.SpareWorldId = 0, nb.SpareMatrixId = 0;
        ByteWriter nd;
        nb.Write(nd);
        writer.Add(EffectResource("Node_Z", e.Name, ByteWriter(), nd));
        nodes.push_back(e.Name);
    }
    return nodes;
}

}  // namespace level
