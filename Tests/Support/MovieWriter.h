// Test movies: the movie writer of the tools, and movies whose frames tell themselves apart.
#pragma once

#include "Tools/MovieWriter/MovieWriter.h"

// A clip of n frames whose luma steps through distinct values, for frame checks.
TestMovieSpec CountingMovie(uint32_t frames, uint32_t rate = 25);
// The luma the counting movie gives frame i (from 0).
uint8_t CountingLuma(uint32_t i);
