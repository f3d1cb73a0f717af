// The items' shared vocabulary: the action keywords read into the settings record, the action
// sphere, and the reaction lines of a broken or collected item in both forms.
#include <cstring>

#include "Engine/Agents/VolumeAgent_Z.h"
#include "Game/Services/GameParticleMgr_G.h"
#include "Tests/Support/ItemsFixture.h"

namespace {
// Gives the tests a way to parse a few lines into a fresh settings record, so each check starts
// from the defaults and not from what an earlier text left behind.
class ItemWordsTest : public ItemsTest {
protected:
    UserDefineInfo_G Read(const char* lines) {
        UserDefineInfo_G info;
        // The counter goes up before each use, so every text gets a name of its own: W1, W2 and so
        // on.
        IT_Break::InterPretUserDefine(Text(("W" + std::to_string(++Texts)).c_str(), lines), info);
        return info;
    }
    s32 Texts = 0;
};
}  // namespace

TEST_F(ItemWordsTest, EachKeywordSetsItsFieldAndFlagsAccumulate) {
    // Expected bits per text, for actions and items separately. Some words share a bit (STOMP and
    // SMASH, TACLE and DASH), case does not matter, and BATON sets a bit in both masks. Flags are
    // or-ed over the lines: JUMP 0x8 with PUNCH 0x400 gives 0x408. An unknown word sets none.
    const struct {
        const char* Lines;
        u32 Action, Item;
    } flags[] = {
        {"STOMP", 0x1, 0},        {"smash", 0x1, 0},        {"SPIN", 0x2, 0},        {"TACLE", 0x4, 0},
        {"DASH", 0x4, 0},         {"JUMP", 0x8, 0},         {"STONE", 0x10, 0},      {"BATON", 0x20, 0x8},
        {"BOMB", 0x40, 0},        {"BREAK_HITCALLBACK", 0x80, 0}, {"CHARGE", 0x100, 0}, {"ACTION", 0x200, 0},
        {"PUNCH", 0x400, 0},      {"TESTCOL", 0x800, 0},    {"WALK", 0, 0x1},        {"HIDE", 0, 0x2},
        {"FLY", 0, 0x4},          {"CHILI", 0, 0x10},       {"LIGHT", 0, 0x20},      {"STOLEN", 0, 0x40},
        {"SMALL", 0, 0x80},       {"SHIELD", 0, 0x100},     {"ANYDIRECTION", 0, 0x200},
        {"STOMP\nSMASH", 0x1, 0}, {"JUMP\nPUNCH\nWALK", 0x408, 0x1}, {"OTHER 1 2", 0, 0},
    };
    for (const auto& f : flags) {
        const UserDefineInfo_G info = Read(f.Lines);
        // Both masks are compared in every row, so a keyword that also touched the wrong mask
        // would fail here.
        EXPECT_EQ(info.ActionFlags, f.Action) << f.Lines;
        EXPECT_EQ(info.ItemFlags, f.Item) << f.Lines;
    }
    // Values: a keyword without its value keeps the field; later lines override.
    UserDefineInfo_G i = Read("BATON 2.5");
    EXPECT_FLOAT_EQ(i.StickValue, 2.5f);
    // The bare second BATON must not put the value back to its default: 2.5 from the first line
    // stays.
    i = Read("BATON 2.5\nBATON");
    EXPECT_FLOAT_EQ(i.StickValue, 2.5f);
    i = Read("BATON 2.5\nBATON 4");
    EXPECT_FLOAT_EQ(i.StickValue, 4.0f);
    i = Read("CHILI");
    EXPECT_EQ(i.ChiliValue1, 0.0f);
    EXPECT_EQ(i.ChiliValue2, 0.0f);
    i = Read("CHILI 1.5");
    EXPECT_FLOAT_EQ(i.ChiliValue1, 1.5f);
    // The two values are read independently, so a line with only the first leaves the second at 0.
    EXPECT_EQ(i.ChiliValue2, 0.0f);
    i = Read("CHILI 1.5 -3");
    EXPECT_FLOAT_EQ(i.ChiliValue1, 1.5f);
    EXPECT_FLOAT_EQ(i.ChiliValue2, -3.0f);
    i = Read("TT 12");
    EXPECT_EQ(i.TextId, 12);
    EXPECT_EQ(i.TextDuration, -1.0f);
    i = Read("TT 12 4.5");
    EXPECT_FLOAT_EQ(i.TextDuration, 4.5f);
    // Without a number the id stays at -1, the same value that stands for a duration not given.
    i = Read("TT");
    EXPECT_EQ(i.TextId, -1);
    EXPECT_EQ(i.TextDuration, -1.0f);
    EXPECT_EQ(Read("NEEDSAVE").NeedSave, 1);
    // The two words write the same field, so the later line decides, in either order.
    EXPECT_EQ(Read("NEEDSAVE\nDONTNEEDSAVE").NeedSave, 0);
    EXPECT_EQ(Read("DONTNEEDSAVE\nNEEDSAVE").NeedSave, 1);
    EXPECT_FLOAT_EQ(Read("COEFRAYON 1.75").CoefRayon, 1.75f);
    EXPECT_FLOAT_EQ(Read("COEFRAYON").CoefRayon, 1.0f);
    i = Read("NEEDACTIVATION\nHIDDEN");
    EXPECT_EQ(i.NeedActivation, 1);
    EXPECT_EQ(i.Hidden, 1);
    // A null text changes nothing.
    UserDefineInfo_G none;
    // A bit is set beforehand so that a call that cleared or reset the record would be noticed.
    none.ActionFlags = 0x8;
    IT_Break::InterPretUserDefine(nullptr, none);
    EXPECT_EQ(none.ActionFlags, 0x8u);
}

TEST_F(ItemWordsTest, TheObjectsTextIsReadBeforeTheNodesOwn) {
    Build({{"BOX", nullptr, LevelObjectEntry::NODE, "PUNCH\nBATON 3", nullptr, Vec3f(0, 0, 0)}});
    Node_Z* box = Named("BOX");
    GiveLod(box, "JUMP\nBATON 1\nCOEFRAYON 2");
    UserDefineInfo_G info;
    // The flags of both texts are joined: JUMP 0x8 from the object, PUNCH 0x400 and BATON 0x20
    // from the node.
    EXPECT_EQ(IT_Break::GetActionFlags(box, info), 0x8u | 0x400u | 0x20u);
    EXPECT_FLOAT_EQ(info.StickValue, 3.0f);  // the node's line came last
    // The node's text has no COEFRAYON line, so the object's value survives the second reading.
    EXPECT_FLOAT_EQ(info.CoefRayon, 2.0f);
    UserDefineInfo_G empty;
    // A null node is accepted and yields no flags.
    EXPECT_EQ(IT_Break::GetActionFlags(nullptr, empty), 0u);
}

TEST_F(ItemWordsTest, TheActionSphereIsTheNamedOneElseTheBoundingSphere) {
    Build({{"PARENT", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(10, 0, 0)},
           {"A", "PARENT", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 0, 0)},
           {"D", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 5)},
           {"M", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 2, 0)},
           {"N", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(3, 0, 0)}});
    Node_Z* parent = Named("PARENT");
    parent->SetScale(2.0f);
    // The parent is brought up to date before its son, because the son's world matrix is built on
    // the parent's.
    parent->Changed();
    parent->Update();
    Node_Z* a = Named("A");
    // ACTION is listed second, so it has to be picked by its name and not by its place in the
    // list.
    GiveLod(a, nullptr, {{"DURL", Vec3f(0, 9, 0), 9.0f}, {"ACTION", Vec3f(0, 1, 0), 0.5f}});
    a->Changed();
    a->Update();
    Sphere_Z s(Vec3f(0, 0, 0), 0.0f);
    IT_Break::ComputeActionSphere(a, s, true);
    // Under the parent scaled by 2: the centre follows the node's matrix, the radius does not.
    EXPECT_NEAR((s.Center - a->GetWorldMatrix() * Vec3f(0, 1, 0)).GetNorm(), 0.0f, 1e-5f);
    // The parent's scale of 2 applies to both offsets: x is 10 + 2 * 1 = 12 for the node, y is 2 *
    // 1 = 2 for the sphere's centre.
    EXPECT_NEAR((s.Center - Vec3f(12, 2, 0)).GetNorm(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(s.Radius, 0.5f);
    // Only "DURL": with the fallback it is taken, without it the bounding sphere.
    Node_Z* d = Named("D");
    GiveLod(d, nullptr, {{"DURL", Vec3f(0, 0.5f, 0), 0.25f}});
    // The last argument allows DURL to stand in when no sphere is called ACTION.
    IT_Break::ComputeActionSphere(d, s, true);
    EXPECT_NEAR((s.Center - Vec3f(0, 0.5f, 5)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.Radius, 0.25f);
    // The record still holds the DURL sphere from the call above, so the bounding sphere has to be
    // written over it.
    IT_Break::ComputeActionSphere(d, s, false);
    EXPECT_EQ(s.Center, d->GetWorldBSphere().Center);
    EXPECT_EQ(s.Radius, d->GetWorldBSphere().Radius);
    // A mesh's named sphere.
    Node_Z* m = Named("M");
    GiveMesh(m, {{"OTHER", Vec3f(0, 0, 0), 3.0f}, {"ACTION", Vec3f(1, 0, 0), 0.75f}});
    // The fallback is off, yet ACTION is found: the argument concerns DURL only. The mesh's centre
    // (1, 0, 0) is moved by the node at (0, 2, 0) to (1, 2, 0).
    IT_Break::ComputeActionSphere(m, s, false);
    EXPECT_NEAR((s.Center - Vec3f(1, 2, 0)).GetNorm(), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s.Radius, 0.75f);
    // Neither: the world bounding sphere.
    Node_Z* n = Named("N");
    IT_Break::ComputeActionSphere(n, s, true);
    EXPECT_EQ(s.Center, n->GetWorldBSphere().Center);
}

namespace {
// A volume son whose animations are counted.
struct CountingVolume : VolumeAgent_Z {
    static BaseObject_Z* New() { return new CountingVolume; }
    // Only counts and does not call the base, so a test sees how often the volume was told to
    // start and nothing is really started.
    void StartAnims() override { ++Starts; }
    s32 Starts = 0;
};
}  // namespace

TEST_F(ItemWordsTest, TheReactionLinesOfBothFormsAndBothTexts) {
    // A collectable whose object text holds every reaction and whose node plays two cutscenes.
    LevelData_G* level = static_cast<LevelData_G*>(Scripts->GetCurrentLevelData());
    ASSERT_NE(level, nullptr);
    // The two cutscenes differ in their mode, 1 and 2, which is what decides below whether a
    // PLAYRTC line plays them.
    for (const auto& r : {std::pair<const char*, u8>{"RTC_ONE", 1}, {"RTC_TWO", 2}}) {
        LevelRtc_G* rtc = level->AddRtc(r.first);
        ASSERT_NE(rtc, nullptr);
        std::snprintf(rtc->File, sizeof rtc->File, "%s", r.first);
        rtc->Mode = r.second;
    }
    Scripts->CloneClassDone();
    // The first cutscene is written in lower case in the node's text but added in upper case, so
    // the lookup must ignore case. The second TT has no number and must not add the text again.
    IT_COLLECT_G* c = Collectable("REACT", Vec3f(0, 0, 0), "TT 7 2\nTT\nHIDE\nOUPS\nSTARTANIM", "PLAYRTC rtc_one\nPLAYRTC RTC_TWO", "IT_CHEESE");
    ASSERT_NE(c, nullptr);
    Node_Z* node = NodeOf(c);
    gData.ClassMgr->RegisterClass("CountingVolume", "VolumeAgent_Z", CountingVolume::New);
    // Two sons: the volume gets an agent and shows whether animations start, the plain node shows
    // whether hiding spreads to the sons.
    Build({{"SON", "REACT", LevelObjectEntry::VOLUME, nullptr, nullptr, Vec3f(0, 0, 0)},
           {"PLAIN", "REACT", LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
    auto* vol = dynamic_cast<CountingVolume*>(scripts->NewAgent(Name_Z("CountingVolume"), nullptr).GetPtr());
    ASSERT_NE(vol, nullptr);
    Node_ZHdl sh = H(Named("SON"));
    vol->UseNode(sh);
    Named("SON")->SetAgent(Agent_ZHdl(vol->GetHandle()));

    // The restore form: only the hide (not the sons) and the animations put at their end.
    ClearQueue();
    IT_Break::InterUserDef(node, true);
    EXPECT_TRUE(node->GetFlag() & NODE_HIDDEN);
    EXPECT_FALSE(Named("PLAIN")->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(vol->Starts, 0);
    EXPECT_TRUE(Queued().empty());

    // Outside it: the text once for the class, the sons' animations, the cutscene of kind 1 only.
    node->UnHide(false);
    IT_Break::InterUserDef(node, false);
    EXPECT_TRUE(node->GetFlag() & NODE_HIDDEN);
    EXPECT_EQ(vol->Starts, 1);
    const std::vector<std::string> q = Queued();
    s32 texts = 0, rtcOne = 0, rtcTwo = 0;
    for (const std::string& l : q) {
        // A comparison adds 1 when true, so these lines count the matching entries of the queue.
        texts += l == "AddTextInfos -1 7";
        rtcOne += l.find("RTC_ONE") != std::string::npos;
        rtcTwo += l.find("RTC_TWO") != std::string::npos;
    }
    EXPECT_EQ(texts, 1);
    // Only the presence of the cutscene is asked for, not how many queued lines mention it.
    EXPECT_GT(rtcOne, 0);
    EXPECT_EQ(rtcTwo, 0);
    ClearQueue();
    IT_Break::InterUserDef(node, false);
    for (const std::string& l : Queued()) EXPECT_NE(l, "AddTextInfos -1 7");  // once for the class
    // The once-only rule covers the text alone: the sons' animations start again on every call
    // outside the restore.
    EXPECT_EQ(vol->Starts, 2);
    ClearQueue();

    // A node with only its own text still plays its cutscene; one with only the object's still reacts.
    Build({{"ONLYNODE", nullptr, LevelObjectEntry::NODE, "PLAYRTC RTC_ONE", nullptr, Vec3f(0, 0, 0)},
           {"ONLYOBJ", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(0, 0, 0)}});
    IT_Break::InterUserDef(Named("ONLYNODE"), false);
    bool played = false;
    for (const std::string& l : Queued()) played |= l.find("RTC_ONE") != std::string::npos;
    EXPECT_TRUE(played);
    GiveLod(Named("ONLYOBJ"), "HIDE");
    IT_Break::InterUserDef(Named("ONLYOBJ"), false);
    EXPECT_TRUE(Named("ONLYOBJ")->GetFlag() & NODE_HIDDEN);
    // Nothing is checked after it; the call only has to return on a null node.
    IT_Break::InterUserDef(nullptr, false);
    ClearQueue();
    Named("SON")->SetAgent(Agent_ZHdl());
}

namespace {
// The particle manager, recording the effects asked for.
struct RecordingParticles : GameParticleMgr_G {
    // Keeps every argument but the flag. A missing position is stored as (-1, -1, -1), which
    // differs from the node's (1, 2, 3), so the test can tell whether a position was passed.
    bool PlayParticle(const Name_Z& name, Node_Z* node, bool, const Vec3f* pos, s32 bone, Skel_Z* skel) override {
        Played.push_back({name, node, pos ? *pos : Vec3f(-1, -1, -1), bone, skel});
        return true;
    }
    struct Play {
        Name_Z Name;
        Node_Z* Node;
        Vec3f At;
        s32 Bone;
        Skel_Z* Skel;
    };
    std::vector<Play> Played;
};
}  // namespace

TEST_F(ItemWordsTest, TheEffectPlaysOnTheNodeAtItsPositionOutsideTheRestoreOnly) {
    RecordingParticles fx;
    GameParticleMgr_G::Install(&fx);
    Build({{"FXNODE", nullptr, LevelObjectEntry::NODE, nullptr, nullptr, Vec3f(1, 2, 3)}});
    Node_Z* n = Named("FXNODE");
    GiveLod(n, "PLAYFX XPLO_STARBOX\nPLAYFX");
    // Runs first, while the record is still empty, so any effect played during a restore would
    // show at once.
    IT_Break::InterUserDef(n, true);
    EXPECT_TRUE(fx.Played.empty());
    IT_Break::InterUserDef(n, false);
    ASSERT_EQ(fx.Played.size(), 1u);  // a line without its effect plays nothing
    EXPECT_EQ(fx.Played[0].Name, Name_Z("XPLO_STARBOX"));
    EXPECT_EQ(fx.Played[0].Node, n);
    EXPECT_EQ(fx.Played[0].At, Vec3f(1, 2, 3));
    // The effect is placed by node and position, with no skeleton to attach to.
    EXPECT_EQ(fx.Played[0].Skel, nullptr);
    // The recorder is a local object, so it is taken out before it goes out of scope and the
    // manager would point at nothing.
    GameParticleMgr_G::Install(nullptr);
}
