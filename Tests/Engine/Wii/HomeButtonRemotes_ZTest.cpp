// The Home Button Menu's remotes over the remote libraries: samples newest first, buttons, the
// pointer, the device type, the probe.
#include "Engine/Wii/HomeButtonRemotes_Z.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/PAD/KPAD.h"
#include "Platform/PAD/PADHost.h"
#include "Platform/PAD/WPAD.h"
#include "Tests/Support/ScriptedPads.h"

namespace {

// The remotes object is a member, so one instance serves a whole test and successive reads in that
// test share its state.
class HomeButtonKPADRemotes : public ScriptedPads {
protected:
    HomeButtonKPADRemotes_Z m_Remotes;
};

TEST_F(HomeButtonKPADRemotes, SamplesComeNewestFirstWithTheirButtonsAndPointer) {
    // The first script line holds three samples for remote 0, parted by semicolons, and a dash for
    // remote 1, which then probes as having no controller and reads 0 samples. The last sample
    // written, B, comes back as s[0].
    Script("A;HOME pt=0.25,-0.5;B dev=2|-\n");
    EXPECT_EQ(m_Remotes.Probe(0), 0);
    EXPECT_EQ(m_Remotes.Probe(1), WPAD_ERR_NO_CONTROLLER);
    HomeButtonSample_Z s[16];
    ASSERT_EQ(m_Remotes.Read(0, s, 16), 3);
    EXPECT_EQ(s[0].hold, HBM_BUTTON_B);
    EXPECT_EQ(s[0].devType, HBM_DEV_CLASSIC);
    EXPECT_FALSE(s[0].pointerValid);
    EXPECT_EQ(s[1].hold, HBM_BUTTON_HOME);
    EXPECT_TRUE(s[1].pointerValid);
    EXPECT_EQ(s[1].pointer.x, 0.25f);
    EXPECT_EQ(s[1].pointer.y, -0.5f);
    EXPECT_EQ(s[2].hold, HBM_BUTTON_A);
    EXPECT_EQ(s[2].devType, HBM_DEV_FREESTYLE);
    EXPECT_EQ(m_Remotes.Read(1, s, 16), 0);
}

TEST_F(HomeButtonKPADRemotes, TriggersAreThePressesSinceTheLastReadAndTheRoomIsKept) {
    Script("A\nA+HOME\n");
    HomeButtonSample_Z s[2];
    ASSERT_EQ(m_Remotes.Read(0, s, 2), 1);
    EXPECT_EQ(s[0].trigger, HBM_BUTTON_A);
    // Frame 1 takes the second script line. A is held in both frames, so it stays in hold, while
    // HOME alone is new and makes up the trigger.
    s_Frame = 1;
    ASSERT_EQ(m_Remotes.Read(0, s, 2), 1);
    EXPECT_EQ(s[0].hold, HBM_BUTTON_A | HBM_BUTTON_HOME);
    EXPECT_EQ(s[0].trigger, HBM_BUTTON_HOME);
    EXPECT_EQ(m_Remotes.Read(0, nullptr, 2), 0);
    EXPECT_EQ(m_Remotes.Read(0, s, 0), 0);
}

TEST_F(HomeButtonKPADRemotes, MotorOffStopsTheRumble) {
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    // The motor must be seen running first, or the check after MotorOff would prove nothing.
    ASSERT_TRUE(PADHostGetMotor(0));
    m_Remotes.MotorOff(0);
    EXPECT_FALSE(PADHostGetMotor(0));
}

}  // namespace
