// Txt_Z: a resource carrying a text file, held in memory as a File_Z for the text readers.
// Resource data: the text size S (big-endian 32-bit), then S bytes.
#pragma once

#include "Engine/Core/File_Z.h"
#include "Engine/Core/ResourceObject_Z.h"

class Txt_Z : public ResourceObject_Z {
public:
    static BaseObject_Z* NewObject() { return new Txt_Z; }
    // A size beyond the block leaves an empty text (and the cursor failed).
    void Load(ReadCursor_Z& cursor) override;
    File_Z& GetFile() { return m_File; }

private:
    File_Z m_File;
};
