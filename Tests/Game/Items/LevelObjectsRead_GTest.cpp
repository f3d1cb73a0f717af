// The ropes' words a level's node text gives (LevelObjects_G::ReadRopeText): the type keyword, the
// flags and the radius in hundredths, whatever their case; a text naming no type makes no rope.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Scene/UserDefine_Z.h"
#include "Game/Creatures/ObjRopes_G.h"
#include "Game/Items/LevelObjects_G.h"

namespace {
struct RopeWordsCase {
    const char* Text;
    s32 Type;
    u8 CanFall, UseMargin, NoCollide, AtStart, AtEnd;
    f32 Radius;
};
}  // namespace

TEST(LevelObjectsRead, ARopesTextGivesItsTypeAndSettings) {
    const RopeWordsCase cases[] = {
        {"EQUILIBRE", ROPE_TYPE_ROPE, 1, 1, 0, 0, 0, 0.0f},
        {"equilibre;CANFALL NO;RADIUS 8", ROPE_TYPE_ROPE, 0, 1, 0, 0, 0, 0.08f},
        {"CANFALL NO;CANFALL YES;POLE", ROPE_TYPE_POLE, 1, 1, 0, 0, 0, 0.0f},
        {"CLIMB;DONTUSEMARGIN;NOCOLLIDE;BLOCKATSTART;blockatend", ROPE_TYPE_CLIMB, 1, 0, 1, 1, 1, 0.0f},
        {"WANDERING;START;WAIT 2", -1, 1, 1, 0, 0, 0, 0.0f},
        {"", -1, 1, 1, 0, 0, 0, 0.0f},
    };
    for (const RopeWordsCase& c : cases) {
        UserDefine_Z text;
        const std::string raw = c.Text;
        if (!raw.empty()) ASSERT_TRUE(text.GetCmd().Set(raw.data(), u32(raw.size())));
        ObjRopes_G rope;
        EXPECT_EQ(LevelObjects_G::ReadRopeText(raw.empty() ? nullptr : &text, rope), c.Type) << c.Text;
        EXPECT_EQ(rope.RopeType, c.Type < 0 ? ROPE_TYPE_ROPE : c.Type) << c.Text;
        EXPECT_EQ(rope.CanFall, c.CanFall) << c.Text;
        EXPECT_EQ(rope.UseMargin, c.UseMargin) << c.Text;
        EXPECT_EQ(rope.NoCollide, c.NoCollide) << c.Text;
        EXPECT_EQ(rope.BlockAtStart, c.AtStart) << c.Text;
        EXPECT_EQ(rope.BlockAtEnd, c.AtEnd) << c.Text;
        EXPECT_FLOAT_EQ(rope.Radius, c.Radius) << c.Text;
    }
}
