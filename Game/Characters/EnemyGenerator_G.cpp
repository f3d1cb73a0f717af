// EnemyGenerator_G: the spawn points' list, the frame's generation and the lookups (see the header).
#include "Game/Characters/EnemyGenerator_G.h"

#include <cmath>

#include "Engine/Agents/CameraAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/CameraEngine_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
// The live generators (one per level; a few while levels change).
DynPtrArray_Z<EnemyGenerator_G*, 4, 4>& LiveGenerators() {
    // Built on the first call, so a generator can add itself whatever the order in which static
    // objects are constructed.
    static DynPtrArray_Z<EnemyGenerator_G*, 4, 4> list;
    return list;
}
}  // namespace

EnemyGenerator_G::EnemyGenerator_G() {
    LiveGenerators().Add(this);
}

void EnemyGenerator_G::SwitchAllEnemies() {
    DynPtrArray_Z<EnemyGenerator_G*, 4, 4>& live = LiveGenerators();
    // Each generator flips its own flag; none is set to a common value. Update reads the flag on
    // its next pass that has a usable camera.
    for (u32 i = 0; i < live.GetSize(); ++i) live[i]->EnemiesOff = !live[i]->EnemiesOff;
}

EnemyGenerator_G::~EnemyGenerator_G() {
    // A virtual call made from a destructor runs this class's Flush, not one of a derived class.
    Flush();
    DynPtrArray_Z<EnemyGenerator_G*, 4, 4>& live = LiveGenerators();
    for (u32 i = 0; i < live.GetSize(); ++i) {
        if (live[i] != this) continue;
        // Closing the gap by shifting keeps the list oldest first, the order GetLive promises.
        for (u32 j = i + 1; j < live.GetSize(); ++j) live[j - 1] = live[j];
        live.SetSize(live.GetSize() - 1, false);
        break;
    }
    if (!live.GetSize()) live.Flush();
}

DummyGen* EnemyGenerator_G::FindDummyForAgent(const Agent_ZHdl& agent) {
    if (!agent.IsValid()) return nullptr;
    DynPtrArray_Z<EnemyGenerator_G*, 4, 4>& live = LiveGenerators();
    for (u32 i = 0; i < live.GetSize(); ++i)
        if (DummyGen* d = live[i]->GetDummyForAgent(agent)) return d;
    return nullptr;
}

s32 EnemyGenerator_G::GetLiveCount() {
    return s32(LiveGenerators().GetSize());
}

EnemyGenerator_G* EnemyGenerator_G::GetLive(s32 i) {
    DynPtrArray_Z<EnemyGenerator_G*, 4, 4>& live = LiveGenerators();
    return i >= 0 && u32(i) < live.GetSize() ? live[u32(i)] : nullptr;
}

void EnemyGenerator_G::ParseHierarchy(Node_Z* first, DummyGen* parent) {
    for (Node_Z* node = first; node; node = node->GetNext()) {
        // Reset for each node, so children get a parent only from the node directly above them.
        // With point A over a plain node B over point C, C is made with a null parent.
        DummyGen* made = nullptr;
        char name[64] = {};
        // A node whose keyword carries no name makes no point, but its children are still walked.
        if (node->GetUserDefine() && EXT_Getparameter(node, "GEN_NMY", name, -1, nullptr, nullptr) && name[0])
            made = CreateNewDummy(DUMMY_GEN_ENEMY, node, parent, Name_Z(name));
        if (Node_Z* son = node->GetHeadSon()) ParseHierarchy(son, made);
    }
}

DummyGen* EnemyGenerator_G::CreateNewDummy(DUMMY_GEN_TYPES type, Node_Z* node, DummyGen* parent, const Name_Z& name) {
    if (type != DUMMY_GEN_ENEMY) return nullptr;
    // Slots are counted, not living points: the null slots left by DesactivateDummy use up the
    // limit too.
    if (Dummies.GetSize() >= MAX_DUMMIES) {
        if (!TooManyReported) {
            TooManyReported = true;
            ExceptionFonc_Z("Dummies.GetSize() < 1024", __FILE__, __LINE__, "enemy generator: more than 1024 spawn points; the rest are not made");
        }
        return nullptr;
    }
    EnemyDummyGen* d = new EnemyDummyGen;
    // The owner is set before Add runs, and the point joins the list only afterwards. During Add
    // it therefore has no index yet, and GetDummyId would answer -1.
    d->Owner = this;
    d->Add(node, parent, name);
    Dummies.Add(d);
    // Room for every point in the frame's sorted list, so that Update never grows it.
    SortedEnemies.SetReserve(Dummies.GetSize());
    return d;
}

s32 EnemyGenerator_G::CreateDummy(DUMMY_GEN_TYPES type, u32 id, const Node_ZHdl& node, const Name_Z& name) {
    DummyGen* d = CreateNewDummy(type, static_cast<Node_Z*>(node.GetPtr()), nullptr, name);
    if (!d) return -1;
    d->ScriptId = id;
    // Generated directly, without the view test and the limit that Update applies. The index is
    // returned even when Generate produces nothing.
    if (d->State != DUMMY_FINISHED) d->Generate();
    return Dummies.GetSize() - 1;
}

void EnemyGenerator_G::DesactivateDummy(u32 id) {
    // Id 0 is every level point's: no script point has it.
    if (id == 0) return;
    for (s32 i = 0; i < Dummies.GetSize(); ++i) {
        DummyGen* d = Dummies[i];
        if (!d || d->ScriptId != id) continue;
        // The enemy goes back while the point still exists; the delete must come after.
        d->Remove(DUMMY_FINISHED);
        delete d;
        // The slot stays (null): the following points keep their index and their save byte.
        Dummies[i] = nullptr;
        return;
    }
}

bool EnemyGenerator_G::GetCameraInfos(CameraInfos& out) {
    // The first player: the game's slot 0 when the generator knows its game, else the first
    // registered player.
    Game_Z* game = Game;
    Creatures_G* player = nullptr;
    // When the game is known but has no player, the player stays null and the view fails: the
    // registered players are tried only when there is no game.
    if (game && game->GetNbPlayers() > 0 && game->PlayerAgents.GetSize() > 0)
        player = dynamic_cast<Creatures_G*>(static_cast<LodAgent_Z*>(game->PlayerAgents[0]));
    else if (!game)
        player = Player_G::GetIndAgent(0);
    CreaturesMove_G* pm = player ? player->GetCreatureMove() : nullptr;
    Node_Z* pn = nullptr;
    if (player) pn = player->GetNode();
    if (!pm || !pn || !IsInActiveStreamZone(pn->GetWorldTranslation())) return false;
    // Tested after the player, so even a given view needs a player with a mover and a node inside
    // an active stream zone.
    if (ViewOverride) {
        out = *ViewOverride;
        return true;
    }
    // The camera object of the camera manipulator of the game's first camera agent.
    if (!game || game->CameraAgents.GetSize() == 0) return false;
    CameraAgent_Z* agent = game->CameraAgents[0];
    CameraEngine_Z* engine = agent ? dynamic_cast<CameraEngine_Z*>(agent->GetCameraManipulator(0).GetPtr()) : nullptr;
    Node_Z* node = engine ? static_cast<Node_Z*>(engine->GetCameraNode().GetPtr()) : nullptr;
    Camera_Z* cam = node ? dynamic_cast<Camera_Z*>(node->GetObject()) : nullptr;
    if (!cam) return false;
    out.Camera = cam;
    out.Pos = cam->GetPosition();
    const Vec3f t = cam->GetTarget();
    const Vec3f d(t.x - out.Pos.x, t.y - out.Pos.y, t.z - out.Pos.z);
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    // Eye and target closer than 0.001 (squared, 0.000001) give no direction: Dir keeps the value
    // it came with and no division by zero can occur.
    if (d2 > 0.000001f) {
        const f32 inv = 1.0f / std::sqrt(d2);
        out.Dir = Vec3f(d.x * inv, d.y * inv, d.z * inv);
    }
    out.Far = cam->GetFarClip();
    out.Occlusion = cam->GetOccluder().IsValid();
    return true;
}

// Keeps the list in ascending score. The strict comparison puts an equal score behind those
// already there, so ties stay in point order. Inserting 5 into 2, 5, 9 finds place 2, grows the
// list by one, moves 9 to the end and gives 2, 5, 5, 9.
void EnemyGenerator_G::Insert(const SortedEnemyElem& e) {
    s32 at = SortedEnemies.GetSize();
    for (s32 i = 0; i < SortedEnemies.GetSize(); ++i)
        if (SortedEnemies[i].Score > e.Score) {
            at = i;
            break;
        }
    SortedEnemies.Add(e);
    for (s32 i = SortedEnemies.GetSize() - 1; i > at; --i) SortedEnemies[i] = SortedEnemies[i - 1];
    SortedEnemies[at] = e;
}

// Works in two passes: the first updates every point, takes enemies back, counts those in view and
// queues the waiting points; the second generates from the queue. Without a view it returns before
// the points' own Update, so their timers stand still.
void EnemyGenerator_G::Update(f32 dt) {
    CameraInfos camera;
    if (!GetCameraInfos(camera)) return;
    SortedEnemies.Empty();
    s32 visible = 0;
    for (s32 i = 0; i < Dummies.GetSize(); ++i) {
        DummyGen* d = Dummies[i];
        if (!d) continue;
        d->Update(dt);
        if (d->CantAppearNow() || d->State == DUMMY_FINISHED) continue;
        // A point that lost its node to StreamRemoving is still handled while its enemy is out;
        // with neither node nor enemy there is nothing to place or take back.
        if (!d->GetNode() && !d->GetAgent()) continue;
        f32 score = 0.0f;
        if (d->State == DUMMY_GENERATED) {
            // The position must be refreshed before the view test below, which reads NextPos.
            d->UpdateNextGenerationPosAndRot();
            // A forced removal is tested first, so it applies even to an enemy in view, and that
            // enemy is not counted.
            if (d->MustDisappearNow() || EnemiesOff) {
                d->Remove(DUMMY_NONE);
            } else if (d->PointVisibleInFrustrum(d->NextPos, camera, score)) {
                ++visible;
            } else if (d->CanBeRemoved()) {
                d->Remove(DUMMY_WAITING);
            }
        } else if (d->State == DUMMY_WAITING) {
            // Only queued here: the number in view is not known until every point has been
            // visited.
            if (d->PointVisibleInFrustrum(d->NextPos, camera, score) && !EnemiesOff) Insert(SortedEnemyElem{i, score, 1});
        }
    }
    for (s32 k = 0; k < SortedEnemies.GetSize(); ++k) {
        DummyGen* d = Dummies[SortedEnemies[k].Index];
        // The limit is asked of each point, so the loop goes on after a refusal. With a limit of
        // 16, 14 in view and five queued, the first two that succeed fill the places. A failed
        // Generate uses none.
        if (visible < d->GetNbMaxGeneration() && d->Generate()) ++visible;
    }
}

void EnemyGenerator_G::Flush() {
    ++Flushes;
    // Deleting a null slot does nothing, so removed points need no test.
    for (s32 i = 0; i < Dummies.GetSize(); ++i) delete Dummies[i];
    Dummies.Flush();
    SortedEnemies.Flush();
}

void EnemyGenerator_G::StreamRemoving(const Node_ZHdl& removed) {
    Node_Z* r = static_cast<Node_Z*>(removed.GetPtr());
    if (!r) return;
    for (s32 i = 0; i < Dummies.GetSize(); ++i) {
        DummyGen* d = Dummies[i];
        Node_Z* n = d ? d->GetNode() : nullptr;
        // Only the node handle is cleared. Agent stays, which lets Update and the lookups by agent
        // still find the point.
        if (n && (n == r || n->IsSon(removed))) d->Node = Node_ZHdl();
    }
}

void EnemyGenerator_G::UnregistredFromGame(const Agent_ZHdl& agent) {
    for (s32 i = 0; i < Dummies.GetSize(); ++i)
        if (Dummies[i] && Dummies[i]->Agent == agent) Dummies[i]->UnRegister();
}

void EnemyGenerator_G::SetEnemiesFromSave(const u8* table, s32 count) {
    // The pointer is kept, not the bytes: the caller's table must outlive any use of SavedTable.
    // SavedCount holds the count as given, before the clamp below.
    SavedTable = table;
    SavedCount = count;
    if (!table || count <= 0) return;
    if (count > LevelAdvancement_G::SPAWN_TABLE_SIZE) count = LevelAdvancement_G::SPAWN_TABLE_SIZE;
    for (s32 i = 0; i < Dummies.GetSize() && i < count; ++i) {
        EnemyDummyGen* d = dynamic_cast<EnemyDummyGen*>(Dummies[i]);
        const u8 c = table[i];
        if (!d || c == 0) continue;
        d->KilledCount = c;
        // A total of 255 is never reached, whatever the saved count. With a total of 3, a saved 2
        // leaves the point active with two kills counted, and a saved 3 finishes it.
        if (d->NbEnemies == 255 || c < d->NbEnemies) continue;
        // A waiting point has no enemy out, so its state is simply set; a generated one must go
        // through Remove to give its enemy back.
        if (d->State == DUMMY_WAITING) d->State = DUMMY_FINISHED;
        else if (d->State == DUMMY_GENERATED) d->Remove(DUMMY_FINISHED);
    }
    if (Dummies.GetSize() > LevelAdvancement_G::SPAWN_TABLE_SIZE && !SaveBoundReported) {
        SaveBoundReported = true;
        ExceptionFonc_Z("id < 100", __FILE__, __LINE__, "enemy generator: spawn points from index 100 on are not saved");
    }
}

s32 EnemyGenerator_G::GetDummyId(const DummyGen* dummy) const {
    // Without this test a null would match the first removed slot and return its index.
    if (!dummy) return -1;
    for (s32 i = 0; i < Dummies.GetSize(); ++i)
        if (Dummies[i] == dummy) return i;
    return -1;
}

s32 EnemyGenerator_G::GetDummyId(const Agent_ZHdl& agent, DUMMY_GEN_TYPES* type) const {
    // An empty handle would otherwise match a point that has no enemy.
    if (!agent.IsValid()) return -1;
    for (s32 i = 0; i < Dummies.GetSize(); ++i)
        if (Dummies[i] && Dummies[i]->Agent == agent) {
            // CreateNewDummy makes no other kind, so the type needs no lookup.
            if (type) *type = DUMMY_GEN_ENEMY;
            return i;
        }
    return -1;
}

DummyGen* EnemyGenerator_G::GetDummyForNode(const Node_ZHdl& node) const {
    // Points that StreamRemoving cleared hold an empty handle, which an invalid node would match.
    if (!node.IsValid()) return nullptr;
    for (s32 i = 0; i < Dummies.GetSize(); ++i)
        if (Dummies[i] && Dummies[i]->Node == node) return Dummies[i];
    return nullptr;
}

DummyGen* EnemyGenerator_G::GetDummyForAgent(const Agent_ZHdl& agent) const {
    if (!agent.IsValid()) return nullptr;
    for (s32 i = 0; i < Dummies.GetSize(); ++i)
        if (Dummies[i] && Dummies[i]->Agent == agent) return Dummies[i];
    return nullptr;
}
