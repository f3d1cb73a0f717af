// The character mover in rooms of real world geometry (two-sided mesh walls, mesh boxes, patch
// floors and slopes): seeded random walks whose body centre never crosses a shape between two
// sub-steps, checked with the double-precision references; and a scripted level (patch floor and
// ramp, walls, a moving platform, a walking character, a thrown ball and a breaking object) moved
// by the game's move container, whose node and bone matrices are the same bit for bit on every
// run, also with allocations interleaved.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Agents/LodMove_Z.h"
#include "Engine/Agents/ObjectsBreak_Z.h"
#include "Engine/Agents/ObjectsGameClip_Z.h"
#include "Engine/Anim/AnimationManager_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/PointsData_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Tests/Engine/Agents/ShapeFixture.h"
#include "Tests/Support/CollisionReference.h"
#include "Tests/Support/ResourceRecord.h"
#include "Tests/Support/SkelRecord.h"

namespace {

using ColRef::DVec;

DVec RoomD(const Vec3f& v) { return {v.x, v.y, v.z}; }
// A turn by the angle about the unit axis.
Quat RoomTurn(const Vec3f& axis, f32 angle) {
    const f32 s = std::sin(0.5f * angle);
    return Quat(std::cos(0.5f * angle), axis.x * s, axis.y * s, axis.z * s);
}

// A character whose body sphere ("DURL") is centred Height above its feet with radius Radius; it
// records the body centre before its first sub-step and after each one.
struct RoomWalker : LodMove_Z {
    static BaseObject_Z* New() { return new RoomWalker; }
    f32 Height = 0.5f, Radius = 0.3f;
    std::vector<Vec3f> Centres;
    bool GetSphere(Sphere_Z& out, u16 kind, s32) override {
        if (kind != MOVE_SPHERE_DURL) return false;
        out = Sphere_Z(ObjectMove_Z::GetPos(0) + Vec3f(0, Height, 0), Radius);
        return true;
    }
    void UpdateCollisionMovingSphere(SeadZone_Z& zone, const Vec3f& s, const Vec3f& m, f32 r,
                                     StaticArray_Z<Sphere_Z, 10, 0, 1>& list, const Sphere_Z& main, Vec3f& p) override {
        if (Centres.empty()) Centres.push_back(s + Vec3f(0, Height, 0));
        LodMove_Z::UpdateCollisionMovingSphere(zone, s, m, r, list, main, p);
        Centres.push_back(p + Vec3f(0, Height, 0));
    }
};

// The per-instance data of the breaking object's sub-objects.
struct LevelSubObject : PointsData_Z {
    static BaseObject_Z* New() { return new LevelSubObject; }
};

// A shape as the references see it: triangles (walls, patches) or a box.
struct RoomShape {
    std::vector<DVec> Tri;  // three corners per triangle
    bool IsBox = false;
    ColRef::DBox Box{};
    double Dist(const DVec& p) const {
        if (IsBox) return (p - ColRef::ClosestOnBox(p, Box)).Norm();
        double d = 1e30;
        for (size_t i = 0; i < Tri.size(); i += 3)
            d = std::min(d, (p - ColRef::ClosestOnTriangle(p, Tri[i], Tri[i + 1], Tri[i + 2])).Norm());
        return d;
    }
};

class LodMoveRoomTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LodMove_Z", "ObjectThrow_Z", LodMove_Z::NewObject);
        c.RegisterClass("RoomWalker", "LodMove_Z", RoomWalker::New);
    }
    // Takes the shapes made since `from` (the case's room) out of the world, deletes them and
    // forgets them.
    void TakeDown(size_t from) {
        for (size_t i = from; i < shapes.size(); ++i) {
            shapes[i]->Remove(true, true);
            gData.ClassMgr->DeleteHandle(H(shapes[i]));
        }
        shapes.resize(from);
    }
    RoomWalker* Walker(const Vec3f& feet, f32 radius, f32 height) {
        Node_Z* n = Body(feet, 0.1f);
        RoomWalker* m = NewMover<RoomWalker>("RoomWalker");
        m->SetNodeObject(H(n), 0);
        m->Radius = radius;
        m->Height = height;
        m->EnableFlag(LOD_FLAG_COLLIDE);
        return m;
    }
    // A quad's corners in world space from its local corners, node at t turned by q.
    static void Quad(RoomShape& s, const Vec3f (&l)[4], const Vec3f& t, const Quat& q) {
        for (int i : {0, 1, 2, 0, 2, 3}) s.Tri.push_back(RoomD(q * l[i] + t));
    }
    // A two-sided mesh wall of half side 4, centred at t, facing n (horizontal).
    Node_Z* RoomWall(std::vector<RoomShape>& out, const Vec3f& t, f32 yaw) {
        const Quat q = RoomTurn(Vec3f(0, 1, 0), yaw);
        Node_Z* node = Shape(WallMesh(true), t, q, "WALL");
        RoomShape s;
        const Vec3f l[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
        Quad(s, l, t, q);
        out.push_back(s);
        return node;
    }
    Node_Z* RoomBox(std::vector<RoomShape>& out, const Vec3f& t, const Vec3f& half, f32 yaw) {
        const Quat q = RoomTurn(Vec3f(0, 1, 0), yaw);
        Node_Z* node = Shape(BoxMesh(half), t, q, "BOX");
        RoomShape s;
        s.IsBox = true;
        s.Box.c = RoomD(t);
        for (int i = 0; i < 3; ++i) s.Box.axis[i] = RoomD(q * Vec3f(i == 0, i == 1, i == 2));
        s.Box.half[0] = half.x, s.Box.half[1] = half.y, s.Box.half[2] = half.z;
        out.push_back(s);
        return node;
    }
    // A patch of the side at t turned by q (flat over its local x and z, facing its local +y).
    Node_Z* RoomPatch(std::vector<RoomShape>& out, f32 side, const Vec3f& t, const Quat& q) {
        Node_Z* node = Shape(Patch(side), t, q, "PATCH");
        RoomShape s;
        const Vec3f l[4] = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}};
        Quad(s, l, t, q);
        out.push_back(s);
        return node;
    }
};

// The rotation that tilts a patch's local x upwards by pitch, then turns it by yaw.
Quat SlopeRotation(f32 yaw, f32 pitch) { return RoomTurn(Vec3f(0, 1, 0), yaw) * RoomTurn(Vec3f(0, 0, 1), pitch); }

constexpr f32 RoomPi = 3.14159265f;

}  // namespace

TEST_F(LodMoveRoomTest, WalkingInRandomRoomsNeverCarriesTheBodyCentreThroughAShape) {
    s32 contacts = 0, steps = 0;
    const Vec3f centre(50, 0, 50);
    ColRef::Property("character rooms", 150, 2600, [&](ColRef::Cases& c, unsigned seed) {
        std::vector<RoomShape> room;
        const f32 r = c.Uniform(0.2f, 0.5f);
        const f32 h = r + c.Uniform(0.05f, 0.4f);
        const DVec body = RoomD(centre + Vec3f(0, h, 0));
        const size_t before = shapes.size();
        // The floor, then walls, boxes and a ramp; drawn again (the failed room taken out of the
        // world) until every shape is clear of the body at the start.
        for (bool clear = false; !clear;) {
            TakeDown(before);
            room.clear();
            RoomPatch(room, 20.0f, centre - Vec3f(10, 0, 10), Quat(1, 0, 0, 0));
            const s32 walls = 1 + static_cast<s32>(c.Uniform(0, 3));
            for (s32 i = 0; i < walls; ++i) {
                const f32 a = c.Uniform(0, 2 * RoomPi);
                const Vec3f n(std::sin(a), 0, std::cos(a));
                RoomWall(room, centre + n * c.Uniform(r + 0.3f, 3.0f) + Vec3f(0, 3, 0), a);
            }
            const s32 boxes = static_cast<s32>(c.Uniform(0, 2.99f));
            for (s32 i = 0; i < boxes; ++i) {
                const Vec3f half(c.Uniform(0.3f, 1.0f), c.Uniform(0.15f, 0.8f), c.Uniform(0.3f, 1.0f));
                const f32 a = c.Uniform(0, 2 * RoomPi);
                const f32 d = r + Vec3f(half.x, 0, half.z).GetNorm() + c.Uniform(0.05f, 2.0f);
                RoomBox(room, centre + Vec3f(std::sin(a), 0, std::cos(a)) * d + Vec3f(0, half.y, 0), half, c.Uniform(0, RoomPi));
            }
            if (c.Chance(0.6f)) {
                // A ramp rising away from the start, its low edge on the floor.
                const f32 yaw = c.Uniform(0, 2 * RoomPi), pitch = c.Uniform(0.15f, 0.6f);
                const Quat q = SlopeRotation(yaw, pitch);
                const Vec3f up = q * Vec3f(1, 0, 0), across = q * Vec3f(0, 0, 1);
                Vec3f flat(up.x, 0, up.z);
                flat.Normalize();
                RoomPatch(room, 4.0f, centre + flat * c.Uniform(r + 0.2f, 2.5f) - across * 2.0f + Vec3f(0, 0.01f, 0), q);
            }
            clear = true;
            for (const RoomShape& s : room) clear = clear && s.Dist(body) > r + 0.02;
        }

        RoomWalker* m = Walker(centre, r, h);
        bool band = false;
        for (s32 f = 0; f < 10 && !::testing::Test::HasFailure(); ++f) {
            const f32 speed = c.Uniform(0.0f, 25.0f), a = c.Uniform(0, 2 * RoomPi);
            m->Speed = Vec3f(std::sin(a) * speed, c.Uniform(-8.0f, 1.0f), std::cos(a) * speed);
            m->Centres.clear();
            Pass(m, c.Uniform(1.0f / 600.0f, 1.0f / 15.0f));
            if (m->HasFlag(LOD_FLAG_WALL | LOD_FLAG_CEILING)) ++contacts;
            for (size_t k = 1; k < m->Centres.size(); ++k) {
                ++steps;
                const DVec a0 = RoomD(m->Centres[k - 1]), a1 = RoomD(m->Centres[k]);
                const double len = (a1 - a0).Norm();
                for (const RoomShape& s : room) {
                    const double d0 = s.Dist(a0);
                    if (len < 1e-9) {
                        EXPECT_GT(d0, 0.05) << "seed " << seed << " frame " << f;
                        continue;
                    }
                    // The centre of a body of radius 0.2 or more never comes this near a shape: a
                    // centre that crosses one comes nearer still, away from the band.
                    const ColRef::Hit ref = ColRef::Sweep(a0, (a1 - a0) * (1.0 / len), len, [&](const DVec& p) { return s.Dist(p) - 0.05; });
                    if (ref.margin < 1e-4) {
                        band = true;
                        continue;
                    }
                    EXPECT_FALSE(ref.hit) << "seed " << seed << " frame " << f << " sub-step " << k << " centre from "
                                          << a0.x << " " << a0.y << " " << a0.z << " to " << a1.x << " " << a1.y << " " << a1.z;
                }
            }
        }
        TakeDown(before);
        Node_ZHdl node = m->Node;
        gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(m->GetHandle()));
        gData.ClassMgr->DeleteHandle(node);
        return !band;
    });
    EXPECT_GT(contacts, 100);
    EXPECT_GT(steps, 5000);
}

namespace {

class LodMoveLevelTest : public LodMoveRoomTest {
protected:
    void SetUp() override {
        LodMoveRoomTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Game_Z", "BaseObject_Z", Game_Z::NewObject);
        c.RegisterClass("ObjectGame_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("ObjectsGame_Z", "ObjectGame_Z", ObjectsGame_Z::NewObject);
        c.RegisterClass("ObjectsGameClip_Z", "ObjectGame_Z", ObjectsGameClip_Z::NewObject);
        c.RegisterClass("ObjectsMove_Z", "ObjectMove_Z", ObjectsMove_Z::NewObject);
        c.RegisterClass("ObjectsBounce_Z", "ObjectsMove_Z", ObjectsBounce_Z::NewObject);
        c.RegisterClass("ObjectsBreak_Z", "ObjectsBounce_Z", ObjectsBreak_Z::NewObject);
        c.RegisterClass("Skel_Z", "ObjectDatas_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        c.RegisterClass("PointsData_Z", "ObjectDatas_Z", LevelSubObject::New);
        gData.AnimationMgr = new AnimationManager_Z;
    }
    void TearDown() override {
        // The skeletons go before the animation manager that knows their bones.
        for (u32 i = 0; i < gData.ClassMgr->GetCapacity(); ++i)
            if (gData.ClassMgr->GetRecord(i).ObjPtr && dynamic_cast<Skel_Z*>(gData.ClassMgr->GetRecord(i).ObjPtr))
                gData.ClassMgr->DeleteHandle(gData.ClassMgr->GetRecordHandle(i));
        delete gData.AnimationMgr;
        gData.AnimationMgr = nullptr;
        LodMoveRoomTest::TearDown();
    }
    static ObjectMove_ZHdl LevelHdl(ObjectMove_Z* m) { return ObjectMove_ZHdl(m->GetHandle()); }

    // A loaded skeleton of the root and the break bones "HIDE_01" .. "HIDE_04" (bone k at
    // (0.3 k, 0.5, 0) in the root), with the sub-objects "HIDE_", "HIDE_01" .. "HIDE_03".
    Skel_Z* BreakSkel(const char* name) {
        SkelBlock block = SkelBlock::Tree({"ROOT", "HIDE_01", "HIDE_02", "HIDE_03", "HIDE_04"}, {-1, 0, 0, 0, 0});
        for (size_t k = 1; k < block.Bones.size(); ++k) {
            block.Bones[k].Translation[0] = 0.3f * static_cast<float>(k);
            block.Bones[k].Translation[1] = 0.5f;
        }
        std::vector<BaseObject_ZHdl> made = LoadRecords({SkelResource(name, block)});
        Skel_Z* skel = made.empty() ? nullptr : dynamic_cast<Skel_Z*>(made[0].GetPtr());
        if (!skel) return nullptr;
        for (const char* sub : {"HIDE_", "HIDE_01", "HIDE_02", "HIDE_03"}) {
            skel->GetLinkedObjects().Add(PointsData_ZHdl(gData.ClassMgr->NewObject(Name_Z("PointsData_Z"), Name_Z(sub))));
            const int g = skel->GetLinkBones().Add();
            skel->GetLinkBones()[g].Add(static_cast<s16>(gData.AnimationMgr->GetNodeByName(Name_Z("ROOT"))));
        }
        skel->Update();
        return skel;
    }

    struct LevelRun {
        std::vector<std::vector<unsigned char>> Frames;  // every frame's matrices, as bytes
        Vec3f WalkerOnPlatform{0, 0, 0}, WalkerEnd{0, 0, 0}, BallEnd{0, 0, 0};
        s32 PiecesMoved = 0;
    };

    // The level, built in a world of its own and run for 120 frames of 1/60 s by the game's move
    // container; allocate: engine allocations and new objects between the frames.
    LevelRun RunLevel(const char* name, bool allocate) {
        LevelRun out;
        ObjectMove_Z::ColLineResult.Reset();
        world = NewWorld(name);
        Game_ZHdl game(gData.ClassMgr->NewObject("Game_Z"));
        game->SetGameWorld(World_ZHdl(world->GetHandle()), name);
        ObjectsGame_Z* objects = game->Objects;
        std::vector<RoomShape> unused;
        RoomPatch(unused, 20.0f, Vec3f(40, 0, 40), Quat(1, 0, 0, 0));                // floor
        RoomPatch(unused, 4.0f, Vec3f(51, 0.01f, 47), SlopeRotation(0.0f, 0.35f));  // ramp up to +x
        RoomWall(unused, Vec3f(57, 3, 50), 0.5f * RoomPi);                           // the plane x = 57
        RoomWall(unused, Vec3f(50, 3, 56), 0.0f);                                    // the plane z = 56
        Node_Z* platform = RoomBox(unused, Vec3f(46, 0.25f, 46), Vec3f(1.5f, 0.25f, 1.5f), 0.0f);

        RoomWalker* walker = Walker(Vec3f(46, 0.5f, 46), 0.3f, 0.5f);
        ObjectThrow_Z* ball = NewMover<ObjectThrow_Z>("ObjectThrow_Z");
        ball->SetNodeObject(H(Body(Vec3f(48, 2, 49), 0.25f)), 0);
        ObjectMoveData_Z throwData;
        throwData.Speed = Vec3f(5, 4, 2.5f);
        throwData.Gravity = -9.8f;
        throwData.BounceFactor = 0.6f;
        throwData.GroundFactor = 0.7f;
        throwData.RestSpeed = 0.5f;
        ball->UnLinkThrow(&throwData);

        std::string skelName = std::string(name) + "SKEL";
        Skel_Z* skel = BreakSkel(skelName.c_str());
        EXPECT_NE(skel, nullptr);
        ObjectThrow_Z* intact = NewMover<ObjectThrow_Z>("ObjectThrow_Z");
        Node_Z* intactNode = Body(Vec3f(44, 1, 52), 0.5f);
        if (skel) intactNode->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        intact->SetNodeObject(H(intactNode), 0);
        if (skel) intact->SkelObject = Skel_ZHdl(skel->GetHandle());
        ObjectsBreak_Z* breaker = NewMover<ObjectsBreak_Z>("ObjectsBreak_Z");
        breaker->InitObjectBreak(ObjectThrow_ZHdl(intact->GetHandle()));
        EXPECT_EQ(breaker->GetNbSlots(), 4);

        ObjectMove_Z* movers[] = {walker, ball, intact, breaker};
        for (ObjectMove_Z* m : movers) {
            m->Activate();
            objects->AddGameObject(LevelHdl(m));
        }
        EXPECT_EQ(objects->Moves.GetSize(), 4);

        const Vec3f speeds[] = {Vec3f(0, -1, 0), Vec3f(2, -1, 0.5f), Vec3f(4, -1, 1), Vec3f(-1, -1, 3),
                                Vec3f(6, -1, -1), Vec3f(3, 2, 3), Vec3f(5, -1, 0)};
        std::vector<void*> blocks;
        const f32 dt = 1.0f / 60.0f;
        for (s32 f = 0; f < 120; ++f) {
            // The platform slides to +x for a second, then back.
            const f32 px = 46.0f + 0.02f * static_cast<f32>(f < 60 ? f : 120 - f);
            platform->SetTranslation(Vec3f(px, 0.25f, 46));
            platform->Changed();
            world->Root->Update();
            walker->Speed = speeds[(f / 20) % 7];
            if (f == 30) {
                // The object breaks: its four pieces fly off, spinning and fading.
                for (s32 k = 0; k < 4; ++k) {
                    ObjectMove r;
                    r.BoneNode = breaker->Objects[k].BoneNode;
                    r.Speed = Vec3f(static_cast<f32>(k) - 1.5f, 2.0f + 0.5f * static_cast<f32>(k), 1.0f);
                    r.Accel = Vec3f(0, -9.8f, 0);
                    r.LiveTime = 0.8f + 0.15f * static_cast<f32>(k);
                    r.Flags = BREAK_FLAG_SPIN | BREAK_FLAG_FADE;
                    r.FadeStart = breaker->ElapsedTime + 0.3f;
                    r.FadeTime = 0.6f;
                    const s32 i = breaker->AddObjectMove(r);
                    EXPECT_EQ(i, k);
                    if (i >= 0) breaker->FadeScale[i] = 1.0f;
                }
                if (skel) skel->UnhideObjects("HIDE_", true);
            }
            if (allocate) {
                blocks.push_back(Z_ALLOC(static_cast<u32>(24 + 40 * (f % 7)), "LevelJunk"));
                gData.ClassMgr->NewObject(Name_Z(f % 2 ? "Material_Z" : "Node_Z"));
            }
            // The manipulators' step, then the move pass.
            for (ObjectMove_Z* m : movers) m->Update(dt);
            objects->Update(dt);

            std::vector<unsigned char> bytes;
            auto add = [&bytes](const Mat4x4* m) {
                if (!m) return;
                const unsigned char* b = reinterpret_cast<const unsigned char*>(m);
                bytes.insert(bytes.end(), b, b + sizeof(Mat4x4));
            };
            for (Node_Z* n : {static_cast<Node_Z*>(walker->Node), static_cast<Node_Z*>(ball->Node), platform, intactNode})
                add(n->GetWorldMatrixPtr());
            for (s32 k = 0; skel && k < 4; ++k) add(skel->GetBoneNode(BREAK_FIRST_BONE + k)->GetWorldMatrixPtr());
            out.Frames.push_back(bytes);
            if (f == 19) out.WalkerOnPlatform = walker->GetPos(0);
            out.PiecesMoved = std::max(out.PiecesMoved, breaker->GetNbObjectMove());
        }
        out.WalkerEnd = walker->GetPos(0);
        out.BallEnd = ball->GetPos(0);
        for (void* b : blocks) Z_Free(b);
        return out;
    }
};

}  // namespace

TEST_F(LodMoveLevelTest, TheScriptedLevelGivesTheSameMatricesBitForBitOnEveryRun) {
    const LevelRun first = RunLevel("LEVELA", false);
    const LevelRun second = RunLevel("LEVELB", false);
    const LevelRun third = RunLevel("LEVELC", true);
    // The level did play: the platform carried the standing character, the character walked
    // away, the ball flew and the pieces moved.
    EXPECT_GT(first.WalkerOnPlatform.x, 46.3f);
    EXPECT_GT((first.WalkerEnd - Vec3f(46, 0.5f, 46)).GetNorm(), 3.0f);
    EXPECT_GT((first.BallEnd - Vec3f(48, 2, 49)).GetNorm(), 2.0f);
    EXPECT_EQ(first.PiecesMoved, 4);
    ASSERT_EQ(first.Frames.size(), 120u);
    for (const LevelRun* other : {&second, &third}) {
        ASSERT_EQ(other->Frames.size(), first.Frames.size());
        for (size_t f = 0; f < first.Frames.size(); ++f) {
            ASSERT_EQ(other->Frames[f].size(), first.Frames[f].size()) << f;
            EXPECT_EQ(std::memcmp(other->Frames[f].data(), first.Frames[f].data(), first.Frames[f].size()), 0) << "frame " << f;
        }
    }
}

namespace {
// One sub-step of the walking collision from s by m, with the main sphere as the only sphere.
Vec3f RoomStep(World_Z* world, RoomWalker* m, const Vec3f& s, const Vec3f& step) {
    const Sphere_Z main(Vec3f(0, m->Height, 0), m->Radius);
    StaticArray_Z<Sphere_Z, 10, 0, 1> list;
    list.Add(main);
    Vec3f p;
    TestZone z(world);
    ObjectMove_Z::ColLineResult.Reset();
    m->UpdateCollisionMovingSphere(z.Zone, s, step, m->Radius, list, main, p);
    return p;
}
}  // namespace

TEST_F(LodMoveRoomTest, OnAPatchFloorAStepDownKeepsTheFeetOnItAndItsHorizontalPartExactly) {
    std::vector<RoomShape> unused;
    RoomPatch(unused, 20.0f, Vec3f(40, 0, 40), Quat(1, 0, 0, 0));
    RoomWalker* m = Walker(Vec3f(50, 0, 50), 0.4f, 0.5f);
    const Vec3f p = RoomStep(world, m, Vec3f(50, 0, 50), Vec3f(1, -0.1f, 0));
    EXPECT_EQ(p.x, 51.0f);
    EXPECT_EQ(p.z, 50.0f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_TRUE(m->HasFlag(LOD_FLAG_GROUND_80));
}

TEST_F(LodMoveRoomTest, OnAPatchSlopeAStepKeepsItsLengthUpAndDown) {
    const f32 pitch = 20.0f * RoomPi / 180.0f;
    const Quat q = SlopeRotation(0.0f, pitch);  // rises towards +x
    const Vec3f t(48, 0, 48);
    std::vector<RoomShape> unused;
    RoomPatch(unused, 4.0f, t, q);
    const Vec3f n = q * Vec3f(0, 1, 0);
    const Vec3f s = t + q * Vec3f(2, 0, 2);
    for (f32 sx : {0.1f, -0.1f}) {
        SCOPED_TRACE(sx);
        RoomWalker* m = Walker(s, 0.3f, 0.5f);
        const Vec3f p = RoomStep(world, m, s, Vec3f(sx, -0.001f, 0));
        EXPECT_NEAR((p - s).GetNorm(), 0.1f, 1e-4f);
        EXPECT_NEAR((p - s) * n, 0.0f, 1e-4f);  // along the slope
        EXPECT_GT((p.x - s.x) * sx, 0.0f);
        EXPECT_EQ(p.z, s.z);
    }
}
