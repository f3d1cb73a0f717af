// AnimationManager_Z: the name-id tables and the standard bone and material names.
#include "Engine/Anim/AnimationManager_Z.h"

#include <cstdio>

namespace {
const char* const kStandardNodes[] = {
    "TETE",     "POIDRO",   "POIGAU",   "COUDRO",   "COUGAU",   "EPADRO", "EPAGAU", "HANDRO",  "HANGAU", "GENDRO",
    "GENGAU",   "PIEDRO",   "PIEGAU",   "BASDOS",   "SELLE",    "SOL",    "TREE",   "LINK",    "MOVE",   "CAMERA",
    "COU",      "MILDOS",   "HAUDOS",   "DDPGAU",   "DDPDRO",   "HIPS",   "TRONCHE", "TRONCHE1", "TRONCHE2",
    "TRONCHE3", "TRONCHE4", "TRONCHE5", "CERVO",    "DOIDRO3",  "ARME01", "ARME2",  "ARME05",  "ECLAIR"};
const char* const kStandardMaterials[] = {"SKIN", "SHOES", "CLOTHE", "HAIRS", "MOUTH", "FACE"};
}  // namespace

s32 AnimationManager_Z::NameTable_Z::Get(const Name_Z& name) {
    if (const Name_ZHash_Z* e = Ids.Find(name)) return static_cast<s32>(e->Value);
    const s32 id = Names.GetSize();
    Append(name);
    return id;
}

void AnimationManager_Z::NameTable_Z::Append(const Name_Z& name) {
    const s32 id = Names.GetSize();
    if (Names.Add(name) < 0) return;
    if (!Ids.Find(name)) Ids.Insert(Name_ZHash_Z{name, static_cast<u32>(id)});
}

AnimationManager_Z::AnimationManager_Z() {
    s32 id = 0;
    for (const char* n : kStandardNodes) SetNodeId(Name_Z(n), id++);
    char text[16];
    for (int i = 1; i <= 16; ++i) {
        std::snprintf(text, sizeof text, "DYN%d", i);
        SetNodeId(Name_Z(text), id++);
    }
    for (int i = 1; i <= 16; ++i) {
        std::snprintf(text, sizeof text, "HIDE_%02d", i);
        SetNodeId(Name_Z(text), id++);
    }
    id = 0;
    for (const char* n : kStandardMaterials) SetMaterialId(Name_Z(n), id++);
}

s32 AnimationManager_Z::GetNodeByName(const Name_Z& name) { return m_NodeNames.Get(name); }
void AnimationManager_Z::SetNodeId(const Name_Z& name, s32) { m_NodeNames.Append(name); }
s32 AnimationManager_Z::GetMaterialByName(const Name_Z& name) { return m_MaterialNames.Get(name); }
void AnimationManager_Z::SetMaterialId(const Name_Z& name, s32) { m_MaterialNames.Append(name); }
s32 AnimationManager_Z::GetMeshByName(const Name_Z& name) { return m_MeshNames.Get(name); }
