// StateToolsFixture: a creature (or a player) in CreatureTest's game with the state tools' tuning
// values set and every call-back the tools ask cleared before and after each test.
#pragma once

#include <gtest/gtest.h>

#include "Engine/Runtime/Language_Z.h"
#include "Game/Creatures/CommandHooks_G.h"
#include "Game/Creatures/StateTools_G.h"
#include "Tests/Support/CreatureFixture.h"

class StateToolsTest : public CreatureTest {
protected:
    static constexpr s32 Base = CREATURE_PARAM_BASE;
    void SetUp() override {
        CreatureTest::SetUp();
        gStateToolHooks = StateToolHooks_G{};
        gCommandHooks = CommandHooks_G{};
        ClearParams();
    }
    void TearDown() override {
        ClearParams();
        gStateToolHooks = StateToolHooks_G{};
        gCommandHooks = CommandHooks_G{};
        CreatureTest::TearDown();
    }
    static void ClearParams() {
        for (s32 i = 0; i < 300; ++i) ParameterValues[Base + i] = 0.0f;
    }
    static void Param(s32 offset, f32 v) { ParameterValues[Base + offset] = v; }
    // A creature's mover (a player's with player true) with a fixed run speed.
    CreaturesMove_G* Mover(bool player = false, f32 runSpeed = 3.0f) {
        CreaturesMove_G* m = MoveOf(NewCreature(player ? "Player_G" : "Creatures_G"));
        if (!m) return nullptr;
        m->RunSpeed = runSpeed;
        m->RunSpeedComputed = true;
        m->UpdateFastPtrs();
        return m;
    }
    static void Contact(CreaturesMove_G* m, bool on) {
        if (on) m->Flags |= static_cast<u64>(TOOL_HIGH_GROUND_CONTACT) << 32;
        else m->Flags &= ~(static_cast<u64>(TOOL_HIGH_GROUND_CONTACT) << 32);
    }
};
