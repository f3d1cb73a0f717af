// UserDefine_Z: the editor text of a node, a bone or a Lod, read by game classes as command
// lines (GetFirstCommand, GetNextCommand) to take their per-object settings from.
//
// Record (big-endian): the link block of ResourceObject_Z; data block: u32 L, then L bytes of
// text; L = 0xFFFFFFFF: a zero-terminated text, which must end inside the block (the cursor then
// stands just past its zero). Loading converts the text once: '[' and ']' dropped, each ';'
// written as line feed + carriage return. Lines point into the buffer and are not terminated: use
// the length. Main thread only.
#pragma once

#include "Engine/Core/ResourceObject_Z.h"

DECLARE_HDL_Z(UserDefine_Z, ResourceObject_ZHdl);

class UserDefineCmd_Z {
public:
    UserDefineCmd_Z() = default;
    ~UserDefineCmd_Z() { Free(); }
    UserDefineCmd_Z(const UserDefineCmd_Z&) = delete;
    UserDefineCmd_Z& operator=(const UserDefineCmd_Z&) = delete;

    // Takes a copy of n raw bytes and converts it; false (no text) when the heap refuses it.
    bool Set(const char* raw, u32 n);
    void Free();
    // Converts the raw text held into the line list.
    void MakeCommandList();
    // The first line, or null with length 0 when there is none.
    char* GetFirstCommand(u32& length) {
        Position = 0;
        return GetNextCommand(length);
    }
    // The next line, or null with length 0 when the lines are exhausted.
    char* GetNextCommand(u32& length);
    const char* GetText() const { return Text; }
    s32 GetLength() const { return Length; }

private:
    char* Text = nullptr;
    s32 Length = 0;
    s32 Position = 0;
};

class UserDefine_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new UserDefine_Z; }

    void Load(ReadCursor_Z& cursor) override;

    char* GetFirstCommand(u32& length) { return Cmd.GetFirstCommand(length); }
    char* GetNextCommand(u32& length) { return Cmd.GetNextCommand(length); }
    UserDefineCmd_Z& GetCmd() { return Cmd; }

private:
    UserDefineCmd_Z Cmd;
};
