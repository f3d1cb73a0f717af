// DummyGen: a spawn point, one node of the level that produces enemies (the "GEN_NMY" nodes). It
// keeps where and how the next enemy is placed, the pool name it is lent under, how many it may
// produce and how long it waits between them, and whether an unseen enemy may be taken away. The
// enemy generator (EnemyGenerator_G) owns the points, asks each frame which are visible and tells
// them to generate or remove their enemy. EnemyDummyGen is the enemies' kind; it also owns the
// reward collectables under its node (one shown at each death). Node, agent and template are held
// by handle and resolved at each use. Plain objects, main thread only.
#pragma once

#include "Engine/Agents/Agent_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"
#include "Engine/Scene/Node_Z.h"
#include "Game/Creatures/States/CreatureStateHooks_G.h"

class Camera_Z;
class EnemyGenerator_G;
class Enemies_G;
class Spline_Z;

enum DUMMY_STATES : s32 {
    DUMMY_NONE = 0,       // passed to Remove: keep the state the removal computes
    DUMMY_WAITING = 1,    // no enemy; may generate once visible
    DUMMY_GENERATED = 2,  // an enemy exists
    DUMMY_FINISHED = 3,   // every enemy killed; never generates again
};

enum DUMMY_GEN_TYPES : s32 { DUMMY_GEN_ENEMY = 0 };

constexpr u32 DUMMY_FLAG_FORCED = 0x1;

// The view the generator hands the points: the camera (null: no frustum or occlusion test) with its
// position, unit view direction and far clip.
struct CameraInfos {
    Camera_Z* Camera = nullptr;
    Vec3f Pos{0, 0, 0};
    Vec3f Dir{0, 0, 1};
    f32 Far = 1000.0f;
    bool Occlusion = false;
};

class DummyGen {
public:
    virtual ~DummyGen() = default;
    virtual void Update(f32) {}
    virtual f32 GetBSphereRadius() { return 1.0f; }
    // Pool name, node, state 1, the forced flag, the next position and orientation from the node.
    virtual void Add(Node_Z* node, DummyGen* parent, const Name_Z& name);
    // The enemy goes back to the pool (state kept).
    virtual void UnRegister();
    // Takes an agent from the pool; state 2. When the pool yields nothing the point stays waiting.
    // True when an enemy exists afterwards.
    virtual bool Generate();
    // The enemy goes back to the pool; the state becomes s.
    virtual void Remove(DUMMY_STATES s);
    virtual bool MustDisappearNow() { return false; }
    virtual bool DummyTemporarlyForced() { return false; }
    virtual bool CantAppearNow() { return false; }
    virtual bool CanBeRemoved() { return true; }
    virtual bool CantBeSaved() { return false; }
    virtual DUMMY_GEN_TYPES GetType() = 0;
    virtual s32 GetNbMaxGeneration() { return 16; }
    virtual f32 DistanceConsiderAsVisible2() { return 1.0f; }
    virtual f32 GetDistanceAppear2() { return DistanceAppear2; }
    virtual void UpdateNextGenerationPosAndRot();

    // Whether the point counts as seen by the camera, with its score (smaller is better).
    bool PointVisibleInFrustrum(const Vec3f& point, const CameraInfos& camera, f32& score);

    Node_Z* GetNode() const { return static_cast<Node_Z*>(Node.GetPtr()); }
    Agent_Z* GetAgent() const { return static_cast<Agent_Z*>(Agent.GetPtr()); }

    Vec3f NextPos{0, 0, 0};
    Quat NextRot{1, 0, 0, 0};
    u32 ScriptId = 0;
    u32 Flags = 0;
    EnemyGenerator_G* Owner = nullptr;
    Node_ZHdl Node;
    Agent_ZHdl Agent;
    Name_Z ItemName;
    DUMMY_STATES State = DUMMY_NONE;
    f32 DistanceAppear2 = 100.0f;

protected:
    // The agent back to the pool, out of every player's watcher lists; Agent null.
    void GiveBack();
};

class EnemyDummyGen : public DummyGen {
public:
    void Update(f32 dt) override {
        if (RespawnTimer > 0.0f) RespawnTimer -= dt;
    }
    f32 GetBSphereRadius() override { return BSphereRadius; }
    // As the base, then the template (missing: the point is finished, one report), the spawn
    // settings of the template node and the spawn node, and the reward collectables.
    void Add(Node_Z* node, DummyGen* parent, const Name_Z& name) override;
    // As the base, then the enemy set up from the point's lines, placed, shown and settled.
    bool Generate() override;
    // Counts a kill (with the respawn timer) or takes a living enemy away, drops what it carries.
    void Remove(DUMMY_STATES s) override;
    bool MustDisappearNow() override;
    bool DummyTemporarlyForced() override;
    bool CantAppearNow() override { return RespawnTimer > 0.0f; }
    bool CanBeRemoved() override;
    bool CantBeSaved() override { return DontSave; }
    DUMMY_GEN_TYPES GetType() override { return DUMMY_GEN_ENEMY; }
    f32 DistanceConsiderAsVisible2() override { return DistanceAlwaysVisible2; }
    void UpdateNextGenerationPosAndRot() override;

    // The next hidden, uncollected reward under the spawn node (null: none).
    Node_Z* GetNextAppearingCollect();
    // Counts the reward collectables under the spawn node; those the save has no entry for hide.
    void TestCollectSon();
    Enemies_G* GetEnemy() const;

    s32 NbEnemies = 1;
    s32 KilledCount = 0;
    // The items its hiding enemies swallowed, shared by them all, by handle (the last swallowed
    // last); a hiding enemy's death spits them out again.
    SwallowedItems_G SwallowedItems;
    Node_ZHdl TemplateObject;
    f32 BSphereRadius = 1.0f;
    s32 CollectCount = 0;
    f32 RespawnTimer = -1.0f;
    f32 RespawnTime = 5.0f;
    bool DontSave = false;
    f32 SoundRangeNear = 0.5f, SoundRangeFar = 3.0f;
    // The wandering command's spline node, its position index and direction on it.
    Node_ZHdl ResumeSpline;
    s32 ResumeSplineIndex = -1;
    u8 ResumeSplineDir = 0;
    f32 DistanceAlwaysVisible2 = 4.0f;
};
