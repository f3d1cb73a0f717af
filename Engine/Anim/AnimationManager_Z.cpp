// AnimationManager_Z: the name-id tables and the standard ids the constructor registers.
#include "Engine/Anim/AnimationManager_Z.h"

#include <cstdio>

namespace {
// Bone names of ids 0 to 37, in id order.
constexpr const char* kStandardNodes[] = {
    "TETE",    "POIDRO",   "POIGAU",   "COUDRO",   "COUGAU",   "EPADRO",   "EPAGAU",   "HANDRO",
    "HANGAU",  "GENDRO",   "GENGAU",   "PIEDRO",   "PIEGAU",   "BASDOS",   "SELLE",    "SOL",
    "TREE",    "LINK",     "MOVE",     "CAMERA",   "COU",      "MILDOS",   "HAUDOS",   "DDPGAU",
    "DDPDRO",  "HIPS",     "TRONCHE",  "TRONCHE1", "TRONCHE2", "TRONCHE3", "TRONCHE4", "TRONCHE5",
    "CERVO",   "DOIDRO3",  "ARME01",   "ARME2",    "ARME05",   "ECLAIR"};
// The 38 names take ids 0 to 37, so DYN1 lands on FirstDynNode; a name added here would shift the
// ids after it.
static_assert(sizeof kStandardNodes / sizeof kStandardNodes[0] == AnimationManager_Z::FirstDynNode);

constexpr const char* kStandardMaterials[] = {"SKIN", "SHOES", "CLOTHE", "HAIRS", "MOUTH", "FACE"};
static_assert(sizeof kStandardMaterials / sizeof kStandardMaterials[0] == AnimationManager_Z::NbStandardMaterials);
}  // namespace

s32 AnimNameTable_Z::Get(const Name_Z& name) {
    if (const Name_ZHash_Z* e = m_Ids.Find(name.ID)) return static_cast<s32>(e->Value);
    // The size before the append is the position the new name takes: with 70 names registered, the
    // next new one gets id 70.
    const s32 id = m_Names.GetSize();
    Append(name);
    return id;
}

void AnimNameTable_Z::Append(const Name_Z& name) {
    const s32 id = m_Names.Add(name);
    // A name that could not be stored is not mapped either, so the map does not point past the
    // array.
    if (id < 0) return;
    m_Ids.Insert(Name_ZHash_Z{name, static_cast<u32>(id)});
}

void AnimNameTable_Z::Minimize() {
    m_Ids.Minimize();
    m_Names.Minimize();
}

// Registration order alone fixes the ids, since the id passed along is ignored. The bone names
// come first, then DYN1 to DYN16 at 38 to 53, then HIDE_01 to HIDE_16 at 54 to 69. Reordering the
// loops would break the constants in the class.
AnimationManager_Z::AnimationManager_Z() {
    s32 id = 0;
    for (const char* name : kStandardNodes) SetNodeId(Name_Z(name), id++);
    char text[24];  // room for any int the format could be given
    for (int i = 1; i <= 16; ++i) {
        std::snprintf(text, sizeof text, "DYN%d", i);
        SetNodeId(Name_Z(text), id++);
    }
    for (int i = 1; i <= 16; ++i) {
        std::snprintf(text, sizeof text, "HIDE_%02d", i);
        SetNodeId(Name_Z(text), id++);
    }
    // Materials have a table of their own, so their ids start again at 0.
    id = 0;
    for (const char* name : kStandardMaterials) SetMaterialId(Name_Z(name), id++);
    // Paired with ReleaseMsgArray in the destructor.
    ReserveMsgArray();
}

void AnimationManager_Z::SetNodeId(const Name_Z& name, s32) { m_Nodes.Append(name); }

void AnimationManager_Z::SetMaterialId(const Name_Z& name, s32) { m_Materials.Append(name); }

void AnimationManager_Z::Minimize() {
    ClassNameResManager_Z::Minimize();
    m_Nodes.Minimize();
    m_Materials.Minimize();
    m_Meshes.Minimize();
    m_Skels.Minimize();
}

