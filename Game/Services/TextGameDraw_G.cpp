// TextGameDraw_G: the walk over the level's trees, the user-define lines, the layout, the
// scrolling and the glyph quads (see the header).
#include "Game/Services/TextGameDraw_G.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/Globals_Z.h"
#include "Engine/Render/DrawInfo_Z.h"
#include "Engine/Render/Fonts_Z.h"
#include "Engine/Render/FrustrumTest_Z.h"
#include "Engine/Render/Renderer_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Scene/Camera_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Services/SceneTextFont_G.h"

namespace {
// Turns marked nodes into text records and draws them as clipped glyph quads. SharedDataInit and
// StreamDone send a tree through ParseHierarchy, which has BuildRecord read a node's lines and
// CalcSizeAndPos lay the record out before it joins Texts; StreamRemoving uses the same walk to
// take records out. After that Update moves the scroll positions, and Draw culls each text and
// passes it to DrawText. The stored scales belong to the string and font seen at layout, which
// DrawText fetches again through StringOf and Font.
constexpr const char kTextDrawMark[] = "TEXT_DRAW";
constexpr s32 kTextDrawMarkLength = 9;
const char* const kTextNoText = "00:00";

// The number of characters of a UTF-8 string.
s32 TextCharCount(const char* s) {
    s32 n = 0;
    // Steps by whole characters, so a two-byte letter counts once and the scroll time follows
    // letters, not bytes.
    for (s32 at = 0; s[at]; ++n) at += GetUTF8CharBytes(s + at);
    return n;
}
bool TextFinite(f32 v) { return std::isfinite(v); }
f32 TextLength(const Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

TextGameDraw_G::~TextGameDraw_G() { Texts.Flush(); }

void TextGameDraw_G::Reset() { Texts.Flush(); }

bool TextGameDraw_G::Minimize() {
    Texts.Minimize();
    return true;
}

void TextGameDraw_G::SharedDataInit(const Game_ZHdl& game) {
    Game = game;
    const Game_Z* g = game;
    World_Z* world = g ? static_cast<World_Z*>(g->World) : nullptr;
    // Without a world the game handle is still kept, but nothing is registered or read.
    if (!world) return;
    // Drawn in that world's scene pass from now on.
    world->AddManipulatorSceneDraw(ManipulatorSceneDraw_ZHdl(GetHandle()));
    Activate();
    ParseHierarchy(world->Root, false);
}

void TextGameDraw_G::StreamDone(const Game_ZHdl&, const Node_ZHdl& root) { ParseHierarchy(root, false); }

void TextGameDraw_G::StreamRemoving(const Game_ZHdl&, const Node_ZHdl& root) { ParseHierarchy(root, true); }

bool TextGameDraw_G::GetUserDefineCmd(char* out, s32 capacity, const char* text, s32 line) {
    if (!out || capacity <= 0 || !text || line < 1) return false;
    const char* p = text;
    for (s32 l = 1; l < line; ++l) {
        while (*p && *p != '\n') ++p;
        if (!*p) return false;
        ++p;
        // Drops a '\r' that follows the newline, so the command word stays first on its line.
        if (*p == '\r') ++p;
    }
    s32 n = 0;
    bool cut = false;
    for (; *p && *p != '\n'; ++p) {
        // One place is kept for the terminator: a capacity of 4 holds 3 characters.
        if (n < capacity - 1)
            out[n++] = *p;
        else
            cut = true;
    }
    out[n] = 0;
    if (cut) ExceptionFonc_Z("len<2048", __FILE__, __LINE__, "TextGameDraw: user-define line cut");
    return true;
}

// An output with no matching word keeps the caller's value, so defaults are loaded before the
// call: "SCROLL 50" sets the first number and leaves the speed alone.
s32 TextGameDraw_G::GetParam(const char* line, f32& first, f32& second, f32& third) {
    if (!line) return 0;
    const char* p = line;
    while (*p && *p != ' ') ++p;
    s32 count = 0;
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        char word[kWordSize];
        s32 n = 0;
        bool cut = false;
        for (; *p && *p != ' '; ++p) {
            if (n < kWordSize - 1)
                word[n++] = *p;
            else
                cut = true;
        }
        word[n] = 0;
        if (cut) ExceptionFonc_Z("len<512", __FILE__, __LINE__, "TextGameDraw: number word cut");
        // Whole numbers only: "12.7" reads as 12, and a word without leading digits as 0.
        const f32 v = static_cast<f32>(std::atoi(word));
        if (count == 0)
            first = v;
        else if (count == 1)
            second = v;
        else
            third = v;
        ++count;
    }
    return count;
}

void TextGameDraw_G::ReadLine(ObjTextDraw_G& t, const char* line) {
    if (!strncasecmp(line, "COLOR", 5)) {
        f32 r = t.TextColor.r, g = t.TextColor.g, b = t.TextColor.b;
        GetParam(line, r, g, b);
        t.TextColor = Color(r / 256.0f, g / 256.0f, b / 256.0f, 1.0f);
    } else if (!strncasecmp(line, "TT", 2)) {
        f32 id = 0.0f, unused = 0.0f, more = 0.0f;
        // A "TT" line without a number leaves HasText at 0, so the text shows the "00:00"
        // placeholder.
        if (GetParam(line, id, unused, more) < 1) return;
        t.HasText = 1;
        t.TextId = static_cast<s32>(id);
        if (std::strchr(TT(t.TextId), '^')) t.SkipDraw = 1;
    } else if (!strncasecmp(line, "SCROLL", 6)) {
        // Visible is held as a fraction but written in hundredths; scaling it up first lets a
        // missing number come back unchanged. "SCROLL 50 20" gives Visible 0.5 and speed 20.
        f32 n = t.Visible * 100.0f, speed = t.ScrollSpeed, more = 0.0f;
        GetParam(line, n, speed, more);
        t.Scroll = 1;
        t.Visible = n / 100.0f;
        t.ScrollSpeed = speed;
    }
}

bool TextGameDraw_G::BuildRecord(Node_Z* node, ObjTextDraw_G& t) {
    UserDefine_Z* define = node ? node->GetUserDefine() : nullptr;
    const char* text = define ? define->GetCmd().GetText() : nullptr;
    if (!text) return false;
    char line[kLineSize];
    // The mark is compared as a prefix and in exact case, whereas ReadLine ignores case in its
    // command words.
    if (!GetUserDefineCmd(line, kLineSize, text, 1) || std::strncmp(line, kTextDrawMark, kTextDrawMarkLength) != 0) return false;
    t = ObjTextDraw_G();
    t.Node = Node_ZHdl(node->GetHandle());
    t.NodeName = node->GetName();
    Vec3f tr, bl;
    if (ReadCorners(node, t.TopLeft, tr, bl)) {
        t.HasCorners = 1;
        // Kept as offsets from the top left corner, so a point of the rectangle is the corner plus
        // fractions of Right and Down.
        t.Right = tr - t.TopLeft;
        t.Down = bl - t.TopLeft;
    }
    for (s32 l = 1; GetUserDefineCmd(line, kLineSize, text, l); ++l) ReadLine(t, line);
    return true;
}

void TextGameDraw_G::ParseHierarchy(const Node_ZHdl& rootHdl, bool remove) {
    const Node_Z* root = rootHdl;
    if (!root || !root->GetHeadSon()) return;
    Node_Z* stack[kStackLists];
    s32 top = 0;
    // Each entry is the head of a sibling list, not a single node.
    stack[top++] = root->GetHeadSon();
    while (top > 0) {
        for (Node_Z* node = stack[--top]; node; node = node->GetNext()) {
            if (Node_Z* son = node->GetHeadSon()) {
                // The stack counts lists still waiting, not depth: three siblings with sons add
                // three entries. When it is full the walk is abandoned, and records already added
                // or removed stay so.
                if (top >= kStackLists) {
                    ++Reports;
                    ExceptionFonc_Z("NbStack<1024", __FILE__, __LINE__, "TextGameDraw: the tree is too deep, its walk stops");
                    return;
                }
                stack[top++] = son;
            }
            ObjTextDraw_G record;
            if (!BuildRecord(node, record)) continue;
            const Node_ZHdl handle(node->GetHandle());
            s32 found = -1;
            for (s32 i = 0; i < Texts.GetSize() && found < 0; ++i)
                if (Texts[i].Node == handle) found = i;
            // Removal goes on through the whole tree, while adding stops at the first node already
            // listed.
            if (remove) {
                if (found >= 0) Texts.Remove(found);
                continue;
            }
            if (found >= 0) return;  // this tree was read already
            CalcSizeAndPos(record);
            Texts.Add(record);
        }
    }
}

const char* TextGameDraw_G::StringOf(const ObjTextDraw_G& t) { return t.HasText ? TT(t.TextId) : kTextNoText; }

SceneTextFont_G TextGameDraw_G::Font() const { return SceneTextFont_G::Choose(SmallFont()); }

void TextGameDraw_G::CalcSizeAndPos(ObjTextDraw_G& t) {
    // Cleared first and set only on the last line, so every early return leaves the text undrawn.
    t.Drawable = 0;
    const char* s = StringOf(t);
    if (t.Scroll) {
        // A speed of 0 or less does not scroll: the text is laid out whole.
        if (!(t.ScrollSpeed > 0.0f)) {
            t.Scroll = 0;
            t.Visible = 1.0f;
        } else {
            // The time in which ScrollPos grows by 1, in the unit of Update's dt: 20 characters at
            // speed 10 take 2.
            t.ScrollTime = static_cast<f32>(TextCharCount(s)) / t.ScrollSpeed;
        }
    }
    const SceneTextFont_G font = Font();
    if (!t.HasCorners || !font.IsValid()) return;
    s32 sw = 640, sh = 480;
    if (gGlobals.MainRdr) gGlobals.MainRdr->GetSize(sw, sh);
    // The rectangle's height is stretched by the screen's proportions before the aspect is taken.
    // With Right 8 long and Down 3 at 640 x 480, across is 4 and rectAspect 2.
    const f32 across = TextLength(t.Down) * static_cast<f32>(sw) / static_cast<f32>(sh > 0 ? sh : 1);
    // Written as a negated comparison so that a NaN is refused along with zero; the tests below do
    // the same.
    if (!(across > 0.0f)) return;
    const f32 rectAspect = TextLength(t.Right) / across;
    const s32 width = font.Width(s);
    s32 top = 0, bottom = 0;
    font.Extent(s, top, bottom);
    const f32 height = static_cast<f32>(bottom - top);
    if (width <= 0 || !(height > 0.0f)) return;
    const f32 textAspect = static_cast<f32>(width) / height;
    if (t.Scroll) {
        // The share of the text that fits across the rectangle, replacing the number from the
        // "SCROLL" line. A text of 100 by 10 has aspect 10; a rectangle of aspect 4 shows 0.4 of
        // it, and one of aspect 20 gives 2, so the text fits and stops scrolling.
        const f32 f = rectAspect / textAspect;
        if (f > 1.0f) {
            t.Visible = 1.0f;
            t.Scroll = 0;
        } else {
            t.Visible = f;
        }
    }
    if (!(t.Visible > 0.0f) || !(rectAspect > 0.0f)) return;
    // DrawText divides this by the text height, so the string spans 1 / Visible rectangle widths:
    // 100 by 10 with Visible 0.4 gives 0.25, then 0.025 per pixel, 2.5 widths in all.
    t.ScaleX = 1.0f / (textAspect * t.Visible);
    t.ScaleY = 1.0f / (static_cast<f32>(bottom) * t.ScaleX);
    // Places the highest glyph top at 0 and the lowest bottom at 1: top -8 and bottom 2 give 0.8.
    t.Baseline = -static_cast<f32>(top) / height;
    if (!TextFinite(t.ScaleX) || !TextFinite(t.Baseline) || !TextFinite(t.Visible)) return;
    t.Drawable = 1;
}

void TextGameDraw_G::Update(f32 dt) {
    for (s32 i = 0; i < Texts.GetSize(); ++i) {
        ObjTextDraw_G& t = Texts[i];
        // An empty string has a scroll time of 0 and must not reach the division.
        if (!t.Scroll || !(t.ScrollTime > 0.0f)) continue;
        t.ScrollPos += dt / t.ScrollTime;
        // By now the text has left on the left side. With Visible 0.4 the limit is 1.4, where
        // DrawText's offset is 1 - 3.5 = -2.5, exactly the text's 2.5 widths; restarting at 0 puts
        // it just past the right edge.
        if (t.ScrollPos > 1.0f + t.Visible) t.ScrollPos = 0.0f;
    }
}

void TextGameDraw_G::Draw(const DrawInfo_Z& info) {
    const Camera_Z* cam = info.Cam;
    if (!cam) return;
    const Mat4x4& toView = cam->GetMatrixInv();
    for (s32 i = 0; i < Texts.GetSize(); ++i) {
        const ObjTextDraw_G& t = Texts[i];
        const Node_Z* node = t.Node;
        // The handle is resolved on each draw, so a record whose node no longer resolves is passed
        // over.
        if (!node || (node->GetFlag() & NODE_HIDDEN) || t.SkipDraw || !t.Drawable) continue;
        const Sphere_Z& ws = node->GetWorldBSphere();
        u32 flags = 0;
        // Culling uses the node's own bounding sphere, moved into view space, not the text
        // rectangle.
        if (!SphereVsFrustrum(cam->Frustrum, Sphere_Z(toView * ws.Center, ws.Radius), flags)) continue;
        const Mat4x4& m = node->GetWorldMatrix();
        const Vec3f corner = m * t.TopLeft;
        // The image of the origin is subtracted from both vectors below, leaving rotation and
        // scale without the node's translation.
        const Vec3f base = m * Vec3f(0, 0, 0);
        const Vec3f right = m * t.Right - base;
        const Vec3f down = m * t.Down - base;
        DrawText(t, toView, corner, right, down);
    }
}

void TextGameDraw_G::DrawText(const ObjTextDraw_G& t, const Mat4x4& toView, const Vec3f& corner, const Vec3f& right,
                              const Vec3f& down) {
    const SceneTextFont_G font = Font();
    const char* s = StringOf(t);
    s32 top = 0, bottom = 0;
    font.Extent(s, top, bottom);
    const f32 height = static_cast<f32>(bottom - top);
    if (!(height > 0.0f)) return;
    // Rectangle units: x along right from the scroll offset, y along down from the corner with the
    // pen line at Baseline.
    const f32 offset = t.Scroll ? 1.0f - t.ScrollPos / t.Visible : 0.0f;
    const f32 kx = t.ScaleX / height, ky = 1.0f / height;
    font.ForEachGlyph(s, [&](const SceneGlyph_G& g) {
        const f32 ox0 = offset + g.X0 * kx, ox1 = offset + g.X1 * kx;
        const f32 oy0 = t.Baseline + g.Y0 * ky, oy1 = t.Baseline + g.Y1 * ky;
        // Besides glyphs outside the rectangle, this drops boxes with no area, which would divide
        // by zero in the texture steps below.
        if (!(ox1 > ox0) || !(oy1 > oy0) || ox1 <= 0.0f || ox0 >= 1.0f || oy1 <= 0.0f || oy0 >= 1.0f) return;
        // Clipped to the rectangle, the texture corners moved with the edges.
        const f32 x0 = ox0 < 0.0f ? 0.0f : ox0, x1 = ox1 > 1.0f ? 1.0f : ox1;
        const f32 y0 = oy0 < 0.0f ? 0.0f : oy0, y1 = oy1 > 1.0f ? 1.0f : oy1;
        auto lerp = [](f32 a, f32 b, f32 f) { return a + (b - a) * f; };
        // The corners move by the same share as the edges: a glyph from -0.25 to 0.25 is cut at 0,
        // halfway, so u0 becomes the middle of U0 and U1.
        const f32 u0 = lerp(g.U0, g.U1, (x0 - ox0) / (ox1 - ox0)), u1 = lerp(g.U0, g.U1, (x1 - ox0) / (ox1 - ox0));
        const f32 v0 = lerp(g.V0, g.V1, (y0 - oy0) / (oy1 - oy0)), v1 = lerp(g.V0, g.V1, (y1 - oy0) / (oy1 - oy0));
        const f32 xs[4] = {x0, x0, x1, x1}, ys[4] = {y0, y1, y0, y1};
        const f32 us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v0, v1};
        Vertex3D quad[4];
        for (s32 k = 0; k < 4; ++k) {
            const Vec3f w = corner + right * xs[k] + down * ys[k];
            const Vec3f v = toView * w;
            quad[k] = Vertex3D{v.x, v.y, v.z, 1.0f, t.TextColor.r, t.TextColor.g, t.TextColor.b, t.TextColor.a, us[k], vs[k]};
        }
        EmitQuad(g.Material, quad);
    });
}

void TextGameDraw_G::EmitQuad(Material_Z* material, Vertex3D (&quad)[4]) {
    Renderer_Z* r = gGlobals.MainRdr;
    // A glyph without a material draws nothing, but the walk has already moved the pen, so the
    // following glyphs keep their places.
    if (!r || !material) return;
    r->SetActiveMaterial(material);
    r->DrawStrip(quad, 2, false);
}
