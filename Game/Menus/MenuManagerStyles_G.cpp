// The menu manager's six style tables: a slot with the empty name is free; look-ups are linear in
// slot order and compare name ids.
#include "Game/Menus/MenuManager_G.h"

namespace {
// Returns the first slot whose name id is 0: with slots 0 to 2 named and 3 free, it gives slot 3.
// Nothing is reserved, so a second call returns the same slot until the caller has named it.
template <class T, s32 N>
T* FirstFreeStyle(T (&table)[N]) {
    for (T& s : table)
        if (s.Name.GetID() == 0) return &s;
    // A full table gives null, so callers must test the result before they fill it.
    return nullptr;
}

// N is deduced from the array itself, so the loop bound follows the table's declared size. The
// result is the lowest matching index, which means that of two slots with the same name only the
// first is found.
template <class T, s32 N>
s32 StyleIndexByName(const T (&table)[N], const Name_Z& name) {
    for (s32 i = 0; i < N; ++i)
        if (table[i].Name == name) return i;
    return -1;
}

// Compares addresses, not contents: a copy of a style gives -1 even if its name matches, and so
// does null.
template <class T, s32 N>
s32 StyleIndexOf(const T (&table)[N], const T* style) {
    for (s32 i = 0; i < N; ++i)
        if (&table[i] == style) return i;
    return -1;
}
}  // namespace

styleText* MenuManager_G::GetNextEmptyStyleText() { return FirstFreeStyle(TextStyles); }

styleText* MenuManager_G::GetStyleTextByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(TextStyles, name);
    // The -1 of a failed look-up must be caught before it is used as an index. The pointer
    // returned leads into the manager's own array, so the caller must not delete it.
    return i < 0 ? nullptr : &TextStyles[i];
}

s32 MenuManager_G::GetStyleTextIdByName(const Name_Z& name) const { return StyleIndexByName(TextStyles, name); }

s32 MenuManager_G::GetIdStyleText(const styleText* style) const { return StyleIndexOf(TextStyles, style); }

styleBox* MenuManager_G::GetNextEmptyStyleBox() { return FirstFreeStyle(BoxStyles); }

styleBox* MenuManager_G::GetStyleBoxByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(BoxStyles, name);
    return i < 0 ? nullptr : &BoxStyles[i];
}

s32 MenuManager_G::GetStyleBoxIdByName(const Name_Z& name) const { return StyleIndexByName(BoxStyles, name); }

s32 MenuManager_G::GetIdStyleBox(const styleBox* style) const { return StyleIndexOf(BoxStyles, style); }

// ResetStyles leaves this table alone, so slots named in an earlier script pass still count as
// taken.
styleBitmap* MenuManager_G::GetNextEmptyStyleBitmap() { return FirstFreeStyle(BitmapStyles); }

styleBitmap* MenuManager_G::GetStyleBitmapByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(BitmapStyles, name);
    return i < 0 ? nullptr : &BitmapStyles[i];
}

s32 MenuManager_G::GetStyleBitmapIdByName(const Name_Z& name) const { return StyleIndexByName(BitmapStyles, name); }

s32 MenuManager_G::GetIdStyleBitmap(const styleBitmap* style) const { return StyleIndexOf(BitmapStyles, style); }

styleBitmapColor* MenuManager_G::GetNextEmptyStyleBitmapColor() { return FirstFreeStyle(BitmapColorStyles); }

styleBitmapColor* MenuManager_G::GetStyleBitmapColorByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(BitmapColorStyles, name);
    return i < 0 ? nullptr : &BitmapColorStyles[i];
}

s32 MenuManager_G::GetStyleBitmapColorIdByName(const Name_Z& name) const { return StyleIndexByName(BitmapColorStyles, name); }

s32 MenuManager_G::GetIdStyleBitmapColor(const styleBitmapColor* style) const { return StyleIndexOf(BitmapColorStyles, style); }

SurroundingBitmapsStyle* MenuManager_G::GetNextEmptySurroundingBitmapsStyle() { return FirstFreeStyle(SurroundingStyles); }

SurroundingBitmapsStyle* MenuManager_G::GetSurroundingBitmapsStyleByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(SurroundingStyles, name);
    return i < 0 ? nullptr : &SurroundingStyles[i];
}

s32 MenuManager_G::GetSurroundingBitmapsStyleIdByName(const Name_Z& name) const { return StyleIndexByName(SurroundingStyles, name); }

s32 MenuManager_G::GetIdSurroundingBitmapsStyle(const SurroundingBitmapsStyle* style) const { return StyleIndexOf(SurroundingStyles, style); }

CyclicAnimationStyle* MenuManager_G::GetNextEmptyCyclicAnimStyle() { return FirstFreeStyle(CyclicStyles); }

CyclicAnimationStyle* MenuManager_G::GetCyclicAnimStyleByName(const Name_Z& name) {
    const s32 i = StyleIndexByName(CyclicStyles, name);
    return i < 0 ? nullptr : &CyclicStyles[i];
}

s32 MenuManager_G::GetCyclicAnimStyleIdByName(const Name_Z& name) const { return StyleIndexByName(CyclicStyles, name); }

// The reverse of GetIdStyleText. The -1 of a failed name look-up can be passed straight in and
// gives null. The name is not checked, so a free slot's index still returns its record.
styleText* MenuManager_G::GetStyleTextId(s32 id) { return id >= 0 && id < NB_STYLE_TEXT ? &TextStyles[id] : nullptr; }

styleBox* MenuManager_G::GetStyleBoxId(s32 id) { return id >= 0 && id < NB_STYLE_BOX ? &BoxStyles[id] : nullptr; }

styleBitmap* MenuManager_G::GetStyleBitmapId(s32 id) {
    return id >= 0 && id < NB_STYLE_BITMAP ? &BitmapStyles[id] : nullptr;
}

styleBitmapColor* MenuManager_G::GetStyleBitmapColorId(s32 id) {
    return id >= 0 && id < NB_STYLE_BITMAP_COLOR ? &BitmapColorStyles[id] : nullptr;
}

SurroundingBitmapsStyle* MenuManager_G::GetSurroundingBitmapsStyleId(s32 id) {
    return id >= 0 && id < NB_STYLE_SURROUNDING ? &SurroundingStyles[id] : nullptr;
}

CyclicAnimationStyle* MenuManager_G::GetCyclicAnimStyleId(s32 id) {
    // The bound must stay equal to the declared size of CyclicStyles, since the index is checked
    // against nothing else.
    return id >= 0 && id < NB_STYLE_CYCLIC ? &CyclicStyles[id] : nullptr;
}

// Clearing the name alone frees a slot; its other fields keep their old values until they are set
// again. Pointers and indices held from before stay in range, but look-ups by the old names fail
// until the styles are redefined.
void MenuManager_G::ResetStyles() {
    // Free slots are handed out from 0 again, so a style keeps its index only if the definitions
    // come in the same order.
    for (styleText& s : TextStyles) s.Name = Name_Z();
    for (styleBox& s : BoxStyles) s.Name = Name_Z();
}
