// Writes the seed corpus of the packed-file fuzz target with the packer's writer: sound files of
// every layout (own buffers, shared buffers, compressed data, links, text resources, several
// chunks) and each broken variant. Run by scripts/fuzz: BigFileSeeds <directory>.
#include <cstdio>
#include <string>
#include <vector>

#include "Tools/BigFile/BigFileWriter.h"

namespace {

BigFileResource Rsc(const char* cls, const std::string& name, size_t bytes, bool packed) {
    BigFileResource r;
    r.ClassName = cls;
    r.Name = name;
    for (size_t i = 0; i < bytes; ++i) r.Data.push_back(static_cast<uint8_t>(i % 7 == 0 ? i : 0));
    r.Packed = packed;
    return r;
}

BigFileResource Text(const std::string& name, const std::string& text, bool packed) {
    BigFileResource r;
    r.ClassName = "Txt_Z";
    r.Name = name;
    // The text resource's data: its size, then the characters.
    const uint32_t n = static_cast<uint32_t>(text.size() + 1);
    for (int s = 24; s >= 0; s -= 8) r.Data.push_back(static_cast<uint8_t>(n >> s));
    r.Data.insert(r.Data.end(), text.begin(), text.end());
    r.Data.push_back(0);
    r.Packed = packed;
    return r;
}

BigFileWriter Sample(bool shared) {
    BigFileWriter w;
    w.SharedBuffers = shared;
    BigFileResource a = Rsc("FuzzRsc", "A", 40, false);
    a.Links = {"B", "T"};
    w.Add(a);
    w.Add(Rsc("FuzzRsc", "B", 300, true));
    w.Add(Text("T", "a text read from a packed file", false));
    w.NewChunk();
    w.Add(Rsc("FuzzBankRsc", "X", 37, false));
    BigFileResource n = Rsc("FuzzRsc", "N", 8, false);
    n.NameOnly = true;
    w.Add(n);
    w.Add(Text("U", "compressed compressed compressed", true));
    return w;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: BigFileSeeds <directory>\n");
        return 1;
    }
    const std::string dir = argv[1];
    using F = BigFileWriter::Fault;
    bool ok = Save(dir + "/own-buffers", Sample(false).Build()) && Save(dir + "/shared-buffers", Sample(true).Build()) &&
              Save(dir + "/empty", BigFileWriter().Build());
    int i = 0;
    for (F fault : {F::WrongVersion, F::TooManyChunks, F::ResourceBeyondChunk, F::LinkAboveSize, F::OddChunkNoBuffer,
                    F::ChunkBeyondBuffer, F::ChunkBeyondFile, F::PackedSizeMismatch})
        ok = ok && Save(dir + "/fault-" + std::to_string(i++), Sample(false).Build(fault));
    return ok ? 0 : 1;
}
