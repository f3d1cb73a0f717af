// The camera agent: its zone camera, the viewport effects made from the system objects when it
// joins a game, suspension and restoring of camera and effects, the per-viewport bits, and the
// behaviour of message 43.
#include "Engine/Agents/CameraAgent_Z.h"

#include "Engine/Anim/Particles_Z.h"
#include "Engine/Anim/SuperSpray_Z.h"
#include "Engine/Scene/CameraEngineZone_Z.h"
#include "Engine/Scene/Mat4x4Buffer_Z.h"
#include "Engine/Scene/ObjectDatas_Z.h"
#include "Engine/Scene/SystemDatas_Z.h"
#include "Engine/World/World_Z.h"
#include "Tests/Engine/Agents/EngineAgentFixture.h"

namespace {

// System data holding the node templates the test adds, found by name and geometry type.
struct FxDatas : SystemDatas_Z {
    std::vector<Node_ZHdl> Templates;
    // A type of 0 accepts any geometry. A template without an object never matches, not even then,
    // and of several matches the one added first wins.
    Node_ZHdl GetObjectByName(const Name_Z& name, s16 type) override {
        for (const Node_ZHdl& n : Templates) {
            const Object_Z* o = n->GetObject();
            if (n->GetName() == name && o && (type == 0 || o->GetType() == type)) return n;
        }
        return Node_ZHdl();
    }
};

// A zone camera that counts its resets and keeps the last message.
struct RecZone : CameraEngineZone_Z {
    // The fixture registers this under the name CameraEngineZone_Z, so the agent creates a
    // recording zone without knowing it.
    static BaseObject_Z* New() { return new RecZone; }
    // The override counts and does not call the base, so a test sees that the call arrived and not
    // what a real reset does.
    void Reset() override { ++Resets; }
    void InterpMessage(const int& msg, f32 value) override {
        LastMsg = msg;
        LastValue = value;
    }
    s32 Resets = 0;
    int LastMsg = 0;
    f32 LastValue = 0.0f;
};

// An agent that can carry flag 0x1000000 as the sender of message 43.
struct Sender : Agent_Z {
    static BaseObject_Z* New() { return new Sender; }
};

class CameraAgent_ZTest : public EngineAgentTest {
protected:
    // The base goes first, as it provides the class manager used here. Classes are registered from
    // parent to child, and the world is attached to the game before a camera can join it.
    void SetUp() override {
        EngineAgentTest::SetUp();
        gData.MatrixBuffer = new Mat4x4Buffer_Z;
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Particles_Z", "Object_Z", Particles_Z::NewObject);
        // This entry has no factory: it is there as the parent named by SuperSpray_Z on the next
        // line.
        c.RegisterClass("PlayParticles_Z", "Manipulator_Z", nullptr);
        c.RegisterClass("SuperSpray_Z", "PlayParticles_Z", SuperSpray_Z::NewObject);
        c.RegisterClass("CameraEngineZone_Z", "Manipulator_Z", RecZone::New);
        c.RegisterClass("World_Z", "ResourceObject_Z", World_Z::NewObject);
        c.RegisterClass("ObjectDatas_Z", "ResourceObject_Z", [] { return static_cast<BaseObject_Z*>(new ObjectDatas_Z); });
        c.RegisterClass("Sender", "Agent_Z", Sender::New);
        gData.SystemDatas = &datas;
        world = gData.ClassMgr->NewObject(Name_Z("World_Z"), Name_Z("W"));
        world->Root = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT"));
        game = NewGame();
        game->World = world;
    }
    void TearDown() override {
        // The system data is a member of the fixture and dies with it, so the global pointer is
        // cleared before that.
        gData.SystemDatas = nullptr;
        // The nodes go with the base's tear-down, which also clears the slot: the pool goes last.
        Mat4x4Buffer_Z* pool = gData.MatrixBuffer;
        EngineAgentTest::TearDown();
        delete pool;
    }
    // A system object of that name carrying a particle object.
    void AddEffect(const char* name) {
        // Effects have to be added before Camera() is called, because the agent looks for the
        // templates when it joins the game.
        Node_ZHdl n = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Particles_Z* p = static_cast<Particles_Z*>(gData.ClassMgr->NewObject(Name_Z("Particles_Z"), Name_Z(name)).GetPtr());
        // The lookup can ask for a geometry type, so the type has to be set for the template to be
        // found as particles.
        p->SetType(OBJ_PARTICLES);
        p->Elements.Add(ParticlesEle_Z());
        n->SetObject(p);
        n->Changed();
        n->Update();
        datas.Templates.push_back(n);
    }
    // A camera agent of the viewport in the game, with the effects of the system objects.
    CameraAgent_Z* Camera(s32 viewport) {
        // The viewport is set before the agent joins the game. Instance data can be attached only
        // afterwards, since the effects do not exist until then. Null is returned if the agent
        // could not be made.
        CameraAgent_Z* a = NewAgent<CameraAgent_Z>("CameraAgent_Z");
        if (!a) return nullptr;
        a->SetViewport(viewport);
        a->RegisterWithGame(game);
        // The effects' nodes get instance data of their own for the per-viewport bits.
        for (s32 i = 0; i < a->GetEffects().GetSize(); ++i)
            if (Node_Z* n = a->GetEffects()[i]->GetNode())
                n->SetObjectDatas(ObjectDatas_ZHdl(gData.ClassMgr->NewObject(Name_Z("ObjectDatas_Z"), Name_Z("D"))));
        return a;
    }
    // The index -1 gives the agent's own zone, although GetNbCameraManipulator reports 0. The
    // result is null if the zone is not the recording one.
    static RecZone* Zone(CameraAgent_Z* a) { return dynamic_cast<RecZone*>(a->GetCameraManipulator(-1).GetPtr()); }
    static ParticlesAgent_Z* Fx(CameraAgent_Z* a, s32 i) { return a->GetEffects()[i]; }
    // This needs the instance data attached in Camera(); the mask leaves just the four viewport
    // bits, 0x1000 to 0x8000.
    static u32 Bits(ParticlesAgent_Z* fx) { return static_cast<Node_Z*>(fx->GetNode())->GetObjectDatas()->GetFlags() & CAMERA_FX_VP_BITS; }
    static bool Hidden(ParticlesAgent_Z* fx) { return (static_cast<Node_Z*>(fx->GetNode())->GetFlag() & NODE_HIDDEN) != 0; }
    // The two flags together tell the state of an effect: both right after joining, only the
    // suspend one once restored, only the restore one once suspended.
    static u32 State(const Agent_Z* a) { return a->ScriptFlags() & (AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS); }

    FxDatas datas;
    World_ZHdl world;
    Game_ZHdl game;
};

TEST_F(CameraAgent_ZTest, OnlyTheSystemObjectOfViewport2GivesOneSuspendedHiddenUnclippedEffect) {
    AddEffect("FX_VP_2");
    AddEffect("FX_VP_7");  // beyond the four viewports: not looked for
    CameraAgent_Z* a = Camera(2);
    ASSERT_NE(a, nullptr);
    RecZone* zone = Zone(a);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetGame(), game);
    EXPECT_EQ(zone->Viewport, 2);
    ASSERT_EQ(a->GetEffects().GetSize(), 1);
    ParticlesAgent_Z* fx = Fx(a, 0);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(static_cast<Node_Z*>(fx->GetNode())->GetName(), Name_Z("FX_VP_2"));
    EXPECT_EQ(State(fx), AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS);
    ASSERT_NE(fx->GetPlayer().GetPtr(), nullptr);
    EXPECT_FALSE(fx->GetPlayer()->IsActive());
    EXPECT_TRUE(Hidden(fx));
    // The effect's node is listed in the world as unclipped, which is why the fixture gives the
    // game a world with a root.
    EXPECT_EQ(world->UnclippedNodes.GetSize(), 1);
    EXPECT_EQ(world->UnclippedNodes[0], fx->GetNode());
    EXPECT_NE(static_cast<Node_Z*>(fx->GetNode())->GetFlag() & NODE_COLLIDES, 0u);
    // Leaving the game deletes the effect agents through it.
    game->DeclareOtherAgent(Agent_ZHdl(a->GetHandle()));
    a->UnRegisterFromGame(game);
    EXPECT_EQ(a->GetEffects().GetSize(), 0);
    EXPECT_EQ(fx->GetNode().GetPtr(), nullptr);
}

TEST_F(CameraAgent_ZTest, FxRestoreLeavesOnlyTheViewportsBitClearAndShowsTheEffect) {
    AddEffect("FX_VP_2");
    CameraAgent_Z* a = Camera(2);
    ParticlesAgent_Z* fx = Fx(a, 0);
    a->FxRestore(true);
    // A set bit belongs to a viewport other than the agent's. For viewport 2 the bit is 0x1000
    // shifted by 2, or 0x4000, so 0xB000 remains.
    EXPECT_EQ(Bits(fx), 0xF000u & ~0x4000u);
    EXPECT_FALSE(Hidden(fx));
    // Restoring removes the flag that held the effect back and keeps the other.
    EXPECT_EQ(State(fx), AGENT_FLAG_SUSPEND_KEEPS);
    EXPECT_TRUE(fx->GetPlayer()->IsActive());
    EXPECT_EQ(fx->IsPaused(), 0);
    // Viewports without a bit of their own clear none (-1 before SetViewport).
    for (s32 vp : {-1, 5}) {
        SCOPED_TRACE(vp);
        a->SetViewport(vp);
        // The bits are cleared first, so the full 0xF000 found afterwards must have been written
        // by FxRestore and is not left over from viewport 2.
        static_cast<Node_Z*>(fx->GetNode())->GetObjectDatas()->DisableFlag(CAMERA_FX_VP_BITS);
        a->FxRestore(false);
        EXPECT_EQ(Bits(fx), 0xF000u);
    }
    a->FxPause();
    EXPECT_EQ(fx->IsPaused(), 1);
    a->FxResume();
    EXPECT_EQ(fx->IsPaused(), 0);
}

TEST_F(CameraAgent_ZTest, SuspendHoldsCameraAndEffectsAndDoesNothingWhileTheAgentsOwn0x20000IsSet) {
    AddEffect("FX_VP_0");
    AddEffect("FX_VP_3");
    CameraAgent_Z* a = Camera(0);
    // The camera of viewport 0 takes the effects of both templates: the search covers all four
    // viewports and not just its own.
    ASSERT_EQ(a->GetEffects().GetSize(), 2);
    RecZone* zone = Zone(a);
    a->Restore();
    EXPECT_TRUE(zone->IsActive());
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_FALSE(Hidden(Fx(a, i)));
        // Both effects lose bit 0x1000, even the one named for viewport 3, because the bit follows
        // the agent's viewport and not the effect's name.
        EXPECT_EQ(Bits(Fx(a, i)), 0xE000u);
    }
    a->Suspend();
    EXPECT_FALSE(zone->IsActive());
    for (s32 i = 0; i < 2; ++i) {
        EXPECT_EQ(State(Fx(a, i)), AGENT_FLAG_RESTORE_KEEPS);
        EXPECT_TRUE(Hidden(Fx(a, i)));
        EXPECT_FALSE(Fx(a, i)->GetPlayer()->IsActive());
    }
    // With the agent's own 0x20000 a second Suspend changes nothing.
    zone->Activate();
    // The zone is activated and the effect's flag removed by hand. A Suspend that still acted
    // would turn off the first and set the second again, so both would show it.
    Fx(a, 0)->DisableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    a->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    a->Suspend();
    EXPECT_TRUE(zone->IsActive());
    EXPECT_EQ(State(Fx(a, 0)), 0u);
    // With its own 0x40000 Restore changes nothing.
    a->DisableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    // With the flag gone Suspend works again, and this puts camera and effects in the state that
    // the refused Restore must leave alone.
    a->Suspend();
    a->EnableScriptFlag(AGENT_FLAG_RESTORE_KEEPS);
    a->Restore();
    EXPECT_FALSE(zone->IsActive());
    EXPECT_TRUE(Hidden(Fx(a, 1)));
}

TEST_F(CameraAgent_ZTest, ResetOnlyResetsTheCameraAndTheCameraGetsViewportMoverAndMessages) {
    CameraAgent_Z* a = Camera(1);
    RecZone* zone = Zone(a);
    a->Send(12, a, 1.0f);
    const ABC_Behavior* before = a->GetBehaviors();
    ASSERT_NE(before, nullptr);  // CameraAgentSuspend, active from Init
    a->Reset();
    EXPECT_EQ(zone->Resets, 1);
    // The message sent before the reset is still waiting and the behaviour is the same object,
    // still active: Reset passes to the zone and leaves the agent's own state alone.
    EXPECT_EQ(Numbers(a->GetIncomingMessages()), std::vector<int>{12});
    EXPECT_EQ(a->GetBehaviors(), before);
    EXPECT_TRUE(a->GetBehaviors()->IsActive());
    a->SetViewport(3);
    EXPECT_EQ(a->GetViewport(), 3);
    // The new viewport is handed on to the zone at once, without joining the game again.
    EXPECT_EQ(zone->Viewport, 3);
    LodMove_ZHdl move(gData.ClassMgr->NewObject(Name_Z("LodMove_Z"), Name_Z("MOVE")));
    a->SetLodMove(move);
    EXPECT_EQ(zone->GetLodMove(), move);
    a->InterpMessage(81, 2.5f);
    EXPECT_EQ(zone->LastMsg, 81);
    EXPECT_FLOAT_EQ(zone->LastValue, 2.5f);
    EXPECT_EQ(a->GetNbCameraManipulator(), 0);
}

// The value names a viewport once cut to a whole number: 2.6 and 2.2 mean viewport 2 and suspend
// this camera, while 1.9 means viewport 1 and does not. In the third case the value does match, so
// the sender's flag alone prevents it.
TEST_F(CameraAgent_ZTest, Message43SuspendsTheCameraOfItsViewportUnlessACutsceneWithoutCameraSentIt) {
    AddEffect("FX_VP_2");
    struct Case {
        const char* what;
        f32 value;
        bool fromSender;
        bool noCameraSender;
        bool suspended;
    };
    const Case cases[] = {
        {"value 2.6 from an agent", 2.6f, true, false, true},
        {"value 1.9: another viewport", 1.9f, true, false, false},
        {"from a cutscene without a camera", 2.0f, true, true, false},
        {"without a sender", 2.2f, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CameraAgent_Z* a = Camera(2);
        ASSERT_NE(a, nullptr);
        // A new effect starts out hidden. Restoring first makes camera and effect active and
        // visible, so a change can be blamed on the message.
        a->Restore();
        Sender* from = NewAgent<Sender>("Sender");
        if (c.noCameraSender) from->EnableScriptFlag(AGENT_FLAG_RTC_NO_CAMERA);
        // The sender's handle travels with the message, and the agent's behaviour judges by the
        // flags of that sender. The other branch delivers an empty handle, which must still
        // suspend the camera.
        if (c.fromSender) from->Send(MSG_CAMERA_SUSPEND, a, c.value);
        else a->Receive(MSG_CAMERA_SUSPEND, BaseObject_ZHdl(), c.value);
        // Neither Send nor Receive acts at once; the update brings the message to the behaviour
        // that suspends the camera.
        scripts->Update(0.02f);
        EXPECT_EQ(!Zone(a)->IsActive(), c.suspended);
        EXPECT_EQ(Hidden(Fx(a, 0)), c.suspended);
    }
}

}  // namespace
