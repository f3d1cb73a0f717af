/*
 * Loads a length-prefixed text through the cursor, refusing sizes above 0x7FFFFFFF because the
 * length is handed on as s32.
 */
#include "Engine/Core/Txt_Z.h"

#include "Engine/Core/ReadCursor_Z.h"

void Txt_Z::Load(ReadCursor_Z& cursor) {
    const u32 size = cursor.ReadU32();
    const u8* text = cursor.Failed() || size > 0x7FFFFFFFu ? nullptr : cursor.Take(size);
    if (!text) {
        cursor.Fail();
        m_File.Init(0, nullptr);
        return;
    }
    m_File.Init(static_cast<s32>(size), reinterpret_cast<const char*>(text));
}
