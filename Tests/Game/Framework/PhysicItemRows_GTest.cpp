// The physics items' class rows: the movement classes build their bodies under their parents, the
// script classes make their bodies in Init.
#include <typeinfo>

#include <gtest/gtest.h>

#include "Tests/Support/RegisteredClassesFixture.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Game/Items/IT_Stone_G.h"
#include "Game/Items/LinkedThrownMove_G.h"
#include "Game/Items/ThrownMove_G.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Physics/IT_BallMove_G.h"
#include "Game/Physics/IT_DYNOBJMove_G.h"
#include "Game/Physics/IT_DYNOBJ_G.h"
#include "Game/Physics/IT_LinkHamecon.h"
#include "Game/Physics/IT_LinkObj.h"
#include "Game/Physics/IT_LinkObjMove.h"
#include "Tests/Support/ProgramState.h"

namespace {
// Both tests are tables over the registered classes: one asks the class manager for each body by
// name, the other calls an item's own factory and lets Init make the body.
class PhysicItemRows : public RegisteredClassesTest {};
}  // namespace

TEST_F(PhysicItemRows, TheBodiesAreBuiltUnderTheirParents) {
    const struct {
        const char* name;
        const char* parent;
        // A reference, since type_info cannot be copied; the objects typeid names live until the
        // program ends.
        const std::type_info& built;
    } cases[] = {
        {"IT_DYNOBJMove_G", "PhysicObj_G", typeid(IT_DYNOBJMove_G)},
        {"IT_BallMove_G", "PhysicObj_G", typeid(IT_BallMove_G)},
        {"IT_LinkObjMove", "PhysicObj_G", typeid(IT_LinkObjMove)},
        {"IT_LinkHameconMove", "IT_LinkObjMove", typeid(IT_LinkHameconMove)},
        {"ThrownMove_G", "PhysicObj_G", typeid(ThrownMove_G)},
        {"LinkedThrownMove_G", "ThrownMove_G", typeid(LinkedThrownMove_G)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Reg().IsObjectInherit(Name_Z(c.name), Name_Z(c.parent)));
        // The object is built from its registered name, so a row with the right parent but the
        // wrong factory passes the check above and fails only at the typeid below.
        const BaseObject_ZHdl h = Reg().NewObject(c.name);
        ASSERT_NE(h.GetPtr(), nullptr);
        // Dereferencing gives the dynamic type: a plain ThrownMove_G built for LinkedThrownMove_G
        // would not match.
        EXPECT_EQ(typeid(*h.GetPtr()), c.built);
    }
}

TEST_F(PhysicItemRows, EachItemMakesItsBodyInInit) {
    const struct {
        BaseObject_Z* (*make)();
        const std::type_info& body;
    } cases[] = {
        {&IT_DYNOBJ_G::NewObject, typeid(IT_DYNOBJMove_G)},  {&IT_BALL::NewObject, typeid(IT_BallMove_G)},
        {&IT_LinkObj::NewObject, typeid(IT_LinkObjMove)},    {&IT_LinkHamecon::NewObject, typeid(IT_LinkHameconMove)},
        {&IT_Stone_G::NewObject, typeid(ThrownMove_G)},
    };
    for (const auto& c : cases) {
        // The factories return BaseObject_Z*; Init and GetBody are reached through the shared
        // IT_DYNBASE_G base.
        IT_DYNBASE_G* a = dynamic_cast<IT_DYNBASE_G*>(c.make());
        ASSERT_NE(a, nullptr);
        SCOPED_TRACE(typeid(*a).name());
        // Has to come before GetBody, because the body is made here.
        a->Init();
        PhysicObj_G* body = a->GetBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(typeid(*body), c.body);
        // The factory was called directly and the test holds a plain pointer, so it deletes the
        // item itself.
        delete a;
    }
}
