// A text resource (class "Txt_Z") for the packer's writer: its data is the size of the text with
// its terminating zero, then the characters and the zero. Header only: the fuzz seed writer,
// built apart from the test support, uses it too.
#pragma once

#include <cstdint>
#include <string>

#include "Tools/BigFile/BigFileWriter.h"

inline BigFileResource TextResource(const std::string& name, const std::string& text, bool packed = false) {
    BigFileResource r;
    r.ClassName = "Txt_Z";
    r.Name = name;
    const uint32_t n = static_cast<uint32_t>(text.size() + 1);
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(n >> s));
    r.Data.insert(r.Data.end(), text.begin(), text.end());
    r.Data.push_back(0);
    r.Packed = packed;
    return r;
}
