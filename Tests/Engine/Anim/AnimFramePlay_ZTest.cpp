// AnimFrame_Z: starting, stopping, pausing and delaying a scene animation, its time step with
// wrapping and play-once ends, the tracks on nodes, lights, fogs and omni lights, the path follow
// and the start/stop keys.
#include <gtest/gtest.h>

#include "Tests/Engine/Anim/SceneAnimFixture.h"

namespace {

// Plays small hand-built animations and checks their time, flags and the transform they leave on a
// node. A run follows a fixed order: ResetAnim, DoStart, then steps in which UpdateMessage moves
// the time and crosses the keys, and Update applies the pose and opens the way for the next step.
// Door builds the common animation and stores its node in the fixture, where X() reads the result.
// Later tests replace that node with lights, fogs, omni lights or a cart on a path, and look at
// where the keyed values end up.
class AnimFrame_ZPlayTest : public SceneAnimTest {
protected:
    // Node "DOOR" moved along x from 0 at t = 0 to 10 at t = 1 (linear Hermite: tangents 10).
    AnimFrame_Z* Door(u16 flags = 0, f32 length = 1.0f) {
        door = NewNode("DOOR");
        AnimFrame_Z* a = NewAnim(door, length, flags);
        a->Translation.AddKey({0.0f, Vec3f(0, 0, 0), Vec3f(10, 0, 0), Vec3f(10, 0, 0)});
        a->Translation.AddKey({1.0f, Vec3f(10, 0, 0), Vec3f(10, 0, 0), Vec3f(10, 0, 0)});
        return a;
    }
    f32 X() const { return door->GetTranslation().x; }
    // Starts as the world does after a reset.
    static void Start(AnimFrame_Z* a) {
        a->ResetAnim();
        a->DoStart(0.0f, 0.0f, -1.0f);
    }
    Node_Z* door = nullptr;
};

TEST_F(AnimFrame_ZPlayTest, TheMayStartTestOverRunningOnceEndedAndOneShot) {
    AnimFrame_Z* a = NewAnim(nullptr);
    // The low four bits of f run through all 16 flag combinations. An example is f = 7: running,
    // once and ended, which may start although the running bit is set, because the play-once run
    // is over. With f = 15 the one-shot bit forbids it, and with f = 5 the animation is running
    // and ended but not play-once, so it may not start.
    for (u16 f = 0; f < 16; ++f) {
        const bool running = f & 1, once = f & 2, ended = f & 4, oneShot = f & 8;
        a->Flags = static_cast<u16>((running ? FRAME_RUNNING : 0) | (once ? FRAME_ONCE : 0) | (ended ? FRAME_ENDED : 0) |
                                    (oneShot ? FRAME_ONE_SHOT : 0));
        const bool expected = (!running && !(once && ended)) || (once && ended && !oneShot);
        EXPECT_EQ(a->MayStart(), expected) << "running " << running << " once " << once << " ended " << ended
                                           << " one shot " << oneShot;
    }
}

TEST_F(AnimFrame_ZPlayTest, APlayOnceAnimationEndsAtItsLengthIsAppliedOnceMoreAndRestartsUnlessOneShot) {
    AnimFrame_Z* a = Door(FRAME_ONCE);
    Start(a);
    Frame(a, 0.75f);
    EXPECT_FLOAT_EQ(X(), 7.5f);
    // UpdateMessage is called alone so that the state between the two halves of a step can be
    // seen. The time would be 0.75 + 0.5 = 1.25 and is held at the length, 1.0, instead of
    // wrapping.
    a->UpdateMessage(0.5f);
    EXPECT_EQ(a->Time, 1.0f);
    EXPECT_TRUE(a->Flags & FRAME_ENDED);
    EXPECT_TRUE(a->Flags & FRAME_RUNNING);  // an ended play-once animation keeps its running bit
    a->Update();
    EXPECT_FLOAT_EQ(X(), 10.0f);
    EXPECT_FALSE(a->Flags & FRAME_APPLIED);
    // x = -1 lies outside the curve's 0 to 10, so any later write by the animation would show.
    door->SetTranslation(Vec3f(-1, 0, 0));
    Frame(a, 0.1f);
    EXPECT_EQ(X(), -1.0f);  // not applied again
    // Starting again is allowed although the running bit is still set, and it rewinds to 0. The
    // quarter step then gives x = 2.5.
    a->DoStart(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(a->Time, 0.0f);
    Frame(a, 0.25f);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    // One shot: the ended animation cannot start again.
    AnimFrame_Z* b = Door(FRAME_ONCE | FRAME_ONE_SHOT);
    Start(b);
    // One step of twice the length is enough to reach the end.
    Frame(b, 2.0f);
    ASSERT_TRUE(b->Flags & FRAME_ENDED);
    // The refused start must leave everything as it was: the time stays at 1.0 and the ended bit
    // stays set.
    b->DoStart(0.0f, 0.0f, -1.0f);
    EXPECT_EQ(b->Time, 1.0f);
    EXPECT_TRUE(b->Flags & FRAME_ENDED);
}

TEST_F(AnimFrame_ZPlayTest, ASelfStopKeyLeavesTheTimeJustAfterItAppliedOnceAndNotRunning) {
    AnimFrame_Z* a = Door();
    AddStartStop(a, 0.5f, a, STARTSTOP_STOP);
    Start(a);
    // The window 0 to 0.8 contains the key at 0.5. The time lands 0.001 behind the key, not at
    // 0.8, so the same key lies behind the animation.
    a->UpdateMessage(0.8f);
    EXPECT_FLOAT_EQ(a->Time, 0.501f);
    EXPECT_FALSE(a->Flags & FRAME_RUNNING);
    EXPECT_TRUE(a->Flags & FRAME_ENDED);
    // Read before any Update: the stop itself applies the pose at 0.501, which is x = 5.01.
    EXPECT_NEAR(X(), 5.01f, 1e-4f);
    door->SetTranslation(Vec3f(-1, 0, 0));
    // Neither the Update still due for this step nor a whole further frame may write the node
    // again.
    a->Update();
    Frame(a, 0.1f);
    EXPECT_EQ(X(), -1.0f);
}

TEST_F(AnimFrame_ZPlayTest, APauseKeyThenDoStartResumesAtThePausedTime) {
    AnimFrame_Z* a = Door();
    AddStartStop(a, 0.3f, a, STARTSTOP_PAUSE);
    Start(a);
    Frame(a, 0.5f);
    EXPECT_FLOAT_EQ(a->Time, 0.301f);
    EXPECT_TRUE(a->Flags & FRAME_PAUSED);
    // A paused animation ignores the step and keeps 0.301.
    Frame(a, 0.5f);
    EXPECT_FLOAT_EQ(a->Time, 0.301f);
    // On a paused animation DoStart clears the pause and keeps the time, where an ended play-once
    // animation would go back to 0.
    a->DoStart(0.0f, 0.0f, -1.0f);
    EXPECT_FALSE(a->Flags & FRAME_PAUSED);
    a->Flags &= static_cast<u16>(~FRAME_STARTSTOP);  // the key would pause it again at once otherwise
    // The run goes on from the paused time: 0.301 + 0.2 = 0.501.
    Frame(a, 0.2f);
    EXPECT_FLOAT_EQ(a->Time, 0.501f);
    EXPECT_NEAR(X(), 5.01f, 1e-4f);
}

TEST_F(AnimFrame_ZPlayTest, StartAndStopKeysDriveOtherAnimations) {
    AnimFrame_Z* a = Door();
    Node_Z* lift = NewNode("LIFT");
    AnimFrame_Z* b = NewAnim(lift, 1.0f, 0, "LIFTANIM");
    b->Translation.AddKey({0.0f, Vec3f(0, 0, 0), Vec3f(0, 4, 0), Vec3f(0, 4, 0)});
    b->Translation.AddKey({1.0f, Vec3f(0, 4, 0), Vec3f(0, 4, 0), Vec3f(0, 4, 0)});
    AddStartStop(a, 0.25f, b, STARTSTOP_START);
    AddStartStop(a, 0.75f, b, STARTSTOP_STOP);
    Start(a);
    // b is reset but not started, so the start key in a is what sets it running.
    b->ResetAnim();
    a->UpdateMessage(0.5f);
    EXPECT_TRUE(b->IsRunning());
    EXPECT_FLOAT_EQ(b->Time, 0.25f);  // started at the key, run on to the window's end
    b->UpdateMessage(0.5f);           // already advanced this frame: nothing
    EXPECT_FLOAT_EQ(b->Time, 0.25f);
    // Both need their Update before the next step, or the following UpdateMessage would be ignored
    // as a second one. At b's time 0.25 the lift stands at 4 * 0.25 = 1.
    a->Update();
    b->Update();
    EXPECT_FLOAT_EQ(lift->GetTranslation().y, 1.0f);
    // The window is now 0.5 to 1.0. b gets the 0.25 up to the key, so its time is 0.25 + 0.25 =
    // 0.5, and y = 2 is applied at once without an Update of b. Unlike a self stop, no 0.001 is
    // added.
    a->UpdateMessage(0.5f);  // stop key at 0.75: b runs to the key and stops there
    EXPECT_FALSE(b->IsRunning());
    EXPECT_TRUE(b->Flags & FRAME_ENDED);
    EXPECT_FLOAT_EQ(b->Time, 0.5f);
    EXPECT_FLOAT_EQ(lift->GetTranslation().y, 2.0f);
}

TEST_F(AnimFrame_ZPlayTest, TwoAnimationsWhoseKeysStopEachOtherTerminate) {
    AnimFrame_Z* a = Door();
    Node_Z* other = NewNode("OTHER");
    AnimFrame_Z* b = NewAnim(other, 1.0f, 0, "B");
    AddStartStop(a, 0.5f, b, STARTSTOP_STOP);
    AddStartStop(b, 0.5f, a, STARTSTOP_STOP);
    AddStartStop(a, 0.6f, b, STARTSTOP_START);
    AddStartStop(b, 0.6f, a, STARTSTOP_START);
    Start(a);
    b->ResetAnim();
    b->DoStart(0.0f, 0.0f, -1.0f);
    // The window 0 to 1 holds both keys of a, and each animation can call into the other through
    // them. What matters is that the call returns; which of the two ends up stopped is left open
    // below.
    a->UpdateMessage(1.0f);
    a->Update();
    b->Update();
    EXPECT_TRUE(a->Flags & FRAME_ENDED || b->Flags & FRAME_ENDED);
}

TEST_F(AnimFrame_ZPlayTest, TwoStepsBeforeUpdateAdvanceOnce) {
    AnimFrame_Z* a = Door();
    Start(a);
    a->UpdateMessage(0.25f);
    // Until Update has run, a second step is dropped, not added: the time is 0.25 and not 0.5.
    // This keeps an animation that was already advanced by another one's start key from moving
    // twice in a frame.
    a->UpdateMessage(0.25f);
    EXPECT_FLOAT_EQ(a->Time, 0.25f);
    a->Update();
    a->UpdateMessage(0.25f);
    EXPECT_FLOAT_EQ(a->Time, 0.5f);
}

TEST_F(AnimFrame_ZPlayTest, AFrameOfSeveralLengthsWrapsAndATimeAboveTheLengthStartsAtZero) {
    AnimFrame_Z* a = Door();
    Start(a);
    Frame(a, 0.25f);
    // 0.25 + 3.5 = 3.75, and taking off three whole lengths leaves 0.75.
    Frame(a, 3.5f);
    EXPECT_FLOAT_EQ(a->Time, 0.75f);
    // A time beyond the length can be set from outside. The step then counts from 0 and gives
    // 0.25.
    a->Time = 2.0f;
    Frame(a, 0.25f);
    EXPECT_FLOAT_EQ(a->Time, 0.25f);
    // A step so large that subtracting the length changes nothing takes the remainder.
    Frame(a, 3.0e8f);
    // Near 3e8 neighbouring f32 values are 32 apart, so subtracting a length of 1 gives the same
    // number back and a loop of subtractions would never finish. The exact remainder means little
    // at that size, so the range alone is checked.
    EXPECT_GE(a->Time, 0.0f);
    EXPECT_LE(a->Time, 1.0f);
}

TEST_F(AnimFrame_ZPlayTest, ALengthOfZeroPlaysOnePose) {
    AnimFrame_Z* a = Door(0, 0.0f);
    Start(a);
    Frame(a, 0.5f);
    EXPECT_EQ(a->Time, 0.0f);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    // A negative length is handled like zero: a play-once animation ends in its first step with
    // the time at 0.
    AnimFrame_Z* once = Door(FRAME_ONCE, -1.0f);
    Start(once);
    once->UpdateMessage(0.5f);
    EXPECT_TRUE(once->Flags & FRAME_ENDED);
    EXPECT_EQ(once->Time, 0.0f);
}

TEST_F(AnimFrame_ZPlayTest, ADelayedStartWaitsItsDelayThenRunsOnWithTheExcess) {
    AnimFrame_Z* a = Door();
    a->ResetAnim();
    a->DoStart(0.5f, 0.0f, -1.0f);
    door->SetTranslation(Vec3f(-1, 0, 0));
    // While the delay runs, Time counts the time waited, not a position in the animation.
    Frame(a, 0.3f);
    EXPECT_FLOAT_EQ(a->Time, 0.3f);
    EXPECT_EQ(X(), -1.0f);  // nothing applied while waiting
    // 0.3 + 0.3 = 0.6 passes the delay of 0.5 by 0.1. That excess becomes the animation time and
    // is applied in the same frame, so x = 1.
    Frame(a, 0.3f);
    EXPECT_EQ(a->Delay, 0.0f);
    EXPECT_NEAR(a->Time, 0.1f, 1e-6f);
    EXPECT_NEAR(X(), 1.0f, 1e-5f);
    // A delay longer than the length is waited out too.
    AnimFrame_Z* b = Door();
    b->ResetAnim();
    b->DoStart(2.5f, 0.0f, -1.0f);
    // Five steps add up to exactly 2.5, the delay itself, and the wait is not over yet: the sum
    // has to go above the delay. The next step of 0.75 therefore goes into the animation whole.
    for (int i = 0; i < 5; ++i) Frame(b, 0.5f);
    EXPECT_NE(b->Delay, 0.0f);
    Frame(b, 0.75f);
    EXPECT_EQ(b->Delay, 0.0f);
    EXPECT_FLOAT_EQ(b->Time, 0.75f);
}

TEST_F(AnimFrame_ZPlayTest, StopFinishesTheFrameAndSetAnimOnTimeAppliesTheValuesThere) {
    AnimFrame_Z* a = Door();
    Start(a);
    // The argument is a last step, taken before the stop: x = 4 is already on the node when Stop
    // returns, with no Update call.
    a->Stop(0.4f);
    EXPECT_FLOAT_EQ(X(), 4.0f);
    EXPECT_FALSE(a->IsRunning());
    EXPECT_TRUE(a->Flags & FRAME_ENDED);
    AnimFrame_Z* b = Door();
    b->ResetAnim();
    // Works on an animation that was reset but never started. No advanced bit stays behind, so a
    // later step is not taken for a second one, and the manager's message mode is 0 after the
    // call.
    b->SetAnimOnTime(0.6f);
    EXPECT_FLOAT_EQ(X(), 6.0f);
    EXPECT_FLOAT_EQ(b->Time, 0.6f);
    EXPECT_FALSE(b->Flags & FRAME_ADVANCED);
    EXPECT_EQ(gData.AnimationMgr->GetMsgMode(), 0u);
}

TEST_F(AnimFrame_ZPlayTest, LightsAndFogsChangeTheirObjectNodesTheirTransformAndTheAmbientIsClamped) {
    // The node flags a single frame is expected to raise for an object of this class.
    struct Case {
        const char* cls;
        u32 changed;
    };
    // A light or fog takes the keyed position itself, so its node is not marked as moved. Any
    // other object leaves the transform to the node, which is then both moved and, through colour
    // and ambient, changed.
    for (const Case& c : {Case{"Light_Z", NODE_OBJECT_CHANGED}, Case{"HFog_Z", NODE_OBJECT_CHANGED},
                          Case{"TestObject", NODE_MOVED | NODE_OBJECT_CHANGED}}) {  // colour and ambient add 0x40
        Node_Z* n = NewNode("LAMP");
        Object_Z* o = ObjectOn<Object_Z>(n, c.cls);
        AnimFrame_Z* a = NewAnim(n);
        a->Translation.AddKey({0.0f, Vec3f(1, 2, 3), Vec3f(0, 0, 0), Vec3f(0, 0, 0)});
        // This key type takes its vector through Set, so an empty key is added first and then
        // overwritten with the filled one.
        a->Scale.AddKey({});
        KeyVec3fComp_Z s;
        s.Set(Vec3f(2, 3, 4), Vec3f(0, 0, 0), Vec3f(0, 0, 0));
        a->Scale.GetKey(0) = s;
        a->Color.AddKey({0.0f, Vec3f(0.5f, 0.25f, 1.0f)});
        a->Ambient.AddKey({0.0f, Vec3f(2.0f, 0.5f, 0.0f)});
        a->ResetAnim();
        a->DoStart(0.0f, 0.0f, -1.0f);
        // Cleared after the start, so that the check sees what the frame raised and not what setup
        // left behind.
        n->DisableFlag(NODE_OBJECT_CHANGED | NODE_MOVED);
        Frame(a, 0.1f);
        EXPECT_EQ(n->GetFlag() & (NODE_OBJECT_CHANGED | NODE_MOVED), c.changed) << c.cls;
        if (std::string(c.cls) == "Light_Z") {
            Light_Z* l = static_cast<Light_Z*>(o);
            EXPECT_EQ(l->GetPosition().z, 3.0f);
            EXPECT_EQ(l->GetColor().y, 0.25f);
            EXPECT_EQ(l->GetAmbiant().x, 1.0f);  // through SetAmbiant: at most 1
            // The position went into the light, so the node stays at the origin.
            EXPECT_EQ(n->GetTranslation().x, 0.0f);
        } else if (std::string(c.cls) == "HFog_Z") {
            HFog_Z* f = static_cast<HFog_Z*>(o);
            EXPECT_EQ(f->Position.y, 2.0f);
            EXPECT_EQ(f->Scale.z, 4.0f);
            EXPECT_EQ(f->FogColor.x, 0.5f);
        } else {
            EXPECT_EQ(n->GetTranslation().z, 3.0f);
            // The node has a single scale value, and it comes from x of the keyed (2, 3, 4).
            EXPECT_EQ(n->GetScale(), 2.0f);
        }
    }
    // An omni light takes the colour and recomputes its lit colour.
    Node_Z* n = NewNode("OMNI");
    Omni_Z* omni = ObjectOn<Omni_Z>(n, "Omni_Z");
    omni->SetIntensity(0.5f);
    AnimFrame_Z* a = NewAnim(n);
    a->Color.AddKey({0.0f, Vec3f(1.0f, 0.5f, 0.0f)});
    Start(a);
    Frame(a, 0.1f);
    EXPECT_EQ(omni->GetColor().y, 0.5f);
    // Lit colour is colour times intensity: 0.5 * 0.5 = 0.25. A stale value here would mean the
    // colour was written without the recomputation.
    EXPECT_FLOAT_EQ(omni->GetLitColor().y, 0.25f);
}

TEST_F(AnimFrame_ZPlayTest, GetAnimatedObjectsOnANodeWithoutObjectGivesMinusOneAndThreeNulls) {
    // The pointers start as non-null junk, so finding null proves that the call wrote them even
    // though the node has no object.
    Light_Z* l = reinterpret_cast<Light_Z*>(1);
    HFog_Z* f = reinterpret_cast<HFog_Z*>(1);
    Omni_Z* o = reinterpret_cast<Omni_Z*>(1);
    EXPECT_EQ(AnimFrame_Z::GetAnimatedObjects(NewNode("BARE"), &l, &f, &o), -1);
    EXPECT_EQ(l, nullptr);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(o, nullptr);
    Node_Z* p = NewNode("PARTS");
    ObjectOn<Object_Z>(p, "Particles_Z")->SetType(OBJ_PARTICLES);
    // With an object present the result is its type, also when it is none of the three kinds that
    // have an output pointer.
    EXPECT_EQ(AnimFrame_Z::GetAnimatedObjects(p, &l, &f, &o), OBJ_PARTICLES);
    EXPECT_EQ(l, nullptr);
}

TEST_F(AnimFrame_ZPlayTest, FollowKeysWithoutProgressSitAtThePathStartAfterResetAndAtItsEndAfterTheFirstUpdate) {
    Node_Z* path = PathNode({Vec3f(0, 0, 0), Vec3f(5, 0, 0), Vec3f(10, 0, 0)});
    Node_Z* cart = NewNode("CART");
    AnimFrame_Z* a = NewAnim(cart, 2.0f);
    KeyFollow_Z k;
    k.PathNode = H(path);
    a->Follow.Keys.Add(k);
    a->ResetAnim();
    EXPECT_NEAR(cart->GetTranslation().x, 0.0f, 1e-3f);
    a->DoStart(0.0f, 0.0f, -1.0f);
    Frame(a, 0.1f);
    // Just 0.1 of the length 2.0 has passed, yet the cart is at x = 10: without progress keys the
    // place on the path does not depend on the time.
    EXPECT_NEAR(cart->GetTranslation().x, 10.0f, 1e-3f);
}

TEST_F(AnimFrame_ZPlayTest, FallingProgressLooksBackAndAWrappingPathBringsTheLookAheadBack) {
    Node_Z* path = PathNode({Vec3f(0, 0, 0), Vec3f(5, 0, 0), Vec3f(10, 0, 0)});
    Spline_Z* spline = static_cast<Spline_Z*>(path->GetObject());
    Node_Z* cart = NewNode("CART");
    AnimFrame_Z* a = NewAnim(cart, 1.0f);
    KeyFollow_Z k;
    k.PathNode = H(path);
    k.LookAhead = 0.2f;
    k.Orient = 1;
    a->Follow.Keys.Add(k);
    // The +Z axis of the cart's rotation in the world.
    auto facing = [&] {
        Mat4x4 m;
        cart->GetRotation().GetMatrix(m);
        return Vec3f(m.m[2][0], m.m[2][1], m.m[2][2]);
    };
    struct Case {
        const char* what;
        f32 from, to;  // progress keys at 0 and 1
        bool loop;
        f32 x;  // the x of the direction looked along
    };
    // At t = 0.5 the progress is halfway between the two keys. Rising gives 0.4 and looks on to
    // 0.6; falling gives 0.6 and looks back to 0.4. From 0.925 the look-ahead reaches 1.125: an
    // open path still faces forward, while a loop wraps to 0.125, which lies behind the cart.
    for (const Case& c : {Case{"rising", 0.2f, 0.6f, false, 1.0f}, Case{"falling", 0.8f, 0.4f, false, -1.0f},
                          Case{"past the end", 0.9f, 0.95f, false, 1.0f},
                          Case{"past the end of a loop", 0.9f, 0.95f, true, -1.0f}}) {
        // The same animation serves every case, so the keys of the previous one must go first.
        a->FollowProgress.Flush();
        const f32 slope = c.to - c.from;
        // Progress is stored in s16 with 4096 for the whole path, so 0.2 becomes 819. Tangents
        // equal to the difference of the two values keep the curve linear.
        a->FollowProgress.AddKey({0.0f, static_cast<s16>(c.from * 4096), static_cast<s16>(slope * 4096), static_cast<s16>(slope * 4096)});
        a->FollowProgress.AddKey({1.0f, static_cast<s16>(c.to * 4096), static_cast<s16>(slope * 4096), static_cast<s16>(slope * 4096)});
        if (c.loop) spline->EnableFlag(SPLINE_FLAG_LOOP);
        else spline->DisableFlag(SPLINE_FLAG_LOOP);
        Start(a);
        Frame(a, 0.5f);
        EXPECT_NEAR(facing().x, c.x, 1e-3f) << c.what;
    }
}

}  // namespace
