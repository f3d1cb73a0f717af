// The overlay 3D object: its tree (root flags, the cloned object with its sons and colour), its
// lights and their limits, showing and hiding, its animation and its marks through a collection.
#include "Game/Interface/InGame3D.h"

#include <gtest/gtest.h>

#include "Engine/Anim/PlayAnim_Z.h"
#include "Engine/Render/InGameObjects_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Light_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {

class InGame3DTest : public OverlayTest {
protected:
    // The creators go into the class manager before the view is initialised, so they can be found
    // by class name when a test builds its tree and lights.
    void SetUp() override {
        OverlayTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Camera_Z", "Object_Z", Camera_Z::NewObject);
        c.RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        c.RegisterClass("Light_Z", "Object_Z", Light_Z::NewObject);
        c.RegisterClass("PlayAnim_Z", "Manipulator_Z", PlayAnim_Z::NewObject);
        c.RegisterClass("InGameObjects_Z", "Manipulator_Z", [] () -> BaseObject_Z* { return new InGameObjects_Z; });
        param.Reset();
        view.Reset();
        view.Init();
    }
    InGame3DParam param;
    InGame3D view;
};

// The system data's object lookup answers the fixture's book for "BOOK".
struct BookSystemDatas : SystemDatas_Z {
    // Has to be filled before InitObject runs. Any name other than "BOOK" gets a null handle,
    // which the second half of the first test uses for its unknown object.
    Node_ZHdl Book;
    Node_ZHdl GetObjectByName(const Name_Z& name, s16) override { return name == Name_Z("BOOK") ? Book : Node_ZHdl(); }
};

TEST_F(InGame3DTest, InitObjectBuildsTheRootAndTheClonedObjectWithItsSonsAndColour) {
    BookSystemDatas* sys = new BookSystemDatas;
    // The global is swapped for this test only. It is put back before sys is deleted, so it never
    // points at freed memory.
    SystemDatas_Z* saved = gData.SystemDatas;
    gData.SystemDatas = sys;
    ClassManager_Z& c = *gData.ClassMgr;
    sys->Book = c.NewObject(Name_Z("Node_Z"), Name_Z("BOOK"));
    for (const char* son : {"PAGE_L", "PAGE_R"}) {
        Node_ZHdl s = c.NewObject(Name_Z("Node_Z"), Name_Z(son));
        sys->Book->AddSon(s, false, true);
    }
    param.Object = Name_Z("BOOK");
    param.ViewX = 0.1f, param.ViewY = 0.2f, param.ViewW = 0.5f, param.ViewH = 0.4f;
    param.Translation = Vec3f(1, 2, 3);
    param.Scale = 2.0f;
    view.InitObject(param);
    InGameObjects_Z* objects = view.GetInGameObject();
    ASSERT_NE(objects, nullptr);
    EXPECT_FLOAT_EQ(objects->Pos[0], 0.1f);
    EXPECT_FLOAT_EQ(objects->Size[1], 0.4f);
    Node_Z* root = objects->GetRoot();
    ASSERT_NE(root, nullptr);
    // Comparing with the whole mask demands both bits, 0x80 and 0x100; a plain non-zero test would
    // pass with one of them.
    EXPECT_EQ(root->GetFlag() & 0x180u, 0x180u);
    Node_Z* node = view.ObjectNode;
    ASSERT_NE(node, nullptr);
    // The view must hang a copy under its root, not the looked-up node itself. The copy is the
    // root's first son, and its sibling chain must hold two nodes, for PAGE_L and PAGE_R.
    EXPECT_NE(node, static_cast<Node_Z*>(sys->Book));
    EXPECT_EQ(root->GetHeadSon(), node);
    s32 sons = 0;
    for (Node_Z* s = node->GetHeadSon(); s; s = s->GetNext()) ++sons;
    EXPECT_EQ(sons, 2);
    EXPECT_NE(static_cast<PlayAnim_Z*>(view.Anim), nullptr);
    // The player has to drive the clone, as that is the node under the root.
    EXPECT_EQ(view.Anim->GetNode().GetPtr(), node);

    // An unknown object leaves the root alone.
    InGame3D other;
    // This view gets Reset but no Init, and param keeps all its earlier values except the name.
    // The in-game object and its root are still made; only the son and ObjectNode stay null.
    other.Reset();
    param.Object = Name_Z("NOTHING");
    other.InitObject(param);
    ASSERT_NE(other.GetInGameObject().GetPtr(), nullptr);
    EXPECT_EQ(other.GetInGameObject()->GetRoot()->GetHeadSon(), nullptr);
    EXPECT_EQ(other.ObjectNode.GetPtr(), nullptr);
    other.SetAnim(0);  // nothing to play
    other.SetVisible(true);
    EXPECT_TRUE(other.GetInGameObject()->IsActive());

    // Hidden and shown again: drawn in the full-screen viewport, the object and its player back.
    view.SetVisible(true);
    EXPECT_TRUE(objects->IsActive());
    EXPECT_EQ(objects->GetViewport(), 6);
    // Hiding switches off the animation player along with the object, so showing again has to
    // restore both as well as viewport 6.
    view.SetVisible(false);
    EXPECT_FALSE(objects->IsActive());
    EXPECT_FALSE(view.Anim->IsActive());
    view.SetVisible(true);
    EXPECT_TRUE(objects->IsActive());
    EXPECT_EQ(objects->GetViewport(), 6);
    EXPECT_TRUE(view.Anim->IsActive());
    EXPECT_EQ(view.Visible, 1);
    view.DeleteObject();
    // The raw pointer is read after DeleteObject, so this check also relies on the call
    // deactivating the object without freeing it at once.
    EXPECT_FALSE(objects->IsActive());

    gData.SystemDatas = saved;
    delete sys;
}

TEST_F(InGame3DTest, OneDirectionalAndThreeOmniLights) {
    param.Object = Name_Z("NOTHING");
    view.InitObject(param);
    param.Direction = Vec3f(0, 0, 0);
    param.LightColor = Vec3f(0.2f, 0.3f, 0.4f);
    ASSERT_TRUE(view.AddDirLight(param));
    // One directional light per view: the second call is refused, which is why the next direction
    // needs a second view.
    EXPECT_FALSE(view.AddDirLight(param));
    LightData_Z* data = dynamic_cast<LightData_Z*>(view.LightNode->GetObjectDatas());
    ASSERT_NE(data, nullptr);
    // Dividing by a zero length would give NaN, and a NaN sum never equals 0, so this one
    // comparison catches it.
    EXPECT_EQ(data->GetDir().x + data->GetDir().y + data->GetDir().z, 0.0f);  // a zero direction stays zero
    InGame3D second;
    second.Reset();
    second.InitObject(param);
    param.Direction = Vec3f(0, 3, 4);
    ASSERT_TRUE(second.AddDirLight(param));
    // AddDirLight normalises the caller's param in place: (0, 3, 4) has length 5, so z becomes 4 /
    // 5 = 0.8.
    EXPECT_FLOAT_EQ(param.Direction.z, 0.8f);
    for (s32 i = 0; i < 3; ++i) {
        param.Position = Vec3f(f32(i), 0, 0);
        param.OmniStart = 1.0f, param.OmniEnd = 5.0f;
        EXPECT_TRUE(view.AddOmniLight(param)) << i;
    }
    // The fourth omni is refused and the count stays at 3.
    EXPECT_FALSE(view.AddOmniLight(param));
    EXPECT_EQ(view.NbOmnis, 3);
    InGameObjects_Z* objects = view.GetInGameObject();
    EXPECT_EQ(objects->Lights[0].GetPtr(), view.LightNode.GetPtr());
    for (s32 i = 0; i < 3; ++i) {
        // Slot 0 belongs to the directional light, so omni i sits in slot i + 1 and the three fill
        // slots 1 to 3.
        EXPECT_EQ(objects->Lights[i + 1].GetPtr(), view.OmniNodes[i].GetPtr());
        Omni_Z* omni = dynamic_cast<Omni_Z*>(view.Omnis[i].GetPtr());
        ASSERT_NE(omni, nullptr);
        // Every bit of the set mask must be on, and on the next line every bit of the clear mask
        // off.
        EXPECT_EQ(omni->GetFlags() & INGAME3D_OMNI_SET, INGAME3D_OMNI_SET);
        EXPECT_EQ(omni->GetFlags() & INGAME3D_OMNI_CLEAR, 0u);
        EXPECT_FLOAT_EQ(omni->GetStart(), 1.0f);
    }
}

TEST_F(InGame3DTest, MarkHandlesKeepsEveryObjectThroughACollection) {
    param.Object = Name_Z("NOTHING");
    view.InitObject(param);
    ASSERT_TRUE(view.AddDirLight(param));
    ASSERT_TRUE(view.AddOmniLight(param));
    ClassManager_Z& c = *gData.ClassMgr;
    const BaseObject_ZHdl handles[] = {view.GetInGameObject(), view.ObjectNode, view.Light, view.LightNode, view.Anim};
    // No collection is run here; the test reads the marks that MarkHandles leaves on the objects.
    view.MarkHandles();
    for (const BaseObject_ZHdl& h : handles)
        if (h.GetPtr()) { EXPECT_NE(c.IsMarked(h), 0); }
    EXPECT_NE(c.IsMarked(view.OmniNodes[0]), 0);  // through the tree
}

}  // namespace
