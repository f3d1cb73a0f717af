// IT_Break: a breakable's life cycle, its list, its activation and the break tests (see the header;
// breaking itself, which tells the missions and reads the level's progress, is in
// Game/Framework/IT_BreakFramework_G.cpp).
#include "Game/Items/IT_Break.h"
#include "Game/Items/ItemTrace_G.h"

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/World/ColLineResult_Z.h"
#include "Engine/World/Collision_Z.h"
#include "Engine/World/World_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/InstanceList_G.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// The actions whose hit makes a player say a line of "XPLO_STARBOX".
constexpr u32 BREAK_SPEAKING_ACTIONS = ITEM_ACTION_STICK | ITEM_ACTION_PUNCH;


// Hides the direct sons of the node, each with its own sons.
void BreakHideSons(Node_Z* node) {
    // A null node gives a null first son, so the loop ends at once and callers need no test of
    // their own.
    for (Node_Z* s = node ? node->GetHeadSon() : nullptr; s; s = s->GetNext()) s->Hide(true);
}
}  // namespace

// The list is built on the first call, so it can be used whatever order the program's static
// objects are constructed in.
DynPtrArray_Z<IT_Break*, 8, 4>& IT_Break::Instances() {
    static DynPtrArray_Z<IT_Break*, 8, 4> list;
    return list;
}

IT_Break::IT_Break() { AgentFlags |= AGENT_FLAG_SOUND_CLASS; }

// Removal closes the gap, so later breakables move down a place: when the one at 3 goes, the one
// at 4 becomes 3, and GetIdFromBreak answers the new place from then on.
IT_Break::~IT_Break() {
    InstanceListRemove(Instances(), this);
    // The flash is no longer marked and goes with the next collection; it must not colour a gone node.
    if (IT_BreakMove* f = Flash) {
        // Without an Agent, SetColor finds no node; with Enabled false, Update does not even call
        // it.
        f->Agent = nullptr;
        f->Enabled = false;
    }
}

void IT_Break::InitClass() {
    Agent_Z::InitClass();
    IT_Break temp;
    temp.GetCategoriesKeptOnReset().Flush();
}

void IT_Break::Init() {
    Agent_Z::Init();
    // A flash that still resolves is kept, so a repeated Init does not make a second one. Without
    // a class manager the breakable simply has no pulse.
    if (Flash.GetPtr() || !gData.ClassMgr) return;
    const BaseObject_ZHdl h = gData.ClassMgr->NewObject(Name_Z("IT_BreakMove"));
    if (IT_BreakMove* f = dynamic_cast<IT_BreakMove*>(h.GetPtr())) {
        Flash = IT_BreakMoveHdl(h);
        f->Agent = this;
        f->Activate();
    }
}

// AddToStaticList must come first: it reads the keywords that set NeedActivation, and it sets
// Active to true, which ActiveThisBreak(false) then overrides. The sphere is stored unscaled, as
// TestBreak applies CoefRayon itself.
void IT_Break::RegisterWithGame(Game_ZHdl& game) {
    Agent_Z::RegisterWithGame(game);
    AddToStaticList();
    if (NeedActivation) ActiveThisBreak(false);
    ComputeActionSphere(Node, ActionSphere, false);
}

void IT_Break::Reset() {
    Node_Z* node = Node;
    if (!node) return;
    node->UnHide(false);
    for (Node_Z* s = node->GetHeadSon(); s; s = s->GetNext()) s->Hide(false);
}

bool IT_Break::MarkHandles() {
    // When the base answers false the flash is not marked either, and the answer is passed on.
    if (!Agent_Z::MarkHandles()) return false;
    // This mark is what keeps the flash alive through a collection while its breakable lives.
    if (BaseObject_Z* f = Flash.GetPtr()) f->MarkHandles();
    return true;
}

void IT_Break::AddToStaticList() {
    DynPtrArray_Z<IT_Break*, 8, 4>& list = Instances();
    // A second call leaves here before the sons are hidden or the keywords reread, so Active and
    // the place in the list stay as they were.
    for (u32 i = 0; i < list.GetSize(); ++i)
        if (list[i] == this) return;
    Node_Z* node = Node;
    BreakHideSons(node);
    Active = true;
    UserDefineInfo_G info;
    GetActionFlags(node, info);
    ActionFlags = info.ActionFlags;
    NeedActivation = info.NeedActivation != 0;
    HiddenWhenInactive = info.Hidden != 0;
    CoefRayon = info.CoefRayon;
    NeedSave = info.NeedSave != 0;
    // The place taken is the count before the add: with 12 already listed, this one gets 12, and
    // so bit 12 in the saved set.
    list.Add(this);
}

void IT_Break::ActiveThisBreak(bool active) {
    Node_Z* node = Node;
    if (node) {
        if (HiddenWhenInactive) {
            if (active)
                node->UnHide(false);
            else
                node->Hide(true);
        } else {
            ObjectDatas_Z* data = node->GetObjectDatas();
            if (active) {
                node->EnableFlag(NODE_COLLIDES);
                node->UnHide(false);
                if (data) data->SetDfltColor(Color(1.0f, 1.0f, 1.0f, 1.0f));
            } else {
                node->DisableFlag(NODE_COLLIDES);
                // Hide(true) takes the sons along and UnHide(false) brings back the node alone, so
                // the pair leaves the faded shell visible with its contents hidden.
                node->Hide(true);
                node->UnHide(false);
                if (data) data->SetDfltColor(Color(1.0f, 1.0f, 1.0f, BREAK_INACTIVE_ALPHA));
            }
        }
    }
    // Set outside the node test, so the state changes even when the node is gone.
    Active = active;
}

bool IT_Break::TestBreak(u32 action, const Segment_Z& segment, CreaturesMove_G* creature) {
    if (!(ActionFlags & action)) return false;
    Node_Z* node = Node;
    if (!node || (node->GetFlag() & NODE_HIDDEN)) return false;
    // Scaled on a copy, so repeated tests do not accumulate: a radius of 0.5 with a CoefRayon of
    // 1.5 is tested as 0.75 each time.
    const Sphere_Z sphere(ActionSphere.Center, ActionSphere.Radius * CoefRayon);
    if (!SegmentVsSphere(segment, sphere)) return false;
    if (!Active) return false;
    // Without a creature the line check is skipped and the break goes ahead. With one, a missing
    // node or world leaves clear false and refuses it.
    if ((ActionFlags & ITEM_ACTION_TESTCOL) && creature) {
        Node_Z* own = creature->GetNode(0);
        World_Z* world = own && gData.WorldMgr ? gData.WorldMgr->GetWorldPtr(own->GetWorldId()) : nullptr;
        creature->CollisionOff();
        ColLineResult_Z hit;
        const bool clear = world && world->GetCollisionLines(segment, hit, BREAK_TESTCOL_INCLUDE, 0) && hit.Node == node;
        // Restored before clear is examined, so the refusal below cannot leave the creature
        // without collision.
        creature->CollisionOn();
        if (!clear) return false;
    }
    if ((action & BREAK_SPEAKING_ACTIONS) && creature && creature->GetIsPlayerFlag())
        creature->WantGroupDialog("XPLO_STARBOX");
    Break(false);
    return true;
}

// A null node stops the loop before its first step and gives -1, which HitByThrown relies on
// before it uses its hit node.
s32 IT_Break::GetIdFromBreak(const Node_Z* node) {
    const DynPtrArray_Z<IT_Break*, 8, 4>& list = Instances();
    for (u32 i = 0; node && i < list.GetSize(); ++i)
        if (list[i]->Node.GetPtr() == node) return static_cast<s32>(i);
    return -1;
}

void IT_Break::CheckInstancesEmpty() {
    DynPtrArray_Z<IT_Break*, 8, 4>& list = Instances();
    if (list.GetSize() > 0)
        ExceptionFonc_Z("instances.GetSize() == 0", __FILE__, __LINE__,
                        "IT_Break: breakables still listed when the game's services go", static_cast<s32>(list.GetSize()));
    list.Flush();
}

void IT_Break::CollisionWithPlayer(u32 action, const Vec3f& move) {
    if (GetAgentCount() == 0) return;
    // The first listed breakable stands for all of them here: its game supplies the player.
    const Game_Z* game = static_cast<const Game_Z*>(Instances()[0]->GetGame());
    if (!game || game->PlayerMoves.GetSize() < 1) return;
    LodMove_Z* mover = static_cast<LodMove_Z*>(game->PlayerMoves[0]);
    if (!mover) return;
    const Vec3f start = mover->GetPos(0) + Vec3f(0.0f, BREAK_PLAYER_RAISE, 0.0f);
    // With the player at height 1.0 and a move of (0, -0.5, 0), the segment runs from height 1.25
    // down to 0.75.
    const Segment_Z segment(start, start + move);
    // If the cast fails the tests still run, but with a null creature: no "TESTCOL" line check and
    // no dialog.
    CreaturesMove_G* creature = dynamic_cast<CreaturesMove_G*>(mover);
    // A break may run reactions that register or drop breakables: walk by index, re-reading the count.
    for (u32 i = 0; i < GetAgentCount(); ++i)
        if (IT_Break* b = GetIndAgent(i)) b->TestBreak(action, segment, creature);
}

// Does not stop at the first success, so one segment can break several breakables.
void IT_Break::TestBreakAll(u32 action, const Segment_Z& segment, CreaturesMove_G* creature) {
    for (u32 i = 0; i < GetAgentCount(); ++i)
        if (IT_Break* b = GetIndAgent(i)) b->TestBreak(action, segment, creature);
}

void IT_Break::BreakWithin(const Vec3f& pos, f32 radius, u32 kinds) {
    for (u32 i = 0; i < GetAgentCount(); ++i) {
        IT_Break* b = GetIndAgent(i);
        Node_Z* n = b ? static_cast<Node_Z*>(b->Node) : nullptr;
        if (!n || (n->GetFlag() & NODE_HIDDEN) || !(b->ActionFlags & kinds)) continue;
        const Vec3f d = n->GetWorldTranslation() - pos;
        // Squares are compared to spare a root. An offset of (1, 2, 2) gives 9, so with a radius
        // of 3 the node is just out of reach. The distance is to the node's position, not to its
        // ActionSphere.
        if (d * d < radius * radius) b->Break(false);
    }
}

bool IT_Break::HitByThrown(Node_Z* hit, Node_Z* thrown) {
    const s32 id = GetIdFromBreak(hit);
    IT_Break* b = id >= 0 ? GetIndAgent(static_cast<u32>(id)) : nullptr;
    if (!b || !gData.ClassMgr) return false;
    // The hit node is one of "IT_BREAK": its object's class or its agent's is that class or a clone of it.
    const Name_Z breakClass("IT_BREAK");
    Name_Z source;
    BaseObject_Z* agent = hit->GetAgent().GetPtr();
    if (agent) gData.ClassMgr->IsCloneClass(gData.ClassMgr->GetClassName(BaseObject_ZHdl(agent->GetHandle())), source);
    // Either route is enough: the agent's class resolving to "IT_BREAK", or IsCloned accepting the
    // hit node.
    if (!(agent && source == breakClass) && !IsCloned(hit, breakClass)) return false;
    // Tested first, so a breakable with both flags breaks as a stone target and OnHit is not
    // called.
    if (b->ActionFlags & ITEM_ACTION_STONE) {
        b->Break(false);
        if (GameParticleMgr_G* fx = GameParticleMgr_G::Get(); fx && thrown)
            fx->PlayParticle(Name_Z("FX_VIN"), thrown, true, nullptr, -1, nullptr);
        return true;
    }
    if (b->ActionFlags & ITEM_ACTION_HIT_CALLBACK) {
        b->OnHit();
        b->Break(false);
        return true;
    }
    return false;
}

void IT_Break::SetBreakFromSave(const BitArray_Z& broken) {
    const u32 count = GetAgentCount();
    const u32 bits = broken.GetSize() > 0 ? static_cast<u32>(broken.GetSize()) : 0u;
    // The smallest of three limits wins: 620 listed, 500 savable and 480 bits supplied restore at
    // most the first 480. The loop rereads the count as well, in case a break shortens the list.
    u32 n = count < static_cast<u32>(BREAK_SAVED_BITS) ? count : static_cast<u32>(BREAK_SAVED_BITS);
    if (bits < n) n = bits;
    for (u32 i = 0; i < n && i < GetAgentCount(); ++i)
        if (broken.GetBit(static_cast<s32>(i)))
            if (IT_Break* b = GetIndAgent(i)) {
                b->Break(true);
                ItemTrace("RESTORED", static_cast<const Node_Z*>(b->GetNode().GetPtr()));
            }
}

void IT_Break::ResetAll() {
    for (u32 i = 0; i < GetAgentCount(); ++i)
        if (IT_Break* b = GetIndAgent(i)) b->Reset();
}
