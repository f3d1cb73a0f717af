// The creature agent: its mover, its list, sleep and wake, the parameter base, hiding, the linked
// props, impacts and sounds.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Game/Services/HVBGameMgr_G.h"
#include "Tests/Support/CreatureFixture.h"

namespace {
// Answers true where the base is asked about a bone manipulator, which lets the test show that the
// manipulator depends on this virtual call and not on being a player.
struct BonyCreature : Creatures_G {
    static BaseObject_Z* New() { return new BonyCreature; }
    bool HasBoneManipulator() override { return true; }
};

class Creatures_GTest : public CreatureTest {
protected:
    // The class manager builds agents by class name, so BonyCreature has to be registered before a
    // test passes its name to NewAgent.
    void SetUp() override {
        CreatureTest::SetUp();
        gData.ClassMgr->RegisterClass("BonyCreature", "Creatures_G", BonyCreature::New);
    }
    // A null node counts as not hidden. EXPECT_TRUE(Hidden(...)) therefore also proves that the
    // node exists, while EXPECT_FALSE does not.
    static bool Hidden(const Node_Z* n) { return n && (n->GetFlag() & NODE_HIDDEN); }
    // Counts the matches instead of stopping at the first, so a creature entered twice gives 2 and
    // fails just like a missing one.
    static bool Listed(const Creatures_G* c) {
        s32 n = 0;
        for (u32 i = 0; i < Creatures_G::GetAgentCount(); ++i) n += Creatures_G::GetIndAgent(i) == c;
        return n == 1;
    }
};
}  // namespace

// Builds an agent of each class by name and checks what its initialisation leaves behind: kind
// flags, script flags, mover, bone manipulator and the starting impacts and life.
TEST_F(Creatures_GTest, InitMakesACreatureMoverOnlyForPlainCreatures) {
    struct Case {
        const char* Class;
        u32 Kinds;
        const char* Mover;  // the mover's class, null: none
        bool Player = false;  // takes part in skeleton collisions and gets a bone manipulator
    };
    const Case cases[] = {
        {"Creatures_G", KIND_GAME_AGENT | KIND_CREATURE, "CreaturesMove_G"},
        {"Friends_G", KIND_GAME_AGENT | KIND_CREATURE | KIND_FRIEND, "FriendsMove_G"},
        {"Enemies_G", KIND_GAME_AGENT | KIND_CREATURE | KIND_FRIEND | KIND_ENEMY, "FriendsMove_G"},
        {"Player_G", KIND_GAME_AGENT | KIND_CREATURE | KIND_FRIEND | KIND_PLAYER, "PlayerMove_G", true},
    };
    for (const Case& c : cases) {
        Creatures_G* a = dynamic_cast<Creatures_G*>(scripts->NewAgent(c.Class).GetPtr());
        ASSERT_NE(a, nullptr) << c.Class;
        EXPECT_EQ(a->KindFlags(), c.Kinds) << c.Class;
        EXPECT_FALSE(a->ScriptFlags() & AGENT_FLAG_LOD_MOVE) << c.Class;
        EXPECT_EQ((a->ScriptFlags() & AGENT_FLAG_SKEL_COLLISION) != 0, c.Player) << c.Class;
        // Compares the class name of the mover, so a mover derived from the expected class would
        // fail here although a cast would accept it.
        EXPECT_EQ(gData.ClassMgr->GetClassName(a->GetObjectMove()), Name_Z(c.Mover)) << c.Class;
        // The typed accessor has to return the same object as the generic mover handle.
        EXPECT_EQ(a->GetCreatureMove(), dynamic_cast<CreaturesMove_G*>(a->GetObjectMove().GetPtr())) << c.Class;
        EXPECT_EQ(a->BoneManip.IsValid(), c.Player) << c.Class;
        EXPECT_EQ(a->NbImpacts, 1);
        EXPECT_EQ(a->Life, 1.0f);
    }
    // BonyCreature is no player, yet it gets a manipulator because HasBoneManipulator answers
    // true. The manipulator must also point back to the creature it was made for.
    BonyCreature* bony = dynamic_cast<BonyCreature*>(scripts->NewAgent("BonyCreature").GetPtr());
    ASSERT_NE(bony, nullptr);
    CreaturesBoneManip* manip = dynamic_cast<CreaturesBoneManip*>(bony->BoneManip.GetPtr());
    ASSERT_NE(manip, nullptr);
    EXPECT_EQ(manip->GetOwner(), bony);
}

// Follows the static list through double registration, sleep, waking, deletion and leaving the
// game. The expected count is traced as 2, 1, 2, 1, 0.
TEST_F(Creatures_GTest, TheListHoldsEachCreatureOnceAndSleepTakesItOut) {
    Creatures_G* a = NewCreature();
    Creatures_G* b = NewCreature();
    ASSERT_EQ(Creatures_G::GetAgentCount(), 2u);
    // Both creatures are already listed at this point. Adding one by hand and registering it again
    // must not create a second entry.
    a->AddToStaticList();
    a->RegisterWithGame(Game);
    EXPECT_EQ(Creatures_G::GetAgentCount(), 2u);
    EXPECT_TRUE(Listed(a));
    a->Sleep();
    EXPECT_EQ(Creatures_G::GetAgentCount(), 1u);
    EXPECT_EQ(Creatures_G::GetIndAgent(0), b);
    EXPECT_TRUE(Hidden(a->GetNode()));
    EXPECT_TRUE(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS);
    // Sleep has already taken the creature out, so this second removal must find nothing and leave
    // the entry of b alone.
    a->RemoveFromStaticList();
    EXPECT_EQ(Creatures_G::GetAgentCount(), 1u);
    // These values differ from the starting ones, so the checks after WakeUp show that waking
    // resets them to 1 and 1.0.
    a->NbImpacts = 0;
    a->Life = 0.25f;
    a->WakeUp();
    EXPECT_EQ(Creatures_G::GetAgentCount(), 2u);
    // Waking appends to the end of the list: b moved to index 0 during the sleep, so a comes back
    // at index 1 and not at its old place.
    EXPECT_EQ(Creatures_G::GetIndAgent(1), a);
    EXPECT_FALSE(Hidden(a->GetNode()));
    EXPECT_FALSE(a->ScriptFlags() & AGENT_FLAG_RESTORE_KEEPS);
    EXPECT_EQ(a->NbImpacts, 1);
    EXPECT_EQ(a->Life, 1.0f);
    // Deleting a creature outright must also drop its entry, or the list would keep a pointer to a
    // dead object.
    gData.ClassMgr->DeleteHandle(b->GetHandle());
    EXPECT_EQ(Creatures_G::GetAgentCount(), 1u);
    a->UnRegisterFromGame(Game);
    EXPECT_EQ(Creatures_G::GetAgentCount(), 0u);
}

// The object's name id is looked up as a bit pattern in the float table ParameterValues. The
// lowest matching index becomes ParamBase, and CREATURE_PARAM_BASE is used when nothing matches.
TEST_F(Creatures_GTest, TheParameterBaseIsTheFirstIndexHoldingTheNameBits) {
    struct Case {
        const char* Name;
        u32 Id;         // the object's name id
        s32 Put[2];     // indices that hold the id's bits (-1: none)
        s32 Base;
    };
    // A NaN is unequal to itself, so a search that compared floats would miss this id. It is found
    // at 10007 only if the raw bits are compared.
    const u32 nan = 0x7FC01234u;  // its bits form a NaN
    // Index 9999 is ignored and 16383 is still found, which pins the searched range at its upper
    // end and just below its lower one. With two holders, 10042 wins over 12000.
    const Case cases[] = {
        {"no match", 0x12345678u, {-1, -1}, CREATURE_PARAM_BASE},
        {"first of two", 0x12345678u, {10042, 12000}, 10042},
        {"below the range", 0x12345678u, {9999, -1}, CREATURE_PARAM_BASE},
        {"last index", 0x12345678u, {16383, -1}, 16383},
        {"nan pattern", nan, {10007, -1}, 10007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (s32 i : c.Put)
            if (i >= 0) ParameterValues[i] = std::bit_cast<f32>(c.Id);
        // The agent is made by hand here because its node's object must carry the id before
        // RegisterWithGame; ParamBase is read after that call.
        Creatures_G* a = dynamic_cast<Creatures_G*>(scripts->NewAgent("Creatures_G").GetPtr());
        ASSERT_NE(a, nullptr);
        Node_Z* n = CreatureNode("THING", false);
        n->GetObject()->SetName(Name_Z(c.Id), false);
        Node_ZHdl h = H(n);
        a->UseNode(h);
        a->RegisterWithGame(Game);
        EXPECT_EQ(a->ParamBase, c.Base);
        // The first four cases share one id. Were 10042 left filled, the case for the last index
        // would find that entry first and return 10042 instead of 16383.
        for (s32 i : c.Put)
            if (i >= 0) ParameterValues[i] = 0.0f;
    }
}

TEST_F(Creatures_GTest, HidingForACutsceneShowsOnlyWhatItHid) {
    Creatures_G* shown = NewCreature();
    Creatures_G* hidden = NewCreature();
    Creatures_G* player = NewCreature("Player_G");
    // This creature is hidden before the cutscene starts, so ending the cutscene must leave it
    // hidden.
    hidden->GetNode()->Hide(false);
    Creatures_G::HideAllCreaturesForRtc(true);
    EXPECT_TRUE(Creatures_G::bAllCreaturesHidden);
    EXPECT_TRUE(Hidden(shown->GetNode()));
    // The player is exempt: it stays visible while the other creatures are hidden.
    EXPECT_FALSE(Hidden(player->GetNode()));
    Creatures_G::HideAllCreaturesForRtc(false);
    EXPECT_FALSE(Hidden(shown->GetNode()));
    EXPECT_TRUE(Hidden(hidden->GetNode()));
    EXPECT_FALSE(Hidden(player->GetNode()));
    // A player's node hears within 2 and 15.
    EXPECT_EQ(player->GetNode()->GetSoundNear(), 2.0f);
    EXPECT_EQ(player->GetNode()->GetSoundFar(), 15.0f);
}

// HideCreature moves AGENT_FLAG_SUSPEND_KEEPS from the script flags into SuspendKeptMove.
// UnHideCreature clears that memory and does not set the script flag again.
TEST_F(Creatures_GTest, HideAndShowTheCreatureKeepTheMoverFlagOnlyAsAMemory) {
    Creatures_G* a = NewCreature();
    a->EnableScriptFlag(AGENT_FLAG_SUSPEND_KEEPS);
    a->HideCreature();
    EXPECT_TRUE(a->SuspendKeptMove);
    EXPECT_FALSE(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS);
    EXPECT_TRUE(Hidden(a->GetNode()));
    // Unlike Sleep, HideCreature leaves the creature in the static list.
    EXPECT_TRUE(Listed(a));
    a->UnHideCreature();
    EXPECT_FALSE(a->SuspendKeptMove);
    EXPECT_FALSE(a->ScriptFlags() & AGENT_FLAG_SUSPEND_KEEPS);
    EXPECT_FALSE(Hidden(a->GetNode()));
}

TEST_F(Creatures_GTest, LinkedPropsFollowTheirBones) {
    AddProp("IT_XBOX_X");
    AddProp("HAT");
    Creatures_G* a = NewCreature();
    ASSERT_NE(Skel, nullptr);
    const s32 bones = Skel->GetNbNodes();
    const s32 head = gData.AnimationMgr->GetNodeByName(Name_Z("TETE"));
    // Valid bone indices run from 0 to bones - 1. The lookup has to succeed first, as a negative
    // index would make the later calls test the rejection path.
    ASSERT_GE(head, 0);
    ASSERT_LT(head, bones);
    // One past the last bone, a negative bone and an unknown prop name are each refused without
    // adding a record.
    a->AddLinkedObject(bones, Name_Z("HAT"));
    a->AddLinkedObject(-1, Name_Z("HAT"));
    a->AddLinkedObject(head, Name_Z("NOSUCHPROP"));
    EXPECT_EQ(a->LinkedObjects.GetSize(), 0);
    a->AddLinkedObject(head, Name_Z("HAT"));
    ASSERT_EQ(a->LinkedObjects.GetSize(), 1);
    ObjectLinked_Z& hat = a->LinkedObjects[0];
    Node_Z* hatNode = hat.node;
    ASSERT_NE(hatNode, nullptr);
    // A new prop is attached but stays hidden until UpdateLinkedObjects has placed it at its bone,
    // here at height 10.
    EXPECT_TRUE(Hidden(hatNode));
    EXPECT_TRUE(hat.attached);
    a->UpdateLinkedObjects();
    EXPECT_FALSE(Hidden(hatNode));
    EXPECT_NEAR(hatNode->GetWorldTranslation().y, 10.0f, 1e-4f);
    // The same bone and name again re-attaches the first record.
    a->HideLinkedObject(Name_Z("HAT"));
    EXPECT_FALSE(a->LinkedObjects[0].attached);
    EXPECT_TRUE(Hidden(hatNode));
    a->AddLinkedObject(head, Name_Z("HAT"));
    EXPECT_EQ(a->LinkedObjects.GetSize(), 1);
    EXPECT_TRUE(a->LinkedObjects[0].attached);
    // Re-attaching shows the prop at once, without waiting for an update as the first attachment
    // did.
    EXPECT_FALSE(Hidden(hatNode));
    // A hidden creature hides every prop and places none.
    hatNode->SetTranslation(Vec3f(50, 50, 50));
    // The prop is moved to height 50 by hand. If the update placed props of a hidden creature, it
    // would jump back to the bone's height of 10.
    hatNode->Changed();
    hatNode->Update();
    a->GetNode()->Hide(false);
    a->UpdateLinkedObjects();
    EXPECT_TRUE(Hidden(hatNode));
    EXPECT_NEAR(hatNode->GetWorldTranslation().y, 50.0f, 1e-4f);
    a->GetNode()->UnHide(false);
    // The action prop offers an action while it is shown.
    EXPECT_FALSE(a->DoIntercationWithActionButton());
    a->AddLinkedObject(head, Name_Z("IT_XBOX_X"));
    // Having the record is not enough: the prop is still hidden until the next update, so no
    // action is offered yet.
    EXPECT_FALSE(a->DoIntercationWithActionButton());
    a->UpdateLinkedObjects();
    EXPECT_TRUE(a->DoIntercationWithActionButton());
    a->DeleteLinkedObjects();
    EXPECT_EQ(a->LinkedObjects.GetSize(), 0);
}

TEST_F(Creatures_GTest, AFloatingPropTurnsAndBobsOncePerTwoSeconds) {
    AddProp("HAT");
    Creatures_G* a = NewCreature();
    const s32 head = gData.AnimationMgr->GetNodeByName(Name_Z("TETE"));
    a->AddLinkedObject(head, Name_Z("HAT"));
    ASSERT_EQ(a->LinkedObjects.GetSize(), 1);
    a->LinkedObjects[0].floating = true;
    Node_Z* hat = a->LinkedObjects[0].node;
    CreaturesMove_G* m = MoveOf(a);
    // UpdateLinkedObjects takes its time step from the mover's LinkWork, so each call below
    // advances LinkPhase by 0.5.
    m->LinkWork = 0.5f;  // the collision pass's frame time
    f32 heights[5];
    for (f32& h : heights) {
        a->UpdateLinkedObjects();
        h = hat->GetWorldTranslation().y;
    }
    // Phases 0.5, 1, 1.5, 2, 0.5: a bob of 0.1 up and down, back where it was after 2 s.
    EXPECT_NEAR(heights[0], 10.1f, 1e-3f);
    EXPECT_NEAR(heights[1], 10.0f, 1e-3f);
    EXPECT_NEAR(heights[2], 9.9f, 1e-3f);
    EXPECT_NEAR(heights[4], heights[0], 1e-3f);
    // The fifth step would bring the phase to 2.5. It wraps at 2 and leaves 0.5, which keeps the
    // phase bounded.
    EXPECT_NEAR(a->LinkPhase, 0.5f, 1e-5f);
    // A link scale of 0 counts as 0.001.
    a->LinkedObjects[0].floating = false;
    a->LinkScale = 0.0f;
    a->UpdateLinkedObjects();
    // The raised value is written back to the field and not just used for the node's scale.
    EXPECT_FLOAT_EQ(a->LinkScale, 0.001f);
    EXPECT_NEAR(hat->GetScale(), 0.001f, 1e-6f);
}

TEST_F(Creatures_GTest, ImpactsCapabilitiesAndTheAvoidedPoint) {
    Creatures_G* a = NewCreature();
    // A fresh creature has one impact. Taking it away leaves 0, and the call answers false.
    EXPECT_FALSE(a->DecreaseNbImpacts(1));
    EXPECT_EQ(a->NbImpacts, 0);
    EXPECT_TRUE(a->IsCreature());
    EXPECT_FALSE(a->IsPlayer());
    EXPECT_EQ(a->GetStartingState(), WAIT);
    EXPECT_TRUE(a->HasDash());
    EXPECT_FALSE(a->HasJump());
    EXPECT_FLOAT_EQ(a->GetPersoHeight(), 0.7f);
    EXPECT_FLOAT_EQ(a->GetParameterSPEED(), 1.4f);
    Agent_ZHdl other(a->GetHandle());
    EXPECT_EQ(a->AuthorizeInteractionWith(other, 0xFFu), 0u);
    // The running gravity is read from the parameter table at offset 103 from the base, so
    // changing the table takes effect on the next call. The slot is cleared afterwards for later
    // tests.
    ParameterValues[CREATURE_PARAM_BASE + 103] = 9.5f;
    EXPECT_FLOAT_EQ(a->GetRunningGravity(), 9.5f);
    ParameterValues[CREATURE_PARAM_BASE + 103] = 0.0f;
    Creatures_G::SetPointToAvoid(Vec3f(1, 2, 3), 4.0f);
    EXPECT_TRUE(Creatures_G::HasPointToAvoid);
    EXPECT_EQ(Creatures_G::AvoidDistance, 4.0f);
    // The avoided point is static state shared by creatures, so it is switched off before the next
    // test.
    Creatures_G::HasPointToAvoid = false;
}

TEST_F(Creatures_GTest, TheFirstFrameEntersTheStartingStateThroughInit) {
    Creatures_G* a = NewCreature();
    CreaturesMove_G* m = MoveOf(a);
    Frame(m);
    // INIT -> WAIT in the first frame; outside any level WAIT finds no ground and falls at once.
    EXPECT_EQ(m->CurrentState, FALL);
    EXPECT_EQ(m->RunningState, FALL);
    // The previous state is WAIT and not INIT, which shows that one frame went through both
    // changes.
    EXPECT_EQ(m->PreviousState, WAIT);
    EXPECT_EQ(m->TimeSinceState[INIT], 0.0f);
    EXPECT_EQ(m->TimeInState, Dt);
    // Collision switched off lasts until the next frame.
    m->CollisionOff();
    EXPECT_FALSE(m->CollisionEnabled);
    Frame(m);
    EXPECT_TRUE(m->CollisionEnabled);
}

TEST_F(Creatures_GTest, ImpactSoundsDrawTheirPitchesAndTheVoiceVolume) {
    // A fixed seed makes the draws repeatable, so the count of voices below cannot vary between
    // runs.
    InitRandom(1234);
    s32 voices = 0;
    ConfigSaveStruct_G options;
    for (s32 i = 0; i < 400; ++i) {
        const ImpactSound_G s = Creatures_G::DrawImpactSound(&options);
        EXPECT_GE(s.Pitch, 0.9f);
        EXPECT_LE(s.Pitch, 1.0f);
        // The voice pitch is checked just for draws that include a voice.
        if (!s.Voice) continue;
        ++voices;
        EXPECT_GE(s.VoicePitch, 0.9f);
        EXPECT_LE(s.VoicePitch, 1.0f);
    }
    // The bounds lie evenly around 200 of 400 draws, about one voice in two, with wide room for
    // chance.
    EXPECT_GT(voices, 150);
    EXPECT_LT(voices, 250);
    struct Case {
        s32 Sfx, Dialog;
        f32 Volume;
    };
    // The voice volume is Sfx / Dialog while Sfx is the smaller, as 4 / 8 = 0.5 and 0 / 16 = 0.
    // Otherwise it stays at -1, which also keeps 0 / 0 from being divided.
    const Case cases[] = {{4, 8, 0.5f}, {8, 8, -1.0f}, {12, 8, -1.0f}, {0, 0, -1.0f}, {0, 16, 0.0f}};
    for (const Case& c : cases) {
        options.SfxVolume = c.Sfx;
        options.DialogVolume = c.Dialog;
        ImpactSound_G s;
        // A voice comes by chance, so up to 50 draws are made until one has it. The assertion
        // after the loop catches a run without any.
        for (s32 i = 0; i < 50 && !s.Voice; ++i) s = Creatures_G::DrawImpactSound(&options);
        ASSERT_TRUE(s.Voice);
        EXPECT_FLOAT_EQ(s.VoiceVolume, c.Volume) << c.Sfx << " " << c.Dialog;
    }
    // Without options the volume is left.
    ImpactSound_G s;
    for (s32 i = 0; i < 50 && !s.Voice; ++i) s = Creatures_G::DrawImpactSound(nullptr);
    EXPECT_EQ(s.VoiceVolume, -1.0f);
    // Without a sound manager the sounds play nowhere.
    NewCreature()->SetImpactSound();
}

namespace {
// The hook lambdas capture nothing, so they record their calls in this global. The test clears it
// before use.
std::vector<std::string> g_EffectCalls;
}  // namespace

TEST_F(Creatures_GTest, HidingSleepingAndLeavingTheGameEndTheNodesEffects) {
    g_EffectCalls.clear();
    // The node is logged as present or null, so a call made after the creature lost its node would
    // show up in the comparison.
    gCreatureHooks.KillEffectsOnNode = [](Node_Z* n) { g_EffectCalls.push_back(std::string("kill ") + (n ? "node" : "null")); };
    gCreatureHooks.FreeEffectsFrom = [](Node_Z* n) { g_EffectCalls.push_back(std::string("free ") + (n ? "node" : "null")); };
    Creatures_G* a = NewCreature();
    a->HideCreature();
    a->UnHideCreature();
    a->Sleep();
    a->WakeUp();
    a->UnRegisterFromGame(Game);
    // HideCreature and Sleep each kill the effects, and UnRegisterFromGame frees them.
    // UnHideCreature and WakeUp add no entry, and the order is compared too.
    const std::vector<std::string> want = {"kill node", "kill node", "free node"};
    EXPECT_EQ(g_EffectCalls, want);
    EXPECT_EQ(Creatures_G::GetAgentCount(), 0u);
}
