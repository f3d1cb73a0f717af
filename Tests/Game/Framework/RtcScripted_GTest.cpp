// The scripted cutscene player: the lip sync's smoothing and blend, the goto list and its arrival
// messages, and the skip offer.
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Math_Z.h"
#include "Game/Framework/RtcScripted_G.h"

namespace {

TEST(RtcScriptedLip, WithoutAStreamTheJawGoesBackToItsBaseWithoutWobble) {
    MathInitTables();
    RtcScripted_G::LipSynchData rec;
    rec.Angle = 0.4f, rec.Amplitude = 0.5f, rec.Time = 0.3f;
    f32 wobble = 1.0f;
    // 200 steps of 1/60 s make about 3.3 s. If the gap halves every 0.033 s, 19 halvings bring 0.4
    // below 1e-6, so the loop leaves ample room.
    for (int i = 0; i < 200; ++i) wobble = RtcScripted_G::LipAngleStep(rec, -1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(rec.Angle, 0.0f, 1e-6);
    EXPECT_EQ(wobble, 0.0f);
}

TEST(RtcScriptedLip, TheSameOpeningAtTheSameTimesAtFiftyAndSixtyHertz) {
    MathInitTables();
    RtcScripted_G::LipSynchData a, b;
    a.Base = b.Base = 0.3f;
    for (int frame = 1; frame <= 30; ++frame) {
        RtcScripted_G::LipAngleStep(a, 0.0f, 1.0f / 50.0f);
        // Five steps of 1/50 s and six of 1/60 s both last 0.1 s, so the records are compared at
        // the same moments, six times in 30 frames.
        for (int k = 0; k < 6 && frame % 5 == 0; ++k) RtcScripted_G::LipAngleStep(b, 0.0f, 1.0f / 60.0f);
        if (frame % 5 == 0) {
            EXPECT_NEAR(a.Angle, b.Angle, 1e-4) << frame;
        }
    }
    // A step of 0.033 s covers half the remaining way. For the frame rate not to matter the
    // remainders must multiply: two steps of 0.0165 s would each cover about 0.293, since 0.707
    // squared is 0.5.
    EXPECT_NEAR(RtcScripted_G::SmoothFactor(0.033f), 0.5f, 1e-6);
}

TEST(RtcScriptedLip, WeightZeroKeepsTheAnimationAndOneReplacesIt) {
    MathInitTables();
    const Quat animated(0.0f, Vec3f(0.0f, 1.0f, 0.0f));
    const Quat jaw(0.8f, Vec3f(0.0f, -1.0f, 0.0f));
    const Quat kept = RtcScripted_G::BlendJaw(animated, jaw, 0.0f);
    const Quat taken = RtcScripted_G::BlendJaw(animated, jaw, 1.0f);
    EXPECT_EQ(kept.x, animated.x);
    EXPECT_EQ(kept.y, animated.y);
    EXPECT_EQ(kept.w, animated.w);
    EXPECT_EQ(taken.x, jaw.x);
    EXPECT_EQ(taken.y, jaw.y);
    EXPECT_EQ(taken.w, jaw.w);
    // Half way along the shorter arc, also when the target is given on the far side.
    const Quat far(-jaw.w, -jaw.x, -jaw.y, -jaw.z);
    const Quat half = RtcScripted_G::BlendJaw(animated, far, 0.5f);
    const Quat want(0.4f, Vec3f(0.0f, -1.0f, 0.0f));
    EXPECT_NEAR(std::fabs(half.DotProduct(want)), 1.0f, 1e-4);
}

TEST(RtcScriptedGoto, RemovingTakesTheFirstEqualEntryAndOutsideIndicesReadNull) {
    RtcScripted_G player;
    const CreaturesMove_GHdl none;
    // Two empty handles compare equal, so the list accepts duplicates and one removal takes it
    // from 2 to 1.
    player.AddGotoPlayer(none);
    player.AddGotoPlayer(none);
    EXPECT_EQ(player.GotoPlayers.GetSize(), 2);
    player.RemoveGotoPlayer(none);
    EXPECT_EQ(player.GotoPlayers.GetSize(), 1);
    EXPECT_FALSE(player.GetGotoPlayer(-1).IsValid());
    EXPECT_FALSE(player.GetGotoPlayer(7).IsValid());
    // Without an owner neither arrivals nor skips send anything.
    player.CheckArrivals();
    player.CheckSkip(true, true);
    EXPECT_FALSE(player.SkipSent);
}

}  // namespace
