// ArrayLang: the languages the game offers, in declaration order; held by the game script manager,
// filled by the game-definition script; the language dialog shows one button per entry. Main
// thread only.
#pragma once

#include "Engine/Includes/DynArray_Z.h"

struct langDefine {
    s32 NameTextId = -1;  // the text of the language's name
    s32 TextLang = 0;     // the text tables' language
    s32 DialogLang = 0;   // the dialogues' language
    s32 VideoLang = 0;    // the videos' language
    s32 ConsoleLang = 0;  // the console's language
};

class ArrayLang {
public:
    ArrayLang() = default;
    ~ArrayLang() { Langs.Flush(); }
    // Appends a copy and marks its console language offered (the default for the first entry).
    void AddLangDefine(const langDefine& lang);
    bool HasOnlyOneLang() const { return Langs.GetSize() == 1; }
    s32 GetSize() const { return Langs.GetSize(); }
    langDefine& operator[](s32 i) { return Langs[i]; }
    const langDefine& operator[](s32 i) const { return Langs[i]; }

    DynArray_Z<langDefine, 8, 0, 0, 4> Langs;
};
