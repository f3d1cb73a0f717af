// ObjectThrow_Z sweep against real world geometry: seeded random throws at mesh walls, mesh boxes
// and patch surfaces, on random frame times; each frame's first contact is compared with the
// double-precision swept-sphere reference, and the ball never ends a frame behind the shape it was
// in front of.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Engine/Agents/ShapeFixture.h"
#include "Tests/Support/CollisionReference.h"

namespace {

using ColRef::DVec;

// Records each sweep's first hit and the segment it was found on.
struct FirstHitThrow : CountThrow {
    static BaseObject_Z* New() { return new FirstHitThrow; }
    // A pass can call this several times as the ball bounces, so only the first hit since Hit was
    // last cleared is kept; the test clears it before each pass. The real response then runs
    // unchanged. The using line below keeps the other overloads visible, which this one would
    // hide.
    bool UpdateCollision(const ColLineResult_Z& hit, ObjectMoveSphereColl_Z& sweep, f32 dt, s32 index) override {
        if (!Hit) {
            Hit = true;
            HitCentre = Vec3f(hit.Pos.x, hit.Pos.y, hit.Pos.z);
        }
        return ObjectThrow_Z::UpdateCollision(hit, sweep, dt, index);
    }
    using ObjectThrow_Z::UpdateCollision;
    bool Hit = false;
    Vec3f HitCentre{0, 0, 0};
};

class ThrowSweepTest : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        // NewMover asks for the class by this name, so it has to be registered before a test body
        // runs.
        gData.ClassMgr->RegisterClass("FirstHitThrow", "ObjectThrow_Z", FirstHitThrow::New);
    }
};

DVec Dv(const Vec3f& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Each case draws a shape, a ball and a throw, then steps up to 60 frames. Every frame gets two
// checks: the first contact against the reference, where that is clear-cut, and the side of the
// shape on which the ball ends.
TEST_F(ThrowSweepTest, FirstContactsMatchTheReferenceAndNothingPassesThrough) {
    int compared = 0, contacts = 0;
    ColRef::Property("thrown sweep", 300, 7160, [&](ColRef::Cases& c, unsigned seed) {
        const int kind = int(seed % 3);
        const Vec3f centre(50, 20, 50);
        const Quat q = c.UnitQuat();
        Mat3x3 rot;
        q.GetMatrix(rot);
        const f32 r = c.Uniform(0.1f, 0.8f);
        // The shape in world space for the reference: triangles or a box; its outward normal.
        std::vector<DVec> tri;
        ColRef::DBox box{};
        Vec3f target, outward;
        const f32 side = 6.0f;
        Node_Z* node = nullptr;
        if (kind == 0) {
            node = Shape(WallMesh(), centre, q);
            const Vec3f l[4] = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}};
            for (int i : {0, 1, 2, 0, 2, 3}) tri.push_back(Dv(q * l[i] + centre));
            // The wall reaches 4 units each way but is aimed at within 3, so most throws meet its
            // face and not its rim.
            target = q * Vec3f(c.Uniform(-3, 3), c.Uniform(-3, 3), 0) + centre;
            outward = q * Vec3f(0, 0, 1);
        } else if (kind == 1) {
            const Vec3f half(c.Uniform(0.3f, 2), c.Uniform(0.3f, 2), c.Uniform(0.3f, 2));
            node = Shape(BoxMesh(half), centre, q);
            box.c = Dv(centre);
            for (int i = 0; i < 3; ++i) box.axis[i] = Dv(q * Vec3f(i == 0, i == 1, i == 2));
            box.half[0] = half.x, box.half[1] = half.y, box.half[2] = half.z;
            target = centre;
            // A box has no single front, so it is approached from a random direction.
            outward = c.UnitVec();
        } else {
            node = Shape(Patch(side), centre, q);
            const Vec3f l[4] = {{0, 0, 0}, {side, 0, 0}, {side, 0, side}, {0, 0, side}};
            for (int i : {0, 1, 2, 0, 2, 3}) tri.push_back(Dv(q * l[i] + centre));
            target = q * Vec3f(c.Uniform(1, side - 1), 0, c.Uniform(1, side - 1)) + centre;
            outward = q * Vec3f(0, 1, 0);
        }
        // Gap between the ball's surface and the shape: zero at touch, negative when they overlap.
        auto dist = [&](const DVec& p) {
            if (kind == 1) return (p - ColRef::ClosestOnBox(p, box)).Norm() - r;
            double d = 1e30;
            for (size_t i = 0; i < tri.size(); i += 3)
                d = std::min(d, (p - ColRef::ClosestOnTriangle(p, tri[i], tri[i + 1], tri[i + 2])).Norm());
            return d - r;
        };
        // Which side of the wall or patch a centre is on, where it is over the shape.
        auto behind = [&](const Vec3f& p) {
            if (kind == 1) return (ColRef::ClosestOnBox(Dv(p), box) - Dv(p)).Norm() == 0.0;
            const Vec3f l = -q * (p - centre);
            const bool over = kind == 0 ? std::fabs(l.x) < 4 - r && std::fabs(l.y) < 4 - r
                                        : l.x > r && l.x < side - r && l.z > r && l.z < side - r;
            return over && (kind == 0 ? l.z : l.y) < 0.0f;
        };

        // A box corner can be 3.46 from the centre, so a start at 3 may already overlap. The
        // reference check and wasBehind set such frames apart.
        const f32 away = kind == 1 ? c.Uniform(3.0f, 8.0f) : c.Uniform(r + 0.3f, 6.0f);
        const Vec3f start = (kind == 1 ? centre : target) + outward * away;
        Vec3f aim = target + c.Vec(kind == 1 ? 0.5f : 0.2f) - start;
        aim.Normalize();
        MoveAgent* agent = nullptr;
        Node_Z* ballNode = Body(start, r, &agent);
        FirstHitThrow* m = NewMover<FirstHitThrow>("FirstHitThrow");
        m->SetNodeObject(H(ballNode), 0);
        ObjectMoveData_Z d;
        d.Speed = aim * c.Uniform(2.0f, 40.0f);
        d.Gravity = c.Chance(0.5f) ? -9.8f : 0.0f;
        d.BounceFactor = c.Uniform(0.3f, 1.1f);
        d.GroundFactor = c.Uniform(0.3f, 0.9f);
        d.RestSpeed = 0.5f;
        m->UnLinkThrow(&d);

        bool inBand = false;
        for (int f = 0; f < 60; ++f) {
            // At speed 40 and 1/15 second a frame covers about 2.7 units, more than the largest
            // ball's diameter of 1.6, so testing end positions alone would miss a wall.
            const f32 dt = c.Uniform(1.0f / 600.0f, 1.0f / 15.0f);
            const Vec3f from = m->GetPos(0);
            const bool wasBehind = behind(from);
            m->Update(dt);
            // Read after Update and before Pass, because a contact in Pass changes the speed and
            // the reference needs the motion as it began.
            const Vec3f move = m->Speed * dt;
            m->Hit = false;
            Pass(m, dt);
            const f32 len = move.GetNorm();
            if (len > 1e-4f) {
                const DVec o = Dv(from), dir = Dv(move) * (1.0 / len);
                const ColRef::Hit ref = ColRef::Sweep(o, dir, len, dist);
                // A graze within 1e-3 can fall either way in single precision, and an overlapping
                // start has no clear first contact, so neither is compared.
                if (ref.startOverlap || ref.margin < 1e-3) {
                    inBand = true;
                } else {
                    ++compared;
                    EXPECT_EQ(m->Hit, ref.hit) << "seed " << seed << " frame " << f;
                    if (m->Hit && ref.hit) {
                        ++contacts;
                        EXPECT_LT((Dv(m->HitCentre) - ref.pos).Norm(), 2e-3 * (1 + len)) << "seed " << seed << " frame " << f;
                    }
                }
            }
            // This check also covers the frames left out of the comparison.
            if (!wasBehind) {
                EXPECT_FALSE(behind(m->GetPos(0))) << "seed " << seed << " frame " << f;
            }
            if (::testing::Test::HasFailure()) break;
            // An exact zero is how a stop leaves the speed, so the ball has come to rest.
            if (m->Speed.GetNorm2() == 0.0f) break;
        }
        // The case leaves the world's queries.
        node->DisableFlag(NODE_COLLIDES);
        // One doubtful frame marks the whole case, though its other frames were still compared.
        return !inBand;
    });
    // Guards against a run in which nearly all frames were skipped and nothing was really tested.
    EXPECT_GT(contacts, 200);
    EXPECT_GT(compared, 1000);
}
