// The footprint and weapon-trail call-backs of the creatures: a footprint becomes a
// FootPrints_G part; the trail is the creature's InGameCreatures_G, made on its first message.
#include "Game/Framework/SceneOverlayServices_G.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Interface/FootPrints_G.h"
#include "Game/Interface/InGameCreatures_G.h"

namespace {
// The creature is not used: the part is filled from the print alone, and without a FootPrints_G
// the print is dropped.
void OverlayAddFootPrint(Creatures_G*, const CreatureFootPrint_G& print) {
    FootPrints_G* prints = FootPrints_G::Get();
    if (!prints) return;
    FootPrintsPart part;
    part.Pos = print.Pos;
    part.HalfSize = print.Size;
    part.LifeTime = print.Life;
    part.AlphaMax = print.Opacity;
    part.Calc3DParams(print.Normal, print.Dir);
    prints->AddFootPrintsPart(part);
}

InGameCreatures_G* OverlayTrail(Creatures_G* agent) {
    // Null for no creature, for an empty handle and for an object of another class. The bone and
    // switch call-backs rely on this to do nothing before a trail is made.
    return agent ? dynamic_cast<InGameCreatures_G*>(agent->WeaponTrail.GetPtr()) : nullptr;
}

bool OverlayCreateTrail(Creatures_G* agent) {
    if (!agent || !gData.ClassMgr) return false;
    BaseObject_ZHdl made = gData.ClassMgr->NewObject(Name_Z("InGameCreatures_G"));
    InGameCreatures_G* trail = dynamic_cast<InGameCreatures_G*>(made.GetPtr());
    if (!trail) {
        // An object that was made but is no InGameCreatures_G is deleted here, since no creature
        // will hold its handle.
        if (made.GetPtr()) gData.ClassMgr->DeleteHandle(made);
        return false;
    }
    // The link goes both ways: OverlayTrail finds the trail through WeaponTrail, and the trail
    // knows its creature by CreatureHdl.
    agent->WeaponTrail = made;
    trail->CreatureHdl = BaseObject_ZHdl(agent->GetHandle());
    trail->InitTextures();
    trail->ActivateDatas(0);
    return true;
}

void OverlaySetTrailBone(Creatures_G* agent, s32 which, BoneNode_Z* bone) {
    InGameCreatures_G* trail = OverlayTrail(agent);
    // Below, 0 chooses Bone1 and every other value Bone2; OverlayGetTrailBone reads by the same
    // rule.
    if (!trail) return;
    (which == 0 ? trail->Bone1 : trail->Bone2) = bone;
}

BoneNode_Z* OverlayGetTrailBone(Creatures_G* agent, s32 which) {
    InGameCreatures_G* trail = OverlayTrail(agent);
    return trail ? (which == 0 ? trail->Bone1 : trail->Bone2) : nullptr;
}

void OverlaySetTrailOn(Creatures_G* agent, bool on, u32) {
    if (InGameCreatures_G* trail = OverlayTrail(agent)) trail->Active = on ? 1 : 0;
}
}  // namespace

void InstallSceneOverlayServices() {
    CreatureExtrasHooks_G& x = gCreatureExtrasHooks;
    x.AddFootPrint = OverlayAddFootPrint;
    x.CreateWeaponTrail = OverlayCreateTrail;
    x.SetTrailBone = OverlaySetTrailBone;
    x.GetTrailBone = OverlayGetTrailBone;
    x.SetTrailOn = OverlaySetTrailOn;
}

void RemoveSceneOverlayServices() {
    // Clears the same five entries that the install sets and leaves the rest of the hooks as they
    // are. A call-back added to one function belongs in the other too.
    CreatureExtrasHooks_G& x = gCreatureExtrasHooks;
    x.AddFootPrint = nullptr;
    x.CreateWeaponTrail = nullptr;
    x.SetTrailBone = nullptr;
    x.GetTrailBone = nullptr;
    x.SetTrailOn = nullptr;
}
