// IT_Carrying: the item's life cycle, its settings and registration, the class-wide list and its
// queries, and the call-backs the creature states reach the items through.
#include "Game/Items/IT_Carrying.h"

#include <cmath>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_CarryingMove.h"
#include "Game/Services/CharacterWords_G.h"
#include "Game/Services/NodeSettings_G.h"

// Holds plain pointers: AddToStaticList adds an item and the destructor must take it out, or
// ResetAll and the queries below would reach a destroyed item.
DynPtrArray_Z<IT_Carrying*, 8, 4> IT_Carrying::instances;

namespace {
// The second-word mover flag an ANYDIRECTION item clears.
constexpr u64 CarryingTurnFlag = 0x800000ull;

// Null for a null agent or one of another class. The hooks below rely on this to answer with their
// neutral values.
IT_Carrying* CarryingOfAgent(Agent_Z* a) { return dynamic_cast<IT_Carrying*>(a); }

// Each component must be within 1e-6 of 0. A null magnet point stands for "no magnet", so a magnet
// sphere placed exactly at the node's origin counts as none.
bool CarryingIsNull(const Vec3f& v) { return std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f && std::fabs(v.z) < 1e-6f; }
}  // namespace

IT_Carrying::IT_Carrying() {
    // Init makes the item's own mover, not the throw mover's default one.
    AgentFlags &= ~AGENT_FLAG_OBJECT_THROW;
    AgentFlags |= AGENT_FLAG_SOUND_CLASS;
    EnableKindFlag(KIND_CARRYING);
}

// The carrier's hold is cleared only while it is still this item's mover: a carrier that has since
// taken another item keeps that one.
IT_Carrying::~IT_Carrying() {
    InstanceListRemove(instances, this);
    // A carrier still holding the item's mover lets go of it.
    if (CreaturesMove_G* carrier = Carrier)
        if (ObjectThrow_Z* m = GetThrowMove(); m && carrier->GetCarrying().GetPtr() == m) carrier->SetCarrying(ObjectThrow_ZHdl());
}

void IT_Carrying::InitClass() {
    Throwable_Z::InitClass();
    // The behaviors are declared through an instance, so one is made for the length of this call.
    // It is not listed, because only AddToStaticList lists an item.
    IT_Carrying temporary;
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(IT_Carrying::CheckRespawn));
    temporary.DeclareBehavior(ABC_BEHAVIOR_FN(IT_Carrying::EnterTeleportZone));
}

void IT_Carrying::Init() {
    Throwable_Z::Init();
    // When the mover class is not known to the class manager, no mover is asked for here. Code
    // that uses the mover must therefore accept null.
    if (gData.ClassMgr && gData.ClassMgr->GetClassIndex(Name_Z("IT_CarryingMove")) >= 0) CreateObjectMove("IT_CarryingMove");
    BlinkTimer = 0.0f;
    // AddToStaticList writes the node's own factor over this one, so Init must come before the
    // registration. A later Init would bring back 1.0, and an item already listed does not read
    // its settings again.
    FlyGravityFactor = 1.0f;
    Carrier = CreaturesMove_GHdl();
    BlinkState = false;
}

bool IT_Carrying::MarkHandles() { return MovingAgent_Z::MarkHandles(); }

// The cast is made anew on each call and gives null both without a mover and with a mover of
// another kind, so callers test the result.
ObjectThrow_Z* IT_Carrying::GetThrowMove() const { return dynamic_cast<ObjectThrow_Z*>(GetMover()); }

IT_CarryingMove* IT_Carrying::GetCarryingMove() const { return dynamic_cast<IT_CarryingMove*>(GetMover()); }

bool IT_Carrying::IsCarried() const {
    const ObjectThrow_Z* m = GetThrowMove();
    // The carrier is recorded in two places, on the mover and on the item. Either one is enough,
    // so an item counts as free only when both are empty.
    return (m && m->Carrier.GetPtr()) || Carrier.GetPtr();
}

void IT_Carrying::HideChildren() {
    Node_Z* n = GetNode();
    // Only the direct sons are walked here, from the head son through its siblings.
    for (Node_Z* s = n ? n->GetHeadSon() : nullptr; s; s = s->GetNext()) s->Hide(false);
}

// An item already listed returns before anything is read, so registering it again neither lists it
// twice nor refreshes its settings.
void IT_Carrying::AddToStaticList() {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (instances[i] == this) return;
    Node_Z* n = GetNode();
    HideChildren();
    UserDefineInfo_G info;
    // Every field gets a value first because GetActionFlags runs only with a node. Without one,
    // the item takes these defaults, such as a radius factor of 1 and a text id of -1.
    info.ActionFlags = 0;
    info.ItemFlags = 0;
    info.NeedActivation = 0;
    info.Hidden = 0;
    info.CoefRayon = 1.0f;
    info.NeedSave = 0;
    info.StickValue = 0.0f;
    info.ChiliValue1 = 0.0f;
    info.ChiliValue2 = 0.0f;
    info.TextId = -1;
    info.TextDuration = 0.0f;
    if (n) IT_Break::GetActionFlags(n, info);
    ActionFlags = info.ActionFlags;
    ItemFlags = info.ItemFlags;
    StickValue = info.StickValue;
    ChiliValue1 = info.ChiliValue1;
    ChiliValue2 = info.ChiliValue2;
    RadiusCoef = info.CoefRayon;
    TextId = info.TextId;
    TextDuration = info.TextDuration;
    char value[EXT_WORD_SIZE] = {};
    // The factor changes only when the node has the setting; otherwise it keeps the 1.0 given by
    // Init.
    if (n && EXT_Getparameter(n, "FLYCOEFGRAVITY", value, -1, nullptr, nullptr)) FlyGravityFactor = CharWords::ReadFloat(value);
    instances.Add(this);
}

void IT_Carrying::RegisterWithGame(Game_ZHdl& game) {
    MovingAgent_Z::RegisterWithGame(game);
    AddToStaticList();
    Node_Z* n = GetNode();
    // An item without a node is already listed at this point, but has no start pose, action sphere
    // or prompt.
    if (!n) return;
    // This is the pose Reset returns to. It is taken at every registration, even when
    // AddToStaticList found the item already listed.
    StartPosition = n->GetWorldTranslation();
    StartRotation = n->GetRotInWorld();
    if (UserDefine_Z* text = IT_Break::ObjectText(n)) {
        CharWords::Line w;
        u32 length = 0;
        for (char* line = text->GetFirstCommand(length); line; line = text->GetNextCommand(length)) {
            CharWords::SplitLine(line, length, w);
            if (CharWords::SameWord(w[0], "VISION")) n->EnableFlag(NODE_VISION);
        }
    }
    // The action sphere is kept in the node's space: it follows the item wherever it goes.
    Sphere_Z world(Vec3f(0, 0, 0), 0.0f);
    IT_Break::ComputeActionSphere(n, world, true);
    // With an unturned, unscaled node at (10, 0, 0), a world centre of (10, 1, 0) is kept as (0,
    // 1, 0). The radius is copied as it is, so a scale on the node does not change it.
    ActionSphere.Center = n->GetInverseWorldMatrix() * world.Center;
    ActionSphere.Radius = world.Radius;
    // Must come before the prompt is filled, since the prompt's offset depends on the magnet
    // point.
    ComputeMagnetSphere(n, MagnetPoint);
    // Starting from a fresh prompt drops what an earlier registration left. It is handed to
    // ItemPromptRegister only once its fields are set.
    Prompt = ItemPrompt_G();
    Prompt.Node = GetNode();
    Prompt.DrawSwitch = 1;
    Prompt.HasOffset = true;
    // Without a magnet point the prompt sits 0.1 above the node's origin.
    Prompt.Offset = CarryingIsNull(MagnetPoint) ? VEC3F_UP * 0.1f : MagnetPoint;
    ItemPromptRegister(Prompt);
    // Needs both the mover made by Init and the ItemFlags read by AddToStaticList, so it cannot
    // move ahead of them.
    if ((ItemFlags & ITEM_FLAG_ANYDIRECTION) && GetMover()) GetMover()->DisableFlag(CarryingTurnFlag);
}

void IT_Carrying::Reset() {
    Throwable_Z::Reset();
    if (Node_Z* n = GetNode()) {
        n->SetFromWorldTransRot(StartPosition, StartRotation);
        n->Update();
        n->UnHide(false);
    }
    // Done after the node is shown, so that the sons end up hidden however the item was left.
    HideChildren();
    Carrier = CreaturesMove_GHdl();
    BlinkTimer = 0.0f;
    BlinkState = false;
}

void IT_Carrying::ResetAll() {
    for (u32 i = 0; i < instances.GetSize(); ++i)
        if (IT_Carrying* it = instances[i]) it->Reset();
}

// The result is in the node's space, and the null vector when there is no object, it is of another
// type, or it has no sphere of that name. Of several mesh spheres named "MAGNET", the first one
// wins.
void IT_Carrying::ComputeMagnetSphere(Node_Z* node, Vec3f& out) {
    static constinit Name_Z kMagnet("MAGNET");
    out = VEC3F_NULL;
    const Object_Z* o = node ? node->GetObject() : nullptr;
    if (o && o->GetType() == OBJ_LOD) {
        if (const Lod_Z* lod = dynamic_cast<const Lod_Z*>(o)) {
            s32 i = 0;
            if (const SphereCol_Z* s = lod->ItSphere(i, kMagnet)) out = s->Sphere.Center;
        }
    } else if (o && o->GetType() == OBJ_MESH) {
        if (const Mesh_Z* mesh = dynamic_cast<const Mesh_Z*>(o)) {
            const Mesh_Z::SphereColArray_Z& named = mesh->GetColSpheres();
            for (s32 i = 0; i < named.GetSize(); ++i)
                if (named[i].Name == kMagnet) {
                    out = named[i].Sphere.Center;
                    return;
                }
        }
    }
}

bool IT_Carrying::GetMagnetPoint(Vec3f& out) {
    Node_Z* n = GetNode();
    if (CarryingIsNull(MagnetPoint) || !n) return false;
    // The world matrix is read on each call, so the point follows the item: a magnet point (0, 1,
    // 0) on an unturned, unscaled node at (5, 0, 2) gives (5, 1, 2). When the method returns
    // false, out is left untouched.
    out = n->GetWorldMatrix() * MagnetPoint;
    return true;
}

IT_Carrying* IT_Carrying::GetFirstActiveCarrying(const Name_Z& name) {
    for (u32 i = 0; i < instances.GetSize(); ++i) {
        IT_Carrying* it = instances[i];
        ObjectMove_Z* m = it ? it->GetMover() : nullptr;
        Node_Z* mn = m ? static_cast<Node_Z*>(m->GetNode(0)) : nullptr;
        const Object_Z* o = mn ? mn->GetObject() : nullptr;
        // The name is that of the object on the mover's node 0, while the hidden test below looks
        // at the item's own node. A hidden match does not end the search: the next item of that
        // name may still be returned.
        if (!o || !(o->GetName() == name)) continue;
        Node_Z* n = it->GetNode();
        if (n && !(n->GetFlag() & NODE_HIDDEN)) return it;
    }
    return nullptr;
}

IT_Carrying* IT_Carrying::GetNearestCarrying(const Vec3f& pos) {
    IT_Carrying* best = nullptr;
    f32 bestD2 = 0.0f;
    for (u32 i = 0; i < instances.GetSize(); ++i) {
        IT_Carrying* it = instances[i];
        Node_Z* n = it ? static_cast<Node_Z*>(it->GetNode()) : nullptr;
        if (!n) continue;
        const Vec3f d = n->GetWorldTranslation() - pos;
        // The product of the vector with itself is the squared distance, which orders items as the
        // distance would: 3 and 4 away compare as 9 and 16. Hidden and carried items take part
        // too.
        const f32 d2 = d * d;
        // The first item with a node is taken whatever its distance. The strict comparison then
        // keeps the earlier of two equally near ones.
        if (!best || d2 < bestD2) best = it, bestD2 = d2;
    }
    return best;
}

// Reads only the item's own Carrier, not the mover's, so IsCarried can be true while this is
// false.
bool IT_Carrying::IsCarriedByPlayer() {
    CreaturesMove_G* c = Carrier;
    return c && c->GetIsPlayerFlag();
}

// Goes from the mover the creature holds to the item that owns it, comparing mover pointers. The
// item's Carrier field plays no part, so the answer follows what the creature holds.
IT_Carrying* IT_Carrying::CarriedBy(CreaturesMove_G* c) {
    if (!c) return nullptr;
    ObjectThrow_Z* m = c->GetCarrying();
    if (!m) return nullptr;
    for (u32 i = 0; i < GetAgentCount(); ++i)
        if (IT_Carrying* it = GetIndAgent(i); it && it->GetThrowMove() == m) return it;
    return nullptr;
}

void IT_Carrying::StopCarryObject(Creatures_G* carrier, bool thrown, bool silent, s32) {
    CreaturesMove_G* c = carrier ? carrier->GetCreatureMove() : nullptr;
    if (IT_Carrying* it = CarriedBy(c)) {
        it->StopCarryObject(thrown, silent, -1.0f);
    } else {
        // Counts only the calls that found no carried item; a stop passed on to an item is not
        // counted here.
        ++Stops;
    }
    LastCarrier = carrier;
}

void IT_Carrying::CarryObject(Agent_Z* item, CreaturesMove_G* carrier) {
    // The count and the two records are made before the checks, so they also cover calls where the
    // agent is no IT_Carrying or the carrier is null and nothing is picked up.
    ++Carries;
    LastItem = item;
    LastTaker = carrier;
    if (IT_Carrying* it = dynamic_cast<IT_Carrying*>(item); it && carrier) it->CarryObject(carrier);
}

// Fills the function slots through which creature code reaches the items, so it must run before
// those slots are expected to act on items. The lambdas capture nothing and find their item from
// the arguments on each call.
void IT_Carrying::InstallCreatureHooks() {
    gCreatureStateHooks.CarryCollisionWithPlayer = &IT_Carrying::CollisionWithPlayer;
    gCreatureStateHooks.CarryObject = [](const IT_CarryingHdl& item, CreaturesMove_G* c) {
        if (IT_Carrying* it = item) it->CarryObject(c);
    };
    gCreatureStateHooks.CarryPickSphere = [](Agent_Z* a, Sphere_Z& local, f32& scale) {
        IT_Carrying* it = CarryingOfAgent(a);
        // For an agent that is no carried-item class, both outputs are left untouched and the
        // caller must look at the result.
        if (!it) return false;
        local = it->ActionSphere;
        scale = it->RadiusCoef;
        return true;
    };
    gCreatureStateHooks.CarryStickLength = [](Agent_Z* a) {
        IT_Carrying* it = CarryingOfAgent(a);
        return it ? it->StickValue : 0.0f;
    };
    gCreatureStateHooks.CarryFlyGravity = [](Agent_Z* a) {
        IT_Carrying* it = CarryingOfAgent(a);
        // 1.0 is the neutral factor, the same one an item has without its own setting.
        return it ? it->FlyGravityFactor : 1.0f;
    };
    gCreatureHooks.IsCarrying = [](CreaturesMove_G* c) { return CarriedBy(c) != nullptr; };
    // Passes the caller's strength on, where the static StopCarryObject gives -1. Nothing happens
    // when the creature carries no item.
    gCreatureHooks.StopCarry = [](CreaturesMove_G* c, bool tilt, bool hide, f32 strength) {
        if (IT_Carrying* it = CarriedBy(c)) it->StopCarryObject(tilt, hide, strength);
    };
    gCommandHooks.GetCarriedItem = [](CreaturesMove_G* c) -> Agent_Z* { return CarriedBy(c); };
    gCommandHooks.GetItemStateFlags = [](Agent_Z* a) -> u32 {
        IT_Carrying* it = CarryingOfAgent(a);
        return it ? it->ItemFlags : 0u;
    };
    gStateToolHooks.GetNearestCarryingMagnet = [](const Vec3f& pos, Vec3f& point) {
        // Only the nearest item is asked: if it has no magnet point the answer is false, even when
        // an item farther away has one.
        IT_Carrying* it = GetNearestCarrying(pos);
        return it && it->GetMagnetPoint(point);
    };
}
