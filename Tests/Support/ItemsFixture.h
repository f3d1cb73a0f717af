// ItemsFixture: the level of LevelObjectsFixture.h with the game's item classes: collectables
// (IT_COLLECT_G and its mover, the health item "IT_LIFE" as a clone), level-of-detail objects whose
// text and named spheres a test gives (GiveLod), meshes with named spheres (GiveMesh), a renderer
// whose first viewport's camera a test places (CameraAt), and the main player's health.
// Collectable(name, at, objectLines, nodeLines, cls) makes a node, its Lod with the object's text,
// and the collectable agent, registered with the fixture's game. Header only.
#pragma once

#include <memory>

#include "Engine/Render/Renderer_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/World/SeadZone_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Items/IT_Break.h"
#include "Game/Items/IT_COLLECTMove_G.h"
#include "Game/Items/IT_COLLECT_G.h"
#include "Tests/Support/LevelObjectsFixture.h"

// A level of detail whose text a test sets.
struct ItemsLod : Lod_Z {
    static BaseObject_Z* New() { return new ItemsLod; }
    void SetText(UserDefine_Z* u) { UserDefine = u; }
};

struct ItemsSphere {
    const char* Name;
    Vec3f Center;
    f32 Radius;
};

class ItemsTest : public LevelObjectsTest {
protected:
    static inline s32 Health = 3, HealthMax = 3;

    void RegisterMore(ClassManager_Z& c) override {
        LevelObjectsTest::RegisterMore(c);
        c.RegisterClass("Lod_Z", "Object_Z", ItemsLod::New);
        c.RegisterClass("Mesh_Z", "Object_Z", [] { return static_cast<BaseObject_Z*>(new Mesh_Z); });
        if (c.GetClassIndex(Name_Z("ObjectDatas_Z")) < 0)
            c.RegisterClass("ObjectDatas_Z", "BaseObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        c.RegisterClass("IT_COLLECTMove_G", "ObjectMove_Z", IT_COLLECTMove_G::NewObject);
    }
    void SetUp() override {
        LevelObjectsTest::SetUp();
        gData.ClassMgr->CloneClass("IT_LIFE", "IT_COLLECT_G");
        gData.ClassMgr->CloneClass("IT_CHEESE", "IT_COLLECT_G");
        Health = HealthMax = 3;
        gPlayerHooks.GetHealth = [] { return Health; };
        gPlayerHooks.GetHealthMax = [] { return HealthMax; };
    }
    void TearDown() override {
        gData.MainRdr = nullptr;
        IT_COLLECTMove_G::ForgetCamera();
        gPlayerHooks.GetHealth = nullptr;
        gPlayerHooks.GetHealthMax = nullptr;
        LevelObjectsTest::TearDown();
        IT_COLLECT_G::STC_Instances().Flush();
    }

    static UserDefine_Z* Text(const char* name, const char* lines) {
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(name)).GetPtr());
        const std::string t = lines;
        u->GetCmd().Set(t.data(), static_cast<u32>(t.size()));
        return u;
    }
    // The node's object becomes a Lod with the text (null: none) and the named spheres.
    ItemsLod* GiveLod(Node_Z* node, const char* lines, const std::vector<ItemsSphere>& spheres = {}) {
        const std::string name = "LOD_" + std::to_string(++Made_);
        auto* lod = static_cast<ItemsLod*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z(name.c_str())).GetPtr());
        if (lines) lod->SetText(Text(("TXT_" + name).c_str(), lines));
        for (const ItemsSphere& s : spheres) {
            SphereCol_Z col;
            col.Sphere = Sphere_Z(s.Center, s.Radius);
            col.Name = Name_Z(s.Name);
            lod->GetColSpheres().Add(col);
        }
        node->SetObject(lod);
        const std::string data = "DATA_" + std::to_string(Made_);
        node->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"), Name_Z(data.c_str()))));
        return lod;
    }
    Mesh_Z* GiveMesh(Node_Z* node, const std::vector<ItemsSphere>& spheres) {
        auto* mesh = static_cast<Mesh_Z*>(gData.ClassMgr->NewObject(Name_Z("Mesh_Z")).GetPtr());
        for (const ItemsSphere& s : spheres) {
            SphereCol_Z col;
            col.Sphere = Sphere_Z(s.Center, s.Radius);
            col.Name = Name_Z(s.Name);
            mesh->EditColSpheres().Add(col);
        }
        node->SetObject(mesh);
        return mesh;
    }
    // A node (under parent, a name made before; null: the world's root), its Lod with the object's
    // lines, its own lines, and a collectable of the class.
    IT_COLLECT_G* Collectable(const char* name, const Vec3f& at, const char* objectLines = nullptr,
                              const char* nodeLines = nullptr, const char* cls = "IT_COLLECT_G", const char* parent = nullptr) {
        Build({{name, parent, LevelObjectEntry::NODE, nodeLines, nullptr, at}});
        Node_Z* node = Named(name);
        GiveLod(node, objectLines);
        auto* c = dynamic_cast<IT_COLLECT_G*>(scripts->NewAgent(Name_Z(cls), nullptr).GetPtr());
        if (!c) return nullptr;
        Node_ZHdl h = H(node);
        c->UseNode(h);
        node->SetAgent(Agent_ZHdl(c->GetHandle()));
        c->RegisterWithGame(Game);
        return c;
    }
    static IT_COLLECTMove_G* MoveOf(IT_COLLECT_G* c) { return c ? c->GetCollectMove() : nullptr; }
    static Node_Z* NodeOf(IT_COLLECT_G* c) { return c ? static_cast<Node_Z*>(c->GetNode()) : nullptr; }
    static f32 Alpha(IT_COLLECT_G* c) {
        Node_Z* n = NodeOf(c);
        ObjectDatas_Z* d = n ? n->GetObjectDatas() : nullptr;
        return d ? d->GetDfltColor().a : -1.0f;
    }
    // The first viewport's camera stands at p (a renderer made on first use).
    void CameraAt(const Vec3f& p) {
        if (!Rdr) {
            Rdr = std::make_unique<Renderer_Z>();
            Rdr->InitViewport(1);
        }
        gData.MainRdr = Rdr.get();
        if (!CamNode) {
            Build({{"ITEMS_CAMERA", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, p}});
            CamNode = Named("ITEMS_CAMERA");
        }
        CamNode->SetFromWorldTrans(p);
        CamNode->Changed();
        CamNode->Update();
        Rdr->GetViewport(0)->SetCamera(H(CamNode));
        IT_COLLECTMove_G::ForgetCamera();
    }
    // The collectable's mover steps once (the move pass's call).
    static void StepMove(IT_COLLECT_G* c, f32 dt) { StepMove(MoveOf(c), dt); }
    static void StepMove(IT_COLLECTMove_G* m, f32 dt) {
        static SeadZoneData_Z raw[4];
        static SeadZone_Z zone(raw, 4, 0, 0);
        static const Vec3f unused(0, 0, 0);
        if (m) m->Update(zone, unused, unused, unused, dt, 0);
    }

    s32 Made_ = 0;
    std::unique_ptr<Renderer_Z> Rdr;
    Node_Z* CamNode = nullptr;
};
