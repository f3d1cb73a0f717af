// AnimationManager_Z: the standard name ids and the get-or-add name tables.
#include "Engine/Anim/AnimationManager_Z.h"

#include <gtest/gtest.h>

namespace {

// Name lookups ignore case, so HIPS, hips and Hips share id 25. The rows sit on the edges of the
// numbered runs: DYN1 to DYN16 fill 38 to 53 and HIDE_01 to HIDE_16 fill 54 to 69. A name inserted
// in between would shift the ids after it and fail here.
TEST(AnimationManager_Z, StandardNodeIdsAreRegisteredInOrder) {
    AnimationManager_Z m;
    EXPECT_EQ(m.GetNbNodes(), 70);
    const struct {
        const char* name;
        s32 id;
    } rows[] = {{"TETE", 0},   {"POIDRO", 1}, {"PIEGAU", 12}, {"SOL", 15},    {"CAMERA", 19}, {"HIPS", 25},
                {"hips", 25},  {"Hips", 25},  {"TRONCHE5", 31}, {"ECLAIR", 37}, {"DYN1", 38},  {"DYN10", 47},
                {"DYN16", 53}, {"HIDE_01", 54}, {"hide_09", 62}, {"HIDE_16", 69}};
    for (const auto& r : rows) EXPECT_EQ(m.GetNodeByName(Name_Z(r.name)), r.id) << r.name;
    EXPECT_EQ(m.GetNbNodes(), 70);  // known names add nothing
    EXPECT_EQ(m.GetNodeName(25), Name_Z("HIPS"));
    // Index 70 equals the count, one past the last entry, and gives the empty name.
    EXPECT_EQ(m.GetNodeName(70), Name_Z());
}

TEST(AnimationManager_Z, StandardMaterialIdsAndNoMeshNames) {
    AnimationManager_Z m;
    EXPECT_EQ(m.GetNbMaterials(), 6);
    EXPECT_EQ(m.GetMaterialByName(Name_Z("SKIN")), 0);
    EXPECT_EQ(m.GetMaterialByName(Name_Z("FACE")), 5);
    EXPECT_EQ(m.GetMaterialByName(Name_Z("mouth")), 4);
    EXPECT_EQ(m.GetNbMeshs(), 0);
}

TEST(AnimationManager_Z, NewNamesTakeTheCurrentCount) {
    AnimationManager_Z m;
    EXPECT_EQ(m.GetNodeByName(Name_Z("TAIL")), 70);
    EXPECT_EQ(m.GetNbNodes(), 71);
    EXPECT_EQ(m.GetNodeByName(Name_Z("tail")), 70);
    EXPECT_EQ(m.GetMaterialByName(Name_Z("FUR")), 6);
    EXPECT_EQ(m.GetNbMaterials(), 7);
    // The mesh table starts empty, so ids count up from 0 here, while the other two continue after
    // their standard names.
    EXPECT_EQ(m.GetMeshByName(Name_Z("SMILE")), 0);
    EXPECT_EQ(m.GetMeshByName(Name_Z("BLINK")), 1);
    EXPECT_EQ(m.GetMeshByName(Name_Z("smile")), 0);
    EXPECT_EQ(m.GetNbMeshs(), 2);
    EXPECT_EQ(m.GetMeshName(1), Name_Z("BLINK"));
    // The three tables are separate.
    EXPECT_EQ(m.GetNbNodes(), 71);
    EXPECT_EQ(m.GetNodeByID(123), 123);
}

TEST(AnimationManager_Z, SetIdAppendsAndKeepsAnExistingMapping) {
    AnimationManager_Z m;
    // The id passed in equals the current count, so the appended slot and the requested id agree.
    m.SetNodeId(Name_Z("GAME_BONE"), 70);
    EXPECT_EQ(m.GetNodeByName(Name_Z("GAME_BONE")), 70);
    // A name set twice: the table grows, the first mapping stays.
    m.SetNodeId(Name_Z("HIPS"), 71);
    // 70 standard entries, GAME_BONE and the second HIPS make 72.
    EXPECT_EQ(m.GetNbNodes(), 72);
    EXPECT_EQ(m.GetNodeByName(Name_Z("HIPS")), 25);
    m.SetMaterialId(Name_Z("BELT"), 6);
    EXPECT_EQ(m.GetMaterialByName(Name_Z("BELT")), 6);
}

TEST(AnimationManager_Z, MinimizeKeepsEveryId) {
    AnimationManager_Z m;
    // These names are built from 300 different numbers, so each call adds an entry.
    for (int i = 0; i < 300; ++i) m.GetMeshByName(Name_Z(static_cast<u32>(0x1000 + i)));
    m.Minimize();
    EXPECT_EQ(m.GetNbMeshs(), 300);
    // A stride of 37 samples ids 0, 37, 74 and so on up to 296.
    for (int i = 0; i < 300; i += 37) EXPECT_EQ(m.GetMeshByName(Name_Z(static_cast<u32>(0x1000 + i))), i);
    EXPECT_EQ(m.GetNodeByName(Name_Z("HIPS")), 25);
}

}  // namespace
