// IT_Bumper: its modes and factors from its text, a catapult's points, the nearest-bumper search,
// and the answers of a bumper without skeleton or animations.
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Scene/UserDefine_Z.h"
#include "Tests/Support/CreatureRigLevelObjects.h"

namespace {
class ItBumperTest : public CreatureRigLevelObjectsTest {
protected:
    // A bumper of no mode with the sons the settings give, then the text read onto it.
    IT_Bumper* Read(const char* text, bool destination, bool cancel, const char* name) {
        RigBumperSettings s;
        s.Keyword = "NONE";
        s.Destination = destination;
        s.Cancel = cancel;
        IT_Bumper* b = Bumper(Vec3f(X, 0, 0), s, name);
        X += 1.5f;
        b->Mode = IT_Bumper::MODE_NONE;
        b->Destination = b->CancelPoint = Node_ZHdl();
        UserDefine_Z t;
        if (std::strlen(text) > 0) t.GetCmd().Set(text, static_cast<u32>(std::strlen(text)));
        b->InterPretUserDefine(&t);
        b->FindCatapultPoints();
        return b;
    }
    f32 X = 181.0f;
};
}  // namespace

TEST_F(ItBumperTest, TheModeIsTheLastKeywordAndACatapultNeedsBothPoints) {
    struct Row {
        const char* Text;
        bool Destination, Cancel;
        s32 Mode;
    } const rows[] = {
        {"BUMPER_IMMEDIAT", true, true, 0},
        {"bumper_immediat_nolink", false, false, 1},
        {"BUMPER_COMPRESSION", false, false, 2},
        {"BUMPER_CATAPULTE", true, true, 3},
        {"BUMPER_COMPRESSION;BUMPER_IMMEDIAT", false, false, 0},
        {"BUMPER_CATAPULTE;BUMPER_COMPRESSION", false, false, 2},
        {"", true, true, 4},
        {"SOMETHING 1", true, true, 4},
        {"BUMPER_CATAPULTE", false, true, 4},
        {"BUMPER_CATAPULTE", true, false, 4},
    };
    s32 k = 0;
    for (const Row& row : rows) {
        const std::string name = "MODE" + std::to_string(k++);
        IT_Bumper* b = Read(row.Text, row.Destination, row.Cancel, name.c_str());
        EXPECT_EQ(b->Mode, row.Mode) << row.Text << " " << row.Destination << row.Cancel;
        if (row.Mode == 3) {
            Node_Z* d = b->Destination;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->GetName(), Name_Z("DESTINATION"));
            EXPECT_TRUE(b->CancelPoint.GetPtr());
        }
    }
}

TEST_F(ItBumperTest, TheFactorsHaveTheirDefaultsAndTheTextOverridesThem) {
    IT_Bumper* b = Read("", true, true, "FACTORS");
    b->EjectionSpeedFactor = b->CancelSpeedFactor = b->EjectionHeight = b->CancelHeight = -7.0f;
    b->InitFromUserDefined();  // the rig's node has no texts: the defaults
    EXPECT_EQ(b->EjectionSpeedFactor, 3.0f);
    EXPECT_EQ(b->CancelSpeedFactor, 1.0f);
    EXPECT_EQ(b->EjectionHeight, 1.0f);
    EXPECT_EQ(b->CancelHeight, 0.2f);
    const char* text = "COEF_SPEED_EJECTION 2.5;coef_speed_cancel 0.5;HEIGHT_EJECTION 4;HEIGHT_CANCEL 0.75";
    UserDefine_Z t;
    t.GetCmd().Set(text, static_cast<u32>(std::strlen(text)));
    b->InterPretUserDefine(&t);
    EXPECT_EQ(b->EjectionSpeedFactor, 2.5f);
    EXPECT_EQ(b->CancelSpeedFactor, 0.5f);
    EXPECT_EQ(b->EjectionHeight, 4.0f);
    EXPECT_EQ(b->CancelHeight, 0.75f);
}

// The nearest listed bumper, the first of equal distances; none listed: null.
TEST_F(ItBumperTest, TheNearestBumperIsTheFirstOfEqualOnes) {
    EXPECT_EQ(IT_Bumper::GetNearestBumper(Vec3f(0, 0, 0)), nullptr);
    IT_Bumper* a = Read("", false, false, "NEARA");
    IT_Bumper* b = Read("", false, false, "NEARB");
    // The rig's bumper nodes stay at the origin: place them.
    static_cast<Node_Z*>(a->GetNode())->SetTranslation(Vec3f(190, 0, 1));
    static_cast<Node_Z*>(b->GetNode())->SetTranslation(Vec3f(190, 0, -1));
    for (IT_Bumper* x : {a, b}) {
        Node_Z* n = x->GetNode();
        n->Changed();
        n->Update();
        IT_Bumper::instances.Add(x);
    }
    EXPECT_EQ(IT_Bumper::GetNearestBumper(Vec3f(190, 0, 0)), a);
    EXPECT_EQ(IT_Bumper::GetNearestBumper(Vec3f(190, 0, -0.5f)), b);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(a->GetHandle()));
    EXPECT_EQ(IT_Bumper::GetNearestBumper(Vec3f(190, 0, 1)), b);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(b->GetHandle()));
    EXPECT_EQ(IT_Bumper::instances.GetSize(), 0u);
}

// Without a skeleton or animations: no link (outputs untouched), a zero magnet point, no
// compression length, never ejected; the requests are still counted.
TEST_F(ItBumperTest, ABumperWithoutSkeletonAnswersNone) {
    IT_Bumper* b = Read("BUMPER_IMMEDIAT", true, true, "BARE");
    Vec3f pos(1, 2, 3);
    Quat rot(0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(b->GetLinkInfos(pos, rot));
    EXPECT_EQ(pos, Vec3f(1, 2, 3));
    EXPECT_EQ(rot.w, 0.5f);
    b->GetMagnetPos(pos);
    EXPECT_EQ(pos, VEC3F_NULL);
    EXPECT_EQ(b->MagnetBone, nullptr);
    EXPECT_EQ(b->GetCompressionDuration(), 0.0f);
    b->StartCompression();
    b->StartEjection();
    b->StartCancel();
    EXPECT_FALSE(b->IsPlayerEjected());
    EXPECT_EQ(b->Compressions + b->Ejections + b->Cancels, 3);
    EXPECT_TRUE(b->HasFlag(KIND_BUMPER));
}
