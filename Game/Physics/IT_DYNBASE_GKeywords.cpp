// IT_DYNBASE_G: the user-define keywords of a physics item, one table read at registration and at
// every Reset. A keyword (any case) and up to four words; an argument is missing when its first
// word is empty or does not read as a finite number ("nan", "inf"): the row's fall-back applies.
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Physics/IT_DYNBASE_G.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The number of a word, false when the word is empty or not a finite number.
bool KeywordNumber(const char* word, f32& out) {
    if (!word[0]) return false;
    const f32 v = static_cast<f32>(std::atof(word));
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// A body that had no resistance (indestructible) gets 0 once it is set to explode.
void ResistanceForExplosion(PhysicObj_G& b) {
    if (b.InitResistance < 0.0f) b.InitResistance = b.Resistance = 0.0f;
}

using KeywordFn = void (*)(PhysicObj_G& b, const char* arg);

struct DynKeyword {
    const char* Word;
    KeywordFn Apply;
};

const DynKeyword kDynKeywords[] = {
    {"SPEEDFACTOR",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         KeywordNumber(arg, v);
         b.SpeedFactor = Clamp(0.01f * v, 0.25f, 2.0f);
     }},
    {"MASSEVOLUMIQUE",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         KeywordNumber(arg, v);
         b.Density = v == 0.0f ? 500.0f : Clamp(v, 10.0f, 4000.0f);
     }},
    {"HRDEPTH", [](PhysicObj_G& b, const char*) { b.HRDepth = 1; }},
    {"HIMMOBILE", [](PhysicObj_G& b, const char*) { b.HImmobile = 1; }},
    {"DISAPPEAREXPLO",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         b.ExplodeDelay = KeywordNumber(arg, v) ? 0.001f * v : 0.5f;
         ResistanceForExplosion(b);
     }},
    {"DELAY",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         b.ExplodeDelay = KeywordNumber(arg, v) ? 0.001f * v : 0.5f;
         ResistanceForExplosion(b);
     }},
    {"EXPLODAMAGE",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         KeywordNumber(arg, v);
         b.InitResistance = b.Resistance = v;
     }},
    {"MINPOWER",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 0.0f;
         KeywordNumber(arg, v);
         b.InitResistance = b.Resistance = v;
     }},
    {"NOMAGNET", [](PhysicObj_G& b, const char*) { b.NoMagnet = 1; }},
    {"EXPLOFX",
     [](PhysicObj_G& b, const char* arg) {
         if (!arg[0]) return;
         b.ExplodeFx = Name_Z(arg);
         if (b.ExplodeDelay <= 0.0f) b.ExplodeDelay = 0.01f;
         ResistanceForExplosion(b);
     }},
    {"REPLACE",
     [](PhysicObj_G& b, const char* arg) {
         if (!arg[0]) return;
         b.ReplaceName = Name_Z(arg).GetID();
         if (b.ExplodeDelay <= 0.0f) b.ExplodeDelay = 0.01f;
         ResistanceForExplosion(b);
     }},
    {"DAMAGE",
     [](PhysicObj_G& b, const char* arg) {
         f32 v = 1.0f;
         if (!KeywordNumber(arg, v)) v = 1.0f;
         b.ExplodeDamage = v;
     }},
    {"EXPLOTOUCH", [](PhysicObj_G& b, const char*) { b.ExplodeOnTouch = b.FixedStep = b.CollideMarked = 1; }},
};
}  // namespace

void IT_DYNBASE_G::InterpUserDefine(UserDefine_Z* ud) {
    PhysicObj_G* body = GetBody();
    if (!ud || !body) return;
    char w[EXT_LINE_WORDS][EXT_WORD_SIZE];
    u32 length = 0;
    for (const char* line = ud->GetFirstCommand(length); line; line = ud->GetNextCommand(length)) {
        EXT_InterpLine(line, length, w[0], w[1], w[2], w[3], w[4]);
        for (const DynKeyword& k : kDynKeywords)
            if (strcasecmp(w[0], k.Word) == 0) {
                k.Apply(*body, w[1]);
                break;
            }
    }
}

void IT_DYNBASE_G::InterpCommands() {
    Node_Z* node = static_cast<Node_Z*>(GetNode().GetPtr());
    if (!node) return;
    Object_Z* object = node->GetObject();
    if (object && object->GetType() == OBJ_LOD) InterpUserDefine(static_cast<Lod_Z*>(object)->GetUserDefine());
    InterpUserDefine(node->GetUserDefine());
}
