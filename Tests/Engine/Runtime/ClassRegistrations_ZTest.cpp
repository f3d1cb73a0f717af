// The start-up class table: order, console bindings, abstract rows, inheritance and unique names.
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"

#include <set>
#include <typeinfo>

#include <gtest/gtest.h>

#include "Tests/Support/RegisteredClassesFixture.h"

#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Anim/Particles_Z.h"
#include "Engine/Wii/FlareDataGC_Z.h"
#include "Engine/Wii/FlareGC_Z.h"
#include "Engine/Wii/InGameObjectsGC_Z.h"
#include "Engine/Wii/LodGCData_Z.h"
#include "Engine/Wii/MeshDataGC_Z.h"
#include "Engine/Wii/RotShapeGCData_Z.h"
#include "Engine/Wii/RotShapeGC_Z.h"
#include "Engine/Wii/SkelGC_Z.h"
#include "Engine/Wii/SkinGC_Z.h"
#include "Engine/Wii/SurfaceGC_Z.h"
#include "Engine/Wii/WarpGC_Z.h"
#include "Engine/World/SurfaceDatas_Z.h"
#include "Engine/Render/Menu3D_Z.h"
#include "Engine/Runtime/ConsoleInterp_Z.h"
#include "Engine/Runtime/Sound_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Wii/GCMovieManipulator_Z.h"
#include "Engine/Wii/InGameObjectsGC_Z.h"
#include "Engine/Wii/LodGC_Z.h"
#include "Engine/Wii/MaterialGC_Z.h"
#include "Engine/Wii/MeshGC_Z.h"
#include "Engine/Wii/ParticlesGCData_Z.h"
#include "Tests/Support/ProgramState.h"

namespace {

// Looks classes up by name in the table that the base fixture provides. Index gives -1 for a name
// without a row, which the tests use to show that a class is not registered.
class ClassRegistrations_Z : public RegisteredClassesTest {
protected:
    s32 Index(const char* name) { return Reg().GetClassIndex(Name_Z(name)); }
    bool Inherits(const char* c, const char* base) { return Reg().IsObjectInherit(Name_Z(c), Name_Z(base)); }
};

// The blocks start at 0, 34, 54 and 86, and 86 + 62 = 148. The sampled rows sit at the block
// edges, such as 33 and 34 or 53 and 54, so a row added or dropped in one block shows up as a
// shift in those behind it. Anyone adding a class has to update these indices and the total.
TEST_F(ClassRegistrations_Z, EngineConsoleAndEngineRowsInTheirOrder) {
    // 34 engine rows, 20 console rows, 32 engine rows, then the game's 62 (its free camera first, as
    // "CameraUser_Z"). The script classes (the camera agent first) are registered by the script
    // manager's Init.
    ASSERT_EQ(Reg().GetNbClasses(), 148);
    EXPECT_EQ(Index("StreamAgent_Z"), -1);
    EXPECT_EQ(Index("CameraAgent_Z"), -1);
    EXPECT_EQ(Index("CameraUser_Z"), 86);
    EXPECT_EQ(Index("DialogGroup_G"), 147);
    EXPECT_EQ(Index("LevelStreamAgent_G"), -1);
    const struct {
        s32 index;
        const char* name;
        const char* parent;
    } cases[] = {
        {0, "ResourceObject_Z", "BaseObject_Z"},  {1, "World_Z", "ResourceObject_Z"},
        {33, "Animation_Z", "ResourceObject_Z"},  {34, "Material_Z", "BaseObject_Z"},
        {39, "Mesh_Z", "Points_Z"},               {52, "MovieManipulator_Z", "ManipulatorDraw_Z"},
        {53, "GCMovieManipulator_Z", "MovieManipulator_Z"},
        {54, "Manipulator_Z", "BaseObject_Z"},    {69, "ObjectsGame_Z", "ObjectGame_Z"},
        {71, "Menu_Z", "ManipulatorDraw_Z"},      {85, "ObjectsBreak_Z", "ObjectsBounce_Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reg().GetClassRec(c.index).ClassName, Name_Z(c.name));
        EXPECT_EQ(Reg().GetClassRec(c.index).ParentName, Name_Z(c.parent));
    }
}

// Compares the whole flag value, not one bit: the two named classes must have TYPE_XRAM and
// nothing else, and the remaining rows, the game's included, must have no flag set.
TEST_F(ClassRegistrations_Z, AnimationsAndMeshesKeepTheirDataInTheSecondBank) {
    for (s32 i = 0; i < Reg().GetNbClasses(); ++i) {
        const ClassManager_Z::ClassRec_Z& rec = Reg().GetClassRec(i);
        const bool xram = rec.ClassName == Name_Z("Animation_Z") || rec.ClassName == Name_Z("Mesh_Z");
        EXPECT_EQ(rec.TypeFlags, xram ? ClassManager_Z::TYPE_XRAM : 0) << i;
    }
}

// A row's name and the C++ class it builds are separate things. Creating by the generic name must
// give the console's class, yet the object still reports the row's name: one made as Mesh_Z is a
// MeshGC_Z that answers Mesh_Z.
TEST_F(ClassRegistrations_Z, GenericNamesBuildTheConsoleClasses) {
    const struct {
        const char* name;
        const std::type_info& built;
    } cases[] = {
        {"Mesh_Z", typeid(MeshGC_Z)},     {"Material_Z", typeid(MaterialGC_Z)},
        {"Lod_Z", typeid(LodGC_Z)},       {"ParticlesData_Z", typeid(ParticlesGCData_Z)},
        {"Sound_Z", typeid(Sound_Z)},     {"Menu_Z", typeid(Menu3D_Z)},
        {"ConsoleInterp_Z", typeid(ConsoleInterp_Z)},   {"InGameObjects_Z", typeid(InGameObjectsGC_Z)},
        {"MovieManipulator_Z", typeid(GCMovieManipulator_Z)}, {"GCMovieManipulator_Z", typeid(GCMovieManipulator_Z)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BaseObject_ZHdl h = Reg().NewObject(c.name);
        // Must stop the test on null, since typeid applied to a dereferenced null pointer of a
        // polymorphic type throws. With an object there, typeid gives its dynamic class, not
        // BaseObject_Z.
        ASSERT_NE(h.GetPtr(), nullptr);
        EXPECT_EQ(typeid(*h.GetPtr()), c.built);
        EXPECT_EQ(Reg().GetClassName(h), Name_Z(c.name));
    }
}

// Lists nineteen of the twenty console rows. The remaining one, GCMovieManipulator_Z at index 53,
// has its parent checked in the order test and its built class in the test before this one.
TEST_F(ClassRegistrations_Z, EveryConsoleRowBuildsItsClassUnderItsParent) {
    const struct {
        const char* name;
        const char* parent;
        const std::type_info& built;
    } rows[] = {
        {"Material_Z", "BaseObject_Z", typeid(MaterialGC_Z)},
        {"Skin_Z", "Object_Z", typeid(SkinGC_Z)},
        {"Skel_Z", "PointsData_Z", typeid(SkelGC_Z)},
        {"Lod_Z", "Object_Z", typeid(LodGC_Z)},
        {"LodData_Z", "ObjectData_Z", typeid(LodGCData_Z)},
        {"Mesh_Z", "Points_Z", typeid(MeshGC_Z)},
        {"MeshData_Z", "ObjectData_Z", typeid(MeshDataGC_Z)},
        {"RotShape_Z", "Points_Z", typeid(RotShapeGC_Z)},
        {"RotShapeData_Z", "ObjectData_Z", typeid(RotShapeGCData_Z)},
        {"Surface_Z", "Points_Z", typeid(SurfaceGC_Z)},
        {"SurfaceDatas_Z", "PointsData_Z", typeid(SurfaceDatas_Z)},  // generic
        {"Particles_Z", "Object_Z", typeid(Particles_Z)},           // generic
        {"ParticlesData_Z", "ObjectData_Z", typeid(ParticlesGCData_Z)},
        {"Warp_Z", "ResourceObject_Z", typeid(WarpGC_Z)},
        {"InGameObjects_Z", "Manipulator_Z", typeid(InGameObjectsGC_Z)},
        {"Sound_Z", "ResourceObject_Z", typeid(Sound_Z)},  // generic
        {"Flare_Z", "Object_Z", typeid(FlareGC_Z)},
        {"FlareData_Z", "ObjectData_Z", typeid(FlareDataGC_Z)},
        {"MovieManipulator_Z", "ManipulatorDraw_Z", typeid(GCMovieManipulator_Z)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const s32 index = Index(r.name);
        // Stops at a missing name, whose index would be -1 and must not reach GetClassRec.
        ASSERT_GE(index, 0);
        EXPECT_EQ(Reg().GetClassRec(index).ParentName, Name_Z(r.parent));
        const BaseObject_ZHdl h = Reg().NewObject(r.name);
        ASSERT_NE(h.GetPtr(), nullptr);
        EXPECT_EQ(typeid(*h.GetPtr()), r.built);
        EXPECT_EQ(Reg().GetClassName(h), Name_Z(r.name));
    }
}

// The engine's and the console's rows (the game's rows are the game's tests').
TEST_F(ClassRegistrations_Z, AbstractRowsCreateNoObjectAndTheOthersDo) {
    // The sum of the blocks before the game's rows: 34 + 20 + 32. It has to grow with any class
    // added to those blocks, or the last rows would go unchecked.
    constexpr s32 engineRows = 86;
    // Holds name IDs, so that the loop can test each row against the nine abstract names without
    // comparing strings.
    std::set<u32> abstract;
    for (const char* name : {"ResourceObject_Z", "Object_Z", "ObjectData_Z", "PointsData_Z", "Manipulator_Z",
                             "ManipulatorDraw_Z", "DynamicAnim_Z", "CameraEngine_Z", "PlayParticles_Z"})
        abstract.insert(Name_Z(name).ID);
    for (const char* name : {"Object_Z", "Manipulator_Z", "PlayParticles_Z"}) EXPECT_EQ(Reg().NewObject(name), 0) << name;
    s32 created = 0;
    for (s32 i = 0; i < engineRows; ++i) {
        const Name_Z name = Reg().GetClassRec(i).ClassName;
        const BaseObject_ZHdl h = Reg().NewObject(name);
        // Works in both directions: an abstract row that creates an object fails, and so does a
        // concrete row that creates none.
        EXPECT_EQ(h.GetPtr() == nullptr, abstract.count(name.ID) == 1) << "class index " << i;
        created += h.GetPtr() != nullptr;
    }
    // Expects 86 - 9 = 77 objects. The loop alone would not notice a listed abstract name that has
    // no row among the 86; the total would then be 78 and fail.
    EXPECT_EQ(created, engineRows - 9);
}

// The check goes from a class's row to its parent's name, then to that parent's row, until the
// base is found or a name has no row. Skel_Z reaches ObjectData_Z by way of PointsData_Z.
// ObjectsGame_Z matches ObjectGame_Z by name but gets no further. A class does not count as its
// own base, hence false for World_Z with itself.
TEST_F(ClassRegistrations_Z, InheritanceFollowsTheParentRows) {
    const struct {
        const char* cls;
        const char* base;
        bool inherits;
    } cases[] = {
        {"MaterialAnim_Z", "Material_Z", true},     // the parent comes from the console's rows
        {"ObjectsGame_Z", "ObjectGame_Z", true},    // a parent without a row of its own
        {"ObjectsGame_Z", "BaseObject_Z", false},   // the walk stops at that parent
        {"ObjectsBreak_Z", "Manipulator_Z", true},  {"Mesh_Z", "Object_Z", true},
        {"SkelGC_Z", "ObjectData_Z", false},        // console classes have no rows
        {"Skel_Z", "ObjectData_Z", true},           {"Menu3D_Z", "ManipulatorDraw_Z", true},
        {"Manipulator_Z", "ResourceObject_Z", false}, {"World_Z", "World_Z", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Inherits(c.cls, c.base), c.inherits) << c.cls << " " << c.base;
}

// Compares the IDs, which is also how the abstract names are matched above, so two different names
// with the same ID would fail too. The loop covers the whole table, the game's rows included, and
// insert reports false for an ID already in the set.
TEST_F(ClassRegistrations_Z, NoTwoClassesShareAName) {
    std::set<u32> ids;
    for (s32 i = 0; i < Reg().GetNbClasses(); ++i)
        EXPECT_TRUE(ids.insert(Reg().GetClassRec(i).ClassName.ID).second) << "class index " << i;
}

}  // namespace
