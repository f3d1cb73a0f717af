// The data block of a sound resource, as the engine's sound reads it: the record (rate, data size,
// flag bytes), the 96-byte ADPCM header and the ADPCM frames, all big-endian; and the tones our
// tools make in place of a recording. Shared by MakeSound (one block a file) and MakeBigFile (a
// packed file's sounds).
#pragma once

#include <cstdint>
#include <vector>

// A sine of hz over seconds at rate, half of full scale; one that does not loop dies away over its
// length (a knock), a looping one keeps its level.
std::vector<int16_t> MakeTone(double hz, double seconds, uint32_t rate, bool loop);

// The block of these samples (not empty; loopStart inside them when loop).
std::vector<uint8_t> MakeSoundBlock(const std::vector<int16_t>& samples, uint32_t rate, bool loop, uint32_t loopStart,
                                    bool noPan);

// The limits of a tone our tools make: 10 Hz to 16 kHz, 10 ms to 10 s.
inline bool ToneInRange(double hz, double seconds) { return hz >= 10 && hz <= 16000 && seconds >= 0.01 && seconds <= 10; }
