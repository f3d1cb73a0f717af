// PersoLight_G: the slot lights made, placed and taken out, and the players lit by their level's
// first light (see the header).
#include "Game/Services/PersoLight_G.h"

#include <cmath>

#include "Engine/Agents/LodAgent_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/World/World_Z.h"

namespace {
// Both lights of a pair stay inside this range of their target: UseOmni puts the back light sqrt(9
// + 3.24 + 2.25), about 3.81, away and the top light 6.
constexpr f32 kPersoOmniStart = 1.0f;
constexpr f32 kPersoOmniEnd = 7.0f;
// Every slot's group bit, and the last group bit, which the character's object loses too.
constexpr u32 kPersoAllSlotGroups = 0x7FE00;
// Slots 0 to 9 take the bits 0x200 to 0x40000, which together make 0x7FE00. This is the next bit
// up, the one PersoSlotGroup(10) would give, so raising kSlots would collide with it.
constexpr u32 kPersoLastGroup = 0x80000;

// v normalised when its squared length passes the threshold, else as it is.
Vec3f PersoNormalised(const Vec3f& v) {
    const f32 l2 = v.x * v.x + v.y * v.y + v.z * v.z;
    // The test is negated so that a NaN length also returns v untouched instead of reaching the
    // division.
    if (!(l2 > 0.000001f)) return v;
    const f32 k = 1.0f / std::sqrt(l2);
    return Vec3f(v.x * k, v.y * k, v.z * k);
}
Vec3f PersoCross(const Vec3f& a, const Vec3f& b) {
    return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Null when the handle resolves to nothing or to an object of another type, so callers test the
// result before using it.
Omni_Z* PersoOmniOf(const PersoOmni& p) { return dynamic_cast<Omni_Z*>(p.Omni.GetPtr()); }
// Moves the slot light's node to p and switches its omni on.
void PersoPlace(const PersoOmni& p, const Vec3f& at) {
    Node_Z* node = p.Node;
    Omni_Z* omni = PersoOmniOf(p);
    // Both halves are resolved before either is touched, so an incomplete pair is neither switched
    // on nor moved.
    if (!node || !omni) return;
    omni->EnableFlag(PERSO_OMNI_ON);
    node->SetTranslation(at);
    node->Changed();
    node->Update();
}
}  // namespace

PersoLight_G::~PersoLight_G() { LodLightList.Flush(); }

void PersoLight_G::Init() {
    Manipulator_Z::Init();
    Game = Game_ZHdl();
    SetGroup(27);
}

void PersoLight_G::CreateOmni(const Game_ZHdl& game, PersoOmni& persoOmni, OMNI_TYPE type, s32 slot) {
    // The record is emptied first and filled only once both objects exist. After an early return
    // it holds empty handles, which PersoPlace, SwitchAllOff and DropSlots step over.
    persoOmni = PersoOmni();
    if (!gData.ClassMgr) return;
    const BaseObject_ZHdl omniHdl = gData.ClassMgr->NewObject(Name_Z("Omni_Z"));
    const Node_ZHdl nodeHdl(gData.ClassMgr->NewObject(Name_Z("Node_Z")));
    Omni_Z* omni = dynamic_cast<Omni_Z*>(omniHdl.GetPtr());
    Node_Z* node = nodeHdl;
    if (!omni || !node) return;
    persoOmni.Omni = omniHdl;
    persoOmni.Node = nodeHdl;
    omni->DisableFlag(PERSO_OMNI_ON);
    omni->SetStart(kPersoOmniStart);
    omni->SetEnd(kPersoOmniEnd);
    // Only the centre is reset; the radius is the one the omni reports once its range has been
    // set.
    omni->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), omni->GetBSphere().Radius));
    omni->DisableFlag(PERSO_OMNI_CLEARED);
    omni->EnableFlag(PERSO_OMNI_PREFERRED);
    if (type == OMNI_TYPE_TOP) {
        omni->SetColor(Vec3f(0.0f, 0.0f, 0.0f));
        omni->Changed();
        omni->EnableFlag(PERSO_OMNI_TOP);
    } else {
        omni->SetColor(Vec3f(0.5f, 0.5f, 0.25f));
        omni->Changed();
        omni->DisableFlag(PERSO_OMNI_TOP);
    }
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    if (Node_Z* root = world ? static_cast<Node_Z*>(world->Root) : nullptr) root->AddSon(nodeHdl, false, true);
    node->SetObject(omni);
    node->Changed();
    // This is the bit UseOmni clears on the lit object, which ties the omni to its slot: slot 3
    // gives 0x200 << 3 = 0x1000. The slot must be 0 to 9.
    omni->EnableFlag(PersoSlotGroup(slot));
    node->Changed();
    node->Update();
}

void PersoLight_G::UseOmni(Vec3f& eyePos, const Vec3f& target, Node_ZHdl nodeHdl, s32 slot) {
    if (slot < 0 || slot >= kSlots) return;
    // d points from the eye to the target. If the two coincide it stays near zero, and so do s and
    // u, which leaves the back light practically at the target.
    const Vec3f d = PersoNormalised(target - eyePos);
    Vec3f s, u;
    // Within about 5.7 degrees of the vertical, the cross product with the up vector gets too
    // short to give a steady side direction.
    if (std::fabs(d.y) < 0.995f) {
        s = PersoNormalised(PersoCross(d, VEC3F_UP));
        u = PersoNormalised(PersoCross(s, d));
    } else {
        // Looking almost straight up or down: the frame is built from the right vector.
        u = PersoNormalised(PersoCross(VEC3F_RIGHT, d));
        s = PersoNormalised(PersoCross(d, u));
    }
    // With d = (0, 0, 1) and up (0, 1, 0), s is (-1, 0, 0) and u is (0, 1, 0), so the light lands
    // at target + (-1.8, 3, 1.5).
    PersoPlace(Slots[slot][OMNI_TYPE_BACK], target + u * 3.0f + s * 1.8f + d * 1.5f);
    PersoPlace(Slots[slot][OMNI_TYPE_TOP], target + VEC3F_UP * 6.0f);
    Node_Z* node = nodeHdl;
    if (Object_Z* object = node ? node->GetObject() : nullptr) {
        // All ten bits are set before the slot's own is cleared, so an object that changes slot
        // does not keep its former opening. Slot 2 leaves 0x7F600 of them.
        object->EnableFlag(kPersoAllSlotGroups);
        object->DisableFlag(PersoSlotGroup(slot) | kPersoLastGroup);
    }
}

void PersoLight_G::SwitchAllOff() {
    for (auto& slot : Slots)
        for (const PersoOmni& p : slot)
            if (Omni_Z* omni = PersoOmniOf(p)) omni->DisableFlag(PERSO_OMNI_ON);
}

void PersoLight_G::DropSlots() {
    for (auto& slot : Slots)
        for (PersoOmni& p : slot) {
            // The node leaves the world before its handle is forgotten, as nothing here could
            // reach it afterwards. A second call finds empty handles and does nothing.
            if (Node_Z* node = p.Node) node->Remove(true, false);
            p = PersoOmni();
        }
}

void PersoLight_G::GameRemoved() {
    ++Removals;
    DropSlots();
    LodLightList.Flush();
    Game = Game_ZHdl();
    Deactivate();
}

void PersoLight_G::LightPlayers(const Game_ZHdl& game) {
    Game_Z* g = game;
    World_Z* w = g ? static_cast<World_Z*>(g->World) : nullptr;
    Node_Z* root = w ? static_cast<Node_Z*>(w->Root) : nullptr;
    if (!root) return;
    DynArray_Z<Node_ZHdl, 32, 1, 1, 4> lights;
    root->GetByObjectType(lights, OBJ_LIGHT, false);
    LightData_Z* sun = nullptr;
    // The search stops at the first node whose data really is a LightData_Z; null nodes and other
    // data are passed over.
    for (s32 i = 0; i < lights.GetSize() && !sun; ++i)
        if (const Node_Z* n = lights[i]) sun = dynamic_cast<LightData_Z*>(n->GetObjectDatas());
    lights.Flush();
    if (!sun) return;
    // g needs no test of its own here, since a root was only found through it. The node's own fog
    // is handed back to it, so the call brings in just the new light data.
    for (s32 i = 0; i < g->PlayerAgents.GetSize(); ++i)
        if (LodAgent_Z* a = g->PlayerAgents[i])
            if (Node_Z* n = a->GetNode()) n->SetLighting(sun, n->GetHFog(), false);
}
