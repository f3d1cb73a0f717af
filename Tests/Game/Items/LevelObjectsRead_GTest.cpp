// The ropes' words a level's node text gives (LevelObjects_G::ReadRopeText): the type keyword (the
// last one wins), the flags, numbers, sounds, colour and prompt fractions, whatever their case; a
// text naming no type makes no rope, and a word that is no number keeps the default.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/LevelObjects_G.h"

namespace {
// One row of the table: a text and what the rope must hold after it. Rows are filled by position,
// so a field moved here silently shifts the columns of each row.
struct RopeWordsCase {
    const char* Text;
    s32 Type;
    u8 CanFall, UseMargin, NoCollide, AtStart, AtEnd;
    // In the rope's units, a hundredth of the number written: RADIUS 8 gives 0.08.
    f32 Radius;
};

// The rope a text gives, with the type ReadRopeText answered.
s32 ReadRope(const std::string& raw, ObjRopes_G& rope) {
    UserDefine_Z text;
    // -99 keeps a text that could not be stored apart from -1, the answer for a text without a
    // type.
    if (!raw.empty() && !text.GetCmd().Set(raw.data(), u32(raw.size()))) return -99;
    // The empty row is passed as a null text, not as a text with no words.
    return LevelObjects_G::ReadRopeText(raw.empty() ? nullptr : &text, rope);
}
}  // namespace

TEST(LevelObjectsRead, ARopesTextGivesItsTypeAndSettings) {
    // CANFALL NO then YES ends at 1, so the later flag wins; MAYBE is neither word and leaves the
    // default 1. The rows without a type still have their other words read, as RADIUS 5 shows.
    const RopeWordsCase cases[] = {
        {"EQUILIBRE", ROPE_TYPE_ROPE, 1, 1, 0, 0, 0, 0.025f},
        {"equilibre;CANFALL NO;RADIUS 8", ROPE_TYPE_ROPE, 0, 1, 0, 0, 0, 0.08f},
        {"CANFALL NO;CANFALL YES;POLE", ROPE_TYPE_POLE, 1, 1, 0, 0, 0, 0.025f},
        {"EQUILIBRE;CANFALL MAYBE", ROPE_TYPE_ROPE, 1, 1, 0, 0, 0, 0.025f},
        {"EQUILIBRE;POLE", ROPE_TYPE_POLE, 1, 1, 0, 0, 0, 0.025f},
        {"CLIMB;DONTUSEMARGIN;NOCOLLIDE;BLOCKATSTART;blockatend", ROPE_TYPE_CLIMB, 1, 0, 1, 1, 1, 0.025f},
        {"RADIUS 5", -1, 1, 1, 0, 0, 0, 0.05f},
        {"WANDERING;START;WAIT 2", -1, 1, 1, 0, 0, 0, 0.025f},
        {"", -1, 1, 1, 0, 0, 0, 0.025f},
    };
    for (const RopeWordsCase& c : cases) {
        // A fresh rope for each row, since words only overwrite what they name and settings would
        // leak into the next row.
        ObjRopes_G rope;
        EXPECT_EQ(ReadRope(c.Text, rope), c.Type) << c.Text;
        EXPECT_EQ(rope.RopeType, c.Type) << c.Text;
        EXPECT_EQ(rope.CanFall, c.CanFall) << c.Text;
        EXPECT_EQ(rope.UseMargin, c.UseMargin) << c.Text;
        EXPECT_EQ(rope.NoCollide, c.NoCollide) << c.Text;
        EXPECT_EQ(rope.BlockAtStart, c.AtStart) << c.Text;
        EXPECT_EQ(rope.BlockAtEnd, c.AtEnd) << c.Text;
        EXPECT_FLOAT_EQ(rope.Radius, c.Radius) << c.Text;
    }
}

TEST(LevelObjectsRead, TheSoftnessSoundsColourAndPromptsComeFromTheirLines) {
    ObjRopes_G rope;
    ASSERT_EQ(ReadRope("EQUILIBRE;RIGIDITE 0.25;ALLONGEMENT 2;ACCELERATION 20;FROTTEMENTS 0.5;FADEALPHA;"
                       "TESTCOLLISIONS;SOUND_METAL;GOURAUD 255 128 0;ADDHELPER 0.2;ADDHELPER 0.7",
                       rope),
              ROPE_TYPE_ROPE);
    EXPECT_FLOAT_EQ(rope.Rigidity, 0.25f);
    EXPECT_FLOAT_EQ(rope.Stretch, 2.0f);
    EXPECT_FLOAT_EQ(rope.Stiffness, 20.0f);
    EXPECT_FLOAT_EQ(rope.Friction, 0.5f);
    EXPECT_EQ(rope.FadeAlpha, 1);
    EXPECT_EQ(rope.TestCollisions, 1);
    EXPECT_EQ(rope.Sound, 58);
    // Colour parts are divided by 255: 128 / 255 is about 0.502. The text gives three numbers, and
    // alpha stays 1.
    EXPECT_FLOAT_EQ(rope.Colour.r, 1.0f);
    EXPECT_NEAR(rope.Colour.g, 0.502f, 1e-3f);
    EXPECT_FLOAT_EQ(rope.Colour.b, 0.0f);
    EXPECT_FLOAT_EQ(rope.Colour.a, 1.0f);
    // Prompts add up in the order of the text, where a repeated type or sound replaces the earlier
    // one. The count is asserted before the entries are read.
    ASSERT_EQ(rope.NbHelpers, 2);
    EXPECT_FLOAT_EQ(rope.Helpers[0], 0.2f);
    EXPECT_FLOAT_EQ(rope.Helpers[1], 0.7f);
    // The defaults of a bare rope.
    ObjRopes_G plain;
    ASSERT_EQ(ReadRope("CLIMB", plain), ROPE_TYPE_CLIMB);
    EXPECT_FLOAT_EQ(plain.Rigidity, 1.0f);
    EXPECT_FLOAT_EQ(plain.Stiffness, 10.0f);
    EXPECT_FLOAT_EQ(plain.Friction, 1.0f);
    EXPECT_EQ(plain.Sound, 76);
    EXPECT_FLOAT_EQ(plain.Colour.r, 0.25f);
    EXPECT_EQ(plain.FadeAlpha, 0);
    EXPECT_FALSE(plain.Material.IsValid());
    // Each sound keyword; the last one wins.
    const struct {
        const char* Text;
        s32 Sound;
    } sounds[] = {{"POLE;SOUND_TERRE", 55}, {"POLE;SOUND_BOIS", 52}, {"POLE;sound_water", 61}, {"POLE;SOUND_BOIS;SOUND_METAL", 58}};
    for (const auto& s : sounds) {
        ObjRopes_G r;
        ReadRope(s.Text, r);
        EXPECT_EQ(r.Sound, s.Sound) << s.Text;
    }
}

TEST(LevelObjectsRead, AWordThatIsNoNumberKeepsTheDefaultAndASeventeenthPromptIsIgnored) {
    // The counter is static and shared by the whole run, so only its growth is compared.
    const s32 before = LevelObjects_G::BadNumberReports;
    ObjRopes_G rope;
    ReadRope("EQUILIBRE;RADIUS wide;RIGIDITE soft;ACCELERATION -3.5", rope);
    EXPECT_FLOAT_EQ(rope.Radius, 0.025f);
    EXPECT_FLOAT_EQ(rope.Rigidity, 1.0f);
    EXPECT_FLOAT_EQ(rope.Stiffness, -3.5f);
    // "wide" and "soft" are reported; -3.5 is a number and is taken, sign included.
    EXPECT_EQ(LevelObjects_G::BadNumberReports, before + 2);
    std::string text = "EQUILIBRE";
    // The remainder keeps one digit after the point: 0.0 to 0.9, then 0.0 to 0.6.
    for (int i = 0; i < 17; ++i) text += ";ADDHELPER 0." + std::to_string(i % 10);
    ObjRopes_G many;
    ReadRope(text, many);
    EXPECT_EQ(many.NbHelpers, ObjRopes_G::kMaxHelpers);
    // The prompt beyond the limit raises the same counter: two bad words and one surplus prompt
    // make 3.
    EXPECT_EQ(LevelObjects_G::BadNumberReports, before + 3);
}

TEST(LevelObjectsRead, AnUnknownTextureLeavesTheRopeWithoutAMaterial) {
    ObjRopes_G rope;
    // A texture that is not found does not undo the type.
    ASSERT_EQ(ReadRope("EQUILIBRE;TEXTURE NO_SUCH_ROPE_MATERIAL", rope), ROPE_TYPE_ROPE);
    EXPECT_FALSE(rope.Material.GetPtr());
}
