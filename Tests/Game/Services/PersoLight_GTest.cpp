// The characters' lights: the twenty slot omnis, their placement from the eye, the light groups,
// the slots of the main player and the cutscene characters, the held-off back lights, the objects
// lit from light volumes, and a second activation.
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Anim/RtcPlayer_Z.h"
#include "Engine/Scene/LightData_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Mesh_Z.h"
#include "Engine/Scene/Omni_Z.h"
#include "Engine/Scene/Rtc_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Framework/GameCommands_G.h"
#include "Game/Missions/LightVolumeAgent_G.h"
#include "Game/Services/PersoLight_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// A Lod whose user define, spheres and shadow sphere the test gives.
struct LightsLod : Lod_Z {
    // SetUp registers this under the name Lod_Z, so NewObject("Lod_Z") gives a LightsLod and the
    // static_cast in Character holds.
    static BaseObject_Z* New() { return new LightsLod; }
    // This body runs before the base destructor, which therefore finds UserDefine null. The user
    // define comes from the class manager in Text, not from this Lod.
    ~LightsLod() override { UserDefine = nullptr; }
    void Give(UserDefine_Z* u) { UserDefine = u; }
    // Every shadow sphere has the radius 0.5, the value that the marked objects test expects in
    // the sphere of the light volume lookup.
    void Shadow(const Vec3f& centre) {
        auto* s = new SphereColNode_Z;
        s->Sphere = Sphere_Z(centre, 0.5f);
        SetShadowSphere(s);
    }
};
// A cutscene player whose node bindings and time the test sets.
struct LightsRtcPlayer : RtcPlayer_Z {
    static BaseObject_Z* New() { return new LightsRtcPlayer; }
    // Entries keep the order of the Bind calls, and the cutscene test relies on that order for its
    // slots. A null node is stored as an empty handle rather than left out.
    void Bind(Node_Z* node, u8 fromMap = 0) {
        const s32 i = Node.Add();
        Node[i].Node = Node_ZHdl(node ? node->GetHandle() : BaseObject_ZHdl());
        Node[i].FromMap = fromMap;
    }
    // Sets the time that CutsceneBlend reads, without playing the cutscene.
    void At(f32 t) { CurTime = t; }
};

// A character's agent in a game.
struct LightsAgent : LightVolumeAgent_G {
    static BaseObject_Z* New() { return new LightsAgent; }
    void In(const Game_ZHdl& game) { Game = game; }
};

// Compares each component with its own absolute tolerance of 1e-4, as the placements go through
// float arithmetic.
bool LightsNear(const Vec3f& a, const Vec3f& b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f; }

class PersoLightTest : public CreatureTest {
protected:
    // The base set-up goes first because the lines below use the class manager and World. Classes
    // are registered before Root is made and before a test asks for them by name.
    void SetUp() override {
        CreatureTest::SetUp();
        ClassManager_Z& c = *gData.ClassMgr;
        c.RegisterClass("Omni_Z", "Object_Z", Omni_Z::NewObject);
        c.RegisterClass("Lod_Z", "Object_Z", LightsLod::New);
        c.RegisterClass("UserDefine_Z", "ResourceObject_Z", UserDefine_Z::NewObject);
        c.RegisterClass("LightData_Z", "ObjectData_Z", LightData_Z::NewObject);
        c.RegisterClass("LightVolumeAgent_G", "Agent_Z", LightVolumeAgent_G::NewObject);
        c.RegisterClass("LightsAgent", "Agent_Z", LightsAgent::New);
        c.RegisterClass("RtcPlayer_Z", "Manipulator_Z", LightsRtcPlayer::New);
        Root = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z("ROOT"));
        World->Root = Root;
        // Smallest and Lookups are static, so values left by an earlier test would spoil the
        // lookup counts checked here.
        LightVolumeAgent_G::Smallest = nullptr;
        LightVolumeAgent_G::Lookups = 0;
        b_NoBackOmniInRtc = 0;
        Lights.Init();
    }
    // Smallest points at an agent made by this test, so it must not outlive it. The lights are
    // removed before the base tear-down, while the world that holds their nodes is still there.
    void TearDown() override {
        LightVolumeAgent_G::Smallest = nullptr;
        b_NoBackOmniInRtc = 0;
        Lights.GameRemoved();
        CreatureTest::TearDown();
    }
    // Hangs the node under parent, or under Root when none is given. Changed and Update follow the
    // move at once, since the tests read world positions straight after.
    Node_Z* NodeAt(const char* name, const Vec3f& p, Node_Z* parent = nullptr) {
        Node_ZHdl h = gData.ClassMgr->NewObject(Name_Z("Node_Z"), Name_Z(name));
        Node_Z* n = h;
        (parent ? parent : static_cast<Node_Z*>(Root))->AddSon(h, false, true);
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        return n;
    }
    // A character of a cutscene: a node at p carrying a Lod with a shadow sphere, and a text.
    Node_Z* Character(const char* name, const Vec3f& p, const char* text = nullptr, bool shadow = true) {
        Node_Z* n = NodeAt(name, p);
        auto* lod = static_cast<LightsLod*>(gData.ClassMgr->NewObject(Name_Z("Lod_Z"), Name_Z(name)).GetPtr());
        // The sphere's centre is 0.5 above the node. The cutscene test counts on it: 0.5 plus the
        // fixed 6 of the light gives a height of 6.5 over the character.
        if (shadow) lod->Shadow(Vec3f(0, 0.5f, 0));
        if (text) lod->Give(Text(name, text));
        n->SetObject(lod);
        n->Changed();
        n->Update();
        // Its agent, in the test's game: the light volumes are searched in that game's world.
        auto* agent = static_cast<LightsAgent*>(gData.ClassMgr->NewObject(Name_Z("LightsAgent")).GetPtr());
        agent->In(Game);
        n->GetAgent() = Agent_ZHdl(agent->GetHandle());
        return n;
    }
    UserDefine_Z* Text(const char* name, const std::string& text) {
        // The command takes the length of the text explicitly. Whether an object is lit from a
        // volume, or goes without slot lights, depends on this text.
        auto* u = static_cast<UserDefine_Z*>(gData.ClassMgr->NewObject(Name_Z("UserDefine_Z"), Name_Z(name)).GetPtr());
        u->GetCmd().Set(text.data(), static_cast<u32>(text.size()));
        return u;
    }
    // A light volume whose node's parent carries light data; the lookup answers it.
    LightData_Z* Volume() {
        Node_Z* parent = NodeAt("VOLPARENT", Vec3f(0, 0, 0));
        auto* data = static_cast<LightData_Z*>(gData.ClassMgr->NewObject(Name_Z("LightData_Z"), Name_Z("VOLLIGHT")).GetPtr());
        // The data sits on the parent and the volume's own node has none, so a character can get
        // this light only if the lookup goes up from the volume's node.
        parent->SetObjectDatas(ObjectDatas_ZHdl(data->GetHandle()));
        Node_Z* node = NodeAt("VOLUME", Vec3f(0, 0, 0), parent);
        auto* v = static_cast<LightVolumeAgent_G*>(gData.ClassMgr->NewObject(Name_Z("LightVolumeAgent_G")).GetPtr());
        v->GetNode() = Node_ZHdl(node->GetHandle());
        LightVolumeAgent_G::Smallest = v;
        return data;
    }
    // Counts the omnis by searching the world, not the slots, so lights left behind by an earlier
    // activation would be counted too.
    s32 OmnisInWorld() {
        DynArray_Z<Node_ZHdl, 32, 1, 1, 4> out;
        const s32 n = static_cast<World_Z*>(World)->GetNodesByObjectType(out, OBJ_OMNI);
        out.Flush();
        return n;
    }
    // The dynamic_cast gives null for an empty slot or another kind of object. Only the activation
    // test checks for that; On and SlotsOn use the result directly and need GameActivated first.
    Omni_Z* OmniOf(s32 slot, s32 type) { return dynamic_cast<Omni_Z*>(Lights.Slots[slot][type].Omni.GetPtr()); }
    Node_Z* NodeOf(s32 slot, s32 type) { return Lights.Slots[slot][type].Node; }
    bool On(s32 slot) {
        return (OmniOf(slot, 0)->GetFlags() & PERSO_OMNI_ON) && (OmniOf(slot, 1)->GetFlags() & PERSO_OMNI_ON);
    }
    // Counts lit omnis, not slots: one lit slot adds 2, and all ten add 20.
    s32 SlotsOn() {
        s32 n = 0;
        for (s32 s = 0; s < PersoLight_G::kSlots; ++s)
            for (s32 t = 0; t < 2; ++t) n += (OmniOf(s, t)->GetFlags() & PERSO_OMNI_ON) ? 1 : 0;
        return n;
    }
    Node_ZHdl Root;
    PersoLight_G Lights;
};

// Walks every slot and both types after one activation. The omnis must exist and hang under Root,
// yet stay off until a slot is used.
TEST_F(PersoLightTest, ActivationMakesTwentyOmnisOffWithTheirColoursRangeFlagsAndGroups) {
    Lights.GameActivated(Game);
    EXPECT_TRUE(Lights.IsActive());
    EXPECT_EQ(OmnisInWorld(), 20);
    for (s32 s = 0; s < PersoLight_G::kSlots; ++s)
        for (s32 t = 0; t < 2; ++t) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(t));
            Omni_Z* o = OmniOf(s, t);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(NodeOf(s, t)->GetParent(), static_cast<Node_Z*>(Root));
            EXPECT_EQ(NodeOf(s, t)->GetObject(), o);
            EXPECT_EQ(o->GetStart(), 1.0f);
            EXPECT_EQ(o->GetEnd(), 7.0f);
            const u32 f = o->GetFlags();
            EXPECT_EQ(f & PERSO_OMNI_ON, 0u);
            EXPECT_NE(f & PERSO_OMNI_PREFERRED, 0u);
            EXPECT_EQ(f & PERSO_OMNI_CLEARED, 0u);
            EXPECT_EQ((f & PERSO_OMNI_TOP) != 0, t == OMNI_TYPE_TOP);
            // Each omni has exactly one group bit, moved up by its slot: 0x200 for slot 0, 0x1000
            // for slot 3, 0x40000 for slot 9.
            EXPECT_EQ(f & OBJ_FLAG_GROUPS, 0x200u << s);
            const Vec3f want = t == OMNI_TYPE_TOP ? Vec3f(0, 0, 0) : Vec3f(0.5f, 0.5f, 0.25f);
            EXPECT_TRUE(LightsNear(o->GetColor(), want));
        }
}

// The marked character must exist before the activation, which collects such objects. A second
// activation that only added would show 40 omnis and two list entries; removal must bring both
// counts to zero.
TEST_F(PersoLightTest, ASecondActivationLeavesTwentyLightsInTheWorld) {
    Node_Z* marked = Character("SIGN", Vec3f(1, 0, 1), "VOLUMELIGHT");
    ASSERT_NE(marked, nullptr);
    Volume();
    Lights.GameActivated(Game);
    Lights.GameActivated(Game);
    EXPECT_EQ(OmnisInWorld(), 20);
    EXPECT_EQ(Lights.LodLightList.GetSize(), 1);
    Lights.GameRemoved();
    EXPECT_EQ(OmnisInWorld(), 0);
    EXPECT_EQ(Lights.LodLightList.GetSize(), 0);
    EXPECT_FALSE(Lights.IsActive());
}

TEST_F(PersoLightTest, ThePairIsPlacedFromTheEye) {
    Lights.GameActivated(Game);
    const Vec3f target(2, 1, 3);
    const struct {
        const char* what;
        Vec3f eye, back;
    } cases[] = {
        {"behind along -z", target + Vec3f(0, 0, -4), Vec3f(-1.8f, 3.0f, 1.5f)},
        {"straight down", target + Vec3f(0, 5, 0), Vec3f(1.8f, -1.5f, -3.0f)},
        {"at the target", target, Vec3f(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the lights of the previous case would stay on, and the count below could
        // not show that one call lights only its own slot.
        Lights.SwitchAllOff();
        Vec3f eye = c.eye;
        Lights.UseOmni(eye, target, Node_ZHdl(), 3);
        EXPECT_TRUE(LightsNear(NodeOf(3, 0)->GetWorldTranslation() - target, c.back));
        EXPECT_TRUE(LightsNear(NodeOf(3, 1)->GetWorldTranslation() - target, Vec3f(0, 6, 0)));
        EXPECT_TRUE(On(3));
        EXPECT_EQ(SlotsOn(), 2);
    }
}

// The object's group bits read the opposite way to an omni's: the omnis of slot 4 carry only
// 0x2000, while the object lit by slot 4 has 0x2000 cleared and the other nine slot bits set.
TEST_F(PersoLightTest, ALitCharacterKeepsOnlyItsOwnSlotsGroup) {
    Lights.GameActivated(Game);
    Node_Z* hero = Character("HERO", Vec3f(0, 0, 0));
    // Set beforehand so that the check after the loop can show the call clears it. It is the bit
    // just above slot 9's 0x40000.
    hero->GetObject()->EnableFlag(0x80000);
    Vec3f eye(0, 2, -4);
    Lights.UseOmni(eye, Vec3f(0, 0, 0), Node_ZHdl(hero->GetHandle()), 4);
    const u32 groups = hero->GetObject()->GetFlags() & OBJ_FLAG_GROUPS;
    for (s32 s = 0; s < PersoLight_G::kSlots; ++s) EXPECT_EQ((groups & (0x200u << s)) != 0, s != 4) << s;
    EXPECT_EQ(groups & 0x80000u, 0u);
    // A node without an object is placed for and left as it is.
    Node_Z* bare = NodeAt("BARE", Vec3f(0, 0, 0));
    Lights.UseOmni(eye, Vec3f(0, 0, 0), Node_ZHdl(bare->GetHandle()), 5);
    EXPECT_TRUE(On(5));
}

// Twelve characters are bound in the order SHY, C0, MAPPED, C1 to C9. SHY and MAPPED use up no
// slot, so C0 to C8 get slots 1 to 9 and C9 comes too late.
TEST_F(PersoLightTest, ThePlayerTakesSlotZeroAndTheCutsceneCharactersTheNextNineInOrder) {
    Lights.GameActivated(Game);
    LightData_Z* volumeLight = Volume();
    Node_Z* hero = Character("HERO", Vec3f(0, 0, 0));
    LightsRtcPlayer player;
    std::vector<Node_Z*> cast;
    Node_Z* shy = Character("SHY", Vec3f(-1, 0, 0), "NOPERSOLIGHT");
    player.Bind(shy);
    for (s32 i = 0; i < 10; ++i) {
        cast.push_back(Character(("C" + std::to_string(i)).c_str(), Vec3f(static_cast<f32>(i), 0, 5)));
        player.Bind(cast.back());
        if (i == 0) player.Bind(Character("MAPPED", Vec3f(0, 0, 9)), 1);
    }
    // The first free slot goes in and the next free one comes out. Slot 0 is the main player's, so
    // nine characters move it from 1 to 10.
    s32 slot = 1;
    Lights.SwitchAllOff();
    Vec3f eye(0, 2, -4);
    Lights.UseOmni(eye, hero->GetWorldTranslation(), Node_ZHdl(hero->GetHandle()), 0);
    // Past the first tenth of a second, so the blend is the given 0.02 and not the opening 10.
    player.At(0.5f);
    Lights.LightCutscene(&player, Vec3f(0, 3, -6), slot, 0.02f);
    EXPECT_EQ(slot, 10);
    EXPECT_EQ(SlotsOn(), 20);
    // Character i took slot i + 1: its back light is placed from its shadow sphere's centre.
    for (s32 i = 0; i < 9; ++i) {
        const u32 groups = cast[i]->GetObject()->GetFlags() & OBJ_FLAG_GROUPS;
        EXPECT_EQ(groups & (0x200u << (i + 1)), 0u) << i;
        EXPECT_TRUE(LightsNear(NodeOf(i + 1, 1)->GetWorldTranslation(), cast[i]->GetWorldTranslation() + Vec3f(0, 6.5f, 0))) << i;
    }
    // The tenth takes none; it and the one without slot lights are still lit from the volume and
    // flagged.
    EXPECT_EQ(cast[9]->GetObject()->GetFlags() & OBJ_FLAG_GROUPS, OBJ_FLAG_DEFAULT & OBJ_FLAG_GROUPS);
    // SHY must still have the default group bits, as no slot was given to it.
    EXPECT_EQ(shy->GetObject()->GetFlags() & OBJ_FLAG_GROUPS, OBJ_FLAG_DEFAULT & OBJ_FLAG_GROUPS);
    for (Node_Z* n : {cast[9], shy}) {
        EXPECT_NE(n->GetObject()->GetFlags() & PERSO_OBJ_CUTSCENE_LIT, 0u);
        EXPECT_EQ(n->GetLight(), volumeLight);
    }
    // Ten cast members and SHY make 11 lookups. MAPPED, bound with FromMap set, gets none.
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 11);
}

// The limit itself is already outside the opening: 0.099 gives 10, while 0.1 gives back the value
// passed in.
TEST_F(PersoLightTest, ACutscenesFirstTenthBlendsAtTen) {
    LightsRtcPlayer player;
    const struct {
        f32 time, want;
    } cases[] = {{0.0f, 10.0f}, {0.099f, 10.0f}, {0.1f, 0.02f}, {3.0f, 0.02f}};
    for (const auto& c : cases) {
        player.At(c.time);
        EXPECT_EQ(PersoLight_G::CutsceneBlend(&player, 0.02f), c.want) << c.time;
    }
}

// The first call lights the hero's pair, so the zero after the second shows that PlaceLights also
// puts out what was lit before, not just that it adds nothing.
TEST_F(PersoLightTest, HeldOffBackLightsKeepEverySlotOff) {
    Lights.GameActivated(Game);
    Node_Z* hero = Character("HERO", Vec3f(0, 0, 0));
    Lights.PlaceLights(Game, hero, Vec3f(0, 2, -4), Vec3f(0, 2, -4), 0.02f);
    EXPECT_EQ(SlotsOn(), 2);
    EXPECT_TRUE(On(0));
    b_NoBackOmniInRtc = 1;
    Lights.PlaceLights(Game, hero, Vec3f(0, 2, -4), Vec3f(0, 2, -4), 0.02f);
    EXPECT_EQ(SlotsOn(), 0);
    // Without a main player the cutscene characters start at slot 0.
    b_NoBackOmniInRtc = 0;
    Lights.PlaceLights(Game, nullptr, Vec3f(0, 2, -4), Vec3f(0, 2, -4), 0.02f);
    EXPECT_EQ(SlotsOn(), 0);
}

// Only the text starting with VOLUMELIGHT puts an object on the list. The activation itself does
// the first lookup, so the count starts at 1 and each further lighting raises it.
TEST_F(PersoLightTest, MarkedObjectsAreLitOnceAndAgainOnlyOnceMoved) {
    LightData_Z* volumeLight = Volume();
    Node_Z* marked = Character("SIGN", Vec3f(1, 0, 1), "VOLUMELIGHT 1");
    Node_Z* plain = Character("ROCK", Vec3f(2, 0, 2), "OTHER");
    Lights.GameActivated(Game);
    ASSERT_EQ(Lights.LodLightList.GetSize(), 1);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 1);
    EXPECT_EQ(marked->GetLight(), volumeLight);
    EXPECT_EQ(plain->GetLight(), nullptr);
    // Points into the list's own storage, so it holds only while nothing is added to or removed
    // from the list.
    LodLights* record = &Lights.LodLightList[0];
    // Moved less than 0.1: nothing; 0.1 or more: lit again from the new place.
    marked->SetTranslation(Vec3f(1.05f, 0, 1));
    marked->Changed();
    marked->Update();
    Lights.CheckLightForLod(record, false);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 1);
    // The distance counts from the last place lit, x = 1, not from the last place seen: 0.05 was
    // too little, 0.2 is enough.
    marked->SetTranslation(Vec3f(1.2f, 0, 1));
    marked->Changed();
    marked->Update();
    Lights.CheckLightForLod(record, false);
    EXPECT_EQ(LightVolumeAgent_G::Lookups, 2);
    EXPECT_TRUE(LightsNear(record->LastPos, Vec3f(1.2f, 0, 1)));
    // The lookup sphere is centred on the node itself, at y 0, and not on the shadow sphere's
    // centre 0.5 higher.
    EXPECT_TRUE(LightsNear(LightVolumeAgent_G::LastSphere.Center, Vec3f(1.2f, 0, 1)));
    EXPECT_EQ(LightVolumeAgent_G::LastSphere.Radius, 0.5f);
}
}  // namespace
