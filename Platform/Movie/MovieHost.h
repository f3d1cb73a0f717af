// Host-side controls of the video-codec stand-in: for the launcher and for tests, never for
// engine code.
#pragma once

#include <cstdint>

#include "Platform/Movie/Bink.h"

// Fault injection: the next count reads of a movie's data fail as a disc read would (the handle's
// read error is raised). Reads also fail while the drive status is not in order.
void MovieHostFailReads(uint32_t count);
// Forgets the memory callbacks, the sound system, the sound-track list and the injected faults.
void MovieHostReset();

// Takes up to frames stereo sample pairs of the movie's sound (every opened track at its volume,
// mixed, 32 kHz); answers how many were written. Nothing while the movie is paused.
uint32_t MovieHostReadSound(HBINK bink, int16_t* stereo, uint32_t frames);
// Sample pairs waiting in the movie's sound buffers (the fullest track).
uint32_t MovieHostSoundQueued(HBINK bink);

// The host file a disc path names: '\' and '/' both separate, names match case-insensitively, and
// nothing outside the disc's root is reached ("." is skipped, ".." refused). False when there is none.
bool MovieHostResolvePath(const char* name, char* out, uint32_t outSize);
