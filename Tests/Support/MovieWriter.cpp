// Test movies whose frames tell themselves apart.
#include "Tests/Support/MovieWriter.h"

// Values stay within 16 to 235; 7 and 220 share no factor, so they repeat only after 220 frames.
uint8_t CountingLuma(uint32_t i) { return static_cast<uint8_t>(16 + (i * 7) % 220); }

TestMovieSpec CountingMovie(uint32_t frames, uint32_t rate) {
    TestMovieSpec clip;
    clip.Rate = rate;
    // Constant neutral chroma leaves luma alone to identify a frame.
    for (uint32_t i = 0; i < frames; ++i) clip.Frames.push_back({CountingLuma(i), 128, 128});
    return clip;
}
