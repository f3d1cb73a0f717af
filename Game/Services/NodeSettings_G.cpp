// Splitting a node's user-define lines into words, finding a setting by its key, the clone test.
#include "Game/Services/NodeSettings_G.h"

#include <cstring>

#include "Engine/Core/Assert_Z.h"
#include "Engine/Core/ClassManager_Z.h"
#include "Engine/Wii/GCGlobals_Z.h"
#include "Engine/Scene/Lod_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/UserDefine_Z.h"

namespace {
bool WordsIsBlank(char c) { return c == ' ' || c == '\t'; }

char WordsLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool WordsSameNoCase(const char* a, const char* b) {
    // The loop stops at the end of the shorter word, and the last comparison is then true only if
    // both ended together: "key" does not match "keys".
    for (; *a && *b; ++a, ++b)
        if (WordsLower(*a) != WordsLower(*b)) return false;
    return *a == *b;
}

void WordsCopyWord(char* to, const char* from) {
    if (!to) return;
    // Copies all 64 bytes whatever the word's length, so a caller's buffer must have the full
    // EXT_WORD_SIZE.
    std::memcpy(to, from, EXT_WORD_SIZE);
}

// Searches one user-define's lines for the key; match counts from 0 among the key's lines.
bool WordsFindParameter(UserDefine_Z* user, const char* key, s32 index, char (&words)[EXT_LINE_WORDS][EXT_WORD_SIZE]) {
    s32 match = 0;
    u32 length = 0;
    for (const char* line = user->GetFirstCommand(length); line; line = user->GetNextCommand(length)) {
        EXT_InterpLine(line, length, words[0], words[1], words[2], words[3], words[4]);
        if (!WordsSameNoCase(words[0], key)) continue;
        // For the lines "A x", "B y", "A z", key "A" and index 1 give the third line. On success,
        // words still holds the matching line, which the caller then reads.
        if (index < 0 || match == index) return true;
        ++match;
    }
    return false;
}
}  // namespace

void EXT_InterpLine(const char* line, u32 length, char* w1, char* w2, char* w3, char* w4, char* w5) {
    char* words[EXT_LINE_WORDS] = {w1, w2, w3, w4, w5};
    // Emptied before anything else, so a null or short line leaves "" in the buffers it does not
    // reach.
    for (char* w : words)
        if (w) w[0] = 0;
    if (!line) return;
    u32 i = 0;
    bool cut = false;
    for (s32 word = 0; word < EXT_LINE_WORDS; ++word) {
        while (i < length && WordsIsBlank(line[i])) ++i;
        if (i >= length || line[i] == '\n' || line[i] == 0) break;
        s32 n = 0;
        for (; i < length && line[i] && line[i] != '\n' && !WordsIsBlank(line[i]); ++i) {
            // Past 63 characters i still advances while n stops, so the tail of a long word is
            // dropped instead of becoming the next word. A null buffer is counted the same way,
            // which keeps later words in their places.
            if (n < EXT_WORD_SIZE - 1) {
                if (words[word]) words[word][n] = line[i];
                ++n;
            } else {
                cut = true;
            }
        }
        if (words[word]) words[word][n] = 0;
    }
    if (cut) ExceptionFonc_Z("strlen(word) < 64", __FILE__, __LINE__, "User define: a word longer than 63 characters is cut");
}

void EXT_InterpLine(const char* line, char* w1, char* w2, char* w3, char* w4, char* w5) {
    EXT_InterpLine(line, line ? static_cast<u32>(std::strlen(line)) : 0u, w1, w2, w3, w4, w5);
}

// The buffers are written only on a match: a caller that wants a default can set it beforehand and
// keeps it when the answer is 0.
s32 EXT_Getparameter(Node_Z* node, const char* key, char* value1, s32 index, char* value2, char* value3) {
    if (!node || !key) return 0;
    char words[EXT_LINE_WORDS][EXT_WORD_SIZE];
    if (UserDefine_Z* user = node->GetUserDefine()) {
        if (WordsFindParameter(user, key, index, words)) {
            WordsCopyWord(value1, words[1]);
            WordsCopyWord(value2, words[2]);
            WordsCopyWord(value3, words[3]);
            return 1;
        }
    }
    const Object_Z* object = node->GetObject();
    if (object && object->GetType() == OBJ_LOD) {
        const Lod_Z* lod = dynamic_cast<const Lod_Z*>(object);
        if (UserDefine_Z* user = lod ? lod->GetUserDefine() : nullptr) {
            // Counting restarts at 0 here: matches seen on the node are not carried over to index.
            // value2 and value3 are left untouched.
            if (WordsFindParameter(user, key, index, words)) {
                WordsCopyWord(value1, words[1]);
                return 1;
            }
        }
    }
    return 0;
}


bool IsCloned(const Node_Z* node, const Name_Z& className) {
    const Object_Z* object = node ? node->GetObject() : nullptr;
    if (!object || !gData.ClassMgr) return false;
    Name_Z source;
    const Name_Z objectClass = gData.ClassMgr->GetClassName(BaseObject_ZHdl(object->GetHandle()));
    // The comparison comes after the call that takes source, and a class that is no clone gives
    // false whatever className is.
    return gData.ClassMgr->IsCloneClass(objectClass, source) && source == className;
}

