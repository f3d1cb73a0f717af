// DescReader_Z: the token reader of the text descriptions of HUD pages and menus (Txt_Z texts),
// over the bounded File_Z readers, from where the text's reader stands.
//
// Tokens hold at most 255 characters: a longer one is cut, consumed whole and reported once with
// the resource's name and the line it starts on. Every read answers false at the end of the text,
// so a description that ends inside an item, a brace list or before an awaited "{" stops its
// reader. A zero byte ends the text too. The reader switches the file's own cut reports off while it lives. Main thread only.
#pragma once

#include "Engine/Core/File_Z.h"
#include "Engine/Core/Name_Z.h"
#include "Engine/Includes/Types_Z.h"

// A button word of NAME lists and the glyph code that replaces it.
struct ButtonWord_Z {
    const char* Word;
    u8 Code;
};

class DescReader_Z {
public:
    static constexpr u32 TokenSize = 256;

    DescReader_Z(File_Z& file, const char* resource);
    ~DescReader_Z();
    DescReader_Z(const DescReader_Z&) = delete;
    DescReader_Z& operator=(const DescReader_Z&) = delete;

    // The next blank-separated token into Token(); false at the end of the text.
    bool Next();
    const char* Token() const { return m_Token; }
    bool Is(const char* word) const;
    // The line (from 1) the last token started on.
    s32 TokenLine() const { return m_TokenLine; }

    // A number (a run of "0"-"9", "+", "-", ".", "E"); false at the end of the text. A token that
    // is no number gives 0 and is left for the next read. Integers wrap like the stored bytes.
    bool Int(s32& value);
    bool Float(f32& value);
    // Skips characters up to and past the next c; false when the text ends first.
    bool SkipPast(char c);
    // "{" name "}": skips to the first "{" character, reads one token as the name, skips past the
    // next "}" character. False when the text ends before the name or the "}".
    bool BracedName();
    // A name in double quotes (blanks allowed, no escapes) or a plain token. False at the end of
    // the text or when the closing quote is missing (the caller reports it).
    bool QuotedName();

    // "{" word ... "}" into out (capacity bytes, always terminated): the words joined by one blank,
    // a word of the table replaced by its code; "{" tokens before the first word are passed over.
    // A longer text is cut (reported once). False when the text ends before the "}".
    bool TextList(char* out, u32 capacity, const ButtonWord_Z* words, s32 nbWords);
    // "{" name ... "}": the names' identifiers appended to out (capacity entries, count stored);
    // the names past the capacity are consumed and reported once. False when the text ends first.
    bool NameList(Name_Z* out, s32 capacity, u8& count);

    // One report line: "<resource> line <n>: <text>".
    void Report(s32 line, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    const char* Resource() const { return m_Resource; }

private:
    s32 LineAt(s32 pos) const;
    // Skips blanks; false at the end of the text or at a zero byte (the text's terminator).
    bool ToNextToken();
    // Reports a cut of the read that started at line.
    void CheckCut(s32 line);

    File_Z& m_File;
    const char* m_Resource;
    char m_Token[TokenSize] = {};
    s32 m_TokenLine = 0;
    // The text's line count is taken from where the reader started.
    s32 m_LinePos = 0;
    s32 m_Line = 1;
};
