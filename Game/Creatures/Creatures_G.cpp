// Creatures_G: the creature agent's life cycle, its class-wide list, visibility, sleep and wake,
// capabilities and impact sounds.
#include "Game/Creatures/Creatures_G.h"
#include "Game/Creatures/InstanceList_G.h"

#include <bit>

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Render/InGameDatas_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesBoneManip.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Services/HVBGameMgr_G.h"

// Drives a creature agent from creation to removal and keeps a class-wide list of the creatures
// that are currently active. Init builds the helper objects, then RegisterWithGame joins the list,
// links the attached objects and finds where the creature's parameters start. Sleep and
// UnRegisterFromGame both leave the list, and WakeUp joins it again. The list holds raw pointers,
// so a creature has to leave it before it is destroyed. Hiding for a cutscene walks that list,
// while the avoid point is static and shared by all creatures.
DynPtrArray_Z<Creatures_G*, 8, 4> Creatures_G::instances;
Vec3f Creatures_G::PointToAvoid{0, 0, 0};
f32 Creatures_G::AvoidDistance = 0.0f;
bool Creatures_G::HasPointToAvoid = false;
bool Creatures_G::bAllCreaturesHidden = false;
CreatureHooks_G gCreatureHooks;

namespace {
// A player's node hears its sounds within these ranges.
constexpr f32 PLAYER_SOUND_NEAR = 2.0f;
constexpr f32 PLAYER_SOUND_FAR = 15.0f;
constexpr s32 PARAM_RUNNING_GRAVITY = 103;
constexpr s32 SOUND_IMPACT = 7;
constexpr s32 SOUND_IMPACT_VOICE = 6;
}  // namespace

Creatures_G::Creatures_G() {
    AgentFlags &= ~(AGENT_FLAG_LOD_MOVE | AGENT_FLAG_SKEL_COLLISION);
    AgentFlags |= AGENT_FLAG_SEQ_MIX;
    EnableKindFlag(KIND_CREATURE);
}

// Leaves the list here as well, so destruction without a prior Sleep or UnRegisterFromGame cannot
// strand a raw pointer in it.
Creatures_G::~Creatures_G() {
    RemoveFromStaticList();
    LinkedObjects.Flush();
}

void Creatures_G::Init() {
    BaseAgent_G::Init();
    Contact(BHV_ACTIVATE, nullptr);
    NoteTrackSample(BHV_ACTIVATE, nullptr);
    // Needs the kind flag set in the constructor. The cast below checks the new object's class
    // before it becomes the mover, so a failed creation leaves the current mover in place.
    if (HasFlag(KIND_CREATURE) && !HasFlag(KIND_FRIEND | KIND_PLAYER) && gGlobals.ClassMgr) {
        const BaseObject_ZHdl h = gGlobals.ClassMgr->NewObject("CreaturesMove_G");
        // (The registry has run the mover's Init.)
        if (dynamic_cast<CreaturesMove_G*>(h.GetPtr())) SetObjectMove(h);
    }
    // Caches the cast, which stays null when the mover is of another class. Mover() then tries
    // again on each call until a cast succeeds.
    FastMove = dynamic_cast<CreaturesMove_G*>(GetMover());
    if (HasBoneManipulator() && gGlobals.ClassMgr) {
        BoneManip = Manipulator_ZHdl(gGlobals.ClassMgr->NewObject("CreaturesBoneManip"));
        // An object of the wrong class is dropped by emptying the handle, so later code needs only
        // a null test.
        if (CreaturesBoneManip* b = dynamic_cast<CreaturesBoneManip*>(BoneManip.GetPtr())) b->SetOwner(this);
        else BoneManip = Manipulator_ZHdl();
    }
    Work1 = -1;
    LinkScale = 1.0f;
    InitVars();
}

void Creatures_G::InitVars() {
    NbImpacts = 1;
    Life = 1.0f;
    Work2 = false;
}

CreaturesMove_G* Creatures_G::Mover() {
    if (!FastMove) FastMove = dynamic_cast<CreaturesMove_G*>(GetMover());
    return FastMove;
}

void Creatures_G::Reset() {
    Throwable_Z::Reset();
    Contact(BHV_ACTIVATE, nullptr);
    NoteTrackSample(BHV_ACTIVATE, nullptr);
    Work2 = false;
    LinkScale = 1.0f;
    if (IsPlayer()) SetPlayerSoundRanges();
    UnHideNode();
    if (CreaturesMove_G* m = Mover()) m->UnHideNeededMesh();
}

void Creatures_G::UseNode(Node_ZHdl& node) {
    const Node_Z* n = node;
    if (IsPlayer() && n) {
        Skel_Z* skel = CreatureSkeleton(n);
        // The lookup keeps a second UseNode on the same skeleton from inserting the bone twice.
        if (skel && !skel->FindNodeByName(Name_Z("TONCUL"))) skel->InsertNode(Name_Z("TONCUL"), Name_Z("SOL"));
    }
    MovingAgent_Z::UseNode(node);
}

void Creatures_G::RegisterWithGame(Game_ZHdl& game) {
    AddToStaticList();
    if (ObjectMove_Z* m = GetMover()) m->SetGroup(CREATURE_GROUP);
    MovingAgent_Z::RegisterWithGame(game);
    AddLinkedObjects(1.0f);
    CachedNode = Node;
    if (IsPlayer()) SetPlayerSoundRanges();
    if (Manipulator_Z* b = BoneManip) b->Activate();
    // The parameter base: the first index from 10000 on that holds the bits of the name of the
    // level-of-detail object the mover drives (else of the node's own object). Compared as bits:
    // the scripts store the ids bit for bit, and an id whose bits form a NaN would never compare
    // equal as a float.
    ObjectThrow_Z* mover = dynamic_cast<ObjectThrow_Z*>(GetMover());
    const Object_Z* lod = mover ? static_cast<Object_Z*>(mover->GetLodObject()) : nullptr;
    const Node_Z* own = Node;
    if (const Object_Z* o = lod ? lod : (own ? own->GetObject() : nullptr)) {
        const u32 id = o->GetName().ID;
        // The first match wins and ends the scan. With no match ParamBase keeps the value it had.
        for (s32 i = CREATURE_PARAM_BASE; i < PARAMETER_COUNT; ++i) {
            if (std::bit_cast<u32>(ParameterValues[i]) == id) {
                ParamBase = i;
                break;
            }
        }
    }
    // Nothing sets the return pose but message 167's readers: it starts as the node's pose.
    if (const Node_Z* n = Node) {
        ReturnPos = n->GetWorldTranslation();
        ReturnRot = n->GetRotInWorld();
    }
}

void Creatures_G::UnRegisterFromGame(Game_ZHdl& game) {
    // The creature's own cleanup comes before the base call, mirroring registration, where the
    // list is joined first.
    RemoveFromStaticList();
    DeleteLinkedObjects();
    if (gCreatureHooks.FreeEffectsFrom) gCreatureHooks.FreeEffectsFrom(Node);
    if (InGameDatas_Z* trail = dynamic_cast<InGameDatas_Z*>(WeaponTrail.GetPtr())) trail->DeactivateDatas();
    MovingAgent_Z::UnRegisterFromGame(game);
}

bool Creatures_G::MarkHandles() {
    MovingAgent_Z::MarkHandles();
    // Marks the two objects held through this class's own handles, which the base call does not
    // know about.
    if (BaseObject_Z* b = BoneManip.GetPtr()) b->MarkHandles();
    if (BaseObject_Z* t = WeaponTrail.GetPtr()) t->MarkHandles();
    return true;
}

// ---- the list ----

void Creatures_G::AddToStaticList() { InstanceListAdd(instances, this); }

void Creatures_G::RemoveFromStaticList() { InstanceListRemove(instances, this); }

// ---- visibility ----

bool Creatures_G::NodeHidden() const {
    const Node_Z* n = Node;
    // A creature without a node counts as not hidden.
    return n && (n->GetFlag() & NODE_HIDDEN);
}
void Creatures_G::HideNode() {
    if (Node_Z* n = Node) n->Hide(false);
}
void Creatures_G::UnHideNode() {
    if (Node_Z* n = Node) n->UnHide(false);
}
void Creatures_G::SetPlayerSoundRanges() {
    if (Node_Z* n = Node) n->SetSoundDistances(PLAYER_SOUND_NEAR, PLAYER_SOUND_FAR);
}

void Creatures_G::HideCreature() {
    // The flag is saved before the next line clears it; read afterwards, it would always come out
    // false.
    SuspendKeptMove = (AgentFlags & AGENT_FLAG_SUSPEND_KEEPS) != 0;
    AgentFlags &= ~AGENT_FLAG_SUSPEND_KEEPS;
    Suspend();
    HideNode();
    UpdateLinkedObjects();
    RemoveLinkedObjects();
    if (gCreatureHooks.KillEffectsOnNode) gCreatureHooks.KillEffectsOnNode(Node);
}

void Creatures_G::UnHideCreature() {
    SuspendKeptMove = false;
    Restore();
    UnHideNode();
    UpdateLinkedObjects();
}

// Hiding records each creature's own state and showing reads it back, so the calls work as a pair:
// one that was already hidden beforehand stays hidden afterwards. Players are skipped both ways.
void Creatures_G::HideAllCreaturesForRtc(bool hide) {
    bAllCreaturesHidden = hide;
    for (u32 i = 0; i < instances.GetSize(); ++i) {
        Creatures_G* c = instances[i];
        if (c->IsPlayer()) continue;
        if (hide) {
            c->HiddenBeforeRtc = c->NodeHidden();
            c->HideNode();
        } else if (!c->HiddenBeforeRtc) {
            c->UnHideNode();
        }
    }
}

// ---- sleep and wake ----

void Creatures_G::Sleep() {
    AgentFlags &= ~AGENT_FLAG_SUSPEND_KEEPS;
    // Stays set for the whole sleep; WakeUp clears it just before it calls Restore.
    AgentFlags |= AGENT_FLAG_RESTORE_KEEPS;
    SuspendKeptMove = false;
    Suspend();
    HideNode();
    UpdateLinkedObjects();
    RemoveLinkedObjects();
    if (gCreatureHooks.KillEffectsOnNode) gCreatureHooks.KillEffectsOnNode(Node);
    DeactivateAllBehaviors();
    // A sleeping creature is off the list, so HideAllCreaturesForRtc passes it by.
    RemoveFromStaticList();
}

void Creatures_G::WakeUp() {
    Reset();
    if (ObjectMove_Z* m = GetMover()) m->Reset();
    // Reset does not touch impacts or life, so they are put back here to the values InitVars
    // gives.
    NbImpacts = 1;
    Life = 1.0f;
    Work2 = false;
    if (Node_Z* n = Node)
        if (ObjectDatas_Z* d = n->GetObjectDatas()) d->SetDfltColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
    SuspendKeptMove = false;
    AgentFlags &= ~AGENT_FLAG_RESTORE_KEEPS;
    Restore();
    UnHideNode();
    UpdateLinkedObjects();
    RemoveLinkedObjects();
    if (IsPlayer()) SetPlayerSoundRanges();
    AddToStaticList();
}

// ---- capabilities ----

f32 Creatures_G::GetParameter(s32 n) const {
    s32 i = (ParamBase + n) % PARAMETER_COUNT;
    // The remainder of a negative sum is negative in C++, so it is shifted into range: a sum of -5
    // reads the fifth entry from the end. A sum past the end wraps to the start.
    if (i < 0) i += PARAMETER_COUNT;
    return ParameterValues[i];
}

f32 Creatures_G::GetRunningGravity() { return GetParameter(PARAM_RUNNING_GRAVITY); }

bool Creatures_G::DecreaseNbImpacts(s32 n) {
    NbImpacts -= n;
    // True while impacts are left. From the initial 1, a decrease of 1 gives 0 and returns false;
    // the count is not clamped and can go below zero.
    return NbImpacts > 0;
}

bool Creatures_G::DoIntercationWithActionButton() {
    const Name_Z prop(CREATURE_ACTION_PROP);
    for (s32 i = 0; i < LinkedObjects.GetSize(); ++i) {
        if (!(LinkedObjects[i].name == prop)) continue;
        const Node_Z* n = LinkedObjects[i].node;
        // A hidden or missing prop does not end the search, since a later link may carry the same
        // name.
        if (n && !(n->GetFlag() & NODE_HIDDEN)) return true;
    }
    return false;
}

void Creatures_G::SetPointToAvoid(const Vec3f& p, f32 d) {
    PointToAvoid = p;
    AvoidDistance = d;
    HasPointToAvoid = true;
}

// Makes two random draws without a voice and three with one, so reordering them changes the
// sequence later callers see. A draw of 0.5 gives a pitch of 0.95.
ImpactSound_G Creatures_G::DrawImpactSound(const ConfigSaveStruct_G* options) {
    ImpactSound_G out;
    out.Pitch = 0.9f + 0.1f * Random();
    out.Voice = Random() > 0.5f;
    if (!out.Voice) return out;
    out.VoicePitch = 0.9f + 0.1f * Random();
    if (!options) return out;
    const f32 e = static_cast<f32>(options->SfxVolume) / 16.0f;
    const f32 d = static_cast<f32>(options->DialogVolume) / 16.0f;
    // Only lowers the voice, when effects are set quieter than dialogue: volumes 4 and 8 give 0.25
    // / 0.5 = 0.5. Otherwise VoiceVolume keeps its default. The test on d also rules out dividing
    // by zero.
    if (e < d && d > 0.0f) out.VoiceVolume = e / d;
    return out;
}

void Creatures_G::SetImpactSound() {
    HVBGameMgr_G* mgr = HVBGameMgr_G::GetCurrent();
    const ImpactSound_G s = DrawImpactSound(mgr ? &mgr->GetConfig() : nullptr);
    SetSound(SOUND_IMPACT, 15, nullptr, nullptr);
    SetSoundPitchRatio(SOUND_IMPACT, s.Pitch);
    if (!s.Voice) return;
    SetSound(SOUND_IMPACT_VOICE, 15, nullptr, nullptr);
    SetSoundPitchRatio(SOUND_IMPACT_VOICE, s.VoicePitch);
    // A negative value means no factor is applied. Zero does go through, as when effects are at 0
    // and dialogue is above it.
    if (s.VoiceVolume >= 0.0f) SetSoundVolumeFactor(SOUND_IMPACT_VOICE, s.VoiceVolume);
}
