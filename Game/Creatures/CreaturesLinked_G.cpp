// Creatures_G: the props a creature carries on its bones. Each prop is an agent the game makes for
// a system object; it follows its bone while attached and is hidden with the creature.
#include <cmath>

#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/CreaturesMove_G.h"

namespace {
// A floating prop turns once and bobs once in this many seconds.
constexpr f32 FLOAT_PERIOD = 2.0f;
constexpr f32 FLOAT_PI = 3.1415f;
constexpr f32 MIN_LINK_SCALE = 0.001f;

bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN); }
// A visible prop node hidden by the creature.
void HideProp(ObjectLinked_Z& r) {
    Node_Z* n = r.node;
    if (!n || Hidden(n)) return;
    n->Hide(false);
    r.hiddenByCreature = true;
}
}  // namespace

// Null unless the object carries the skeleton flag and its data really is a Skel_Z; for a
// level-of-detail object the skeleton comes from level 0.
Skel_Z* CreatureSkeleton(const Node_Z* n) {
    Object_Z* o = n ? n->GetObject() : nullptr;
    if (!o || !(o->GetFlags() & CREATURE_OBJ_SKELETON)) return nullptr;
    if (o->GetType() == OBJ_LOD) {
        LodData_Z* data = dynamic_cast<LodData_Z*>(n->GetObjectDatas());
        return data ? dynamic_cast<Skel_Z*>(data->GetLevelData(0)) : nullptr;
    }
    return dynamic_cast<Skel_Z*>(n->GetObjectDatas());
}

// Bone and name together identify a record. A match is re-attached and shown again, so taking a
// prop away and giving it back makes no second agent; only a new pair creates an agent and a
// record.
void Creatures_G::AddLinkedObject(s32 boneIndex, const Name_Z& name) {
    Game_Z* game = Game;
    if (!game) return;
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        ObjectLinked_Z& r = LinkedObjects[i];
        if (r.boneIndex != boneIndex || !(r.name == name)) continue;
        r.attached = true;
        if (Node_Z* n = r.node; n && Hidden(n)) {
            r.hiddenByCreature = false;
            n->UnHide(false);
        }
        return;
    }
    Skel_Z* skel = CreatureSkeleton(Node);
    if (!skel || boneIndex < 0 || boneIndex >= skel->GetNbNodes()) return;
    const Agent_ZHdl agent = game->CreateAgentForSystemObject(name, Name_Z("Agent_Z"), Node_ZHdl(), CREATURE_PROP_AGENT_FLAGS, 0);
    Agent_Z* a = agent;
    if (!a) return;
    ObjectLinked_Z r;
    r.agent = agent;
    r.node = a->GetNode();
    r.bone = skel->GetBoneNode(boneIndex);
    r.boneIndex = boneIndex;
    r.name = name;
    r.attached = true;
    if (LinkedObjects.Add(r) < 0) return;
    a->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    a->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    a->Suspend();
    if (Node_Z* n = r.node) {
        // A new prop stays hidden until UpdateLinkedObject has placed it on its bone.
        n->Hide(false);
        n->DisableFlag(CREATURE_PROP_NODE_FLAG);
    }
}

// Adds nothing: it hides the player's props. Their attached flags are untouched, so the next
// UpdateLinkedObjects shows the attached ones again if the creature's node is visible.
void Creatures_G::AddLinkedObjects(f32) {
    if (IsPlayer()) HideLinkedObjects();
}

// Records and agents are kept for a later AddLinkedObject to reuse; DeleteLinkedObjects is what
// gives them up.
void Creatures_G::RemoveLinkedObjects() {
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        HideProp(LinkedObjects[i]);
        LinkedObjects[i].attached = false;
    }
}

void Creatures_G::DeleteLinkedObjects() {
    Game_Z* game = Game;
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i)
        if (game) game->DeleteAgentOfSystemObject(LinkedObjects[i].agent);
    LinkedObjects.Empty();
}

void Creatures_G::HideLinkedObjects() {
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) HideProp(LinkedObjects[i]);
}

void Creatures_G::HideLinkedObject(const Name_Z& name) {
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        ObjectLinked_Z& r = LinkedObjects[i];
        if (!(r.name == name)) continue;
        HideProp(r);
        r.attached = false;
    }
}

void Creatures_G::UpdateLinkedObjects() {
    if (NodeHidden()) {
        HideLinkedObjects();
        return;
    }
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        ObjectLinked_Z& r = LinkedObjects[i];
        // UpdateLinkedObject unhides the node it places, so a detached prop has to be skipped here
        // to stay hidden.
        if (r.attached) UpdateLinkedObject(r.bone, r.node, r.offset, QUAT_NULL, r.floating, false);
    }
}

void Creatures_G::UpdateLinkedObject(BoneNode_Z* bone, Node_Z* node, const Vec3f& offset, const Quat& rot, bool floating,
                                     bool world) {
    Node_Z* self = Node;
    if (!bone || !node || !self || !bone->GetWorldMatrixPtr()) return;
    if (LinkScale < MIN_LINK_SCALE) LinkScale = MIN_LINK_SCALE;
    const Mat4x4& bm = *bone->GetWorldMatrixPtr();
    // The length of the matrix's first column is the bone's scale along that axis: a column of (0,
    // 2, 0) gives 2 and doubles the prop.
    const f32 column = std::sqrt(bm.m[0][0] * bm.m[0][0] + bm.m[1][0] * bm.m[1][0] + bm.m[2][0] * bm.m[2][0]);
    f32 scale = LinkScale * self->GetWorldScale() * column;
    // The bone's transform is relative to the creature, so the creature's own transform is applied
    // on the left to reach the world.
    const Vec3f at = self->GetWorldMatrix() * bone->GetWorldTranslation();
    Quat r = self->GetRotInWorld() * bone->GetRotInWorld();
    Vec3f off = offset;
    if (floating) {
        if (CreaturesMove_G* m = Mover()) LinkPhase += m->LinkWork;
        // Subtracting the period rather than zeroing keeps the overshoot: 2.03 becomes 0.03, one
        // full turn earlier, so neither spin nor bob visibly jumps.
        if (LinkPhase > FLOAT_PERIOD) LinkPhase -= FLOAT_PERIOD;
        // At phase 0.5 the sine is about 1: the scale grows by 0.2, the prop rises by 0.1 and has
        // turned a quarter. At 1.5 the sine is about -1.
        const f32 s = std::sin(FLOAT_PI * LinkPhase);
        scale += 0.2f * s;
        off.y += 0.1f * s;
        r = r * Quat(FLOAT_PI * LinkPhase, VEC3F_UP);
    }
    // In world mode offset and rot are the final placement, so the bone's position, the bob's
    // height and the spin drop out; the scale computed above still applies.
    if (world) node->SetFromWorldTransRotScale(offset, rot, scale);
    else node->SetFromWorldTransRotScale(at + off, r * rot, scale);
    if (LodData_Z* d = dynamic_cast<LodData_Z*>(self->GetObjectDatas())) d->CopyLightningData(self, node);
    node->UnHide(false);
    node->Update();
    if (LodData_Z* d = dynamic_cast<LodData_Z*>(self->GetObjectDatas())) d->HeritReflectData(self, node);
}
