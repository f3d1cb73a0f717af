// The level's sound emitters: the pool of 32, the choice of an emitter, the hold-and-fade
// envelope and the fade-in, repeated requests, the Doppler pitch against the listener, jumps,
// extrapolation without refreshes, and what is sent to the sound manager.
#include "Game/Services/Game_SoundMgr.h"

#include <cmath>

#include "Engine/Includes/Smooth_Z.h"
#include "Tests/Game/Services/GamePoolsFixture.h"

namespace {

// The listener of these tests: still at the origin unless a test moves it; none when off.
struct SoundPoolsListener {
    // Static because the emitters take the listener as a plain function pointer, which can carry
    // no object. The values outlive a test, so SetUp puts them back.
    static inline bool On = false;
    static inline Vec3f Pos{0, 0, 0}, Velocity{0, 0, 0};
    // Returns false and leaves both outputs untouched when there is no listener; otherwise copies
    // the current position and velocity.
    static bool Get(Vec3f& pos, Vec3f& velocity) {
        if (!On) return false;
        pos = Pos;
        velocity = Velocity;
        return true;
    }
};

// Fixture that declares a sound manager in a fresh game and wraps its calls. The helpers go
// through the manager's own emitter list, so they see the same slots and order as the code under
// test.
class SoundPoolTest : public GamePoolsTest {
protected:
    // The base set-up comes first because it provides the game used here. The system objects are
    // added before the manager is declared, since its emitters already exist when Declare returns.
    void SetUp() override {
        GamePoolsTest::SetUp();
        AddItemObject("IT_SOUND");
        AddItemObject("IT_PLAIN");
        SoundPoolsListener::On = false;
        SoundPoolsListener::Pos = Vec3f(0, 0, 0);
        SoundPoolsListener::Velocity = Vec3f(0, 0, 0);
        IT_SOUND::Listener = &SoundPoolsListener::Get;
        Sounds = Declare<Game_SoundMgr>("Game_SoundMgr", Game_SoundMgr::NewObject);
        ASSERT_NE(Sounds, nullptr);
    }
    // An agent with its own node at p.
    Agent_ZHdl Source(const Vec3f& p = Vec3f(0, 0, 10)) {
        const Agent_ZHdl a = Game->CreateAgentForSystemObject(Name_Z("IT_PLAIN"), Name_Z("IT_PLAIN"), Node_ZHdl(), 0, 0);
        Move(a, p);
        return a;
    }
    // An agent that is gone or has no node is skipped without a report, so a test that moves a
    // dead handle sees no change.
    static void Move(const Agent_ZHdl& a, const Vec3f& p) {
        if (Node_Z* n = a.GetPtr() ? static_cast<Node_Z*>(a->GetNode()) : nullptr) {
            n->SetFromWorldTrans(p);
            n->Update();
        }
    }
    // Null both for an emptied slot and for an emitter of another class, so callers check the
    // result before using it.
    PoolsRecordingEmitter* Emitter(s32 i) { return dynamic_cast<PoolsRecordingEmitter*>(Sounds->GetEmitter(i)); }
    // The emitter following the agent, null when none.
    PoolsRecordingEmitter* EmitterOf(const Agent_ZHdl& a) {
        // Returns the lowest matching slot. An agent playing at two ranges holds two emitters, and
        // the second must then be reached by its index.
        for (s32 i = 0; i < Sounds->GetNbEmitters(); ++i)
            if (Emitter(i) && Emitter(i)->IsSoundWithAgent(a)) return Emitter(i);
        return nullptr;
    }
    // The argument order differs from the manager's: range and volume come last here so that tests
    // can leave them out. Calls that keep the default range of 150 share one emitter per agent.
    void Play(const Agent_ZHdl& a, s32 id, bool fadeIn = false, bool restart = true, f32 range = 150.0f, f32 volume = 1.0f) {
        Sounds->PlaySoundWithAgent(a, id, volume, 1.0f, fadeIn, restart, range);
    }

    Game_SoundMgr* Sounds = nullptr;
};

TEST_F(SoundPoolTest, SetGameMakesThirtyTwoHiddenSuspendedEmittersOnce) {
    EXPECT_EQ(Game_SoundMgr::Get(), Sounds);
    ASSERT_EQ(Sounds->GetNbEmitters(), SOUND_EMITTER_COUNT);
    for (s32 i = 0; i < SOUND_EMITTER_COUNT; ++i) {
        SCOPED_TRACE(i);
        PoolsRecordingEmitter* e = Emitter(i);
        ASSERT_NE(e, nullptr);
        const Node_Z* n = e->GetNode();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(Hidden(e));
        EXPECT_FLOAT_EQ(n->GetSoundNear(), 0.0f);
        EXPECT_FLOAT_EQ(n->GetSoundFar(), SOUND_EMITTER_RANGE);
        EXPECT_FLOAT_EQ(e->Range, SOUND_EMITTER_RANGE);
        // Of the two bits, the restore one must be set and the suspend one clear.
        EXPECT_EQ(e->ScriptFlags() & (AGENT_FLAG_SUSPEND_KEEPS | AGENT_FLAG_RESTORE_KEEPS), AGENT_FLAG_RESTORE_KEEPS);
        EXPECT_NE(e->ScriptFlags() & AGENT_FLAG_SOUND_CLASS, 0u);
        // Both bits of the mask are required; a plain non-zero test would pass with one of them.
        EXPECT_EQ(n->GetObject()->GetFlags() & 0xCu, 0xCu);
        // Each emitter has its own random pitch and volume factor, so the later tests multiply by
        // these fields instead of expecting fixed numbers.
        EXPECT_GE(e->RandomPitch, 0.9f);
        EXPECT_LE(e->RandomPitch, 1.1f);
        EXPECT_GE(e->RandomVolume, 0.8f);
        EXPECT_LE(e->RandomVolume, 1.0f);
        EXPECT_TRUE(e->Sounds.GetSize() == 0 && !e->Following);
    }
    // A second call with the same game must find the pool filled and add nothing.
    Sounds->SetGame(Game);
    EXPECT_EQ(Sounds->GetNbEmitters(), SOUND_EMITTER_COUNT);
}

TEST_F(SoundPoolTest, AnEmitterTheGameDeletesLeavesThePool) {
    const Agent_ZHdl a = Source();
    Play(a, 1);
    IT_SOUND* first = Emitter(0);
    ASSERT_TRUE(first && first->IsSoundWithAgent(a));
    // The handle is copied while the emitter still exists. After the two deletions below, the raw
    // pointer dangles and must not be used.
    const Agent_ZHdl gone(first->GetHandle());
    Game->DeleteAgentOfSystemObject(gone);
    gData.ClassMgr->DeleteHandle(BaseObject_ZHdl(gone));
    // The slot stays, empty, and the count stays at 32, so every loop over the emitters has to
    // accept a null.
    EXPECT_EQ(Sounds->GetEmitter(0), nullptr);
    EXPECT_EQ(Sounds->GetNbEmitters(), SOUND_EMITTER_COUNT);
    // Both calls walk a pool with a hole in slot 0 and must pass over it.
    Sounds->Update(0.1f);
    Sounds->UpdateAgent(a);
    Play(a, 2);  // lands on the next free emitter
    EXPECT_EQ(EmitterOf(a), Emitter(1));
    Sounds->Reset();
}

TEST_F(SoundPoolTest, ARequestLandsOnTheAgentsEmitterForItsRangeElseOnAFreeOne) {
    const Agent_ZHdl a = Source();
    Play(a, 1);
    ASSERT_EQ(EmitterOf(a), Emitter(0));
    Play(a, 2);  // same agent, same range: the same emitter
    // Two different ids are two entries on one emitter, not a replacement.
    EXPECT_EQ(Emitter(0)->Sounds.GetSize(), 2);
    EXPECT_EQ(Emitter(1)->Sounds.GetSize(), 0);
    Play(a, 3, false, true, 40.0f);  // another range: a second emitter
    EXPECT_EQ(Emitter(1)->Sounds.GetSize(), 1);
    EXPECT_TRUE(Emitter(1)->IsSoundWithAgent(a));
    EXPECT_FLOAT_EQ(static_cast<Node_Z*>(Emitter(1)->GetNode())->GetSoundFar(), 40.0f);
    std::vector<Agent_ZHdl> others;
    // Slots 0 and 1 both belong to the first agent, so 30 new agents fill slots 2 to 31.
    for (s32 i = 2; i < SOUND_EMITTER_COUNT; ++i) {
        others.push_back(Source());
        Play(others.back(), 1);
    }
    for (s32 i = 0; i < SOUND_EMITTER_COUNT; ++i) EXPECT_EQ(Emitter(i)->Sounds.GetSize() > 0, true);
    // The 33rd gets nothing.
    const Agent_ZHdl late = Source();
    Play(late, 1);
    EXPECT_EQ(EmitterOf(late), nullptr);
    // A request for an agent that no longer exists does nothing.
    Sounds->PlaySoundWithAgent(Agent_ZHdl(), 1, 1.0f, 1.0f, false, true, 150.0f);
}

// The level sent in an update comes from the age before that update's time is added. The update
// that ends at age 1.0 starts at 0.75, which is 0.25 past the hold, and sends 1 - 0.25 = 0.75.
TEST_F(SoundPoolTest, ASoundHoldsHalfASecondFadesOverASecondAndStopsPastOneAndAHalf) {
    const Agent_ZHdl a = Source();
    Play(a, 7);
    PoolsRecordingEmitter* e = EmitterOf(a);
    ASSERT_NE(e, nullptr);
    const f32 rv = e->RandomVolume;
    ASSERT_EQ(e->Count("start"), 1);
    EXPECT_FLOAT_EQ(e->Last("volume", 7), rv);
    EXPECT_FLOAT_EQ(e->Last("pitch", 7), e->RandomPitch);
    struct Step {
        f32 AgeAfter;
        f32 Level;  // -1: no call in that update
    };
    // The last step starts at age 1.5 exactly and sends 0 without a stop; the stop needs an age
    // beyond 1.5, which the next update finds.
    const Step steps[] = {{0.25f, -1}, {0.5f, -1}, {0.75f, -1}, {1.0f, 0.75f}, {1.25f, 0.5f}, {1.5f, 0.25f}, {1.75f, 0.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.AgeAfter);
        // Counting all calls, not just volumes, shows that a held sound causes no traffic at all.
        const size_t calls = e->Calls.size();
        Sounds->Update(0.25f);
        if (s.Level < 0) {
            EXPECT_EQ(e->Calls.size(), calls);  // a held sound is not told again
        } else {
            EXPECT_FLOAT_EQ(e->Last("volume", 7), rv * s.Level);
        }
        EXPECT_FLOAT_EQ(e->Sounds[0].Age, s.AgeAfter);
        EXPECT_EQ(e->Count("stop"), 0);
    }
    // Past 1.5 s: stopped, removed, the emitter lets its agent go and is reset.
    Sounds->Update(0.25f);
    EXPECT_EQ(e->Count("stop"), 1);
    EXPECT_EQ(e->Sounds.GetSize(), 0);
    EXPECT_FALSE(e->Following);
    EXPECT_FALSE(e->FollowedAgent.IsValid());
    EXPECT_EQ(e->Count("pitch"), 1);  // the pitch never changed
}

// The level starts at 0 and gains 0.25 in each update of 0.25 s, then stays at 1, which is why the
// last value appears twice.
TEST_F(SoundPoolTest, AFadeInRisesAtOnePerSecond) {
    const Agent_ZHdl a = Source();
    Play(a, 3, true);
    PoolsRecordingEmitter* e = EmitterOf(a);
    ASSERT_NE(e, nullptr);
    const f32 rv = e->RandomVolume;
    EXPECT_FLOAT_EQ(e->Last("volume", 3), 0.0f);
    const f32 levels[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (f32 level : levels) {
        SCOPED_TRACE(level);
        Sounds->Update(0.25f);
        // The repeat sets the age back to 0, so the fade-out never mixes with the rise. It asks
        // for a fade-in again, yet the level reached so far is kept.
        Play(a, 3, true, false);  // kept alive without a restart
        EXPECT_FLOAT_EQ(e->Last("volume", 3), rv * level);
    }
    EXPECT_EQ(e->Count("start"), 1);
}

TEST_F(SoundPoolTest, ARepeatWithoutRestartKeepsTheSoundAndWithRestartStartsItAgain) {
    const Agent_ZHdl a = Source();
    Play(a, 5);
    PoolsRecordingEmitter* e = EmitterOf(a);
    ASSERT_NE(e, nullptr);
    // Two half-second updates bring the age to 1.0, well into the fade-out, so the reset to 0
    // below is visible.
    Sounds->Update(0.5f);
    Sounds->Update(0.5f);
    Play(a, 5, false, false, 150.0f, 0.5f);
    EXPECT_EQ(e->Count("start"), 1);
    EXPECT_EQ(e->Count("stop"), 0);
    EXPECT_FLOAT_EQ(e->Sounds[0].Age, 0.0f);
    // The new volume is sent by the request itself; no update runs in between.
    EXPECT_FLOAT_EQ(e->Last("volume", 5), e->RandomVolume * 0.5f);
    Play(a, 5, false, true);
    ASSERT_EQ(e->Count("start"), 2);
    ASSERT_EQ(e->Count("stop"), 1);
    // Stopped, then started.
    std::vector<std::string> order;
    for (const PoolsSoundCall& c : e->Calls)
        if (c.Op == "start" || c.Op == "stop") order.push_back(c.Op);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "stop", "start"}));
}

TEST_F(SoundPoolTest, TheDopplerPitchAimsAtTheSpeedOfSoundRatioThroughFastSmooth) {
    SoundPoolsListener::On = true;
    struct Case {
        f32 Step;  // units a frame along z, toward the listener when positive
        f32 Target;
    };
    // A step of 3 units in 0.1 s is 30 units a second. Approaching gives 300 / (300 - 30), about
    // 1.11; receding gives 300 / (300 + 30), about 0.91.
    const Case cases[] = {{3.0f, 300.0f / 270.0f}, {-3.0f, 300.0f / 330.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Step);
        // Far enough out that 25 steps of 3 units, 75 in all, never carry the source past the
        // listener at the origin.
        Vec3f p(0, 0, -200.0f);
        const Agent_ZHdl a = Source(p);
        Play(a, 9);
        PoolsRecordingEmitter* e = EmitterOf(a);
        ASSERT_NE(e, nullptr);
        Sounds->Update(0.1f);  // the first position: nothing to compare with
        EXPECT_FLOAT_EQ(e->DopplerFactor, 1.0f);
        f32 expected = 1.0f;
        for (int k = 0; k < 25; ++k) {
            p.z += c.Step;
            Move(a, p);
            Sounds->UpdateAgent(a);
            // Every fourth frame is every 0.4 s, inside the half-second hold, so the sound neither
            // fades nor stops during the run.
            if (k % 4 == 0) Play(a, 9, false, false);  // kept alive
            Sounds->Update(0.1f);
            // The expected factor is fed back into the same smoothing with the same time step, so
            // each frame is compared, not just the final value.
            FastSmooth(expected, c.Target, SOUND_DOPPLER_RATE, 0.1f, expected);
            ASSERT_NEAR(e->DopplerFactor, expected, 1e-5f);
        }
        EXPECT_NEAR(e->DopplerFactor, c.Target, 1e-4f);
        EXPECT_NEAR(e->Velocity.z, c.Step * 10.0f, 1e-3f);
        EXPECT_NEAR(e->Last("pitch", 9), e->RandomPitch * e->DopplerFactor, 1e-5f);
        // A jump of more than 100 units a second is no motion: 1.0 at once.
        p.z += c.Step * 5.0f;
        // Five steps at once are 15 units in 0.1 s, or 150 units a second, which is over the limit
        // of 100.
        Move(a, p);
        Sounds->UpdateAgent(a);
        Sounds->Update(0.1f);
        EXPECT_FLOAT_EQ(e->DopplerFactor, 1.0f);
        // Both cases run in one pool, so the emitter is emptied before the next one starts.
        Sounds->Reset();
        e->Sounds.Flush();
    }
}

TEST_F(SoundPoolTest, WithoutRefreshesTheEmitterGoesOnAlongItsVelocityWhileItsSoundsFade) {
    Vec3f p(0, 0, 50.0f);
    const Agent_ZHdl a = Source(p);
    Play(a, 4);
    PoolsRecordingEmitter* e = EmitterOf(a);
    ASSERT_NE(e, nullptr);
    Sounds->Update(0.25f);
    p.x += 5.0f;  // 20 units a second along x
    Move(a, p);
    Sounds->UpdateAgent(a);
    Sounds->Update(0.25f);
    // 5 units in 0.25 s. From here on the agent is no longer refreshed, and each update moves the
    // emitter by 20 * 0.25 = 5 units, giving x = 10, 15 and 20.
    ASSERT_NEAR(e->Velocity.x, 20.0f, 1e-4f);
    const f32 before = e->Last("volume", 4);
    for (int k = 1; k <= 3; ++k) {
        Sounds->Update(0.25f);
        const Vec3f at = static_cast<Node_Z*>(e->GetNode())->GetWorldTranslation();
        EXPECT_NEAR(at.x, 5.0f + 5.0f * static_cast<f32>(k), 1e-4f);
        // With no listener the factor stays at 1 even though the emitter moves.
        EXPECT_FLOAT_EQ(e->DopplerFactor, 1.0f);
    }
    EXPECT_LT(e->Last("volume", 4), before);
}

}  // namespace
