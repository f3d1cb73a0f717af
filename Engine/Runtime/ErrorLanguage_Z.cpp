// The built-in disc-error texts. European texts are Windows-1252, Japanese texts Shift-JIS;
// "~" and "|" mark line breaks, "%s" stands for the game's title.
#include "Engine/Runtime/ErrorLanguage_Z.h"

#include "Engine/Core/Assert_Z.h"

namespace {

// Indexed by language, then by disc-error code. A null cell means that the pair has no text, and
// GetStringTabError turns it into the fallback, so nulls do not reach callers.
const char* ErrorTabLang[LANG_COUNT][SYSTEM_ERROR_COUNT];
// Answers both an index out of range and a cell left null.
const char kFallback[] = "Add an Error message in ErrorLangugage_Z";
// A single space rather than null, so codes 1 and 5 come out as blank text and not as the fallback
// message.
const char kBlank[] = " ";

// One language's texts. Three strings cover four codes, because codes 2 and 3 share the disc
// request.
struct LanguageTexts {
    LanguageEnum_Z language;
    const char* insertDisc;  // codes 2 and 3
    const char* unreadable;  // code 4
    const char* fatal;       // code 6
};

// Each entry names its own language, so the order here need not follow the enum; a language
// without an entry keeps null cells and gets the fallback. The literals are cut after hex escapes
// because an escape swallows all hex digits that follow: in "r\xE9" "f\xE9" "rer" an uncut \xE9f
// would be read as one number. The disc requests carry the "%s", except the Japanese one, which
// has none.
const LanguageTexts kTexts[] = {
    {LANG_ENGLISH,
     "Please insert~ the %s Game Disc.",
     "The Game Disc could not be read.~ Please read the Wii operations manual~ for more information.",
     "An error has occurred.~ Press the Eject Button, remove~ the Game Disc,~ and turn the power OFF.~ Please read the Wii operations~ manual for more information"},
    {LANG_FRENCH,
     "Veuillez ins\xE9" "rer~ le disque %s.",
     "Impossible de lire le disque.~ Veuillez vous r\xE9" "f\xE9" "rer au~ mode d'emploi Wii~ pour plus de d\xE9" "tails.",
     "Une erreur est survenue.~ Appuyez sur le bouton EJECT,~ retirez le disque et \xE9" "teignez la console.~ Veuillez vous r\xE9" "f\xE9" "rer au mode d'emploi~ Wii pour plus de d\xE9" "tails."},
    {LANG_SPANISH,
     "Inserta el disco~ de %s.",
     "No se puede leer el disco.~ Consulta el manual de instrucciones~ de la consola Wii para obtener~ m\xE1" "s informaci\xF3" "n.",
     "Se ha producido un error.~ Pulsa el Bot\xF3" "n EJECT, extrae~ el disco y apaga la consola.~ Consulta el manual de instrucciones~ de la consola Wii para~ obtener m\xE1" "s informaci\xF3" "n."},
    {LANG_GERMAN,
     "Bitte schiebe~ die %s-Disc ein.",
     "Diese Disc kann nicht~ gelesen werden.~ Bitte lies die~ Wii-Bedienungsanleitung,~ um weitere Informationen~ zu erhalten.",
     "Ein Fehler ist aufgetreten.~ Drucke den Ausgabeknopf,~ entnimm die Disc und schalte~ die Wii-Konsole aus.~ Bitte lies die~ Wii-Bedienungsanleitung,~ um weitere Informationen~ zu erhalten."},
    {LANG_ITALIAN,
     "Inserisci il disco~ di %s.",
     "Impossibile leggere il disco.~ Per maggiori informazioni,~ consulta il manuale di istruzioni~ della console Wii.",
     "Si \xE8" " verificato un errore.~ Premi il pulsante EJECT,~ estrai il disco e spegni la console.~ Per maggiori informazioni,~ consulta il manuale di istruzioni~ della console Wii."},
    {LANG_DUTCH,
     "Voer disk van %s in.",
     "De disk kan niet worden gelezen.~ Lees de Wii-handleiding~ voor meer informatie.",
     "Er is een fout opgetreden.~ Druk op de EJECT-knop,~ verwijder de disk en zet~ het Wii-systeem uit.~ Lees de handleiding~ voor meer informatie."},
    // The Japanese title in the disc request is our own text of the same meaning.
    {LANG_JAPANESE,
     "\x81" "u\x83" "^\x83" "\x93" "\x83" "u\x83" "\x8C" "\x83" "\x8B" "\x81" "v\x82" "\xCC" "\x83" "Q\x81" "[\x83" "\x80" "\x83" "f\x83" "B\x83" "X\x83" "N\x82" "\xF0" "|\x83" "Z\x83" "b\x83" "g\x82" "\xB5" "\x82" "\xC4" "\x82" "\xAD" "\x82" "\xBE" "\x82" "\xB3" "\x82" "\xA2" "\x81" "B",
     "\x82" "\xB1" "\x82" "\xCC" "\x83" "Q\x81" "[\x83" "\x80" "\x83" "f\x83" "B\x83" "X\x83" "N\x82" "\xCD" "\x93" "\xC7" "\x82" "\xDD" "\x8D" "\x9E" "\x82" "\xDF" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B|\x82" "\xAD" "\x82" "\xED" "\x82" "\xB5" "\x82" "\xAD" "\x82" "\xCD" "\x81" "AWii\x96" "{\x91" "\xCC" "\x82" "\xCC" "\x8E" "\xE6" "\x88" "\xB5" "\x90" "\xE0" "\x96" "\xBE" "\x8F" "\x91" "\x82" "\xF0" "|\x82" "\xA8" "\x93" "\xC7" "\x82" "\xDD" "\x82" "\xAD" "\x82" "\xBE" "\x82" "\xB3" "\x82" "\xA2" "\x81" "B",
     "\x83" "G\x83" "\x89" "\x81" "[\x82" "\xAA" "\x94" "\xAD" "\x90" "\xB6" "\x82" "\xB5" "\x82" "\xDC" "\x82" "\xB5" "\x82" "\xBD" "\x81" "B|\x83" "C\x83" "W\x83" "F\x83" "N\x83" "g\x83" "{\x83" "^\x83" "\x93" "\x82" "\xF0" "\x89" "\x9F" "\x82" "\xB5" "\x82" "\xC4" "\x83" "Q\x81" "[\x83" "\x80" "\x83" "f\x83" "B\x83" "X\x83" "N\x82" "\xF0" "|\x8E" "\xE6" "\x82" "\xE8" "\x8F" "o\x82" "\xB5" "\x82" "\xC4" "\x82" "\xA9" "\x82" "\xE7" "\x81" "A\x96" "{\x91" "\xCC" "\x82" "\xCC" "\x93" "d\x8C" "\xB9" "\x82" "\xF0" "OFF\x82" "\xC9" "\x82" "\xB5" "\x82" "\xC4" ",\x96" "{\x91" "\xCC" "\x82" "\xCC" "|\x8E" "\xE6" "\x88" "\xB5" "\x90" "\xE0" "\x96" "\xBE" "\x8F" "\x91" "\x82" "\xCC" "\x8E" "w\x8E" "\xA6" "\x82" "\xC9" "\x8F" "]\x82" "\xC1" "\x82" "\xC4" "\x82" "\xAD" "\x82" "\xBE" "\x82" "\xB3" "\x82" "\xA2" "\x81" "B"},
};

}  // namespace

// Must run before GetStringTabError can return real texts; until then each valid pair yields the
// fallback. Running it again rebuilds the same table.
void InitTabError() {
    // Clearing first leaves null in the cells that the second loop does not fill: code 0 and codes
    // 7 to 15 of each language, and the whole row of a language without an entry.
    for (auto& row : ErrorTabLang)
        for (const char*& text : row) text = nullptr;
    for (const LanguageTexts& t : kTexts) {
        // The row is picked by the entry's language, not by its position in kTexts.
        const char** row = ErrorTabLang[t.language];
        row[1] = row[5] = kBlank;
        // Both codes point to the same literal; no text is copied.
        row[2] = row[3] = t.insertDisc;
        row[4] = t.unreadable;
        row[6] = t.fatal;
    }
}

// Out-of-range arguments are reported and then answered with the fallback. The result points to a
// string literal, so the caller must neither change nor free it.
const char* GetStringTabError(s32 language, s32 error) {
    // Checked before the table is touched: -1 or LANG_COUNT would index outside it. The return is
    // needed in case the report comes back.
    if (language < 0 || language >= LANG_COUNT) {
        ExceptionFonc_Z("Language<LANG_COUNT", "ErrorLanguage_Z", 240, "Error StringTabError");
        return kFallback;
    }
    // Valid codes run from 0 to 15; 16 is already refused.
    if (error < 0 || error >= SYSTEM_ERROR_COUNT) {
        ExceptionFonc_Z("Error<type_error_count", "ErrorLanguage_Z", 241, "Error StringTabError");
        return kFallback;
    }
    // For example, code 4 in French gives the unreadable-disc text, while code 7 finds null and
    // gives the fallback.
    const char* text = ErrorTabLang[language][error];
    return text ? text : kFallback;
}
