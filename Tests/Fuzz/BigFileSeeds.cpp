// Writes the seed corpora of the packed-file fuzz targets with the packer's writer: sound files of
// every layout (own buffers, shared buffers, compressed data, links, text resources, several
// chunks) and each broken variant; with a second directory, the streamed layout (in table order and
// reversed, dependency lists, skippable data) and each of its broken variants.
// Run by scripts/fuzz: BigFileSeeds <directory> [<streamed directory>].
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Support/TextResource.h"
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

BigFileWriter Sample(bool shared) {
    BigFileWriter w;
    w.SharedBuffers = shared;
    BigFileResource a = Rsc("FuzzRsc", "A", 40, false);
    a.Links = {"B", "T"};
    w.Add(a);
    w.Add(Rsc("FuzzRsc", "B", 300, true));
    w.Add(TextResource("T", "a text read from a packed file", false));
    w.NewChunk();
    w.Add(Rsc("FuzzBankRsc", "X", 37, false));
    BigFileResource n = Rsc("FuzzRsc", "N", 8, false);
    n.NameOnly = true;
    w.Add(n);
    w.Add(TextResource("U", "compressed compressed compressed", true));
    return w;
}

// The streamed sample: skippable resources named by dependency lists, as the queue completes them.
BigFileWriter StreamedSample(bool reversed) {
    BigFileWriter w = Sample(false);
    w.ReverseSectors = reversed;
    BigFileResource s = Rsc("FuzzSkipRsc", "S", 2100, false);
    w.Add(s);
    BigFileResource p = Rsc("FuzzRsc", "P", 12, false);
    p.Depends = {"S", "X", "A"};
    w.Add(p);
    BigFileResource q = Rsc("FuzzSkipRsc", "Q", 64, true);
    q.Depends = {"S"};
    w.Add(q);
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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: BigFileSeeds <directory> [<streamed directory>]\n");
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
    if (argc == 3) {
        const std::string streamed = argv[2];
        ok = ok && Save(streamed + "/in-order", StreamedSample(false).BuildStreamed()) &&
             Save(streamed + "/reversed", StreamedSample(true).BuildStreamed()) &&
             Save(streamed + "/empty", BigFileWriter().BuildStreamed());
        i = 0;
        for (F fault : {F::WrongVersion, F::LinkAboveSize, F::PackedSizeMismatch, F::TocBeyondBuffer, F::EntriesBeyondArea,
                        F::DependencyBeyondWords, F::DependencyIndexOutside, F::EntryBeyondFile,
                        F::ResourceLargerThanBuffer, F::BufferZero})
            ok = ok && Save(streamed + "/fault-" + std::to_string(i++), StreamedSample(false).BuildStreamed(fault));
    }
    return ok ? 0 : 1;
}
