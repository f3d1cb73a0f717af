// World_Z: the root's light and fog spread down the tree when they change, and the level-of-detail
// probes that give actor Lods the fog, lighting and shadow data of the ground below them.
#include "Engine/Scene/ActorData_Z.h"
#include "Engine/Scene/HFogData_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/LodData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Tests/Engine/World/WorldFixture.h"

namespace {

// A Lod that collides as the ball of its node's bounding sphere.
struct BallLod : Lod_Z {
    static BaseObject_Z* New() { return new BallLod; }
    // Counted before the ray test, so 0 means the Lod was not asked at all, not merely missed.
    s32 Asked = 0;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64, u64) override {
        ++Asked;
        f32 t;
        // A result already in res is replaced only by a strictly nearer hit. With res.Dist at 5, a
        // hit at 5 is refused and one at 4.9 is taken.
        if (!ColBall::Ray(node->GetWorldBSphere(), s.Origin, s.Direction, s.Length, 0.0f, t) || (res.Hit && !(t < res.Dist)))
            return false;
        // Pos, Normal and Index are left as they came in; only the fields below are written.
        res.Hit = true;
        res.Dist = t;
        res.Node = node;
        res.Object = this;
        res.ObjectDatas = data;
        res.Flags = 0;
        return true;
    }
};

// The ground: a ball that records the masks it is asked with and the flags of a watched node then.
struct Ground : ColBall {
    static BaseObject_Z* New() { return new Ground; }
    // Each query overwrites these, so after several probes they hold the masks of the last one.
    u64 Include = 0, Exclude = 0;
    // While this is null, WatchedFlags is not sampled.
    const Node_Z* Watched = nullptr;
    u32 WatchedFlags = 0;
    bool GetCollisionLines(Node_Z* node, ObjectDatas_Z* data, const Segment_Z& s, ColLineResult_Z& res, u64 inc, u64 exc) override {
        Include = inc, Exclude = exc;
        // Sampled inside the query because the flags seen here can differ from those left once
        // UpdateLodData has returned.
        if (Watched) WatchedFlags = Watched->GetFlag();
        // The ball's own answer is kept, so ContactFlags reaches the caller in res.Flags on a hit.
        return ColBall::GetCollisionLines(node, data, s, res, inc, exc);
    }
};

// A Lod instance that records the shadow data it is given.
struct RecLodData : LodData_Z {
    static BaseObject_Z* New() { return new RecLodData; }
    s32 Shadows = 0;
    Vec3f Centre{0, 0, 0};
    f32 Radius = 0.0f;
    Node_Z* Hit = nullptr;
    void SetShadowData(Node_Z*, const Vec3f& centre, const ColLineResult_Z& res, f32 radius) override {
        ++Shadows;
        Centre = centre;
        Radius = radius;
        // Only the node pointer is kept from res, which is a reference to the caller's result.
        Hit = res.Node;
    }
};

// A world "W" with system data holding a default light, plus builders for lights, fogs, a ground
// ball and an actor Lod above it. The tests set up a tree with these, call UpdateLighting or
// UpdateLodData, and read the nodes and recorders back.
class World_ZLightingTest : public WorldTest {
protected:
    // The base SetUp comes first because it creates the class manager that the registrations and
    // NewLight use.
    void SetUp() override {
        WorldTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("BallLod", "Object_Z", BallLod::New);
        c.RegisterClass("Ground", "Object_Z", Ground::New);
        // The recorder is registered under the engine's class name, so NewObject("LodData_Z")
        // yields a RecLodData. The cast in ActorAt depends on this.
        c.RegisterClass("LodData_Z", "ResourceObject_Z", RecLodData::New);
        c.RegisterClass("LightData_Z", "ResourceObject_Z", LightData_Z::NewObject);
        c.RegisterClass("HFogData_Z", "ResourceObject_Z", HFogData_Z::NewObject);
        gData.SystemDatas = &datas;
        dflt = NewLight("DEFAULT");
        datas.DefaultLightData = LightData_ZHdl(dflt->GetHandle());
        w = NewWorld("W");
    }
    void TearDown() override {
        // datas is a member and outlives TearDown, so its handle is emptied while the class
        // manager still exists; the base TearDown deletes the manager.
        datas.DefaultLightData = LightData_ZHdl();
        gData.SystemDatas = nullptr;
        WorldTest::TearDown();
    }
    LightData_Z* NewLight(const char* name) {
        LightData_Z* l = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z(name)).GetPtr());
        l->LightFlags = LIGHT_LIGHTS_SONS;
        return l;
    }
    HFogData_Z* NewFog(const char* name) {
        HFogData_Z* f = static_cast<HFogData_Z*>(gData.ClassMgr->NewObject(Name_Z("HFogData_Z"), Name_Z(name)).GetPtr());
        f->Mode = 1;
        return f;
    }
    // The ground ball (radius 15) whose top is at height top, below (50, 50).
    Node_Z* GroundAt(f32 top) {
        // The centre lies one radius under the top: for top -5 it is at y = -20, and the ball
        // spans -35 to -5.
        Node_Z* n = Ball(w, Vec3f(50, top - 15.0f, 50), 15.0f, "Ground");
        n->SetHFog(NewFog("GROUNDFOG"));
        return n;
    }
    // An actor Lod at p (a ball of radius 1) whose shadow sphere has radius 0.8 at its centre.
    Node_Z* ActorAt(const Vec3f& p, RecLodData*& data, bool actor = true) {
        BallLod* lod = static_cast<BallLod*>(gData.ClassMgr->NewObject(Name_Z("BallLod")).GetPtr());
        lod->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), 1.0f));
        lod->SetType(OBJ_LOD);
        SphereColNode_Z* s = new SphereColNode_Z;
        s->Sphere = Sphere_Z(Vec3f(0, 0, 0), 0.8f);
        lod->SetShadowSphere(s);
        data = static_cast<RecLodData*>(gData.ClassMgr->NewObject(Name_Z("LodData_Z")).GetPtr());
        // With actor false the Lod data has no actor data, which is the case where the probes are
        // expected to give nothing.
        if (actor) data->SetActorData(NEW_Z("ActorData_Z") ActorData_Z);
        Node_Z* n = NewNode("ACTOR");
        n->SetObject(lod);
        n->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        // Set beforehand so that a test can tell whether the shadow probe cleared it or left it.
        n->EnableFlag(NODE_SHADOW_DATA);
        n->SetTranslation(p);
        n->Changed();
        // The node gets its object, data and position before it joins the tree, and the root's
        // update then runs with all of them in place.
        w->Root->AddSon(Node_ZHdl(n->GetHandle()), false, true);
        w->Root->Update();
        return n;
    }
    // The cast is unchecked: pass only nodes made by GroundAt.
    static Ground* GroundOf(Node_Z* n) { return static_cast<Ground*>(n->GetObject()); }

    SystemDatas_Z datas;
    LightData_Z* dflt = nullptr;
    World_Z* w = nullptr;
};

TEST_F(World_ZLightingTest, TheRootsLightAndFogSpreadOnlyWhileTheFlagIsSet) {
    Node_Z* lamp = NewNode("LAMP");
    Node_Z* leaf = NewNode("LEAF");
    w->Root->AddSon(Node_ZHdl(lamp->GetHandle()), false, false);
    w->Root->AddSon(Node_ZHdl(leaf->GetHandle()), false, false);
    LightData_Z* light = NewLight("LIGHT");
    HFogData_Z* fog = NewFog("FOG");
    lamp->SetLight(light);
    lamp->SetHFog(fog);
    w->UpdateLighting(false);  // no flag: nothing
    EXPECT_EQ(leaf->GetLight(), nullptr);
    EXPECT_EQ(leaf->GetHFog(), nullptr);
    // UpdateLighting clears this flag when it acts, so each later step has to set it again.
    w->Root->EnableFlag(NODE_LIGHTING_CHANGED);
    w->UpdateLighting(false);
    // The leaf is a sibling of the lamp, not its son, so the light must have come through the
    // root.
    EXPECT_EQ(leaf->GetLight(), light);
    EXPECT_EQ(leaf->GetHFog(), fog);
    EXPECT_EQ(w->Root->GetLight(), light);
    EXPECT_FALSE(w->Root->GetFlag() & NODE_LIGHTING_CHANGED);
    // The initial lighting: the default light and no fog.
    w->Root->EnableFlag(NODE_LIGHTING_CHANGED);
    // With true, even the lamp loses the light and fog it was given directly.
    w->UpdateLighting(true);
    for (Node_Z* n : {static_cast<Node_Z*>(w->Root), lamp, leaf}) {
        EXPECT_EQ(n->GetLight(), dflt) << n->GetDebugName();
        EXPECT_EQ(n->GetHFog(), nullptr) << n->GetDebugName();
    }
    EXPECT_FALSE(w->Root->GetFlag() & NODE_LIGHTING_CHANGED);
    // No light in the tree: the default one; the fog found is kept.
    w->Root->EnableFlag(NODE_LIGHTING_CHANGED);
    // The previous step removed all fog, so the leaf is its only source, and finding it on the
    // lamp shows that it spread.
    leaf->SetHFog(fog);
    w->UpdateLighting(false);
    EXPECT_EQ(lamp->GetLight(), dflt);
    EXPECT_EQ(lamp->GetHFog(), fog);
}

TEST_F(World_ZLightingTest, AnActorLodTakesTheGroundsFogAndShadowButNeverHitsItself) {
    Node_Z* ground = GroundAt(-5.0f);
    RecLodData* data = nullptr;
    Node_Z* actor = ActorAt(Vec3f(50, 0, 50), data);
    GroundOf(ground)->Watched = actor;
    // Two hit flags at once: 0x200 goes with clearing NODE_SHADOW_DATA, 0x40 with setting 0x20 in
    // the Lod data. The next test takes them one at a time.
    GroundOf(ground)->ContactFlags = 0x200 | 0x40;
    w->UpdateLodData();
    EXPECT_EQ(actor->GetHFog(), ground->GetHFog());
    // The actor's own ball surrounds the shadow sphere's centre, so a query that reached it could
    // have answered with the actor itself.
    EXPECT_EQ(static_cast<BallLod*>(actor->GetObject())->Asked, 0);  // not gathered: its own probe missed it
    EXPECT_EQ(GroundOf(ground)->Include, WORLD_PROBE_INCLUDE);
    EXPECT_EQ(GroundOf(ground)->Exclude, WORLD_PROBE_EXCLUDE);
    EXPECT_EQ(WORLD_PROBE_INCLUDE, (u64(0x360) << 32) | 0x2);
    EXPECT_EQ(WORLD_PROBE_EXCLUDE, (u64(0x2) << 32) | 0x8);
    // During the probes the collidable flag was parked in 0x8000; afterwards it is back.
    EXPECT_EQ(GroundOf(ground)->WatchedFlags & (NODE_COLLIDES | NODE_COLLIDES_PARKED), NODE_COLLIDES_PARKED);
    EXPECT_EQ(actor->GetFlag() & (NODE_COLLIDES | NODE_COLLIDES_PARKED), NODE_COLLIDES);
    // The shadow probe: the sphere's centre and radius, the ground hit, the hit's flags applied.
    ASSERT_EQ(data->Shadows, 1);
    EXPECT_EQ(data->Hit, ground);
    // The shadow sphere is centred on the node's origin and the actor stands at y = 0, so the
    // world centre has height 0.
    EXPECT_NEAR(data->Centre.y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(data->Radius, 0.8f);
    EXPECT_FALSE(actor->GetFlag() & NODE_SHADOW_DATA);
    EXPECT_TRUE(data->GetFlags() & 0x20);
}

TEST_F(World_ZLightingTest, HitFlagsAndMissingGroundLeaveTheRest) {
    struct Case {
        const char* what;
        f32 groundTop;
        u64 hitFlags;
        bool collidable;
        bool actor;
        bool fog, shadow, keepsShadowFlag, gains20;
    };
    // A ground top 5 below the actor is found and one 10.6 below is not. Flags in the high word
    // act like no flags: 0x240 << 32 has no low bits, so the shadow flag stays and 0x20 is not
    // gained.
    for (const Case& c : {Case{"no flags", -5.0f, 0x0, true, true, true, true, true, false},
                          Case{"0x200 only", -5.0f, 0x200, true, true, true, true, false, false},
                          Case{"0x40 only", -5.0f, 0x40, true, true, true, true, true, true},
                          Case{"flags in the high word", -5.0f, u64(0x240) << 32, true, true, true, true, true, false},
                          Case{"not collidable", -5.0f, 0x0, false, true, true, true, true, false},
                          Case{"nothing within reach", -10.6f, 0x240, true, true, false, false, true, false},
                          Case{"no actor data", -5.0f, 0x240, true, false, false, false, true, false}}) {
        Node_Z* ground = GroundAt(c.groundTop);
        GroundOf(ground)->ContactFlags = c.hitFlags;
        RecLodData* data = nullptr;
        Node_Z* actor = ActorAt(Vec3f(50, 0, 50), data, c.actor);
        // Cleared after ActorAt, so the actor is already in the tree when it stops being
        // collidable.
        if (!c.collidable) actor->DisableFlag(NODE_COLLIDES);
        w->UpdateLodData();
        // The ground always has a fog of its own, so equality means that the actor took it and not
        // that both are null.
        EXPECT_EQ(actor->GetHFog() == ground->GetHFog(), c.fog) << c.what;
        EXPECT_EQ(data->Shadows, c.shadow ? 1 : 0) << c.what;
        EXPECT_EQ((actor->GetFlag() & NODE_SHADOW_DATA) != 0, c.keepsShadowFlag) << c.what;
        EXPECT_EQ((data->GetFlags() & 0x20) != 0, c.gains20) << c.what;
        // An actor that was not collidable before must not become so when the parked flag is put
        // back: both bits are expected to be 0.
        EXPECT_EQ(actor->GetFlag() & (NODE_COLLIDES | NODE_COLLIDES_PARKED), c.collidable ? NODE_COLLIDES : 0u) << c.what;
        // Both nodes leave the shared world, so the next case's probes meet only its own ground.
        actor->Remove(true, true);
        ground->Remove(true, true);
    }
}
}  // namespace
