// The credits frame in its plain form: every one of the 800 credit ids looked up with the text
// function at each frame, the end searched again, each line's kind and place worked out and drawn
// when it lies in the band. The benchmark times it against CreditsList::Frame, and the credits
// tests compare the two forms' draws. Header only.
#pragma once

#include <cstring>

#include "Game/Extras/Dialog_CREDITS.h"

inline void PlainCreditsFrame(CreditsList::TextFn text, CreditsList::MaterialFn material, f32 w, f32 h, f32 t,
                              f32 dialogOpacity, CreditsSink& sink) {
    for (s32 id = CREDITS_FIRST_TEXT; id <= CREDITS_LAST_TEXT; ++id) {
        const char* s = text(id);
        if (!s) s = "";
        if (std::strcmp(s, CREDITS_END_TEXT) == 0) return;
        const s32 k = id - CREDITS_FIRST_TEXT;
        const f32 y = CreditsList::LineY(k, h, t);
        if (!CreditsList::IsVisible(y, h)) continue;
        CreditLine line;
        line.Text = s;
        line.Kind = CreditsList::KindOf(s);
        if (line.Kind == CREDIT_BITMAP && material) line.Material = material(s);
        CreditsList::DrawLine(k, line, y, w, h, dialogOpacity, sink);
    }
}

// A sink that keeps what it was handed (fixed room: no allocation while a frame draws).
struct CreditsRecordSink : CreditsSink {
    struct Draw {
        s32 Line;
        u8 Icon;
        const char* Text;
        f32 X1, Y1, X2, Y2;
        Color C;
        bool operator==(const Draw& o) const {
            return Line == o.Line && Icon == o.Icon && Text == o.Text && X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 &&
                   Y2 == o.Y2 && C.r == o.C.r && C.g == o.C.g && C.b == o.C.b && C.a == o.C.a;
        }
    };
    static constexpr s32 ROOM = 256;
    Draw Draws[ROOM];
    s32 Count = 0;
    void Text(s32 line, const char* text, f32 x1, f32 y1, f32 x2, f32 y2, const Color& c) override {
        if (Count < ROOM) Draws[Count++] = {line, 0, text, x1, y1, x2, y2, c};
    }
    void Icon(s32 line, const MaterialAnim_ZHdl&, f32 x1, f32 y1, f32 x2, f32 y2, const Color& c) override {
        if (Count < ROOM) Draws[Count++] = {line, 1, nullptr, x1, y1, x2, y2, c};
    }
};
