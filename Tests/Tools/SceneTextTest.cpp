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
        {"material M 1 1 1 prints 1", "M#prints1", 1},
        {"material M 1 1 1 prints 2 ground 1", "M#ground1#prints2", 1},
        {"material M 1 1 1 aimed", "M#aimed", 1},
        {"material M 1 1 1 T 2 aimed named surface 2", "M#named#aimed#surface2", 1},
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
                             "material M 1 1 1 surface 3 surface 4", "material M 1 1 1 procedural 4", "material M 1 1 1 prints 4",
                             "material M 1 1 1 prints 1 prints 2",
                             "material M 1 1 1 surface x", "material M 1 1 1 slippery 2",
                             "material M 1 1 1 named named", "material M 1 1 1 aimed aimed"}) {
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

TEST(SceneText, AShapePutsABoxOnAPlainObjectsNodeAndNothingElse) {
    const std::string head = "material M 0.2 0.2 0.8\nbox B M 0 0 0 1 1 1\n";
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse(head + "object IT_MARKER - 1 2 3\nshape M 0.3 0.4 0.5\n", "t.scene", s, error)) << error;
    ASSERT_EQ(s.Objects.size(), 1u);
    EXPECT_EQ(s.Objects[0].ShapeMaterial, "M");
    EXPECT_FLOAT_EQ(s.Objects[0].ShapeSize[1], 0.4f);
    // Refused with their line: before an object, an unknown material, a bad size, a class, words or
    // a volume beside it.
    for (const char* tail : {"shape M 1 1 1\n", "object O - 0 0 0\nshape N 1 1 1\n", "object O - 0 0 0\nshape M 1 0 1\n",
                             "object O - 0 0 0\nshape M 1 1\n", "object O VolumeAgent_Z 0 0 0\nshape M 1 1 1\n",
                             "object O - 0 0 0\nsays WORD\nshape M 1 1 1\n", "object O - 0 0 0\nshape M 1 1 1\nsays WORD\n",
                             "object O - 0 0 0\nshape M 1 1 1\nvolume 1 1 1\n"}) {
        scenetext::Scene t;
        EXPECT_FALSE(scenetext::Parse(head + tail, "t.scene", t, error)) << tail;
        EXPECT_NE(error.find("t.scene:"), std::string::npos) << tail << ": " << error;
    }
}

}  // namespace
