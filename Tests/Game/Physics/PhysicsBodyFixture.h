// Fixture of the physics body's tests: the Lod fixture with the body classes registered, Lods
// whose collision spheres and boxes the test lists (with their flag words), nodes carrying them,
// and bodies bound to those nodes.
#pragma once

#include <cmath>

#include "Engine/Scene/SphereCol_Z.h"
#include "Game/Physics/IT_LinkObjMove.h"
#include "Game/Physics/PhysicObj_G.h"
#include "Game/Physics/PhysicWorld_G.h"
#include "Tests/Engine/Scene/LodFixture.h"

namespace physfix {

// A Box_Z turned by q about its centre, with its enclosing radius.
inline Box_Z MakeBox(const Vec3f& centre, const Quat& q, const Vec3f& half) {
    Mat4x4 m;
    q.GetMatrix(m);
    Box_Z b;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) b.Axes.m[i][j] = m.m[i][j];
    }
    b.SetCenter(centre);
    b.Extents = half;
    b.Radius = half.GetNorm();
    return b;
}

// A turn by degrees about a unit axis, with the exact sine and cosine.
inline Quat Turn(f32 degrees, const Vec3f& axis) {
    const double h = degrees * 3.14159265358979323846 / 360.0;
    const f32 s = static_cast<f32>(std::sin(h));
    return Quat(static_cast<f32>(std::cos(h)), axis.x * s, axis.y * s, axis.z * s);
}

}  // namespace physfix

class PhysicsBodyTest : public LodTest {
protected:
    void SetUp() override {
        LodTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("LodMove_Z", "ObjectMove_Z", LodMove_Z::NewObject);
        c.RegisterClass("PhysicObj_G", "LodMove_Z", PhysicObj_G::NewObject);
        c.RegisterClass("IT_LinkObjMove", "PhysicObj_G", IT_LinkObjMove::NewObject);
    }

    // A Lod with the given spheres and boxes, each with its flag word.
    struct SphereSpec {
        Vec3f centre;
        f32 radius;
        u32 flag = DYN_DUR_FLAG;
    };
    struct BoxSpec {
        Box_Z box;
        u32 flag = DYN_DUR_FLAG;
    };
    Lod_Z* ShapesLod(const char* name, std::initializer_list<SphereSpec> spheres, std::initializer_list<BoxSpec> boxes = {}) {
        Lod_Z* lod = NewLod(name);
        for (const SphereSpec& s : spheres) {
            SphereCol_Z c;
            c.Sphere = Sphere_Z(s.centre, s.radius);
            c.Flag = s.flag;
            lod->GetColSpheres().Add(c);
        }
        for (const BoxSpec& b : boxes) {
            BoxCol_Z c;
            c.Box = b.box;
            c.Flag = b.flag;
            lod->GetColBoxes().Add(c);
        }
        return lod;
    }
    // A node at t turned by q carrying the object, updated.
    Node_Z* BodyNode(const char* name, Object_Z* object, const Vec3f& t = Vec3f(0, 0, 0), const Quat& q = QUAT_NULL) {
        Node_Z* n = NewNode(name);
        n->SetTranslation(t);
        n->SetRotation(q);
        if (object) n->SetObject(object);
        n->Changed();
        n->Update();
        return n;
    }
    // A body of the class, initialised and bound to the node.
    template <class T = PhysicObj_G>
    T* NewBody(Node_Z* node, const char* cls = "PhysicObj_G") {
        T* b = dynamic_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        if (!b) return nullptr;
        b->Init();
        if (node) b->SetNodeObject(Node_ZHdl(node->GetHandle()), 0);
        return b;
    }
    // A body on a node carrying a Lod of the shapes, activated.
    PhysicObj_G* ActiveBody(std::initializer_list<SphereSpec> spheres, std::initializer_list<BoxSpec> boxes = {},
                            const Vec3f& t = Vec3f(0, 0, 0), const Quat& q = QUAT_NULL) {
        Lod_Z* lod = ShapesLod("SHAPES", spheres, boxes);
        PhysicObj_G* b = NewBody(BodyNode("BODY", lod, t, q));
        if (b) b->InitPhysics();
        return b;
    }
};

// Relative comparison for the values ODE computes in double.
#define EXPECT_REL(a, b, rel)                                                          \
    do {                                                                               \
        const double a_ = (a), b_ = (b);                                               \
        EXPECT_NEAR(a_, b_, (rel) * (std::fabs(b_) > 1.0 ? std::fabs(b_) : 1.0)) << #a; \
    } while (0)
