// The materials of menu bitmaps: resolved by name through the loaded material animations, the
// animation restarted on resolution and advanced by UpdateAnim; a bitmap style resolves only the
// states that hold no living material.
#include <gtest/gtest.h>

#include "Engine/Scene/MaterialAnim_Z.h"
#include "Game/Menus/MenuStyle.h"
#include "Tests/Game/Interface/OverlayFixture.h"

namespace {
struct MenuBitmapAnim {
    BaseObject_ZHdl Anim, Material;
    MaterialAnim_Z* Get() const { return static_cast<MaterialAnim_Z*>(Anim.GetPtr()); }
};

MenuBitmapAnim AddMenuBitmapAnim(const char* name, f32 duration) {
    MenuBitmapAnim out;
    out.Material = gData.ClassMgr->NewResource(Name_Z("Material_Z"), Name_Z(name));
    out.Anim = gData.ClassMgr->NewResource(Name_Z("MaterialAnim_Z"), Name_Z(name));
    out.Get()->SetMaterial(Material_ZHdl(out.Material));
    out.Get()->Duration = duration;
    gData.MaterialMgr->AddMaterialAnim(MaterialAnim_ZHdl(out.Anim));
    return out;
}
}  // namespace

class MenuBitmapMaterialTest : public OverlayTest {};

TEST_F(MenuBitmapMaterialTest, SetMaterialResolvesAndRestartsAndUpdateAnimAdvances) {
    const MenuBitmapAnim pic = AddMenuBitmapAnim("MENU_PIC", 10.0f);
    pic.Get()->Time = 4.0f;
    MenuBitmap bitmap;
    bitmap.Set(Name_Z("menu_pic"), 0.0f, 0.0f, 1.0f, 1.0f);
    bitmap.SetMaterial();
    EXPECT_EQ(bitmap.Material, pic.Material);
    EXPECT_EQ(pic.Get()->Time, 0.0f);
    EXPECT_TRUE(pic.Get()->StateFlags & MATANIM_RUNNING);
    bitmap.UpdateAnim(0.5f);
    EXPECT_FLOAT_EQ(pic.Get()->Time, 0.5f);
    bitmap.UpdateAnim(0.25f);
    EXPECT_FLOAT_EQ(pic.Get()->Time, 0.75f);
    // A name no loaded resource holds leaves the bitmap without material.
    MenuBitmap unknown;
    unknown.Name = Name_Z("NOT_LOADED");
    unknown.SetMaterial();
    EXPECT_FALSE(unknown.HasMaterial());
}

TEST_F(MenuBitmapMaterialTest, SetMaterialsResolvesOnlyTheMissingStates) {
    const MenuBitmapAnim a = AddMenuBitmapAnim("PIC_A", 1.0f);
    const MenuBitmapAnim b = AddMenuBitmapAnim("PIC_B", 1.0f);
    styleBitmap style;
    style.SetAll(Name_Z("PIC_A"), 0.0f, 0.0f, 1.0f, 1.0f);
    style.States[1].Material = Material_ZHdl(b.Material);  // a state that already holds one
    style.States[4].Name = Name_Z();                       // an unnamed state
    style.SetMaterials();
    EXPECT_EQ(style.States[0].Material, a.Material);
    EXPECT_EQ(style.States[1].Material, b.Material);
    EXPECT_FALSE(style.States[4].HasMaterial());
    EXPECT_EQ(style.States[5].Material, a.Material);
    // The assignment takes a living material, and keeps its own for a source without one.
    MenuBitmap target = style.States[0];
    MenuBitmap source;
    source.Name = Name_Z("PIC_C");
    target = source;
    EXPECT_EQ(target.Material, a.Material);
    EXPECT_EQ(target.Name, Name_Z("PIC_C"));
    target = style.States[1];
    EXPECT_EQ(target.Material, b.Material);
}
