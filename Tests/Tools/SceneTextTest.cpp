// The level source text's material words: "surface K" and "ground G" (1 to 15) and "procedural P"
// (1 to 3), in any order with "alpha" and "named", name the material in the glTF scene with the
// level tool's suffixes; a value out of range, a repeated word or an unknown one is refused with
// its line.
#include <gtest/gtest.h>

#include <string>

#include "Tools/MakeScene/SceneText.h"

namespace {

TEST(SceneText, SurfaceAndGroundWordsBecomeTheMaterialsSuffixes) {
    const struct {
        const char* line;
        const char* sceneName;
        float alpha;
    } cases[] = {
        {"material M 1 1 1", "M", 1},
        {"material M 1 1 1 surface 1", "M#surface1", 1},
        {"material M 1 1 1 ground 1 surface 3", "M#surface3#ground1", 1},
        {"material M 1 1 1 T 2 surface 4 named", "M#named#surface4", 1},
        {"material M 1 1 1 alpha 0.5 surface 3 ground 1", "M#surface3#ground1", 0.5f},
        {"material M 1 1 1 surface 15 alpha 0", "M#surface15", 0},
        {"material M 1 1 1 procedural 2 ground 1", "M#ground1#procedural2", 1},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        const std::string text = std::string("texture T 4 4 flat 1 1 1\n") + c.line + "\nbox B M 0 0 0 1 1 1\n";
        ASSERT_TRUE(scenetext::Parse(text, "t.scene", s, error)) << c.line << ": " << error;
        ASSERT_EQ(s.Materials.size(), 1u);
        EXPECT_EQ(s.Materials[0].SceneName(), c.sceneName) << c.line;
        EXPECT_FLOAT_EQ(s.Materials[0].Alpha, c.alpha) << c.line;
    }
}

TEST(SceneText, BadSurfaceWordsAreRefusedWithTheirLine) {
    for (const char* line : {"material M 1 1 1 surface 0", "material M 1 1 1 surface 16", "material M 1 1 1 ground",
                             "material M 1 1 1 surface 3 surface 4", "material M 1 1 1 procedural 4",
                             "material M 1 1 1 surface x", "material M 1 1 1 slippery 2",
                             "material M 1 1 1 named named"}) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string("# a comment\n") + line + "\nbox B M 0 0 0 1 1 1\n", "t.scene", s, error)) << line;
        EXPECT_NE(error.find("t.scene:2:"), std::string::npos) << line << ": " << error;
    }
}

// A box's "base" word (after its turn, when it has one) puts its node at the middle of its bottom
// face; without it the node is at the centre. A turn must be three numbers, and no other word
// follows the sizes.
TEST(SceneText, TheBaseWordStandsTheBoxOnItsNode) {
    const struct {
        const char* line;
        bool ok, base;
        float turnY;
    } cases[] = {
        {"box B M 0 1 0 2 4 2", true, false, 0},
        {"box B M 0 1 0 2 4 2 base", true, true, 0},
        {"box B M 0 1 0 2 4 2 0 90 0", true, false, 90},
        {"box B M 0 1 0 2 4 2 0 90 0 base", true, true, 90},
        {"box B M 0 1 0 2 4 2 0 x 0", false, false, 0},
        {"box B M 0 1 0 2 4 2 0 90", false, false, 0},
        {"box B M 0 1 0 2 4 2 bottom", false, false, 0},
    };
    for (const auto& c : cases) {
        scenetext::Scene s;
        std::string error;
        const bool ok = scenetext::Parse(std::string("material M 1 1 1\n") + c.line + "\n", "t.scene", s, error);
        ASSERT_EQ(ok, c.ok) << c.line << ": " << error;
        if (!ok) continue;
        ASSERT_EQ(s.Boxes.size(), 1u);
        EXPECT_EQ(s.Boxes[0].Base, c.base) << c.line;
        EXPECT_FLOAT_EQ(s.Boxes[0].Turn[1], c.turnY) << c.line;
        EXPECT_FLOAT_EQ(s.Boxes[0].Center[1], 1.0f) << c.line;
    }
}

}  // namespace
