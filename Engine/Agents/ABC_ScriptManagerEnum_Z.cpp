// ABC_ScriptManager: the reader of the enumerations of the engine's symbol headers (message,
// animation and sound names to their positions).
#include <cstdio>
#include <cstring>

#include "Engine/Agents/ABC_ScriptManager.h"
#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/File_Z.h"
#include "Engine/Core/Path_Z.h"
#include "Platform/OS/OS.h"

namespace {
// The longest symbol kept; a longer word is consumed whole, cut and reported by the file reader.
constexpr u32 kWordSize = 64;

bool Has(const char* word, const char* what) { return std::strstr(word, what) != nullptr; }

// Strips trailing blanks, tabs and commas.
void StripTail(char* word) {
    size_t n = std::strlen(word);
    while (n > 0 && (word[n - 1] == ' ' || word[n - 1] == '\t' || word[n - 1] == ',')) word[--n] = 0;
}

// Skips the rest of the line, unless the word just read already ended it.
void SkipLine(File_Z& file) {
    const s32 pos = file.GetCurPos();
    if (pos > 0 && file.GetBuffer() && file.GetBuffer()[pos - 1] == '\n') return;
    while (!file.IsEOF())
        if (file.ReadChar() == '\n') return;
}
}  // namespace

bool ABC_ScriptManager::ReadEnumFromFile(const char* path, const char* prefix, HashTableBase_Z<Name_ZHash_Z>& table) {
    (void)prefix;  // names are kept whole
    if (!path || !PathStaysInRoot(path)) {
        OSReport("ReadEnumFromFile %s: the path leaves the disc root; nothing read\n", path ? path : "(null)");
        return false;
    }
    File_Z file;
    if (!file.Open(path, FILE_READ)) return false;
    char word[kWordSize];
    bool body = false;
    while (!body && file.ReadString(word)) body = Has(word, "{");
    if (!body) return true;
    while (file.ReadString(word)) {
        char* cur = word;
        if (char* open = std::strstr(cur, "/*")) {
            // The comment may end in this word, or in a later one.
            char* close = std::strstr(open + 2, "*/");
            while (!close) {
                if (!file.ReadString(word)) break;
                close = std::strstr(word, "*/");
            }
            if (!close) {
                OSReport("ReadEnumFromFile %s: the file ends inside a comment\n", path);
                return true;
            }
            // What follows the comment in its last word is the current word.
            char rest[kWordSize];
            std::snprintf(rest, sizeof rest, "%s", close + 2);
            std::snprintf(word, sizeof word, "%s", rest);
            cur = word;
            if (!*cur) continue;
        } else if (char* line = std::strstr(cur, "//")) {
            // The name before a comment glued to it still counts.
            *line = 0;
            SkipLine(file);
            if (!*cur) continue;
        }
        if (Has(cur, "}")) break;
        if (char* eq = std::strchr(cur, '=')) {
            // "NAME = VALUE", "NAME=VALUE" or "NAME =VALUE": the name keeps its position, the value
            // is consumed (it is no name).
            const bool valueHere = eq[1] != 0 && eq[1] != ',';
            *eq = 0;
            StripTail(cur);
            if (!valueHere && eq[1] != ',') {
                char value[kWordSize];
                if (!file.ReadString(value)) break;
                if (Has(value, "}")) {
                    if (*cur) table.Insert(Name_ZHash_Z{Name_Z(cur), static_cast<u32>(table.GetNbEntries())});
                    break;
                }
            }
            if (!*cur) continue;
        }
        StripTail(cur);
        if (!*cur) continue;
        const Name_Z name(cur);
        if (!table.Find(name)) table.Insert(Name_ZHash_Z{name, static_cast<u32>(table.GetNbEntries())});
    }
    return true;
}

void ABC_ScriptManager::ReadEnumFromFiles() {
    ReadEnumFromFile("Engine\\Includes\\ABC_Message_Engine.h", "msg_", m_MessageNames);
    ReadEnumFromFile("Engine\\Includes\\Anim_Symbol_Engine.h", "anim_", m_AnimSymbols);
    ReadEnumFromFile("Engine\\Includes\\Sound_Symbol_Engine.h", "snd_", m_SoundSymbols);
}
