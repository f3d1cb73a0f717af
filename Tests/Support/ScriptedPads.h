// A fixture for tests of the remotes fed by scripted input: the pad stand-in reset, its frame
// clock set by the test (g_Frame), KPAD started; Script loads an input script from text.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"

class ScriptedPads : public ::testing::Test {
protected:
    void SetUp() override {
        PADHostReset();
        s_Frame = 0;
        PADHostSetFrameClock(FrameClock);
        KPADInit();
    }
    void TearDown() override { PADHostReset(); }
    void Script(const char* text) {
        std::string error;
        ASSERT_TRUE(PADHostSetScriptText(text, error)) << error;
    }
    // The frame the scripted input reads; tests advance it.
    static inline uint32_t s_Frame = 0;
    static uint32_t FrameClock() { return s_Frame; }
};
