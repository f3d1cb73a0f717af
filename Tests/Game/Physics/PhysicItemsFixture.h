// Fixture of the physics items' tests: the physics scene with the item classes registered, items
// bound to nodes carrying Lods of their shapes, user-define texts, and an item pool.
#pragma once

#include <string>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Physics/IT_BALL.h"
#include "Game/Physics/IT_BallMove_G.h"
#include "Game/Physics/PhysicItemTrace_G.h"
#include "Game/Physics/IT_DYNOBJMove_G.h"
#include "Game/Physics/IT_DYNOBJ_G.h"
#include "Game/Physics/IT_LinkHamecon.h"
#include "Game/Physics/IT_LinkObj.h"
#include "Game/Physics/IT_LinkObjMove.h"
#include "Game/Services/ItemMgr_G.h"
#include "Tests/Game/Physics/PhysicsSceneFixture.h"

// A Lod whose user define a test gives.
struct PhysItemLod : Lod_Z {
    static BaseObject_Z* New() { return new PhysItemLod; }
    ~PhysItemLod() override { UserDefine = nullptr; }
    void Give(UserDefine_Z* u) { UserDefine = u; }
};

class PhysicItemsTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("PhysItemLod", "Lod_Z", PhysItemLod::New);
        c.RegisterClass("IT_DYNOBJMove_G", "PhysicObj_G", IT_DYNOBJMove_G::NewObject);
        c.RegisterClass("IT_BallMove_G", "PhysicObj_G", IT_BallMove_G::NewObject);
        c.RegisterClass("IT_LinkHameconMove", "IT_LinkObjMove", IT_LinkHameconMove::NewObject);
        c.RegisterClass("IT_DYNOBJ_G", "IT_DYNBASE_G", IT_DYNOBJ_G::NewObject);
        c.RegisterClass("IT_BALL", "IT_DYNBASE_G", IT_BALL::NewObject);
        c.RegisterClass("IT_LinkObj", "IT_DYNBASE_G", IT_LinkObj::NewObject);
        c.RegisterClass("IT_LinkHamecon", "IT_DYNBASE_G", IT_LinkHamecon::NewObject);
        Items = new ItemMgr_G;
        Items->MakeCurrent();
        // The pool sleeps and wakes the game agents, as the game's services install it.
        ItemMgr_G::SleepAgent = [](Agent_Z* a) {
            if (BaseAgent_G* g = dynamic_cast<BaseAgent_G*>(a)) g->Sleep();
        };
        ItemMgr_G::WakeAgent = [](Agent_Z* a) {
            if (BaseAgent_G* g = dynamic_cast<BaseAgent_G*>(a)) g->WakeUp();
        };
        // The world declared to the game, as the script manager does.
        game->ObjectGames.Add(ObjectGame_ZHdl(phys->GetHandle()));
    }
    void TearDown() override {
        delete Items;
        Items = nullptr;
        ItemMgr_G::SleepAgent = ItemMgr_G::WakeAgent = nullptr;
        IT_BallMove_G::PlayerPose = nullptr;
        gPhysicItemTrace = nullptr;
        PhysicsSceneTest::TearDown();
    }

    // A user-define text of the lines ("\n" between them).
    static UserDefine_Z* Lines(const std::string& lines) {
        UserDefine_Z* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z")).GetPtr());
        if (!u || !u->GetCmd().Set(lines.data(), static_cast<u32>(lines.size()))) return nullptr;
        return u;
    }
    // An item agent of the class initialised and bound to a node at t in the world that carries a
    // Lod of a cube of half size h (its user define objectLines when given).
    template <class T>
    T* Item(const char* cls, const Vec3f& t, f32 h = 0.25f, const char* objectLines = nullptr, const char* nodeLines = nullptr) {
        auto* lod = static_cast<PhysItemLod*>(gData.ClassMgr->NewObject(Name_Z("PhysItemLod")).GetPtr());
        BoxCol_Z box;
        box.Box = physfix::MakeBox(Vec3f(0, 0, 0), QUAT_NULL, Vec3f(h, h, h));
        box.Flag = DYN_DUR_FLAG;
        lod->GetColBoxes().Add(box);
        if (objectLines) lod->Give(Lines(objectLines));
        Node_Z* n = InWorld(BodyNode("ITEM", lod, t));
        if (nodeLines) n->SetUserDefine(Lines(nodeLines));
        n->SetObjectDatas(ObjectDatas_ZHdl(NewLodData("ITEMDATA")->GetHandle()));
        T* a = dynamic_cast<T*>(gData.ClassMgr->NewObject(Name_Z(cls)).GetPtr());
        if (!a) return nullptr;
        a->Init();
        Node_ZHdl nh(n->GetHandle());
        a->UseNode(nh);
        return a;
    }
    // The item registered with the test's game (its body goes into the physics world).
    void Register(IT_DYNBASE_G* a) { a->RegisterWithGame(game); }
    static Node_Z* NodeOf(Agent_Z* a) { return a ? static_cast<Node_Z*>(a->GetNode().GetPtr()) : nullptr; }
    static f32 Alpha(Agent_Z* a) { return NodeOf(a)->GetObjectDatas()->GetDfltColor().a; }

    ItemMgr_G* Items = nullptr;
};
