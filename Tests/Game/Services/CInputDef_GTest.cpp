// The input action map: the actions InitInputs makes, their ids, thresholds and control modes, and
// binding by name.
#include "Game/Services/CInputDef_G.h"

#include <gtest/gtest.h>

#include "Engine/Runtime/InputPlatForm_Z.h"
#include "Game/Services/HVBGameMgr_G.h"

namespace {

// Runs the action map against a real input manager holding one device. SetUp fills the manager's
// context template and control map through InitInputs, and the tests read both back by the handles
// and ids the map keeps. A test that needs pressed states first makes a live context from the
// template, then feeds the device and updates. Input must be initialised and given its device
// before the map is filled, as every test relies on that state.
class InputMap : public ::testing::Test {
protected:
    void SetUp() override {
        input.Init();
        device = input.AddDevice();
        map.InitInputs(&input);
    }
    InputActionContext_Z* Context() { return input.GetContextTemplate(map.ActionContext); }
    const InputControlMap_Z& Control(s32 id) { return *input.GetControlMap(id); }

    InputPlatForm_Z input;
    s32 device = -1;
    // The game manager derives from CInputDef_G, so it serves here as the action map itself.
    HVBGameMgr_G map;
};

TEST_F(InputMap, InitInputsMakesOneActionPerRowAndBindsNothing) {
    ASSERT_EQ(map.ActionContext, 0);
    InputActionContext_Z* c = Context();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->DeviceSlot, -1);
    EXPECT_EQ(c->ActionIdBase, 0u);
    ASSERT_EQ(c->GetNbActions(), INPUTDEF_NB_ROWS);
    // A handle carries its context slot in the upper 16 bits and the row in the lower ones; in
    // slot 0 it equals the row.
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) EXPECT_EQ(map.ActionHandle[row], row) << row;
    // Ids are sparse, so the whole range of 96 entries is checked, including those no row uses; -1
    // marks an unbound control.
    for (s32 id = 0; id < 96; ++id) {
        EXPECT_EQ(Control(id).First, -1) << id;
        EXPECT_EQ(Control(id).Second, -1) << id;
    }
    // Played on a pad with every button down, no action is pressed.
    const s32 live = input.SetActionContext(map.ActionContext, device);
    // The live context has its own index, distinct from the template's, and the pressed states
    // below are read through it.
    ASSERT_GE(input.UseActionContext(live, -1, device), 0);
    // With all 32 button bits set, an action left bound to a button would show up as pressed.
    input.GetDevice(device)->ButtonMask = 0xFFFFFFFFu;
    input.UpdateInput(1.0f / 60.0f);
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row)
        EXPECT_FALSE(input.GetInputAction(live, static_cast<u32>(map.ActionHandle[row]))->Pressed) << row;
}

TEST_F(InputMap, ActionIdsThresholdsAndModes) {
    InputActionContext_Z* c = Context();
    // Ids are not row numbers: the groups open at 0, 32 and 64, and the markers 20, 49 and 76 have
    // ids of their own. A shifted group shows up at these entries.
    const struct {
        s32 row;
        const char* name;
        s32 id;
    } rows[] = {{INPUTDEF_LEFT_ACTION, "LEFT_ACTION", 0},        {INPUTDEF_CONTEXT_UNUSE, "CONTEXT_UNUSE", 19},
                {INPUTDEF_NEXTCONTEXT1, "NEXTCONTEXT1", 20},      {INPUTDEF_MINIGAME_0, "MINIGAME_0", 32},
                {INPUTDEF_WII_LACC_Z, "WII_LACC_Z", 48},          {INPUTDEF_NEXTCONTEXT2, "NEXTCONTEXT2", 49},
                {INPUTDEF_MENU_UP, "MENU_UP", 64},                {INPUTDEF_MENU_SELECT, "MENU_SELECT", 75},
                {INPUTDEF_END_CONTEXT, "END_CONTEXT", 76}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ActionName[r.row], Name_Z(r.name));
        // Each action reads the control map entry of its id, markers included.
        EXPECT_EQ(c->GetAction(static_cast<u32>(map.ActionHandle[r.row]))->ControlIndex, r.id);
    }
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        const InputAction_Z* a = c->GetAction(static_cast<u32>(map.ActionHandle[row]));
        // The comparison relies on the row order: the rows up to CAMERA_DOWN_ACTION have a dead
        // zone of 0.2, the later ones start at 0.
        const f32 low = row <= INPUTDEF_CAMERA_DOWN_ACTION ? 0.2f : 0.0f;
        EXPECT_FLOAT_EQ(a->Threshold, low) << row;
        EXPECT_FLOAT_EQ(a->LowBound, low) << row;
        EXPECT_FLOAT_EQ(a->HighBound, 0.9f) << row;
    }
    s32 modes = 0;
    // Summing the flags catches a stray one: 16 are set in all, of which eleven are named below.
    for (s32 id = 0; id < 96; ++id) modes += Control(id).Mode;
    EXPECT_EQ(modes, 16);
    for (s32 id : {14, 15, 32, 35, 39, 64, 65, 66, 67, 68, 70}) EXPECT_TRUE(Control(id).Mode) << id;
    for (s32 id : {0, 12, 13, 40, 69, 71, 75}) EXPECT_FALSE(Control(id).Mode) << id;
}

TEST_F(InputMap, BindingByNameReplacesClearsOrChangesNothing) {
    // Lower-case names are mixed in on purpose: action and button names match whatever their case.
    const struct {
        const char* action;
        s32 id;
    } one[] = {{"JUMP", 12}, {"MINIGAME_0", 32}, {"menu_up", 64}, {"CONTEXT_UNUSE", 19}};
    for (const auto& a : one) {
        SCOPED_TRACE(a.action);
        EXPECT_TRUE(CInputDef_G::BindAction(&input, a.action, "A", "analog_left"));
        EXPECT_EQ(Control(a.id).First, INPUT_BTN_A);
        EXPECT_EQ(Control(a.id).Second, INPUT_ANALOG_LEFT);
    }
    // An empty second name clears the slot, so the ANALOG_LEFT bound above is gone.
    EXPECT_TRUE(CInputDef_G::BindAction(&input, "JUMP", "B", ""));
    EXPECT_EQ(Control(12).First, INPUT_BTN_B);
    EXPECT_EQ(Control(12).Second, -1);
    // The result tells whether the action exists, not the button: an unknown button still returns
    // true and unbinds the control.
    EXPECT_TRUE(CInputDef_G::BindAction(&input, "JUMP", "NOSUCHBUTTON", nullptr));
    EXPECT_EQ(Control(12).First, -1);
    EXPECT_TRUE(CInputDef_G::BindAction(&input, "MENU_UP", "", ""));
    EXPECT_EQ(Control(64).First, -1);
    // Markers and unknown names are no actions: nothing changes.
    for (const char* refused : {"NEXTCONTEXT1", "NEXTCONTEXT2", "NEXTCONTEXT3", "END_CONTEXT", "NOSUCH", ""}) {
        EXPECT_FALSE(CInputDef_G::BindAction(&input, refused, "A", "B")) << refused;
        EXPECT_EQ(CInputDef_G::GetActionId(Name_Z(refused)), -1) << refused;
    }
    // Ids 32 and 19 still hold the A bound in the first loop; 12 and 64 were cleared since, so
    // they need no exception.
    for (s32 id = 0; id < 96; ++id)
        if (id != 32 && id != 19) {
            EXPECT_EQ(Control(id).First, -1) << id;
        }
    EXPECT_FALSE(CInputDef_G::BindAction(nullptr, "JUMP", "A", "B"));
}

TEST(InputMapAlone, WithoutAnInputManagerNothingIsMade) {
    CInputDef_G map;
    map.InitInputs(nullptr);
    EXPECT_EQ(map.ActionContext, -1);
    // A second map takes the next context slot.
    InputPlatForm_Z input;
    input.Init();
    // Both maps share one manager, so the order of the InitInputs calls decides the slots: first
    // gets 0, second gets 1.
    CInputDef_G first, second;
    first.InitInputs(&input);
    second.InitInputs(&input);
    EXPECT_EQ(second.ActionContext, 1);
    // Slot 1 gives 65536 plus the row.
    EXPECT_EQ(second.ActionHandle[INPUTDEF_MENU_UP], (1 << 16) | INPUTDEF_MENU_UP);
}

TEST(GameManager, OptionsDefaultsAndTheInvertFlags) {
    HVBGameMgr_G mgr;
    EXPECT_EQ(HVBGameMgr_G::GetCurrent(), &mgr);
    EXPECT_EQ(mgr.GetInputDef(), static_cast<CInputDef_G*>(&mgr));
    EXPECT_FALSE(mgr.GetInvertX());
    EXPECT_FALSE(mgr.GetInvertY());
    mgr.SetInvertX(true);
    EXPECT_TRUE(mgr.GetInvertX());
    // Each flag is set alone, so setting one must leave the other as it was.
    EXPECT_FALSE(mgr.GetInvertY());
    mgr.SetInvertY(true);
    EXPECT_EQ(mgr.GetConfig().InvertY, 1);
    EXPECT_EQ(mgr.GetConfig().SubTitles, 1);
    EXPECT_EQ(mgr.GetCamSens(), 16u);
}

}  // namespace

// The remotes' accelerations keep their sign (a punch is a swing below -0.6 along x); every other
// action is scaled into 0..1 as before.
TEST_F(InputMap, MotionActionsKeepTheirSignedValue) {
    InputActionContext_Z* c = Context();
    const s32 motion[] = {INPUTDEF_WII_RACC_X,   INPUTDEF_WII_RACC_Y,   INPUTDEF_WII_RACC_Z,
                          INPUTDEF_WII_RPOINT_X, INPUTDEF_WII_RPOINT_Y, INPUTDEF_WII_RDIST,
                          INPUTDEF_WII_LACC_X,   INPUTDEF_WII_LACC_Y,   INPUTDEF_WII_LACC_Z};
    for (s32 row = 0; row < INPUTDEF_NB_ROWS; ++row) {
        bool signedRow = false;
        for (s32 m : motion) signedRow = signedRow || m == row;
        // Only the nine motion rows skip normalising.
        EXPECT_EQ(c->GetAction(static_cast<u32>(map.ActionHandle[row]))->Normalise, !signedRow) << row;
    }
    // JUMP runs from 0 to 0.9, so 0.45 gives 0.45 / 0.9 = 0.5 and -1.5 is held at 0. The motion
    // rows pass values through unchanged, even beyond 0.9.
    struct Case {
        s32 row;
        f32 value, expected;
    } cases[] = {{INPUTDEF_WII_RACC_X, -1.5f, -1.5f}, {INPUTDEF_WII_RACC_X, 2.5f, 2.5f}, {INPUTDEF_WII_LACC_Y, -0.7f, -0.7f},
                 {INPUTDEF_WII_RPOINT_X, -49999.5f, -49999.5f}, {INPUTDEF_WII_RDIST, 1.5f, 1.5f},
                 {INPUTDEF_JUMP, -1.5f, 0.0f},       {INPUTDEF_JUMP, 0.45f, 0.5f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        InputAction_Z* a = c->GetAction(static_cast<u32>(map.ActionHandle[k.row]));
        // The action comes from the template, not from a live context, so the test assigns the
        // device itself.
        a->DeviceSlot = device;
        input.GetDevice(device)->Controls[a->ControlIndex].Value = k.value;
        input.GetDevice(device)->Controls[a->ControlIndex].Analog = false;
        // Updating the action alone makes it read the value just written, without a pass through
        // UpdateInput.
        a->Update(1.0f / 60.0f, &input);
        EXPECT_FLOAT_EQ(a->Output, k.expected);
    }
}
