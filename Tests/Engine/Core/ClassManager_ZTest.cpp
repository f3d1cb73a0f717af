/*
 * Exercises the class registry that turns class names into objects: registration, lookup by name,
 * inheritance, clones, generated object names and handle lookups. Apart from the start-up test,
 * the tests run on a fixture that begins with two classes, ResourceObject_Z at index 0 and
 * CountedRes at index 1, so a class added by a test gets index 2 or above. Objects are created
 * through the registry, which hands back handles, and a null handle (compared with 0) is the
 * answer for failure. The clone and collection tests reach the registry through console commands
 * instead of direct calls.
 */
#include "Engine/Core/ClassManager_Z.h"

#include <cstring>

#include "Engine/Includes/String_Z.h"
#include "Engine/Runtime/Program/ClassRegistrations_Z.h"
#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Tests/Engine/Core/ObjectFixtures.h"

namespace {

using ClassManager_ZTest = ObjectModelTest;

// A separate dynamic type with the same behaviour as CountedRes, so that a dynamic_cast tells
// which of two creator functions ran.
struct OtherRes : CountedRes {
    static BaseObject_Z* New() { return new OtherRes; }
};

// Works without the fixture: it builds the manager itself and runs the program's own registration.
// The global pointer is nulled after the delete so that later tests do not see a dangling manager.
TEST(ClassManager_ZStartUp, ResourceObjectIsTheFirstClass) {
    ResetProgramState();
    gData.ClassMgr = new ClassManager_Z;
    RegisterClasses();
    ASSERT_GE(gData.ClassMgr->GetNbClasses(), 1);
    EXPECT_EQ(gData.ClassMgr->GetClassRec(0).ClassName, Name_Z("ResourceObject_Z"));
    EXPECT_EQ(gData.ClassMgr->GetClassRec(0).ParentName, Name_Z("BaseObject_Z"));
    // A null creator makes a class abstract: it can serve as a parent, but NewObject answers the
    // null handle for it.
    EXPECT_EQ(gData.ClassMgr->GetClassRec(0).Create, nullptr);
    EXPECT_TRUE(gData.ClassMgr->IsObjectInherit(Name_Z("ResourceObject_Z"), Name_Z("BaseObject_Z")));
    EXPECT_EQ(gData.ClassMgr->NewObject("ResourceObject_Z"), 0);  // abstract
    delete gData.ClassMgr;
    gData.ClassMgr = nullptr;
}

TEST_F(ClassManager_ZTest, VersionTextsAndExtensions) {
    EXPECT_STREQ(Reg().GetShortVersion(), "v1.06.63.01");
    EXPECT_STREQ(Reg().GetBigFileVersion(), "v1.06.63.01 - Pelkor Studio - Quarrendt Technology");
    EXPECT_STREQ(Reg().GetBigFileExt(), ".DRV");
    EXPECT_STREQ(Reg().GetNrvExt(), ".NRV");
    EXPECT_STREQ(Reg().GetStreamExt(), ".STR");
}

// The second registration under a used name is still appended, so the count goes from 2 to 3.
// Lookup by name stops at index 1 though, and OtherRes::New is not reached by a creation by name.
TEST_F(ClassManager_ZTest, DuplicateNamesResolveToTheFirstRecord) {
    Reg().RegisterClass("CountedRes", "ResourceObject_Z", OtherRes::New);
    EXPECT_EQ(Reg().GetNbClasses(), 3);
    EXPECT_EQ(Reg().GetClassIndex(Name_Z("CountedRes")), 1);
    const BaseObject_ZHdl h = NewCounted();
    EXPECT_EQ(dynamic_cast<OtherRes*>(h.GetPtr()), nullptr);
    EXPECT_NE(dynamic_cast<CountedRes*>(h.GetPtr()), nullptr);
    EXPECT_EQ(Reg().GetRecord(h.GetIndex()).ClassId, 1);
}

TEST_F(ClassManager_ZTest, UnknownOrAbstractClassesCreateNothing) {
    EXPECT_EQ(Reg().NewObject("Nope"), 0);
    EXPECT_EQ(Reg().NewObject(Name_Z("Nope"), Name_Z("x")), 0);
    EXPECT_EQ(Reg().NewResource(Name_Z("ResourceObject_Z"), Name_Z("x")), 0);
    // The free count is untouched by the three failed creations, so a failure must not use up a
    // handle record.
    EXPECT_EQ(Reg().GetNbFree(), 16384u);
    EXPECT_EQ(CountedRes::Alive, 0);
}

// A generated name has 16 letters: eight for the class index, then eight for the class's creation
// counter. Each letter is 'A' plus four bits, lowest bits first. Class 1 with counter 0 gives B
// and fifteen A's; counter 1 puts a B in the ninth place.
TEST_F(ClassManager_ZTest, AnonymousNamesCountCreationsPerClass) {
    char text[17];
    fsprintfID(text, 1, 0);
    EXPECT_STREQ(text, "BAAAAAAAAAAAAAAA");
    const BaseObject_ZHdl a = NewCounted();
    const BaseObject_ZHdl b = NewCounted();
    EXPECT_EQ(Obj(a)->GetName(), Name_Z("BAAAAAAAAAAAAAAA"));
    EXPECT_EQ(Obj(b)->GetName(), Name_Z("BAAAAAAABAAAAAAA"));
    EXPECT_EQ(Reg().GetHandleName(b), Name_Z("BAAAAAAABAAAAAAA"));
    // A named creation counts too; a resource does not.
    NewCounted("named");
    Reg().NewResource(Name_Z("CountedRes"), Name_Z(7u));
    // Two anonymous creations and one named one make 3; the NewResource call adds nothing.
    EXPECT_EQ(Reg().GetClassRec(1).Counter, 3);
    // The 8-bit counter wraps.
    for (int i = 3; i < 255; ++i) NewCounted("n");
    EXPECT_EQ(Reg().GetClassRec(1).Counter, 255);
    // The name uses the counter before it is advanced: 255 is 0xFF, two groups of 15, hence PP.
    // The advance then wraps the counter to 0.
    const BaseObject_ZHdl last = NewCounted();
    EXPECT_EQ(Obj(last)->GetName(), Name_Z("BAAAAAAAPPAAAAAA"));
    EXPECT_EQ(Reg().GetClassRec(1).Counter, 0);
    // After the wrap the first name is handed out again, so generated names are not unique beyond
    // 256 creations of one class.
    EXPECT_EQ(Obj(NewCounted())->GetName(), Name_Z("BAAAAAAAAAAAAAAA"));
}

// The walk compares parent names, not class indices, starting at the parent. So Leaf_Z does not
// inherit from itself, and Orphan_Z inherits from a parent that was never registered but goes no
// further. LoopA_Z and LoopB_Z name each other as parent, and the walk must still end with false.
TEST_F(ClassManager_ZTest, InheritanceWalksParentNames) {
    Reg().RegisterClass("Mid_Z", "CountedRes", nullptr);
    Reg().RegisterClass("Leaf_Z", "Mid_Z", CountedRes::New);
    Reg().RegisterClass("Orphan_Z", "Unregistered_Z", nullptr);
    Reg().RegisterClass("LoopA_Z", "LoopB_Z", nullptr);
    Reg().RegisterClass("LoopB_Z", "LoopA_Z", nullptr);
    const struct {
        const char *cls, *base;
        bool inherits;
    } cases[] = {
        {"Leaf_Z", "Mid_Z", true},         {"Leaf_Z", "CountedRes", true},
        {"Leaf_Z", "ResourceObject_Z", true}, {"Leaf_Z", "BaseObject_Z", true},
        {"Leaf_Z", "Leaf_Z", false},       {"Mid_Z", "Leaf_Z", false},
        {"Orphan_Z", "Unregistered_Z", true}, {"Orphan_Z", "BaseObject_Z", false},
        {"Unknown_Z", "BaseObject_Z", false}, {"LoopA_Z", "Nothing_Z", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reg().IsObjectInherit(Name_Z(c.cls), Name_Z(c.base)), c.inherits) << c.cls << " / " << c.base;
}

// The second argument holds the flags to set, the third the flags to clear. Setting both gives
// 0x03; clearing TYPE_XRAM leaves 0x02. An unknown class name is ignored and adds no class.
TEST_F(ClassManager_ZTest, TypeFlags) {
    Reg().RegisterClassType("CountedRes", ClassManager_Z::TYPE_XRAM | ClassManager_Z::TYPE_SKIPPABLE, 0);
    EXPECT_EQ(Reg().GetClassRec(1).TypeFlags, 0x03);
    Reg().RegisterClassType("CountedRes", 0, ClassManager_Z::TYPE_XRAM);
    EXPECT_EQ(Reg().GetClassRec(1).TypeFlags, 0x02);
    Reg().RegisterClassType("Nope", 0xFF, 0);
    EXPECT_EQ(Reg().GetNbClasses(), 2);
}

class CloneClassTest : public ObjectModelTest {
protected:
    void SetUp() override {
        ObjectModelTest::SetUp();
        gData.Cons = &console;
        RegisterGlobalCommands();  // "CloneClass" and the collection commands
    }
    void TearDown() override {
        // The console is a member of the fixture, so the global pointer to it must be cleared
        // before it is destroyed.
        gData.Cons = nullptr;
        ObjectModelTest::TearDown();
    }
    Console_Z console;
};

// The command takes the new name first, then the source. The clone becomes a sibling of its
// source, with the same parent, and keeps the source's index in CloneSource.
TEST_F(CloneClassTest, CloneClassCommand) {
    EXPECT_EQ(console.InterpCommand("CloneClass Copy_Z CountedRes", 0), 1);
    const s32 clone = Reg().GetClassIndex(Name_Z("Copy_Z"));
    ASSERT_EQ(clone, 2);
    EXPECT_EQ(Reg().GetClassRec(clone).ParentName, Name_Z("ResourceObject_Z"));
    EXPECT_EQ(Reg().GetClassRec(clone).CloneSource, 1);

    // The source's creator builds the object, while the handle still reports the clone's class
    // name.
    const BaseObject_ZHdl h = Reg().NewObject("Copy_Z");
    ASSERT_NE(dynamic_cast<CountedRes*>(h.GetPtr()), nullptr);
    EXPECT_EQ(Reg().GetClassName(h), Name_Z("Copy_Z"));
    Name_Z source;
    EXPECT_TRUE(Reg().IsCloneClass(Name_Z("Copy_Z"), source));
    EXPECT_EQ(source, Name_Z("CountedRes"));
    EXPECT_FALSE(Reg().IsCloneClass(Name_Z("CountedRes"), source));
    EXPECT_EQ(source, Name_Z("CountedRes"));

    // Refused: the name exists, the source does not, the word count is wrong.
    for (const char* line : {"CloneClass Copy_Z CountedRes", "CloneClass CountedRes Copy_Z",
                             "CloneClass New_Z Missing_Z", "CloneClass New_Z", "CloneClass New_Z CountedRes x"})
        EXPECT_EQ(console.InterpCommand(line, 0), 0) << line;
    // None of the refused lines left a class behind: the three are ResourceObject_Z, CountedRes
    // and Copy_Z.
    EXPECT_EQ(Reg().GetNbClasses(), 3);

    console.InterpCommand("CloneClass Copy2_Z CountedRes", 0);
    DynArray_Z<Name_Z, 32, 0, 1, 4> clones;
    // The return value is the number of clones, and the array lists them in registration order.
    EXPECT_EQ(Reg().GetCloneClass(Name_Z("CountedRes"), clones), 2);
    EXPECT_EQ(clones[0], Name_Z("Copy_Z"));
    EXPECT_EQ(clones[1], Name_Z("Copy2_Z"));
    EXPECT_EQ(Reg().GetCloneClass(Name_Z("Missing_Z"), clones), 0);
}

// Holding a handle does not keep an object alive: nothing marks this one, so CheckHandles frees it
// and the handle turns invalid. A second asynchronous request made straight after the first
// answers 0.
TEST_F(CloneClassTest, CollectionCommands) {
    const BaseObject_ZHdl h = NewCounted();
    EXPECT_EQ(console.InterpCommand("CheckHandles", 0), 1);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(console.InterpCommand("AsynchCheckHandles", 0), 1);
    EXPECT_EQ(console.InterpCommand("AsynchCheckHandles", 0), 0);
    EXPECT_TRUE(console.IsFlagEnable(32));
}

TEST_F(ClassManager_ZTest, LookupsByClassAndByName) {
    Reg().RegisterClass("Sub_Z", "CountedRes", CountedRes::New);
    const BaseObject_ZHdl a = NewCounted("A");
    const BaseObject_ZHdl sub = Reg().NewObject(Name_Z("Sub_Z"), Name_Z("A"));
    const BaseObject_ZHdl b = NewCounted("B");
    DynArray_Z<BaseObject_ZHdl, 32, 1, 1, 4> hdls;
    EXPECT_TRUE(Reg().GetClassHdls(Name_Z("CountedRes"), hdls));
    ASSERT_EQ(hdls.GetSize(), 2);  // subclasses are not included
    EXPECT_EQ(hdls[0], a);
    EXPECT_EQ(hdls[1], b);
    EXPECT_FALSE(Reg().GetClassHdls(Name_Z("Missing_Z"), hdls));

    // Two objects are named A. Without a class the first one created is found; with a class only
    // an object of exactly that class matches, so B is not found under Sub_Z.
    EXPECT_EQ(Reg().GetObjectByName(Name_Z("A")), a);
    EXPECT_EQ(Reg().GetObjectByName(Name_Z("A"), Name_Z("Sub_Z")), sub);
    EXPECT_EQ(Reg().GetObjectByName(Name_Z("B"), Name_Z("Sub_Z")), 0);
    // The object's own name and the record's name part after SetName without renaming.
    Obj(b)->SetName(Name_Z("C"), false);
    // GetObjectByName compares the object's own name and GetHandleByName the record's. After
    // SetName with false the object is C while its record is still B; passing true renames both.
    EXPECT_EQ(Reg().GetObjectByName(Name_Z("C")), b);
    EXPECT_EQ(Reg().GetHandleByName(Name_Z("C")), 0);
    EXPECT_EQ(Reg().GetHandleByName(Name_Z("B")), b);
    Obj(b)->SetName(Name_Z("D"), true);
    EXPECT_EQ(Reg().GetHandleByName(Name_Z("D")), b);
    EXPECT_EQ(Reg().GetHandleByName(Name_Z()), 0);
    EXPECT_EQ(Reg().GetClassName(sub), Name_Z("Sub_Z"));
    EXPECT_EQ(Reg().GetClassName(BaseObject_ZHdl()), Name_Z());
}

// A path becomes a resource name by turning each backslash into '>', and a leading database path
// into "DB:". With DBPath at C:\DATA, C:\DATA\A\B.X becomes DB:>A>B.X. Before DBPath is set the
// same path finds nothing.
TEST_F(ClassManager_ZTest, ResourceByPath) {
    const BaseObject_ZHdl plain = Reg().NewResource(Name_Z("CountedRes"), Name_Z("LEVELS>X.DRV"));
    const BaseObject_ZHdl db = Reg().NewResource(Name_Z("CountedRes"), Name_Z("DB:>A>B.X"));
    EXPECT_EQ(Reg().GetResourceObject("LEVELS\\X.DRV"), plain);
    EXPECT_EQ(Reg().GetResourceObject("C:\\DATA\\A\\B.X"), 0);
    std::strcpy(gData.DBPath, "C:\\DATA");
    EXPECT_EQ(Reg().GetResourceObject("C:\\DATA\\A\\B.X"), db);
    // The database prefix is recognized whatever its letter case.
    EXPECT_EQ(Reg().AssumeGetResourceObject("c:\\data\\A\\B.X"), db);
    EXPECT_EQ(Reg().GetResourceObject("LEVELS\\Y.DRV"), 0);
}

TEST_F(ClassManager_ZTest, MinimizeKeepsLookupsWorking) {
    for (int i = 0; i < 40; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Extra%d_Z", i);
        Reg().RegisterClass(name, "CountedRes", CountedRes::New);
    }
    const BaseObject_ZHdl r = Reg().NewResource(Name_Z("Extra39_Z"), Name_Z(99u));
    Reg().Minimize();
    // Extra39_Z is the fortieth class added after the first two, so its index is 2 + 39 = 41.
    // Minimize must keep class indices and record indices, since handles and records refer to
    // them.
    EXPECT_EQ(Reg().GetClassIndex(Name_Z("Extra39_Z")), 41);
    EXPECT_EQ(Reg().IsResourceRef(99), static_cast<s32>(r.GetIndex()));
}

}  // namespace
