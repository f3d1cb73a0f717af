// A volume's material entries in the scene text ("picture"): named materials in order, refused
// on an object without a volume, for a material not declared named or unknown, and past 32.
#include <gtest/gtest.h>

#include <string>

#include "Tools/MakeScene/SceneText.h"

namespace {

const char* const kPictureHead =
    "material A 1 0 0 named\nmaterial B 0 1 0 named\nmaterial C 0 0 1\nbox BA A 0 0 0 1 1 1\nbox BB B 2 0 0 1 1 1\n"
    "box BC C 4 0 0 1 1 1\n";

TEST(SceneTextPictures, AVolumesPicturesAreItsNamedMaterialsInOrder) {
    scenetext::Scene s;
    std::string error;
    ASSERT_TRUE(scenetext::Parse(std::string(kPictureHead) +
                                     "object V MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\npicture B\npicture A\npicture B\n",
                                 "t.scene", s, error))
        << error;
    ASSERT_EQ(s.Objects.size(), 1u);
    EXPECT_EQ(s.Objects[0].Pictures, (std::vector<std::string>{"B", "A", "B"}));
}

TEST(SceneTextPictures, BadPicturesAreRefused) {
    std::string many = "object V MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\n";
    for (int i = 0; i < 34; ++i) many += "picture A\n";
    const std::string cases[] = {
        "picture A\n",                                                             // before any object
        "object M - 0 0 0\npicture A\n",                                            // no volume
        "object V MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\npicture C\n",           // not named
        "object V MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\npicture D\n",           // no such material
        "object V MissionVolumeAgent_G 0 1 0\nvolume 2 2 2\npicture A B\n",         // one a line
        many,                                                                       // past 33 (entries 0 to 32)
    };
    for (const std::string& tail : cases) {
        scenetext::Scene s;
        std::string error;
        EXPECT_FALSE(scenetext::Parse(std::string(kPictureHead) + tail, "t.scene", s, error)) << tail;
        EXPECT_FALSE(error.empty()) << tail;
    }
}

}  // namespace
