// The physics body's mass, inertia and forces: volume and mass of the shapes, the inertia through
// ODE (relative 1e-5: ODE works in double), degenerate and missing shapes, the bounds, the world
// inertia, the forces turned into accelerations with the gyroscopic term, forces at a point and
// the velocity of a point.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "Game/Physics/OdeMass_G.h"
#include "Platform/OS/OSHost.h"
#include "Tests/Game/Physics/PhysicsBodyFixture.h"

namespace {

using physfix::MakeBox;
using physfix::Turn;

// Captures the report channel for a test's scope.
struct MassReports {
    // The hook gets this as its user pointer, so the object must stay where it was made until it
    // is destroyed; a copy would not receive the text.
    MassReports() {
        OSHostCaptureReport([](const char* t, void* user) { static_cast<MassReports*>(user)->text += t; }, this);
    }
    // The destructor body runs before text is destroyed, so the hook is gone while the string it
    // writes to still exists.
    ~MassReports() { OSHostCaptureReport(nullptr, nullptr); }
    std::string text;
};

class PhysicMassTest : public PhysicsBodyTest {
protected:
    // Compares the 3x3 part with hand-worked values at a relative tolerance, then multiplies it by
    // the stored inverse. The inverse needs no expected table of its own: if the product is the
    // identity, the pair agrees.
    static void ExpectInertia(const PhysicObj_G* b, const double I[3][3], double rel) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                SCOPED_TRACE(testing::Message() << "inertia " << i << ", " << j);
                EXPECT_REL(b->InertiaBody.m[i][j], I[i][j], rel);
            }
        // And its inverse: the product is the identity.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Summed in double so that rounding in the check itself does not use up the 1e-5
                // tolerance.
                double s = 0.0;
                for (int k = 0; k < 3; ++k) s += static_cast<double>(b->InertiaBody.m[i][k]) * b->InvInertiaBody.m[k][j];
                EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5) << i << ", " << j;
            }
    }
    // Exact comparison over all 16 entries, so the fourth row and column count too, which
    // ExpectInertia does not read. This is what a body holds when no shape adds any inertia.
    static void ExpectIdentityInertia(const PhysicObj_G* b) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(b->InertiaBody.m[i][j], i == j ? 1.0f : 0.0f) << i << ", " << j;
                EXPECT_EQ(b->InvInertiaBody.m[i][j], i == j ? 1.0f : 0.0f) << i << ", " << j;
            }
    }
};

// The tight relative tolerances below rest on this, so a single-precision library shows up here by
// name and not only as scattered inertia failures.
TEST_F(PhysicMassTest, TheLibraryIsTheDoublePrecisionBuild) { EXPECT_TRUE(OdeIsDoublePrecision()); }

TEST_F(PhysicMassTest, ASphereAtTheCentreAndMovedAlongX) {
    // 0.064 is 0.4 cubed and 1.33 * 3.14 stands in the place of 4/3 pi: 4.1762 * 0.064 + 0.0001 =
    // 0.267377. At 2000 per unit of volume the mass is about 534.75.
    const f32 volume = 0.0001f + 1.33f * 3.14f * 0.064f;
    // About its own centre the sphere has 0.4 * m * r^2 = 0.4 * 534.7537 * 0.16 = 34.2242 on each
    // axis. Moved 0.5 along x it gains m * 0.25 = 133.688 on y and z, while x, the axis it moved
    // along, keeps its value.
    struct Case {
        Vec3f centre;
        double I[3][3];
    } cases[] = {
        {Vec3f(0, 0, 0), {{34.2242, 0, 0}, {0, 34.2242, 0}, {0, 0, 34.2242}}},
        {Vec3f(0.5f, 0, 0), {{34.2242, 0, 0}, {0, 167.9127, 0}, {0, 0, 167.9127}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.centre.x);
        PhysicObj_G* b = ActiveBody({{c.centre, 0.4f}});
        EXPECT_FLOAT_EQ(b->Volume, volume);
        EXPECT_REL(b->Mass, 534.7537, 1e-5);
        EXPECT_FLOAT_EQ(b->InvMass, 1.0f / b->Mass);
        ExpectInertia(b, c.I, 1e-5);
        // The inertia is taken about the body frame's origin; the offset is left alone.
        EXPECT_EQ(b->CenterOfMassOffset.x, 0.0f);
    }
}

TEST_F(PhysicMassTest, ATurnedBoxTakesItsRotationFromTheTransposedAxes) {
    // The half sizes give 8 * 0.5 * 1.5 * 1 = 6, plus the base volume 0.0001. In the box's own
    // axes the inertia is m/3 times (1.5^2 + 1^2, 0.5^2 + 1^2, 0.5^2 + 1.5^2) = (13000.217,
    // 5000.083, 10000.167).
    const Box_Z box = MakeBox(Vec3f(0, 0, 0), Turn(60.0f, Vec3f(0, 0, 1)), Vec3f(0.5f, 1.5f, 1.0f));
    PhysicObj_G* b = ActiveBody({}, {{box}});
    EXPECT_FLOAT_EQ(b->Volume, 6.0001f);
    EXPECT_REL(b->Mass, 12000.2, 1e-5);
    // Turned 60 degrees about z, xx is 13000.217 * 0.25 + 5000.083 * 0.75 = 7000.117, yy swaps the
    // weights, and xy is (13000.217 - 5000.083) * 0.433 = 3464.159. A rotation read the wrong way
    // round would leave the diagonal alone and make xy negative, so the sign of xy is what tells
    // the two apart.
    const double I[3][3] = {{7000.117, 3464.159, 0}, {3464.159, 11000.184, 0}, {0, 0, 10000.167}};
    ExpectInertia(b, I, 1e-5);
}

TEST_F(PhysicMassTest, VolumesCountTheTablesConstants) {
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. The arrays behind these members live as
        // long as the cases array they are written in, so a Case must not be copied out of that
        // scope.
        std::initializer_list<SphereSpec> spheres;
        std::initializer_list<BoxSpec> boxes;
        f32 volume;
    };
    const Box_Z box = MakeBox(Vec3f(2, 0, 0), QUAT_NULL, Vec3f(1, 2, 3));
    // Radius 0.5 gives 4.1762 * 0.125 = 0.522025 and the box gives 8 * 1 * 2 * 3 = 48. The last
    // sphere carries flag 1, which the body does not take, so only the base 0.0001 remains.
    const Case cases[] = {
        {"a sphere of radius 1", {{Vec3f(0, 0, 0), 1.0f}}, {}, 0.0001f + 4.1762f},
        {"a sphere of radius 0.5", {{Vec3f(0, 0, 0), 0.5f}}, {}, 0.0001f + 0.522025f},
        {"a box of half sizes 1, 2, 3", {}, {{box}}, 0.0001f + 48.0f},
        {"both", {{Vec3f(0, 0, 0), 1.0f}}, {{box}}, 0.0001f + 4.1762f + 48.0f},
        {"a sphere not of the body", {{Vec3f(0, 0, 0), 1.0f, 1}}, {}, 0.0001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicObj_G* b = ActiveBody(c.spheres, c.boxes);
        EXPECT_NEAR(b->Volume, c.volume, 1e-5f);
        // The tolerance scales with the mass, 1e-5 of it, because the cases run from 0.2 up to
        // more than 100000.
        EXPECT_NEAR(b->Mass, c.volume * 2000.0f, 1e-5f * c.volume * 2000.0f);
    }
}

TEST_F(PhysicMassTest, DegenerateShapesGiveTheIdentityInertiaWithoutAMessage) {
    const Box_Z flat = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(1, 1, 0));
    const Box_Z sunk = MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(1, -1, 1));
    MassReports reports;
    // Taken before the body is built, since the test compares the counter with its starting value
    // and does not expect it to be zero.
    const s32 messages = OdeMessageCount();
    PhysicObj_G* b = ActiveBody({{Vec3f(0, 0, 0), 0.0f}, {Vec3f(1, 0, 0), -0.5f}}, {{flat}, {sunk}});
    EXPECT_EQ(OdeMessageCount(), messages);
    EXPECT_EQ(reports.text.find("ODE"), std::string::npos) << reports.text;
    // Counted as it stands, the sunk box would add 8 * 1 * -1 * 1 = -8 and the second sphere a
    // negative volume too. The base value alone shows that none of the four shapes is summed.
    EXPECT_FLOAT_EQ(b->Volume, 0.0001f);
    EXPECT_FLOAT_EQ(b->Mass, 0.2f);
    ExpectIdentityInertia(b);
    // A step from it stays finite.
    b->State.AngVel = Vec4f(1, 2, 3, 0);
    // ConvertForces works from the world matrices, so they have to be refreshed from the body ones
    // first.
    b->UpdateWorldInertia();
    b->ConvertForces();
    for (f32 v : {b->State.AngAcc.x, b->State.AngAcc.y, b->State.AngAcc.z}) EXPECT_TRUE(std::isfinite(v));

    // With one solid shape beside them, the inertia is that shape's alone.
    PhysicObj_G* mixed = ActiveBody({{Vec3f(0, 0, 0), 0.0f}, {Vec3f(0, 0, 0), 0.4f}}, {{flat}});
    EXPECT_REL(mixed->Mass, 534.7537, 1e-5);
    const double I[3][3] = {{34.2242, 0, 0}, {0, 34.2242, 0}, {0, 0, 34.2242}};
    ExpectInertia(mixed, I, 1e-5);
    EXPECT_EQ(OdeMessageCount(), messages);
}

TEST_F(PhysicMassTest, ABodyWithoutShapes) {
    PhysicObj_G* b = ActiveBody({});
    // With nothing to enclose, the bounds keep inverted limits, minimum above maximum. They cancel
    // out in the middle: (100000 - 100000) / 2 = 0, so the centre is still usable.
    EXPECT_EQ(b->BoundMin.x, 100000.0f);
    EXPECT_EQ(b->BoundMin.z, 100000.0f);
    EXPECT_EQ(b->BoundMax.y, -100000.0f);
    EXPECT_EQ(b->BoundCenter.x, 0.0f);
    EXPECT_EQ(b->BoundCenter.y, 0.0f);
    EXPECT_FLOAT_EQ(b->BoundingRay, 0.01f);
    EXPECT_FLOAT_EQ(b->Radius, 0.01f);
    EXPECT_FLOAT_EQ(b->Radius2, 0.0001f);
    EXPECT_FLOAT_EQ(b->InteractionRadius, 0.01f + b->Margin);
    EXPECT_FLOAT_EQ(b->Mass, 0.0001f * 2000.0f);
    ExpectIdentityInertia(b);
}

TEST_F(PhysicMassTest, TheBoundsHoldEverySphereBoxCornerAndActiveSpecialSphere) {
    const Box_Z box = MakeBox(Vec3f(-1, 0, 0), QUAT_NULL, Vec3f(0.5f, 0.5f, 0.5f));
    Lod_Z* lod = ShapesLod("SHAPES", {{Vec3f(1, 0, 0), 0.5f}}, {{box}});
    PhysicObj_G* b = NewBody(BodyNode("BODY", lod));
    SpecialSphere on;
    on.LocalSphere = Sphere_Z(Vec3f(0, 3, 0), 1.0f);
    on.Active = 1;
    SpecialSphere off;
    off.LocalSphere = Sphere_Z(Vec3f(0, -30, 0), 1.0f);
    // Both records go in before InitPhysics, which computes the bounds. If the inactive one
    // counted, BoundMin.y would be -30 - 1 = -31.
    b->SpecialSpheres.Add(on);
    b->SpecialSpheres.Add(off);
    ASSERT_TRUE(b->InitPhysics());
    EXPECT_VEC3_NEAR(b->BoundMin, -1.5f, -0.5f, -1.0f, 0.0f);
    EXPECT_VEC3_NEAR(b->BoundMax, 1.5f, 4.0f, 1.0f, 0.0f);
    // Halfway between -0.5, the bottom of the sphere and the box, and 4, the top of the special
    // sphere at 3 + 1.
    EXPECT_FLOAT_EQ(b->BoundCenter.y, 1.75f);
    // The farthest of: the sphere, the box's lower corners, the special sphere's top.
    const double sphere = std::sqrt(1.0 + 1.75 * 1.75) + 0.5;
    const double corner = std::sqrt(1.5 * 1.5 + 2.25 * 2.25 + 0.25);
    const double special = 1.25 + 1.0;
    // Measured from (0, 1.75, 0) the three are about 2.516, 2.75 and 2.25, so a box corner decides
    // the radius here.
    const double ray = std::max(sphere, std::max(corner, special));
    EXPECT_NEAR(b->BoundingRay, ray, 1e-5);
    EXPECT_FLOAT_EQ(b->Radius, b->BoundingRay);
    EXPECT_FLOAT_EQ(b->Radius2, b->Radius * b->Radius);
    // The special spheres do not count in the volume.
    EXPECT_NEAR(b->Volume, 0.0001f + 1.33f * 3.14f * 0.125f + 1.0f, 1e-6f);
}

TEST_F(PhysicMassTest, TheWorldInertiaFollowsTheRotation) {
    // There is no node and no shape: the test writes the inverse body inertia by hand and never
    // calls InitPhysics, so the numbers stay simple.
    PhysicObj_G* b = NewBody(nullptr);
    b->InvInertiaBody.SetIdentity();
    b->InvInertiaBody.m[0][0] = 1.0f;
    b->InvInertiaBody.m[1][1] = 0.5f;
    b->InvInertiaBody.m[2][2] = 0.25f;
    b->UpdateWorldInertia();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(b->InvInertiaWorld.m[i][j], b->InvInertiaBody.m[i][j]) << i << j;
    // Only the inverse was set, so this 4 has to come from inverting 0.25.
    EXPECT_FLOAT_EQ(b->InertiaWorld.m[2][2], 4.0f);
    // A quarter turn about z swaps the x and y axes.
    b->State.Rot = Turn(90.0f, Vec3f(0, 0, 1));
    b->UpdateWorldInertia();
    EXPECT_NEAR(b->InvInertiaWorld.m[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(b->InvInertiaWorld.m[1][1], 1.0f, 1e-6f);
    EXPECT_NEAR(b->InvInertiaWorld.m[2][2], 0.25f, 1e-6f);
    EXPECT_NEAR(b->InvInertiaWorld.m[0][1], 0.0f, 1e-6f);
    EXPECT_NEAR(b->InertiaWorld.m[0][0], 2.0f, 1e-5f);
    EXPECT_NEAR(b->InertiaWorld.m[1][1], 1.0f, 1e-5f);
    // A turn about an oblique axis: world = R^T body R, checked against the turned axes.
    b->State.Rot = Turn(50.0f, Vec3f(0.6f, 0.0f, 0.8f));
    b->UpdateWorldInertia();
    // A tensor with principal values 1, 0.5 and 0.25 is the sum of each value times the outer
    // product of its turned axis with itself. Building it from the axes does not depend on the
    // matrix layout, so a transposed rotation fails here, which the quarter turn cannot show.
    const Vec3f ax = b->State.Rot * Vec3f(1, 0, 0);
    const Vec3f ay = b->State.Rot * Vec3f(0, 1, 0);
    const Vec3f az = b->State.Rot * Vec3f(0, 0, 1);
    const f32 x[3] = {ax.x, ax.y, ax.z}, y[3] = {ay.x, ay.y, ay.z}, z[3] = {az.x, az.y, az.z};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(b->InvInertiaWorld.m[i][j], 1.0f * x[i] * x[j] + 0.5f * y[i] * y[j] + 0.25f * z[i] * z[j], 1e-5f);
}

TEST_F(PhysicMassTest, ConvertForcesAddsTheGyroscopicTermWithAPlusSign) {
    PhysicObj_G* b = NewBody(nullptr);
    b->InvMass = 0.5f;
    // The world matrices are written directly, and the inverse must be kept in step by hand.
    // UpdateWorldInertia is not called, as it would overwrite them from the body inertia.
    b->InertiaWorld.SetIdentity();
    b->InvInertiaWorld.SetIdentity();
    b->InertiaWorld.m[1][1] = 2.0f;
    b->InertiaWorld.m[2][2] = 3.0f;
    b->InvInertiaWorld.m[1][1] = 0.5f;
    b->InvInertiaWorld.m[2][2] = 1.0f / 3.0f;
    b->Forces.Force = Vec4f(2, 4, 6, 0);
    // Without spin: the torque through the inverse inertia.
    b->Forces.Torque = Vec4f(1, 1, 1, 9);
    // Force y 4 times the inverse mass 0.5 gives 2. The torque's fourth component, 9, must not
    // reach the acceleration.
    b->ConvertForces();
    EXPECT_FLOAT_EQ(b->State.LinAcc.y, 2.0f);
    EXPECT_FLOAT_EQ(b->State.AngAcc.x, 1.0f);
    EXPECT_FLOAT_EQ(b->State.AngAcc.y, 0.5f);
    EXPECT_FLOAT_EQ(b->State.AngAcc.z, 1.0f / 3.0f);
    EXPECT_EQ(b->State.AngAcc.w, 0.0f);
    // Spin off the axes: w x (I w) = (1, 1, 0) x (1, 2, 0) = (0, 0, 1), added.
    b->Forces.Torque = Vec4f(0, 0, 0, 0);
    b->State.AngVel = Vec4f(1, 1, 0, 0);
    // The term (0, 0, 1) then goes through the inverse inertia, whose z entry is 1/3.
    b->ConvertForces();
    EXPECT_FLOAT_EQ(b->State.AngAcc.x, 0.0f);
    EXPECT_FLOAT_EQ(b->State.AngAcc.y, 0.0f);
    EXPECT_FLOAT_EQ(b->State.AngAcc.z, 1.0f / 3.0f);
    // An isotropic inertia has no gyroscopic term.
    b->InertiaWorld.SetIdentity();
    b->InvInertiaWorld.SetIdentity();
    b->State.AngVel = Vec4f(1, 0, 0, 0);
    b->ConvertForces();
    EXPECT_EQ(b->State.AngAcc.x, 0.0f);
    EXPECT_EQ(b->State.AngAcc.y, 0.0f);
    EXPECT_EQ(b->State.AngAcc.z, 0.0f);
}

TEST_F(PhysicMassTest, ForcesAtAPointAndTheVelocityOfAPoint) {
    // The functions under test are static and work on a bare state and force record, so no body is
    // needed.
    DYN_STATE s;
    s.Pos = Vec4f(1, 2, 3, 1);
    struct Case {
        Vec3f arm, force, torque;
    } cases[] = {
        {Vec3f(0, 0, 1), Vec3f(0, 1, 0), Vec3f(-1, 0, 0)},
        {Vec3f(1, 0, 0), Vec3f(0, 0, 1), Vec3f(0, -1, 0)},
        {Vec3f(0, 0, 0), Vec3f(3, 4, 5), Vec3f(0, 0, 0)},
    };
    for (const Case& c : cases) {
        DYN_FORCES f;
        // The fourth components start at known values to show which ones each call touches:
        // AddForce adds 1 + 0.5 in the force and leaves the torque's alone, and AddForce3 changes
        // neither.
        f.Force.w = 1.0f;
        f.Torque.w = 2.0f;
        const Vec3f p(s.Pos.x + c.arm.x, s.Pos.y + c.arm.y, s.Pos.z + c.arm.z);
        PhysicObj_G::AddForce(s, f, Vec4f(p.x, p.y, p.z, 1.0f), Vec4f(c.force.x, c.force.y, c.force.z, 0.5f));
        EXPECT_VEC3_NEAR(Vec3f(f.Force), c.force.x, c.force.y, c.force.z, 0.0f);
        // The torque is arm x force, in that order: (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). Swapping
        // the operands would flip the sign.
        EXPECT_VEC3_NEAR(Vec3f(f.Torque), c.torque.x, c.torque.y, c.torque.z, 0.0f);
        EXPECT_EQ(f.Force.w, 1.5f);  // all four components
        EXPECT_EQ(f.Torque.w, 2.0f);
        DYN_FORCES g;
        g.Force.w = 1.0f;
        PhysicObj_G::AddForce3(s, g, p, c.force);
        EXPECT_VEC3_NEAR(Vec3f(g.Torque), c.torque.x, c.torque.y, c.torque.z, 0.0f);
        EXPECT_EQ(g.Force.w, 1.0f);
    }
    s.LinVel = Vec4f(5, 6, 7, 0);
    Vec3f v;
    // At the body's own position the arm is zero, so only the linear velocity is left.
    PhysicObj_G::GetLocalSpeed3(s, Vec3f(s.Pos), v);
    EXPECT_VEC3_NEAR(v, 5.0f, 6.0f, 7.0f, 0.0f);
    s.LinVel = Vec4f(0, 0, 0, 0);
    s.AngVel = Vec4f(0, 0, 1, 0);
    // The arm is (2, 2, 3) - (1, 2, 3) = (1, 0, 0), and w x arm = (0, 0, 1) x (1, 0, 0) = (0, 1,
    // 0). With the spin about y below, the same arm gives (0, 0, -1).
    PhysicObj_G::GetLocalSpeed3(s, Vec3f(2, 2, 3), v);
    EXPECT_VEC3_NEAR(v, 0.0f, 1.0f, 0.0f, 0.0f);
    s.AngVel = Vec4f(0, 1, 0, 0);
    PhysicObj_G::GetLocalSpeed3(s, Vec3f(2, 2, 3), v);
    EXPECT_VEC3_NEAR(v, 0.0f, 0.0f, -1.0f, 0.0f);
}

}  // namespace
