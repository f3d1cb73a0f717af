// DummyGen, EnemyDummyGen: the spawn points (see the header).
//
// Spawn settings, read from the template node then from the spawn node (which wins); "NB" from the
// spawn node only:
//   NB n                          enemies in all (255: endless, kills not counted)
//   DISTAPPEAR d                  never visible beyond d from the camera
//   DONTSAVE                      kills are not written to the save
//   RESPAWNTIME t                 wait after a kill
//   DISTANCEALWAYSVISIBLE d       always visible within d (default 2)
//   SNDRANGE x near far           the enemy's sound range, whole numbers (x is not used)
//   FORCED                        always visible, score 0, unless the spawn node is hidden
#include "Game/Characters/DummyGen.h"

#include <cmath>

#include "Engine/Agents/MovingAgent_Z.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/World/Occluder_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/World/WorldManager_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/EnemyGenerator_G.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Characters/Player_G.h"
#include "Game/Characters/SettingWords_G.h"
#include "Game/Creatures/AiCommands_G.h"
#include "Game/Creatures/MoveStates_G.h"
#include "Game/Services/NodeSettings_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Game/Items/IT_Carrying.h"
#include "Game/Services/ItemMgr_G.h"
#include "Game/Missions/MissionManager_G.h"
#include "Game/Services/LevelData_G.h"

namespace {
constexpr s32 TEMPLATE_OBJECT_TYPE = 5;
constexpr s32 ENDLESS_ENEMIES = 255;

// A null node returns false with the buffers untouched, so callers may read them only after a true
// result. Otherwise they are emptied first, and no text from an earlier key can be taken for this
// one's value.
bool Param(Node_Z* node, const char* key, char* value, char* value2 = nullptr, char* value3 = nullptr) {
    if (!node) return false;
    value[0] = 0;
    if (value2) value2[0] = 0;
    if (value3) value3[0] = 0;
    return EXT_Getparameter(node, key, value, -1, value2, value3) != 0;
}

// Creatures give their own node; other moving agents give node 0 of their object move. A null
// agent fails both casts and yields null, so callers can pass GetAgent() unchecked.
Node_Z* AgentNode(Agent_Z* agent) {
    if (Creatures_G* c = dynamic_cast<Creatures_G*>(agent)) return c->GetNode();
    MovingAgent_Z* m = dynamic_cast<MovingAgent_Z*>(agent);
    ObjectMove_Z* move = m ? static_cast<ObjectMove_Z*>(m->GetObjectMove()) : nullptr;
    if (!move) return nullptr;
    Node_ZHdl n = move->GetNode(0);
    return n;
}

// Gives -1 when there is no mover or the index is outside the stack, for instance index 3 with
// three commands. Callers only compare the result with given command types.
s32 CommandTypeOf(CreaturesMove_G* m) {
    return m && m->CommandIndex >= 0 && m->CommandIndex < m->CommandStack.GetSize() ? m->CommandStack[m->CommandIndex].Type
                                                                                       : -1;
}
}  // namespace

// ---- DummyGen ----

void DummyGen::Add(Node_Z* node, DummyGen*, const Name_Z& name) {
    ItemName = name;
    Node = node ? Node_ZHdl(node->GetHandle()) : Node_ZHdl();
    State = DUMMY_WAITING;
    char v[64];
    // The text read into v is never looked at; what Param returns decides alone.
    if (Param(node, "FORCED", v)) Flags |= DUMMY_FLAG_FORCED;
    if (node) {
        NextPos = node->GetWorldTranslation();
        NextRot = node->GetRotation();
    }
}

// Does nothing to the pool when no agent is held, so a second call is harmless. The watcher lists
// are cleared while Agent still holds the handle, since the reset at the end loses it. ItemName
// must be the name the agent was taken under, so it must not change while an enemy is lent.
void DummyGen::GiveBack() {
    if (Agent.IsValid()) {
        // The players no longer watch an enemy that went back to the pool.
        const Creatures_GHdl creature(Agent);
        for (u32 i = 0; i < Player_G::GetAgentCount(); ++i) {
            Player_G* p = Player_G::GetIndAgent(i);
            PlayerMove_G* pm = p ? dynamic_cast<PlayerMove_G*>(p->GetCreatureMove()) : nullptr;
            if (!pm) continue;
            pm->OnSightCreatures(false, creature);
            pm->OnDangerCreatures(false, creature);
        }
        if (ItemMgr_G* items = ItemMgr_G::Get()) items->LetItem(Agent, ItemName);
    }
    Agent = Agent_ZHdl();
}

void DummyGen::UnRegister() { GiveBack(); }

bool DummyGen::Generate() {
    if (Agent.IsValid()) {
        ExceptionFonc_Z("!agentHdl.IsValid()", "DummyGen.cpp", __LINE__, "Creation d'un ennemi deja generé");
        // The first enemy goes back before another is taken (it would stay lent and shown).
        GiveBack();
    }
    ItemMgr_G* items = ItemMgr_G::Get();
    // A missing item manager is treated like an empty pool.
    const Agent_ZHdl taken = items ? items->UseItem(ItemName) : Agent_ZHdl();
    if (!taken.GetPtr()) {
        // The pool yields nothing: the point stays waiting and a later frame tries again.
        State = DUMMY_WAITING;
        return false;
    }
    Agent = taken;
    Node_Z* spawn = GetNode();
    // The point's lines are copied onto the agent's node here because EnemyDummyGen::Generate
    // reads the commands from the enemy, not from the point.
    if (spawn && spawn->GetUserDefine())
        if (Node_Z* n = AgentNode(GetAgent())) n->SetUserDefine(spawn->GetUserDefine());
    State = DUMMY_GENERATED;
    return true;
}

// The base stores s as it is, DUMMY_NONE included; only the enemy override gives that value a
// special meaning.
void DummyGen::Remove(DUMMY_STATES s) {
    GiveBack();
    State = s;
}

void DummyGen::UpdateNextGenerationPosAndRot() {
    // Without an agent node the last known place is kept.
    if (Node_Z* n = AgentNode(GetAgent())) {
        NextPos = n->GetWorldTranslation();
        NextRot = n->GetRotation();
    }
}

// Tests run from the strongest rule to the weakest: hidden node, forced point, near distance,
// appear distance, then the camera. A hidden node returns before score is written, so the caller
// must not read the score then.
bool DummyGen::PointVisibleInFrustrum(const Vec3f& point, const CameraInfos& camera, f32& score) {
    const Vec3f d(point.x - camera.Pos.x, point.y - camera.Pos.y, point.z - camera.Pos.z);
    // Signed distance along the view direction, negative behind the camera. It is a true distance
    // only while Dir has unit length.
    const f32 depth = d.x * camera.Dir.x + d.y * camera.Dir.y + d.z * camera.Dir.z;
    Node_Z* node = GetNode();
    if (node && (node->GetFlag() & NODE_HIDDEN)) return false;
    if ((Flags & DUMMY_FLAG_FORCED) || DummyTemporarlyForced()) {
        score = 0.0f;
        return true;
    }
    // A radius that is not positive would divide the score by 0 (or flip it): 1 then.
    f32 r = GetBSphereRadius();
    if (!(r > 0.0f)) r = 1.0f;
    // Being behind the camera costs five times as much: 3 units behind scores 15, as much as 15
    // units ahead.
    score = depth > 0.0f ? depth : -5.0f * depth;
    const f32 d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    bool visible = true;
    // Both limits are squared distances, compared without a square root. The near one comes first,
    // so a point within it is visible even behind the camera or when the appear distance is
    // smaller.
    if (d2 < DistanceConsiderAsVisible2()) {
        visible = true;
    } else if (d2 > GetDistanceAppear2()) {
        return false;
    } else {
        Camera_Z* cam = camera.Camera;
        // camera.Far counts only when there is no camera object; otherwise the clip distance comes
        // from the camera, the occluded one when occlusion is on.
        const f32 far = cam ? (camera.Occlusion ? cam->GetOccludedFarClip() : cam->GetFarClip()) : camera.Far;
        // The range is widened by the radius so that a sphere partly inside still counts. With far
        // 1000 and r 2, depth 1001 passes and 1003 fails. This also spares the frustum test for
        // points plainly out of range.
        if (depth < -r || depth > far + r) {
            visible = false;
        } else if (cam) {
            ClipSphere_Z out;
            visible = SphereVsFrustrum(cam->Frustrum, cam->GetMatrixInv(), Sphere_Z(point, r), out, 1.0f);
            if (visible && camera.Occlusion) {
                int sector = 0;
                // This test takes only the centre's x and z, so height and radius play no part in
                // it.
                visible = Occluder_Z::IsPtInFrs(cam->GetOccludedFrustum(), Vec2f(point.x, point.z), sector);
            }
        }
    }
    // An unseen point still gets a score, twice that of a seen one at the same depth and radius.
    // With depth 10 and r 2, a seen point scores 5 and an unseen one 10; larger radii score
    // better.
    if (!visible) score *= 2.0f;
    score /= r;
    return visible;
}

// ---- EnemyDummyGen ----

Enemies_G* EnemyDummyGen::GetEnemy() const { return dynamic_cast<Enemies_G*>(GetAgent()); }

void EnemyDummyGen::Add(Node_Z* node, DummyGen* parent, const Name_Z& name) {
    // The base must run first: it sets Node, which TestCollectSon needs at the end.
    DummyGen::Add(node, parent, name);
    // These values are set again at each Add. DontSave, KilledCount and the two squared distances
    // are not, and start from their member initialisers.
    RespawnTime = 5.0f;
    RespawnTimer = -1.0f;
    SoundRangeNear = 0.5f;
    SoundRangeFar = 3.0f;
    NbEnemies = 1;
    Node_ZHdl tmpl = gGlobals.SystemDatas ? gGlobals.SystemDatas->GetObjectByName(name, TEMPLATE_OBJECT_TYPE) : Node_ZHdl();
    Node_Z* t = tmpl;
    TemplateObject = tmpl;
    if (!t) {
        // No template by that name: the point can never produce an enemy.
        BSphereRadius = 1.0f;
        State = DUMMY_FINISHED;
        ExceptionFonc_Z("TemplateObject", "DummyGen.cpp", __LINE__, "spawn point: no template object for its pool name");
        return;
    }
    const Object_Z* object = t->GetObject();
    BSphereRadius = object ? object->GetBSphere().Radius : t->GetWorldBSphere().Radius;
    // Written as a negated test so that a NaN radius also becomes 1.
    if (!(BSphereRadius > 0.0f)) BSphereRadius = 1.0f;
    char a[64], b[64], c[64];
    if (Param(node, "NB", a)) NbEnemies = SettingWords::Int(a);
    // The spawn node comes second so that its values overwrite the template's. A null spawn node
    // is harmless, as Param returns false for it.
    for (Node_Z* source : {t, node}) {
        if (Param(source, "DISTAPPEAR", a)) {
            const f32 dd = SettingWords::Float(a);
            // Kept squared for PointVisibleInFrustrum: DISTAPPEAR 30 is stored as 900.
            DistanceAppear2 = dd * dd;
        }
        // This can only switch on: a spawn node cannot undo the template's DONTSAVE.
        if (Param(source, "DONTSAVE", a)) DontSave = true;
        if (Param(source, "RESPAWNTIME", a)) RespawnTime = SettingWords::Float(a);
        if (Param(source, "DISTANCEALWAYSVISIBLE", a)) {
            const f32 dd = SettingWords::Float(a);
            DistanceAlwaysVisible2 = dd * dd;
        }
        if (Param(source, "SNDRANGE", a, b, c)) {
            SoundRangeNear = static_cast<f32>(SettingWords::Int(b));
            SoundRangeFar = static_cast<f32>(SettingWords::Int(c));
        }
    }
    // Must follow the reading of NB, since it may raise NbEnemies. It also reads Owner, which has
    // to be set before Add.
    TestCollectSon();
}

bool EnemyDummyGen::Generate() {
    if (!DummyGen::Generate()) return false;
    Enemies_G* e = GetEnemy();
    CreaturesMove_G* m = e ? e->GetCreatureMove() : nullptr;
    // An agent that is no enemy, or has no mover, stays lent and counts as generated, but gets
    // none of the setup below.
    if (!e || !m) return true;
    e->Reset();
    // The old commands are cleared before the point's are read, and the stack restarts only once
    // they are in place.
    m->ResetCommandStack();
    e->GetCommandsFromUserdefine();
    m->ReStartCommandStack();
    m->SetPosAndRot(NextPos, NextRot, 0);
    if (Node_Z* n = e->GetNode()) {
        n->Changed();
        n->Update();
        // Shown last, after the new position has been applied to the node.
        n->UnHide(false);
    }
    World_Z* world = Owner ? Owner->GetGameWorld() : nullptr;
    // The settling pass opens its own zone, so it runs only when no other exists. Otherwise the
    // enemy is still placed and shown, just not settled, and the call still returns true.
    if (world && SeadZone_Z::SeadZonesCount == 0) {
        // One static buffer serves each call, so two of these zones must not be in use at once.
        alignas(SeadZoneData_Z) static unsigned char raw[sizeof(SeadZoneData_Z) * 64];
        SeadZone_Z zone(reinterpret_cast<SeadZoneData_Z*>(raw), 64, NODE_COLLIDES, NODE_HIDDEN);
        zone.SetWorld(world);
        zone.Flush();
        // Paired with RestoreCollision below; the volume and shadow updates must stay between the
        // two.
        m->DisableCollision(world, 1.0f / 60.0f, 0);
        m->UpdateVolume(zone, true);
        m->UpdateShadow(zone, 60.0f, 0);
        m->RestoreCollision(zone, 0);
        m->StoreStartingPos(0);
        zone.Flush();
    } else if (world) {
        ExceptionFonc_Z("SeadZonesCount<=1", "DummyGen.cpp", __LINE__, "Trop de SeadZones");
    }
    return true;
}

// With NB 3, the first two kills leave the point waiting with the respawn timer running and the
// third finishes it. A living enemy taken away goes back to waiting with no kill counted and no
// timer started.
void EnemyDummyGen::Remove(DUMMY_STATES s) {
    Enemies_G* e = GetEnemy();
    CreaturesMove_G* m = e ? e->GetCreatureMove() : nullptr;
    if (e && m) {
        DUMMY_STATES next = DUMMY_WAITING;
        if (m->Killed) {
            if (NbEnemies != ENDLESS_ENEMIES) ++KilledCount;
            if (NbEnemies != ENDLESS_ENEMIES && KilledCount >= NbEnemies) {
                next = DUMMY_FINISHED;
            } else {
                if (Node_Z* n = GetNode()) {
                    // After a kill the next enemy starts from the spawn node again, not from the
                    // place noted by UpdateNextGenerationPosAndRot.
                    NextPos = n->GetWorldTranslation();
                    NextRot = n->GetRotation();
                }
                RespawnTimer = RespawnTime;
            }
            // The mission manager counts the kill for this point (its save byte) and tells the missions.
            MissionManager_G::SpawnPointEnemyKilled(e);
        }
        // Has to come before the base Remove, which hands the enemy back to the pool; e and m must
        // not be used after that.
        IT_Carrying::StopCarryObject(e, false, false, -1);
        DummyGen::Remove(next);
    } else if (Agent.IsValid()) {
        DummyGen::Remove(State);
    }
    // A state given by the caller overrides the computed one, even DUMMY_FINISHED: passing
    // DUMMY_WAITING after the last kill sets the point waiting again.
    if (s != DUMMY_NONE) State = s;
}

bool EnemyDummyGen::MustDisappearNow() {
    Enemies_G* e = GetEnemy();
    return e && e->GetCreatureMove() && e->GetCreatureMove()->Killed;
}

bool EnemyDummyGen::DummyTemporarlyForced() {
    // Dead, unlike Killed, does not ask for removal: it makes the point count as visible with
    // score 0 wherever the camera looks, unless the spawn node is hidden.
    Enemies_G* e = GetEnemy();
    return e && e->GetCreatureMove() && e->GetCreatureMove()->Dead;
}

bool EnemyDummyGen::CanBeRemoved() {
    Enemies_G* e = GetEnemy();
    CreaturesMove_G* m = e ? e->GetCreatureMove() : nullptr;
    if (!m) return true;
    const MOVE_STATES s = m->GetCurrentState();
    // An enemy being hit, dying or dazed is kept, whatever its command.
    if (s == IMPACTENEMIES || s == IMPACTEJECTENEMIES || s == DEATHENEMIES || s == DAZED) return false;
    const s32 type = CommandTypeOf(m);
    // Only under these two commands do surprise and the player's watcher lists hold the enemy
    // back. Only the first player is asked, whereas GiveBack clears the lists of them all.
    if (type == COMMAND_WANDERING_SPLINE || type == COMMAND_THROWING_GUARD) {
        if (StateHasFlag(s, STATE_FLAG_SURPRISED)) return false;
        Player_G* p = Player_G::GetIndAgent(0);
        PlayerMove_G* pm = p ? dynamic_cast<PlayerMove_G*>(p->GetCreatureMove()) : nullptr;
        const Creatures_GHdl h(Agent);
        if (pm && (pm->IsOnDangerCreatures(h) || pm->IsOnSightCreatures(h))) return false;
    }
    return true;
}

void EnemyDummyGen::UpdateNextGenerationPosAndRot() {
    DummyGen::UpdateNextGenerationPosAndRot();
    Enemies_G* e = GetEnemy();
    CreaturesMove_G* m = e ? e->GetCreatureMove() : nullptr;
    if (m && CommandTypeOf(m) == COMMAND_WANDERING_SPLINE && m->WanderingSplineSet) {
        ResumeSpline = m->CommandNode;
        ResumeSplineIndex = m->WanderingSplineIndex;
        ResumeSplineDir = 0;
    } else {
        // Index -1 marks that there is no spline to resume. ResumeSpline and its direction keep
        // their old values then, so test the index first.
        ResumeSplineIndex = -1;
    }
}

// Returns the first match in child order and does not show it, so repeated calls give the same
// node until it is unhidden or taken. CollectCount must already have been filled by
// TestCollectSon.
Node_Z* EnemyDummyGen::GetNextAppearingCollect() {
    if (CollectCount == 0) return nullptr;
    Node_Z* spawn = GetNode();
    for (Node_Z* c = spawn ? spawn->GetHeadSon() : nullptr; c; c = c->GetNext()) {
        if (!IsCloned(c, Name_Z("IT_COLLECT_G"))) continue;
        if (!(c->GetFlag() & NODE_HIDDEN)) continue;
        if (IT_COLLECT_G* collect = IT_COLLECT_G::GetCollect(c); collect && !collect->Taken) return c;
    }
    return nullptr;
}

void EnemyDummyGen::TestCollectSon() {
    CollectCount = 0;
    Node_Z* spawn = GetNode();
    LevelAdvancement_G* progress = Owner ? Owner->Progress : nullptr;
    for (Node_Z* c = spawn ? spawn->GetHeadSon() : nullptr; c; c = c->GetNext()) {
        if (!IsCloned(c, Name_Z("IT_COLLECT_G"))) continue;
        // Without save progress, each reward is hidden.
        if (!progress || progress->GetNodeArrayId(c) < 0) c->Hide(false);
        ++CollectCount;
        // Raises the enemy count so that there is a death for each reward: NB 1 with three
        // collectables becomes 3. It never lowers it, and as the count restarts from 0, calling
        // this again adds nothing.
        if (CollectCount > NbEnemies) NbEnemies = CollectCount;
    }
}
