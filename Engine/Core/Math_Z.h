// Maths tables and the start-up self-test. (Start-up placeholder.)
#pragma once

// Fills the trigonometry tables; called once early in start-up.
void MathInitTables();
// Start-up self-test of the vector and matrix operations; changes no state.
float ComputeMathPrecision();
// Seeds the global random generator (the same seed always gives the same sequence).
void InitRandom(int seed);
// The next value of the global generator, in (0, 1).
float Random();
