// The menu style records: defaults, copy rules and the "all states" setters.
#include <gtest/gtest.h>

#include "Game/Menus/MenuStyle.h"

// Exercises the style records by themselves, with no script or menu manager: first their defaults,
// then assignment and copying, then the setters that write one value to all states. Assignment is
// not a plain member copy, since an empty style name does not overwrite the target's and a copied
// cyclic animation comes out defined. Floats are compared exactly because they are stored and read
// back without arithmetic.
TEST(MenuStyle, RecordsStartWithTheirDefaultsAndBitmapColoursZeroed) {
    const styleText text;
    EXPECT_EQ(text.Name.GetID(), 0u);
    EXPECT_EQ(text.States[5].Size, 1.0f);
    EXPECT_EQ(text.States[0].TextColor.a, 1.0f);
    EXPECT_EQ(text.States[0].W, 1.0f);
    const styleBox box;
    EXPECT_EQ(box.CornerScale, 1.0f);
    EXPECT_EQ(box.States[3].Kind, 0);
    // Alpha starts at 0 here as well, whereas a text colour starts with alpha 1.
    const styleBitmapColor colour;
    for (const MenuBitmapColor& c : colour.States) {
        EXPECT_EQ(c.r, 0.0f);
        EXPECT_EQ(c.g, 0.0f);
        EXPECT_EQ(c.b, 0.0f);
        EXPECT_EQ(c.a, 0.0f);
    }
    const SurroundingBitmapsStyle around;
    EXPECT_EQ(around.States[0].Distance, 0.05f);
    EXPECT_EQ(around.States[0].Position, SURROUNDING_BOTH);
    const CyclicAnimationStyle cyclic;
    EXPECT_EQ(cyclic.States[2].Defined, 0);
}

TEST(MenuStyle, AnEmptyNamedSourceKeepsTheTargetsNameAndReplacesItsBitmaps) {
    styleBitmap target;
    target.SetAll(Name_Z("OLD"), 0.1f, 0.2f, 0.3f, 0.4f);
    styleBitmap source;
    source.States[2].Set(Name_Z("PIC"), 0.5f, 0.5f, 0.25f, 0.25f);
    target = source;
    EXPECT_EQ(target.Name, Name_Z("OLD"));
    EXPECT_EQ(target.States[2].Name, Name_Z("PIC"));
    EXPECT_EQ(target.States[2].W, 0.25f);
    // Only the style's own Name is protected from an empty source. The bitmaps inside are replaced
    // even by empty ones, so state 0 ends with id 0.
    EXPECT_EQ(target.States[0].Name.GetID(), 0u);
    source.Name = Name_Z("NEW");
    target = source;
    EXPECT_EQ(target.Name, Name_Z("NEW"));
    const styleBitmap copy(source);  // copy construction takes the name whatever it is
    EXPECT_EQ(copy.Name, Name_Z("NEW"));
}

// Set records a name and an area without resolving a material, so a bitmap can be named and still
// answer false to HasMaterial, before and after a copy.
TEST(MenuStyle, AnUnloadedMaterialKeepsTheTargetsMaterialButTakesNameAndArea) {
    MenuBitmap target, source;
    source.Set(Name_Z("B"), 0.1f, 0.2f, 0.3f, 0.4f);
    target = source;
    EXPECT_EQ(target.Name, Name_Z("B"));
    EXPECT_EQ(target.X, 0.1f);
    EXPECT_EQ(target.H, 0.4f);
    EXPECT_FALSE(target.HasMaterial());
    // Without loaded resources nothing resolves and nothing changes.
    target.SetMaterial();
    target.UpdateAnim(0.1f);
    EXPECT_FALSE(target.HasMaterial());
}

// Copy construction and assignment both set Defined to 1, even from a source where it is 0.
// Copying therefore cannot carry the undefined state over; a default-constructed animation has it.
TEST(MenuStyle, ACopiedCyclicAnimationIsDefined) {
    CyclicAnimation undefined;
    ASSERT_EQ(undefined.Defined, 0);
    const CyclicAnimation copy(undefined);
    EXPECT_EQ(copy.Defined, 1);
    CyclicAnimation assigned;
    assigned = undefined;
    EXPECT_EQ(assigned.Defined, 1);
    FontStyle from, to;
    from.Size = 2.0f;
    to.Size = 3.0f;
    // The first argument becomes From and the second To; the sizes 2 and 3 would reveal a swap.
    const CyclicAnimation made(from, to);
    EXPECT_EQ(made.Defined, 1);
    EXPECT_EQ(made.From.Size, 2.0f);
    EXPECT_EQ(made.To.Size, 3.0f);
}

TEST(MenuStyle, TheAllStatesSettersSetEveryState) {
    styleText text;
    text.SetAllForceMAJ(true);
    // Forcing lower case does not clear forced upper case: the two flags are independent, and both
    // read 1 below.
    text.SetAllForceMIN(true);
    text.SetAllDimensions(0.1f, 0.2f, 0.3f, 0.4f);
    for (const FontStyle& s : text.States) {
        EXPECT_EQ(s.ForceMaj, 1);
        EXPECT_EQ(s.ForceMin, 1);
        f32 x, y, w, h;
        s.GetDimensions(x, y, w, h);
        // Checking the first and last of four different values catches a shifted argument order.
        EXPECT_EQ(x, 0.1f);
        EXPECT_EQ(h, 0.4f);
    }
    SurroundingBitmapsStyle around;
    around.SetAllDistanceTheSame(0.2f);
    around.SetAllWidthTheSame(0.3f);
    around.SetAllHeightTheSame(0.4f);
    around.SetAllColorTheSame(Color(0.1f, 0.2f, 0.3f, 0.4f));
    for (const SurroundingBitmap& s : around.States) {
        EXPECT_EQ(s.Distance, 0.2f);
        EXPECT_EQ(s.Width, 0.3f);
        EXPECT_EQ(s.Height, 0.4f);
        EXPECT_EQ(s.BitmapColor.a, 0.4f);
    }
}

TEST(MenuStyle, SurroundingPositionWordsAreCaseSensitiveAndAnUnknownWordKeepsThePosition) {
    struct Case {
        const char* Word;
        s32 Position;
    };
    // Each word applied after "LEFT": the known words set their side, the others keep LEFT.
    const Case cases[] = {{"BOTH", 0}, {"RIGHT", 1}, {"LEFT", 2}, {"right", 2}, {"Both", 2}, {"", 2}, {nullptr, 2}};
    for (const Case& c : cases) {
        SurroundingBitmapsStyle around;
        // Starting from LEFT (2) separates an ignored word from one that resets to the default
        // BOTH (0): right must leave 2.
        around.SetAllPositionTheSame("LEFT");
        around.SetAllPositionTheSame(c.Word);
        for (const SurroundingBitmap& s : around.States) EXPECT_EQ(s.Position, c.Position) << (c.Word ? c.Word : "null");
    }
    SurroundingBitmapsStyle fresh;
    // On an untouched style an unknown word leaves the default, BOTH.
    fresh.SetAllPositionTheSame("UP");
    EXPECT_EQ(fresh.States[4].Position, 0);
}
