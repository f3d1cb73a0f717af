// The language table.
#include "Game/Framework/ArrayLang.h"

#include "Engine/Runtime/Language_Z.h"

void ArrayLang::AddLangDefine(const langDefine& lang) {
    const s32 i = Langs.Add(lang);
    if (i < 0) return;
    // A language outside the console's list is reported by the language table and left unmarked.
    ValidLanguage(static_cast<LanguageEnum_Z>(lang.ConsoleLang), i == 0);
}
