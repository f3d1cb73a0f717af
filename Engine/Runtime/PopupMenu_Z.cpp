// PopupMenu_Z: the engine's tree of pages, and adding and removing items and pages.
#include "Engine/Runtime/PopupMenu_Z.h"

#include <cstdio>

#include "Engine/Core/Globals_Z.h"

// Builds the menu as a flat array of pages that refer to each other by index: an item's ChildPage
// leads down and a page's Parent leads up. BuildPage is the cursor: PushSubItem adds a page and
// moves the cursor into it, AddItem fills it, PopSubItem moves back up. Because links are indices,
// removing a page means renumbering those held by the remaining pages, items and cursors, which
// ErasePage does. The address of TrashbinFlag, not its value, marks items to be dropped.
u32 TrashbinFlag = 0;

PopupMenu_Z::PopupMenu_Z() {
    PopupPage_Z root;
    // The root must be page 0 before Build runs, because BuildPage starts at 0 and both Append and
    // PushSubItem look their page up through it.
    Pages.Add(root);
    Build();
    Pages.Minimize();
    for (int p = 0; p < Pages.GetSize(); ++p) Pages[p].Items.Minimize();
}

// Pushes and pops must balance: after the last pop BuildPage is 0 again, so items added later land
// on the root page.
void PopupMenu_Z::Build() {
    u32* debug = &gGlobals.DebugFlags;
    auto flag = [this](u32 id, const char* text, u32 bit, u32* word) {
        AddItem(id, text, ItemProc_Flag, ItemState_Flag, bit, word);
    };

    PushSubItem("Debug");
    PushSubItem("Scene");
    flag(40000, "Wireframe", 0x2, debug);
    flag(40002, "No Texture", 0x800000, debug);
    flag(40003, "1x1 Texture", 0x2000000, debug);
    flag(40004, "1 Triangle", 0x4000000, debug);
    flag(40007, "No Omni", 0x1000000, debug);
    flag(40009, "Lock View", 0x8000000, debug);
    flag(40017, "Occluder On", 0x4000, debug);
    flag(40027, "StreamZone", 0x20000, debug);
    PopSubItem();
    flag(40049, "Pos Perso", 0x8, debug);
    flag(40050, "Profiler", 0x4, debug);
    flag(40051, "Display Fps", 0x10, debug);
    flag(40052, "Disable Music", 0x100, debug);
    flag(40053, "Disable Movie", 0x200, debug);
    flag(40054, "Disable Assert", 0x80, debug);
    flag(40055, "Ingame Console", 0x800, debug);
    flag(40056, "Debug Sound", 0x20000000, debug);
    flag(40057, "Stack Trace", 0x200000, debug);
    flag(40058, "Memory Infos", 0x400000, debug);
    // Switches of other builds, kept out of this one.
    PushSubItem("Trashbin");
    // AddItem drops both items, so the page is still empty at its PopSubItem, which takes it away
    // together with the "Trashbin" item.
    flag(40005, "Show Normals", 0x1, &TrashbinFlag);
    flag(40006, "Show Bones", 0x2, &TrashbinFlag);
    PopSubItem();
    PopSubItem();

    AddSeparator();

    PushSubItem("Material");
    PushSubItem("Lighting type");
    // The parameter is the value stored in LightingType, and the rows are not in value order: the
    // third stores 3 and the fourth 2.
    AddItem(40011, "(slit 0) Pixel + Radiosity", ItemProc_LightingType, ItemState_LightingType, 0, nullptr);
    AddItem(40012, "(slit 1) Pixel", ItemProc_LightingType, ItemState_LightingType, 1, nullptr);
    AddItem(40013, "(slit 3) Vertex + Radiosity", ItemProc_LightingType, ItemState_LightingType, 3, nullptr);
    AddItem(40014, "(slit 2) Vertex", ItemProc_LightingType, ItemState_LightingType, 2, nullptr);
    PopSubItem();
    PushSubItem("Stages");
    flag(40060, "Diffuse", 0x1, &gGlobals.StageFlags);
    flag(40061, "Envmap", 0x2, &gGlobals.StageFlags);
    flag(40062, "Normal Map", 0x4, &gGlobals.StageFlags);
    flag(40063, "Specular Map", 0x8, &gGlobals.StageFlags);
    PopSubItem();
    PopSubItem();

    PushSubItem("Renderer Effects");
    auto effect = [this](u32 id, const char* text, u32 bit) {
        AddItem(id, text, ItemProc_RendererEffects, ItemState_RendererEffects, bit, nullptr);
    };
    effect(40108, "Bloom", 0x800);
    effect(40109, "Depth of Field", 0x10);
    effect(40110, "Screen Distortion", 0x400);
    effect(40111, "Radial Motion Blur", 0x8000);
    effect(40112, "VSync Enable", 0x20);
    // Bit 0x8000 here belongs to PlatformFlags, so it does not clash with the same bit of the
    // renderer's Flags used by "Radial Motion Blur".
    flag(40113, "2 Frames", 0x8000, &gGlobals.PlatformFlags);
    effect(40114, "Black and White", 0x1000);
    effect(40115, "Debug Buffers", 0x20000000);
    PopSubItem();

    AddSeparator();

    PushSubItem("Camera User");
    for (u32 v = 0; v < 4; ++v) {
        char text[16];
        snprintf(text, sizeof text, "Viewport %u", v + 1);
        // The ids must stay 40116 to 40119, since CameraViewport derives the viewport from them.
        // Labels count from 1: "Viewport 3" has id 40118 and viewport 2. The local text buffer may
        // be reused because Append copies it.
        AddItem(40116 + v, text, ItemProc_SetCameraUser, ItemState_SetCameraUser, 0, nullptr);
    }
    PopSubItem();
    PushSubItem("Reset Game");
    for (u32 v = 0; v < 4; ++v) {
        char text[16];
        snprintf(text, sizeof text, "Viewport %u", v + 1);
        AddItem(40120 + v, text, ItemProc_SetCameraUser, nullptr, 0, nullptr);
    }
    PopSubItem();
}

PopupItem_Z* PopupMenu_Z::Append(u32 id, const char* text, PopupItemFunc_Z procedure, PopupItemFunc_Z state,
                                 u32 parameter, u32* flagWord) {
    PopupPage_Z* page = GetPage(BuildPage);
    if (!page) return nullptr;
    PopupItem_Z item;
    item.Id = id;
    // Keeps at most 31 characters plus the terminator; a null text becomes an empty one.
    snprintf(item.Text, sizeof item.Text, "%s", text ? text : "");
    item.Procedure = procedure;
    item.StateFunc = state;
    item.Parameter = parameter;
    item.FlagWord = flagWord;
    const int index = page->Items.Add(item);
    return index < 0 ? nullptr : &page->Items[index];
}

void PopupMenu_Z::AddItem(u32 id, const char* text, PopupItemFunc_Z procedure, PopupItemFunc_Z state, u32 parameter,
                          u32* flagWord) {
    if (flagWord == &TrashbinFlag) return;
    Append(id, text, procedure, state, parameter, flagWord);
}

void PopupMenu_Z::AddSeparator() { Append(POPUP_ID_SEPARATOR, "", nullptr, ItemState_None, 0, nullptr); }

PopupItem_Z* PopupMenu_Z::PushSubItem(const char* text, s32& page, s32& item) {
    // Both outputs are set before anything can fail, so a failed call leaves the build page's
    // index and -1.
    page = BuildPage;
    item = -1;
    PopupPage_Z* parent = GetPage(BuildPage);
    if (!parent) return nullptr;
    PopupPage_Z child;
    child.Parent = BuildPage;
    const int childIndex = Pages.Add(child);
    if (childIndex < 0) return nullptr;
    parent = &Pages[BuildPage];  // the page array may have moved
    if (!Append(POPUP_ID_PAGE, text, nullptr, ItemState_None, 0, nullptr)) {
        // The page was just added at the end, so taking it out shifts no other index and ErasePage
        // is not needed.
        Pages.Remove(childIndex);
        return nullptr;
    }
    item = parent->Items.GetSize() - 1;
    PopupItem_Z& opener = parent->Items[item];
    opener.ChildPage = childIndex;
    // The cursor moves only once both page and opener exist; a failure leaves it where it was.
    BuildPage = childIndex;
    return &opener;
}

PopupItem_Z* PopupMenu_Z::PushSubItem(const char* text) {
    s32 page, item;
    return PushSubItem(text, page, item);
}

void PopupMenu_Z::PopSubItem() {
    PopupPage_Z* left = GetPage(BuildPage);
    // The root has Parent -1, so a pop too many does nothing.
    if (!left || left->Parent < 0) return;
    const s32 leftIndex = BuildPage;
    const s32 parent = left->Parent;
    BuildPage = parent;
    if (left->Items.GetSize() != 0) return;
    // Remove the item that opened the empty page (the parent's last one), then the page.
    PopupPage_Z& p = Pages[parent];
    for (int i = p.Items.GetSize() - 1; i >= 0; --i)
        if (p.Items[i].ChildPage == leftIndex) {
            // The opener goes before the page: ErasePage would only reset its ChildPage to -1 and
            // leave an item that opens nothing.
            p.Items.Remove(i);
            if (p.Selected >= p.Items.GetSize()) p.Selected = 0;
            break;
        }
    ErasePage(leftIndex);
}

// Removes one page and lowers every index above it. Erasing page 3 turns links to 4 and 5 into 3
// and 4, and a link to 3 into -1. Pages whose Parent is the erased page are not relinked, so a
// caller must erase children first.
void PopupMenu_Z::ErasePage(s32 page) {
    if (page <= 0 || page >= Pages.GetSize()) return;  // the root stays
    const s32 parent = Pages[page].Parent;
    Pages.Remove(page);
    for (int p = 0; p < Pages.GetSize(); ++p) {
        PopupPage_Z& pg = Pages[p];
        if (pg.Parent > page) --pg.Parent;
        for (int i = 0; i < pg.Items.GetSize(); ++i) {
            s32& child = pg.Items[i].ChildPage;
            if (child == page) child = -1;
            else if (child > page) --child;
        }
    }
    auto fix = [&](s32& index) {
        // A cursor on the erased page falls back to its parent, lowered by one if the parent came
        // after it, or to the root if it had none.
        if (index == page) index = parent > page ? parent - 1 : (parent < 0 ? 0 : parent);
        else if (index > page) --index;
    };
    fix(CurrentPage);
    fix(BuildPage);
}

void PopupMenu_Z::RemoveItem(s32 page, s32 item) {
    PopupPage_Z* pg = GetPage(page);
    if (!pg || item < 0 || item >= pg->Items.GetSize()) return;
    const s32 root = pg->Items[item].ChildPage;
    if (root > 0 && root < Pages.GetSize()) {
        // A child page always comes after its parent: erasing from the highest index down takes
        // the deepest pages first and never moves a page still to be erased.
        DynArray_Z<s32, 16, 0, 0, 4> subtree;
        subtree.Add(root);
        // The list grows while it is walked, which gathers all levels. In the tree Build makes,
        // "Material" opens page 3 with children 4 and 5; they are erased as 5, 4, 3, and "Renderer
        // Effects" moves from page 6 to 3.
        for (int k = 0; k < subtree.GetSize(); ++k) {
            const PopupPage_Z& sp = Pages[subtree[k]];
            for (int i = 0; i < sp.Items.GetSize(); ++i) {
                const s32 c = sp.Items[i].ChildPage;
                // Accepting only higher, unlisted indices skips the -1 of plain items and keeps
                // the walk finite.
                if (c > subtree[k] && c < Pages.GetSize() && subtree.Contains(c) < 0) subtree.Add(c);
            }
        }
        while (subtree.GetSize() > 0) {
            int top = 0;
            for (int k = 1; k < subtree.GetSize(); ++k)
                if (subtree[k] > subtree[top]) top = k;
            const s32 victim = subtree[top];
            subtree.Remove(top);
            ErasePage(victim);
        }
    }
    pg = GetPage(page);  // lower than every erased page: unmoved
    if (!pg || item >= pg->Items.GetSize()) return;
    // ErasePage changes links but never an item count, so the index still names the same item.
    pg->Items.Remove(item);
    if (pg->Selected >= pg->Items.GetSize()) pg->Selected = 0;
}

// Openers share one id and so do separators: searching for -1 returns the first opener, not a
// particular page.
PopupItem_Z* PopupMenu_Z::FindItem(int id) {
    for (int p = 0; p < Pages.GetSize(); ++p)
        for (int i = 0; i < Pages[p].Items.GetSize(); ++i)
            if (Pages[p].Items[i].Id == static_cast<u32>(id)) return &Pages[p].Items[i];
    return nullptr;
}
