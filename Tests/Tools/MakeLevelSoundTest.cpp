// Sounds of a class's objects (MakeLevel --sound CLASS:ID=FILE): the sound block MakeSound writes is
// packed as a sound resource, and the level of detail the class's objects show names it as sound
// ID in its sound dictionary, which the engine's sound manager reads; the agent of such an object
// then finds the class by its object as it takes its node. What cannot be packed is refused.
#include <gtest/gtest.h>
#include "Tests/Support/TestPaths.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Engine/Runtime/SoundManager_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Tests/Support/SoundHostDouble.h"
#include "Tests/Tools/MakeLevelFixture.h"

namespace {
using namespace leveltest;

int SndRunTool(const std::string& args) {
    const int status = std::system((std::string(TB_BUILD_DIR) + "/Tools/MakeSound " + args + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<uint8_t> SndRead(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A floor, a figure FIG and two objects of class IT_Pad showing it, one object of IT_Bare showing nothing.
Gltf SndScene() {
    Gltf g;
    g.Meshes = {{FloorQuad(4, 0)}, {FloorQuad(0.5f, 0)}};
    g.Materials = {"{\"name\":\"Ground\"}"};
    g.Nodes = {"{\"name\":\"Floor\",\"mesh\":0}", "{\"name\":\"FIG\",\"mesh\":1}",
               R"({"name":"PAD1#named","translation":[1,0,2],"extras":{"class":"IT_Pad","shows":"FIG","spherenames":"BODY","spheres":[0,0.5,0,0.5]}})",
               R"({"name":"PAD2#named","translation":[-1,0,2],"extras":{"class":"IT_Pad","shows":"FIG"}})",
               R"({"name":"BARE#named","translation":[0,0,-2],"extras":{"class":"IT_Bare"}})"};
    g.Roots = {0, 1, 2, 3, 4};
    return g;
}

TEST(MakeLevelSound, AClasssToneIsPackedAndNamedInItsLevelOfDetailsSoundDictionary) {
    SceneDir d;
    const std::string scene = d.Write("scene.gltf", SndScene().Text());
    const std::string knock = d.dir.Path() + "/knock.snd", roll = d.dir.Path() + "/roll.snd";
    ASSERT_EQ(SndRunTool("--tone 1600 0.25 " + knock), 0);
    ASSERT_EQ(SndRunTool("--tone 2400 0.5 " + roll + " --loop 0"), 0);
    const std::vector<uint8_t> knockBytes = SndRead(knock);
    // 8000 samples at 32 kHz, 14 to an 8-byte frame, after the record and the 96-byte header.
    ASSERT_EQ(knockBytes.size(), 10u + 96u + (8000u + 13u) / 14u * 8u);
    EXPECT_EQ(LoadBE32(knockBytes.data()), 32000u);
    EXPECT_EQ(knockBytes[8], 0u);
    EXPECT_EQ(SndRead(roll)[8], SOUND_FLAG_LOOP);

    level::Options options = OptionsFor(scene);
    options.Sounds = {{"IT_Pad", 117, knock}, {"IT_Pad", 116, roll}};
    const Built b = BuildLevel(options);
    ASSERT_TRUE(b.Ok) << b.Error;
    SoundHostDouble host;
    LoadedLevel level(b.Bytes, true);
    ASSERT_TRUE(level.Opened);
    // Both sounds loaded as the engine reads them: the knock's samples, the loop's flag.
    Sound_Z* knockSound = level.Get<Sound_Z>("TST_SND_IT_Pad_117");
    Sound_Z* rollSound = level.Get<Sound_Z>("TST_SND_IT_Pad_116");
    ASSERT_NE(knockSound, nullptr);
    ASSERT_NE(rollSound, nullptr);
    EXPECT_EQ(knockSound->SampleRate, 32000);
    EXPECT_EQ(knockSound->DataSize, knockBytes.size() - 106u);
    ASSERT_NE(knockSound->PlatformData, nullptr);
    EXPECT_FALSE(knockSound->IsLooping());
    EXPECT_TRUE(rollSound->IsLooping());
    // Each object of the class finds the class's dictionary through its object, as an agent taking
    // the node does, and in it the two sounds by their ids; nothing else.
    SoundManager_Z* sounds = gData.SoundMgr;
    for (const char* pad : {"PAD1", "PAD2"}) {
        Node_Z* n = level.Get<Node_Z>(pad);
        ASSERT_NE(n, nullptr) << pad;
        const Object_Z* obj = n->GetObject();
        ASSERT_NE(obj, nullptr);
        s32 id = -1;
        ASSERT_TRUE(sounds->GetClassID(obj->GetName(), gData.ClassMgr->GetRecord(obj->GetHandle().GetIndex()).Name, id, false));
        EXPECT_EQ(sounds->GetNbEntries(id), 2);
        EXPECT_EQ(sounds->GetObjectInClass(id, 117).GetPtr(), knockSound);
        EXPECT_EQ(sounds->GetObjectInClass(id, 116).GetPtr(), rollSound);
        EXPECT_EQ(sounds->GetObjectInClass(id, 115).GetPtr(), nullptr);
    }
}

TEST(MakeLevelSound, WhatCannotBePackedIsRefused) {
    SceneDir d;
    const std::string scene = d.Write("scene.gltf", SndScene().Text());
    const std::string knock = d.dir.Path() + "/knock.snd";
    ASSERT_EQ(SndRunTool("--tone 1600 0.25 " + knock), 0);
    {
        std::ofstream bad(d.dir.Path() + "/bad.snd", std::ios::binary);
        bad << "0123456789abc";  // its data size says otherwise
    }
    const struct {
        std::vector<level::Options::ClassSound> sounds;
        const char* says;
    } cases[] = {
        {{{"IT_Bare", 117, knock}}, "no object of class 'IT_Bare' shows a figure"},
        {{{"IT_None", 117, knock}}, "no object of class 'IT_None' shows a figure"},
        {{{"IT_Pad", 117, d.dir.Path() + "/missing.snd"}}, "cannot read"},
        {{{"IT_Pad", 117, d.dir.Path() + "/bad.snd"}}, "is no sound block"},
        {{{"IT_Pad", 117, knock}, {"IT_Pad", 117, knock}}, "the class has that sound already"},
    };
    for (const auto& c : cases) {
        level::Options options = OptionsFor(scene);
        options.Sounds = c.sounds;
        const Built b = BuildLevel(options);
        EXPECT_FALSE(b.Ok) << c.says;
        EXPECT_NE(b.Error.find(c.says), std::string::npos) << b.Error;
    }
}

TEST(MakeLevelSound, MakeSoundRefusesAToneItCannotMake) {
    SceneDir d;
    for (const char* args : {"--tone 5 0.25", "--tone 1600 0", "--tone nan 0.25", "--tone 1600 20", "--tone 1600"})
        EXPECT_EQ(SndRunTool(std::string(args) + " " + d.dir.Path() + "/out.snd"), 1) << args;
}

}  // namespace
