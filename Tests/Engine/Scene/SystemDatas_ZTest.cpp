// The system data: its built-ins, the library and cutscene lists and their console commands, the
// lookups by name and what it keeps alive.
#include <cstring>
#include <string>

#include "Engine/Runtime/Console_Z.h"
#include "Engine/Runtime/Program/GlobalCommands_Z.h"
#include "Tests/Engine/Scene/LibraryFixture.h"

namespace {

// Adds a console with the global commands to the library fixture, so that a test can reach the
// system data both directly through Sys() and by command line through Run. The helpers create
// loaded resources but do not list them in the system data; listing is what the tests exercise.
class SystemDatas_ZTest : public LibraryTest {
protected:
    // The base fixture comes first. The commands are registered last, when gData.Cons already
    // points to an initialised console.
    void SetUp() override {
        LibraryTest::SetUp();
        gData.Cons = &cons;
        cons.Init();
        RegisterGlobalCommands();
    }
    // Clears the global pointer before the base tears down, so that it does not outlive the
    // console, which is a member of this fixture.
    void TearDown() override {
        gData.Cons = nullptr;
        LibraryTest::TearDown();
    }
    // Passes on the command's own answer. The load and remove commands give 1 for done and 0 for
    // failed, but most of them also give 1 for a malformed line, so a 1 alone does not prove that
    // something was listed.
    s32 Run(const std::string& line) { return cons.InterpCommand(line.c_str(), 0); }

    // A loaded game-object library of that resource name listing the nodes.
    GameObj_ZHdl ObjectLib(const std::string& name, const std::vector<std::string>& nodes = {}) {
        // The record refers to its nodes by the id of their names, so the nodes must exist under
        // those names before the library is loaded.
        std::vector<uint32_t> ids;
        for (const std::string& n : nodes) ids.push_back(RscId(n));
        return Load(LibraryRecord("GameObj_Z", name, ids));
    }
    MaterialObj_ZHdl MaterialLib(const std::string& name, const std::vector<std::string>& anims = {}) {
        std::vector<uint32_t> ids;
        for (const std::string& n : anims) ids.push_back(RscId(n));
        return Load(LibraryRecord("MaterialObj_Z", name, ids));
    }
    Rtc_ZHdl Cutscene(const std::string& name) { return Load(RtcDesc().Record(name)); }
    // A material animation resource of that name animating a new material.
    MaterialAnim_ZHdl Anim(const char* name, Material_ZHdl* material = nullptr) {
        // The animation is made as a named resource, so that a library record can find it by id;
        // the material has no name and is reached through the animation. A caller that needs the
        // material passes a pointer to receive it, and null is accepted. Nothing here adds the
        // animation to the material manager.
        MaterialAnim_ZHdl a = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z(name));
        Material_ZHdl m = gData.ClassMgr->NewObject(Name_Z("Material_Z"));
        static_cast<MaterialAnim_Z*>(a)->SetMaterial(m);
        if (material) *material = m;
        return a;
    }

    Console_Z cons;
};

TEST_F(SystemDatas_ZTest, BuiltInsExistUnderTheirNamesInConstructionOrder) {
    SystemDatas_Z& s = Sys();
    const struct {
        const char* name;
        BaseObject_ZHdl handle;
        const char* cls;
    } order[] = {{"DefaultMaterialAnim", s.DefaultMaterialAnim, "MaterialAnim_Z"},
                 {"DefaultMaterial", s.GetDefaultMaterial(), "Material_Z"},
                 {"BloomMaterial", s.BloomMaterial, "Material_Z"},
                 {"StencilMaterial", s.StencilMaterial, "Material_Z"},
                 {"SonarMaterial", s.SonarMaterial, "Material_Z"},
                 {"RadialMBlurMaterial", s.RadialMBlurMaterial, "Material_Z"},
                 {"FlashMaterial", s.FlashMaterial, "Material_Z"},
                 {"BlackMaterial", s.BlackMaterial, "Material_Z"},
                 {"WhiteTexture", s.WhiteTexture, "Bitmap_Z"},
                 {"BlackTexture", s.BlackTexture, "Bitmap_Z"},
                 {"BloomTexture", s.BloomTexture, "Bitmap_Z"},
                 {"OverdrawMaterial", s.OverdrawMaterial, "Material_Z"},
                 {"DefaultLight", s.GetDefaultLight(), "LightData_Z"},
                 {"SubDefaultLight", s.GetSubDefaultLight(), "LightData_Z"}};
    // Indices are compared plus one, so that the first built-in passes even at index 0 (0 + 1 >
    // 0). Each later one must then have a strictly higher index than the one before, which is how
    // the order of construction shows.
    u32 previous = 0;
    for (const auto& b : order) {
        ASSERT_TRUE(b.handle.IsValid()) << b.name;
        EXPECT_EQ(gData.ClassMgr->GetClassName(b.handle), Name_Z(b.cls)) << b.name;
        EXPECT_EQ(gData.ClassMgr->GetResourceObject(b.name), b.handle) << b.name;
        EXPECT_GT(b.handle.GetIndex() + 1, previous) << b.name;
        previous = b.handle.GetIndex() + 1;
    }
    // These two start out empty: the shadow material arrives with a material library that holds
    // one.
    EXPECT_FALSE(s.ShadowMaterial.IsValid());
    EXPECT_FALSE(s.GetOverrideMaterial().IsValid());
    // Sizes are not negative, so a sum of 0 proves that each of the five lists is empty.
    EXPECT_EQ(s.ExtGameObjs.GetSize() + s.GameObjs.GetSize() + s.MaterialObjs.GetSize() + s.Fonts.GetSize() +
                  s.SysRtcs.GetSize(),
              0);
}

TEST_F(SystemDatas_ZTest, BuiltInTexturesMaterialsAndLights) {
    SystemDatas_Z& s = Sys();
    const struct {
        Bitmap_ZHdl h;
        s32 size;
        u8 fill;
    } textures[] = {{s.GetWhiteTexture(), 64, 0xFF}, {s.BlackTexture, 64, 0x00}, {s.BloomTexture, 32, 0xFF}};
    for (const auto& t : textures) {
        Bitmap_Z* b = t.h;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Width, t.size);
        EXPECT_EQ(b->Height, t.size);
        EXPECT_EQ(b->GetFormat(), BM_RGB5A3);
        EXPECT_EQ(b->Flags & 0x8, 0x8);
        EXPECT_EQ(b->Transparency, 0);
        // RGB5A3 takes two bytes a pixel: 64 x 64 x 2 = 8192 bytes for the white and black
        // textures, 32 x 32 x 2 = 2048 for the bloom texture.
        ASSERT_EQ(b->GetDataSize(), u32(t.size * t.size * 2));
        ASSERT_NE(b->GetDatas(), nullptr);
        // Counts the matching bytes and compares once, so a wrong texture gives one failure
        // instead of thousands.
        u32 matching = 0;
        for (u32 i = 0; i < b->GetDataSize(); ++i) matching += b->GetDatas()[i] == t.fill;
        EXPECT_EQ(matching, b->GetDataSize());
    }
    EXPECT_EQ(s.GetWhiteTexture().IsValid() ? static_cast<Bitmap_Z*>(s.GetWhiteTexture())->GetDataSize() : 0u, 8192u);

    Material_Z* dflt = s.GetDefaultMaterial();
    EXPECT_EQ(dflt->Bitmaps[0], s.GetWhiteTexture());
    MaterialAnim_Z* anim = s.GetDefaultMaterialAnim();
    // GetMaterial points to the handle inside the animation, hence the dereference before
    // comparing handles.
    EXPECT_EQ(*anim->GetMaterial(), s.GetDefaultMaterial());
    // The default animation is the one entry in the manager, and it can also be found from its
    // material.
    EXPECT_EQ(gData.MaterialMgr->GetNbAnims(), 1);
    EXPECT_EQ(gData.MaterialMgr->GetMaterialAnimFromMaterial(s.GetDefaultMaterial()), s.GetDefaultMaterialAnim());
    EXPECT_EQ(static_cast<Material_Z*>(s.BlackMaterial)->Bitmaps[0], s.BlackTexture);

    Material_Z* stencil = s.StencilMaterial;
    // The mask picks the kind out of the render flags, so the other bits are checked separately or
    // not at all.
    EXPECT_EQ(stencil->RdrFlags & MAT_KIND_MASK, 16u);
    EXPECT_EQ(stencil->RdrFlags & 0x1000, 0x1000u);
    Material_Z* bloom = s.GetBloomMaterial();
    EXPECT_EQ(bloom->RdrFlags & MAT_KIND_MASK, 12u);
    EXPECT_FLOAT_EQ(bloom->Diffuse.r, 0.35f);
    EXPECT_FLOAT_EQ(bloom->Diffuse.b, 0.35f);
    EXPECT_FLOAT_EQ(bloom->Diffuse.a, 1.0f);
    Material_Z* sonar = s.SonarMaterial;
    EXPECT_EQ(sonar->RdrFlags & MAT_KIND_MASK, 15u);
    EXPECT_EQ(sonar->Bitmaps[0], s.BloomTexture);
    EXPECT_FLOAT_EQ(sonar->Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(sonar->Combiner[0], 0.75f);
    EXPECT_FLOAT_EQ(sonar->Combiner[2], 1.0f);
    EXPECT_FLOAT_EQ(sonar->GetParams().x, 96.0f);
    EXPECT_FLOAT_EQ(sonar->GetParams().y, 80.0f);
    EXPECT_FLOAT_EQ(sonar->GetParams().z, 50.0f);
    EXPECT_FLOAT_EQ(sonar->GetParams().w, 30.0f);
    Material_Z* blur = s.RadialMBlurMaterial;
    EXPECT_FLOAT_EQ(blur->Combiner[0], 1.0f);
    EXPECT_FLOAT_EQ(blur->Combiner[1], 0.75f);
    EXPECT_FLOAT_EQ(blur->GetParams().w, 64.0f);
    Material_Z* overdraw = s.OverdrawMaterial;
    EXPECT_EQ(overdraw->Bitmaps[0], s.GetWhiteTexture());
    // Both bits must be set; comparing with the mask itself, not with non-zero, makes sure of
    // that.
    EXPECT_EQ(overdraw->RdrFlags & 0x1020, 0x1020u);
    EXPECT_FLOAT_EQ(overdraw->Diffuse.r, 0.0f);
    EXPECT_FLOAT_EQ(overdraw->Combiner[0], 0.05f);
    EXPECT_FLOAT_EQ(overdraw->Combiner[1], 0.0f);
    // A new material's defaults.
    Material_Z* flash = s.FlashMaterial;
    EXPECT_EQ(flash->RdrFlags, Material_Z::DefaultRdrFlag);
    EXPECT_FLOAT_EQ(flash->Diffuse.r, 0.5f);
    EXPECT_EQ(flash->Bitmaps[0], Bitmap_ZHdl());

    const struct {
        LightData_ZHdl h;
        f32 ambient;
    } lights[] = {{s.GetDefaultLight(), 0.0f}, {s.GetSubDefaultLight(), 0.3f}};
    // The two lights differ in their ambient level alone: 0 for the default, 0.3 for the second
    // one.
    for (const auto& l : lights) {
        LightData_Z* d = l.h;
        EXPECT_EQ(d->GetColor(), Vec3f(0, 0, 0));
        EXPECT_EQ(d->GetAmbiant(), Vec3f(l.ambient, l.ambient, l.ambient));
        EXPECT_EQ(d->GetDir(), Vec3f(0, 0, 1));
    }
}

TEST_F(SystemDatas_ZTest, WithoutARegistryNothingIsBuiltAndNothingLoads) {
    // The registry is kept aside and put back at the end, because the fixture's tear-down still
    // needs it.
    ClassManager_Z* registry = gData.ClassMgr;
    gData.ClassMgr = nullptr;
    {
        // The inner block makes the object's destructor run while there is still no registry. The
        // checks are EXPECT and not ASSERT: a fatal one would leave the test before the pointer is
        // restored.
        SystemDatas_Z bare;
        EXPECT_FALSE(bare.GetDefaultMaterial().IsValid());
        EXPECT_FALSE(bare.GetDefaultLight().IsValid());
        EXPECT_FALSE(bare.LoadObjects("DB:>GAMEOBJ\\X.VGAMEOBJ"));
        EXPECT_FALSE(bare.RemoveSysRtc("DB:>X_RTC.VRTC"));
        EXPECT_FALSE(bare.GetMaterialByName(Name_Z("SHADOW")).IsValid());
        EXPECT_EQ(bare.GetFontId(Name_Z("F")), -1);
        // Nothing to compare here: the call only has to return with empty handles and no registry.
        bare.MarkHandles();
    }
    gData.ClassMgr = registry;
}

TEST_F(SystemDatas_ZTest, LoadObjectLibListsTheLibraryOnceAndAnswersTrueBothTimes) {
    const GameObj_ZHdl lib = ObjectLib("DB:>GAMEOBJ>X.VGAMEOBJ");
    ASSERT_TRUE(lib.IsValid());
    // The command puts DB:> before its argument and the extension after it, and the backslash
    // matches the > in the resource's name. The second call finds the library listed already and
    // adds no second entry.
    EXPECT_EQ(Run("LoadObjectLib GAMEOBJ\\X"), 1);
    EXPECT_EQ(Run("LoadObjectLib GAMEOBJ\\X"), 1);
    ASSERT_EQ(Sys().GameObjs.GetSize(), 1);
    EXPECT_EQ(Sys().GameObjs[0], lib);
    EXPECT_EQ(Run("LoadObjectLib GAMEOBJ\\Y"), 0);  // nothing of that path is loaded
    EXPECT_EQ(Sys().GameObjs.GetSize(), 1);
    EXPECT_EQ(Run("RemoveObjectLib GAMEOBJ\\X"), 1);
    EXPECT_EQ(Sys().GameObjs.GetSize(), 0);
    // Nothing is left to remove, so the answer is 0, although the resource itself is still loaded.
    EXPECT_EQ(Run("RemoveObjectLib GAMEOBJ\\X"), 0);
}

TEST_F(SystemDatas_ZTest, LoadSysRtcTwiceAnswersFalseTheSecondTime) {
    const Rtc_ZHdl rtc = Cutscene("DB:>RTC>INTRO_RTC.VRTC");
    ASSERT_TRUE(rtc.IsValid());
    // The command adds _RTC.VRTC to the argument, so RTC\INTRO finds the cutscene above. Unlike
    // the library commands, a repeated load counts as a failure; the list still holds one entry.
    EXPECT_EQ(Run("LoadSysRtc RTC\\INTRO"), 1);
    EXPECT_EQ(Run("LoadSysRtc RTC\\INTRO"), 0);
    ASSERT_EQ(Sys().SysRtcs.GetSize(), 1);
    EXPECT_EQ(Sys().GetSysRtcByObjectName(Name_Z("DB:>RTC>INTRO_RTC.VRTC")), rtc);
    EXPECT_FALSE(Sys().GetSysRtcByObjectName(Name_Z("DB:>RTC>OTHER_RTC.VRTC")).IsValid());
    EXPECT_EQ(Run("RemoveSysRtc RTC\\INTRO"), 1);
    EXPECT_EQ(Sys().SysRtcs.GetSize(), 0);
}

TEST_F(SystemDatas_ZTest, ALoadedResourceOfAnotherClassIsNotALibrary) {
    // The two resources carry each other's kind of name: a cutscene under a library's path and a
    // library under a cutscene's. The lookup by path succeeds, so it is the class that must turn
    // them away.
    ASSERT_TRUE(Cutscene("DB:>GAMEOBJ>X.VGAMEOBJ").IsValid());
    ASSERT_TRUE(ObjectLib("DB:>RTC>X_RTC.VRTC").IsValid());
    EXPECT_EQ(Run("LoadObjectLib GAMEOBJ\\X"), 0);
    // This one looks for the .VARNOBITMAP name, under which nothing is loaded.
    EXPECT_EQ(Run("LoadMaterialLib GAMEOBJ\\X"), 0);
    EXPECT_EQ(Run("LoadSysRtc RTC\\X"), 0);
    EXPECT_EQ(Sys().GameObjs.GetSize() + Sys().MaterialObjs.GetSize() + Sys().SysRtcs.GetSize(), 0);
}

TEST_F(SystemDatas_ZTest, AWrongWordCountOrAnArgumentTooLongChangesNothing) {
    // These are the names that the commands form from GAMEOBJ\X. With them loaded, a command that
    // overlooked the extra word would list something, and the sum below would no longer be 0.
    ASSERT_TRUE(ObjectLib("DB:>GAMEOBJ>X.VGAMEOBJ").IsValid());
    ASSERT_TRUE(MaterialLib("DB:>GAMEOBJ>X.VARNOBITMAP").IsValid());
    ASSERT_TRUE(Cutscene("DB:>GAMEOBJ>X_RTC.VRTC").IsValid());
    // "DB:>" + the argument + the extension in 255 characters: the longest extension
    // (".VARNOBITMAP") still fits, the shortest (".VFONT") no longer does.
    const std::string fits(255 - 4 - 12, 'A'), tooLong(256 - 4 - 6, 'A');
    ReportCapture report;
    // The command names are matched as spelled here, including the capital O in the font commands,
    // which the find below relies on.
    for (const char* cmd : {"LoadObjectLib", "RemoveObjectLib", "LoadMaterialLib", "RemoveMaterialLib", "LoadSysRtc",
                            "RemoveSysRtc", "LoadFOnt", "RemoveFOnt"}) {
        const std::string c(cmd);
        const bool font = c.find("FOnt") != std::string::npos;
        // Four malformed lines: no argument, two arguments, one of 246 characters that gives 4 +
        // 246 + 6 = 256 even with the shortest extension, and one of 485 characters, far past the
        // limit.
        for (const std::string& line : {c, c + " GAMEOBJ\\X GAMEOBJ\\X", c + " " + tooLong, c + " " + fits + tooLong}) {
            // A font path that does not fit fails the font commands (with its report).
            const bool cut = line.find(tooLong) != std::string::npos;
            // A malformed line answers 1 and changes nothing, except that a font command with a
            // path too long answers 0. A wrong word count gives 1 for the font commands as well.
            EXPECT_EQ(Run(line), font && cut ? 0 : 1) << line;
            EXPECT_EQ(Sys().GameObjs.GetSize() + Sys().MaterialObjs.GetSize() + Sys().SysRtcs.GetSize(), 0) << line;
        }
        // With 239 characters the longest path is 4 + 239 + 12 = 255. The line is now well formed,
        // so the 0 comes from the search and not from the length.
        EXPECT_EQ(Run(c + " " + fits), 0) << c;  // it fits, and nothing of that path is loaded
    }
    EXPECT_NE(report.Text().find("refused"), std::string::npos);
}

TEST_F(SystemDatas_ZTest, LoadMaterialLibTakesTheShadowMaterialWhenTheLibraryHasOne) {
    Material_ZHdl shadow;
    // shadow receives the material behind the animation, since the system data keeps that material
    // and not the animation.
    Anim("SHADOW", &shadow);
    Anim("GLOW");
    ASSERT_TRUE(MaterialLib("DB:>M>PLAIN.VARNOBITMAP", {"GLOW"}).IsValid());
    ASSERT_TRUE(MaterialLib("DB:>M>SHADOWS.VARNOBITMAP", {"GLOW", "SHADOW"}).IsValid());
    EXPECT_EQ(Run("LoadMaterialLib M\\PLAIN"), 1);
    // A library without a SHADOW entry loads normally and leaves the shadow material empty.
    EXPECT_FALSE(Sys().GetShadowMaterial().IsValid());
    EXPECT_EQ(Run("LoadMaterialLib M\\SHADOWS"), 1);
    EXPECT_EQ(Sys().GetShadowMaterial(), shadow);
    EXPECT_EQ(Run("LoadMaterialLib M\\PLAIN"), 1);  // listed already: still true, listed once
    EXPECT_EQ(Sys().MaterialObjs.GetSize(), 2);
    // Loading the plain library again must not clear the shadow material taken from the other one.
    EXPECT_EQ(Sys().GetShadowMaterial(), shadow);
    EXPECT_EQ(Run("RemoveMaterialLib M\\SHADOWS"), 1);
    EXPECT_EQ(Sys().GetShadowMaterial(), shadow);  // kept
}

TEST_F(SystemDatas_ZTest, RemoveTakesOutTheFirstEntryOfThatNameOnly) {
    const GameObj_ZHdl a = ObjectLib("DB:>G>A.VGAMEOBJ"), x = ObjectLib("DB:>G>X.VGAMEOBJ"),
                       b = ObjectLib("DB:>G>B.VGAMEOBJ");
    // Added straight to the list, because LoadObjects would not list x twice. The external list
    // also gets x, to show that removal leaves it alone.
    for (const GameObj_ZHdl& h : {a, x, b, x}) Sys().GameObjs.Add(h);
    Sys().AddExtGameObj(x);
    EXPECT_TRUE(Sys().RemoveObjects("DB:>G\\X.VGAMEOBJ"));
    // From a, x, b, x the first x goes and the rest close up in order: a, b, x. The next call
    // takes the second x, and the one after that finds none.
    ASSERT_EQ(Sys().GameObjs.GetSize(), 3);
    EXPECT_EQ(Sys().GameObjs[0], a);
    EXPECT_EQ(Sys().GameObjs[1], b);
    EXPECT_EQ(Sys().GameObjs[2], x);
    EXPECT_TRUE(Sys().RemoveObjects("DB:>G\\X.VGAMEOBJ"));
    EXPECT_FALSE(Sys().RemoveObjects("DB:>G\\X.VGAMEOBJ"));
    EXPECT_EQ(Sys().GameObjs.GetSize(), 2);
    ASSERT_EQ(Sys().ExtGameObjs.GetSize(), 1);  // never touched by the removal
    // The path names a loaded library, but each kind of remove searches its own list, and these
    // two lists are empty.
    EXPECT_FALSE(Sys().RemoveMaterialLib("DB:>G\\X.VGAMEOBJ"));
    EXPECT_FALSE(Sys().RemoveFont("DB:>G\\X.VGAMEOBJ"));
}

TEST_F(SystemDatas_ZTest, ExternalLibrariesAreAddedWithoutDuplicateTestAndRemovedInOrder) {
    const GameObj_ZHdl a = ObjectLib("DB:>W>A.VGAMEOBJ"), b = ObjectLib("DB:>W>B.VGAMEOBJ");
    for (const GameObj_ZHdl& h : {a, b, a}) Sys().AddExtGameObj(h);
    ASSERT_EQ(Sys().ExtGameObjs.GetSize(), 3);
    // From a, b, a the first a goes, which leaves b, a. The caller must therefore remove a library
    // as often as it added it.
    Sys().RemoveExtGameObj(a);
    ASSERT_EQ(Sys().ExtGameObjs.GetSize(), 2);
    EXPECT_EQ(Sys().ExtGameObjs[0], b);
    EXPECT_EQ(Sys().ExtGameObjs[1], a);
    // An empty handle matches no entry and changes nothing.
    Sys().RemoveExtGameObj(GameObj_ZHdl());
    EXPECT_EQ(Sys().ExtGameObjs.GetSize(), 2);
}

TEST_F(SystemDatas_ZTest, ObjectsAreFoundInTheLibrariesThenTheExternalOnes) {
    NewNodeOfType("HERO", OBJ_LOD);       // in the first library: not a mesh
    // A different name at first, so that the second library's record can refer to this node and
    // not to the LOD above; it is renamed below.
    NewNodeOfType("HERO#2", OBJ_MESH);
    const GameObj_ZHdl first = ObjectLib("DB:>G>FIRST.VGAMEOBJ", {"HERO"});
    const GameObj_ZHdl ext = ObjectLib("DB:>W>EXT.VGAMEOBJ", {"HERO#2"});
    // The external library's node answers to the same name.
    static_cast<GameObj_Z*>(ext)->Nodes[0]->SetName(Name_Z("HERO"), false);
    ASSERT_TRUE(Sys().LoadObjects("DB:>G\\FIRST.VGAMEOBJ"));
    Sys().AddExtGameObj(ext);
    const Node_ZHdl lod = static_cast<GameObj_Z*>(first)->Nodes[0], mesh = static_cast<GameObj_Z*>(ext)->Nodes[0];
    // Type 0 accepts a node of any type, so the first library answers before the external one.
    EXPECT_EQ(Sys().GetObjectByName(Name_Z("HERO"), 0), lod);
    EXPECT_EQ(Sys().GetObjectByName(Name_Z("HERO"), OBJ_LOD), lod);
    // A node with the right name and the wrong type does not end the search: it passes over the
    // LOD and goes on to the external library.
    EXPECT_EQ(Sys().GetObjectByName(Name_Z("HERO"), OBJ_MESH), mesh);
    // Same search, but the answer is the library that holds the node.
    EXPECT_EQ(Sys().GetGameObjectByObjectName(Name_Z("HERO"), OBJ_MESH), ext);
    EXPECT_EQ(Sys().GetGameObjectByObjectName(Name_Z("HERO"), 0), first);
    EXPECT_FALSE(Sys().GetObjectByName(Name_Z("HERO"), OBJ_CAMERA).IsValid());
    EXPECT_FALSE(Sys().GetGameObjectByObjectName(Name_Z("NOBODY"), 0).IsValid());
}

TEST_F(SystemDatas_ZTest, MaterialsComeFromTheLibrariesThenTheMaterialManager) {
    const MaterialAnim_ZHdl inLib = Anim("WATER");
    ASSERT_TRUE(MaterialLib("DB:>M>A.VARNOBITMAP", {"WATER"}).IsValid());
    ASSERT_TRUE(Sys().LoadMaterialLib("DB:>M\\A.VARNOBITMAP"));
    // WATER was not added to the material manager by this test, so the answer comes from the
    // listed library.
    EXPECT_EQ(Sys().GetMaterialByName(Name_Z("WATER")), inLib);
    // Not in any library: the material manager's.
    const MaterialAnim_ZHdl managed = Anim("LAVA");
    gData.MaterialMgr->AddMaterialAnim(managed);
    EXPECT_EQ(Sys().GetMaterialByName(Name_Z("LAVA")), managed);
    // No library lists the default animation; it is found because the system data registered it
    // with the manager.
    EXPECT_EQ(Sys().GetMaterialByName(Name_Z("DefaultMaterialAnim")), Sys().GetDefaultMaterialAnim());
    EXPECT_FALSE(Sys().GetMaterialByName(Name_Z("NONE")).IsValid());
}

TEST_F(SystemDatas_ZTest, FontIdsAreListIndices) {
    EXPECT_EQ(Sys().GetFontId(Name_Z("DB:>F>BIG.VFONT")), -1);
    // Made directly as resources and added to the list by hand, since this test is about ids and
    // not about loading.
    const Fonts_ZHdl small = gData.ClassMgr->NewResource(Name_Z("Fonts_Z"), Name_Z("DB:>F>SMALL.VFONT"));
    const Fonts_ZHdl big = gData.ClassMgr->NewResource(Name_Z("Fonts_Z"), Name_Z("DB:>F>BIG.VFONT"));
    Sys().Fonts.Add(small);
    Sys().Fonts.Add(big);
    EXPECT_EQ(Sys().GetFontId(Name_Z("DB:>F>BIG.VFONT")), 1);
    EXPECT_EQ(Sys().GetFontId(Name_Z("DB:>F>SMALL.VFONT")), 0);
    EXPECT_EQ(Sys().GetFontId(Name_Z("DB:>F>OTHER.VFONT")), -1);
    // Removing the first font moves the next one down, so BIG changes from id 1 to id 0. A font id
    // is good only until an earlier font is removed.
    EXPECT_TRUE(Sys().RemoveFont("DB:>F\\SMALL.VFONT"));
    EXPECT_EQ(Sys().GetFontId(Name_Z("DB:>F>BIG.VFONT")), 0);
}

TEST_F(SystemDatas_ZTest, ACollectionKeepsTheListedResourcesAndTheBuiltIns) {
    NewNode("KEPT_NODE");
    NewNode("LOST_NODE");
    const GameObj_ZHdl kept = ObjectLib("DB:>G>KEPT.VGAMEOBJ", {"KEPT_NODE"});
    // Loaded like the other library but put in no list, so nothing marks it and the collection
    // must delete it.
    const GameObj_ZHdl lost = ObjectLib("DB:>G>LOST.VGAMEOBJ", {"LOST_NODE"});
    const Rtc_ZHdl rtc = Cutscene("DB:>R_RTC.VRTC");
    const MaterialAnim_ZHdl anim = Anim("KEPT_ANIM");
    const MaterialObj_ZHdl mats = MaterialLib("DB:>M.VARNOBITMAP", {"KEPT_ANIM"});
    const Fonts_ZHdl font = gData.ClassMgr->NewResource(Name_Z("Fonts_Z"), Name_Z("DB:>F.VFONT"));
    const GameObj_ZHdl ext = ObjectLib("DB:>W.VGAMEOBJ");
    ASSERT_TRUE(Sys().LoadObjects("DB:>G\\KEPT.VGAMEOBJ"));
    ASSERT_TRUE(Sys().LoadSysRtc("DB:>R_RTC.VRTC"));
    ASSERT_TRUE(Sys().LoadMaterialLib("DB:>M.VARNOBITMAP"));
    Sys().Fonts.Add(font);
    Sys().AddExtGameObj(ext);
    // Taken before the collection, to show that the node survives through its library: the system
    // data marks the library, which in turn keeps its nodes. The same goes for KEPT_ANIM and its
    // material library.
    const Node_ZHdl keptNode = static_cast<GameObj_Z*>(kept)->Nodes[0];
    // The handles held in local variables do not keep anything alive. They turn invalid when their
    // object is deleted, which is what the checks below read.
    gData.ClassMgr->CheckHandles();
    for (const BaseObject_ZHdl& h : {BaseObject_ZHdl(kept), BaseObject_ZHdl(keptNode), BaseObject_ZHdl(rtc),
                                     BaseObject_ZHdl(mats), BaseObject_ZHdl(anim), BaseObject_ZHdl(font),
                                     BaseObject_ZHdl(ext)})
        EXPECT_TRUE(h.IsValid()) << h.GetValue();
    EXPECT_FALSE(lost.IsValid());
    SystemDatas_Z& s = Sys();
    // The built-ins are in no list; they survive because the system data marks them one by one
    // through its own handles.
    for (const BaseObject_ZHdl& h :
         {BaseObject_ZHdl(s.GetDefaultMaterial()), BaseObject_ZHdl(s.BloomMaterial), BaseObject_ZHdl(s.StencilMaterial),
          BaseObject_ZHdl(s.SonarMaterial), BaseObject_ZHdl(s.RadialMBlurMaterial), BaseObject_ZHdl(s.FlashMaterial),
          BaseObject_ZHdl(s.BlackMaterial), BaseObject_ZHdl(s.OverdrawMaterial), BaseObject_ZHdl(s.DefaultMaterialAnim),
          BaseObject_ZHdl(s.WhiteTexture), BaseObject_ZHdl(s.BlackTexture), BaseObject_ZHdl(s.BloomTexture),
          BaseObject_ZHdl(s.DefaultLightData), BaseObject_ZHdl(s.SubDefaultLight)})
        EXPECT_TRUE(h.IsValid()) << h.GetValue();
    EXPECT_EQ(gData.MaterialMgr->GetNbAnims(), 1);  // the default animation stays registered
}

TEST_F(SystemDatas_ZTest, MinimizeTrimsTheLibraryLists) {
    const GameObj_ZHdl lib = ObjectLib("DB:>G>A.VGAMEOBJ");
    Sys().AddExtGameObj(lib);
    Sys().GameObjs.Add(lib);
    // An empty handle is enough here, as the trim is about the array's spare room and not about
    // its entries.
    Sys().MaterialObjs.Add(MaterialObj_ZHdl());
    Sys().Minimize();
    // No spare room may remain in the three library lists, and the entries must still be there.
    EXPECT_EQ(Sys().ExtGameObjs.GetSpare(), 0);
    EXPECT_EQ(Sys().GameObjs.GetSpare(), 0);
    EXPECT_EQ(Sys().MaterialObjs.GetSpare(), 0);
    EXPECT_EQ(Sys().GameObjs.GetSize(), 1);
}

}  // namespace
