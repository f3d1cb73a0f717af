// A save storage held in memory, for the tests of the save slots: files by name, a directory
// listing that fills at most four entries (as the console's does), the medium status and answers
// a test can force (a failed read, a damaged medium), and counts of what was asked.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Engine/Runtime/SaveGame_Z.h"

class SaveStorageDouble : public SaveGame_Z {
public:
    std::map<std::string, std::vector<uint8_t>> Files;
    s32 Status = 0;          // GetCardStatus
    s32 DirectoryAnswer = 0;  // GetDirectory's answer (the entries are filled only when 0)
    s32 ReadAnswer = 0;      // forced answer of every read when not 0
    s32 WriteAnswer = 0;     // forced answer of every write when not 0
    s32 Reads = 0, Writes = 0, Listings = 0;
    std::string GameName, Title, Comment, Product;
    MCCOUNTRY Country = MCCOUNTRY_EUROPE;

    void SetGameName(const char* n) override { GameName = n ? n : ""; }
    void SetTitleName(const char* n) override { Title = n ? n : ""; }
    void SetFileComment(const char* c) override { Comment = c ? c : ""; }
    void SetProductNumber(const char* n) override { Product = n ? n : ""; }
    void SetCountry(MCCOUNTRY c) override { Country = c; }
    s32 SaveFile(const char* name, const void* data, u32 size) override {
        ++Writes;
        if (WriteAnswer) return WriteAnswer;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        Files[name] = std::vector<uint8_t>(p, p + size);
        return 0;
    }
    s32 SaveFileA(const char* name, const void* data, u32 size) override { return SaveFile(name, data, size); }
    s32 LoadFile(const char* name, void* buffer, u32 size) override {
        ++Reads;
        if (ReadAnswer) return ReadAnswer;
        auto it = Files.find(name);
        if (it == Files.end()) return SAVEGAME_OPEN_FAILED;
        if (it->second.size() < size) return SAVEGAME_READ_FAILED;
        std::memcpy(buffer, it->second.data(), size);
        return 0;
    }
    s32 LoadFileA(const char* name, void* buffer, u32 size) override { return LoadFile(name, buffer, size); }
    s32 DelFile(const char* name) override { return Files.erase(name) ? 0 : SAVEGAME_OPEN_FAILED; }
    s32 DelFileA(const char* name) override { return DelFile(name); }
    s32 GetCardStatus() override { return Status; }
    s32 GetCardFreeSpace() override { return 1000; }
    s32 GetDirectory(FileInfo_Z* entries, s32 count) override {
        ++Listings;
        if (DirectoryAnswer) return DirectoryAnswer;
        s32 filled = 0;
        for (const auto& [name, bytes] : Files) {
            if (filled >= count || filled >= 4) break;
            FileInfo_Z& e = entries[filled++];
            std::memset(&e, 0, sizeof e);
            std::strncpy(e.Name, name.c_str(), sizeof e.Name - 1);
            e.Size = static_cast<u32>(bytes.size());
        }
        return 0;
    }
    u32 GetActualFileSize(u32 size) override { return size; }
    void CardSync(s32& state, s32& value) override { state = 2, value = 0; }
    s32 CanSaveFile(u32, s32& blocks) override {
        blocks = 1;
        return 0;
    }
};
