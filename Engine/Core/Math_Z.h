// Maths tables and the start-up self-test. (Start-up placeholder.)
#pragma once

// Fills the trigonometry tables; called once early in start-up.
void MathInitTables();
// Start-up self-test of the vector and matrix operations; changes no state.
float ComputeMathPrecision();
