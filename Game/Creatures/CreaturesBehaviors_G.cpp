// Creatures_G: the creature's thirteen behaviours. Most messages come from the creature's
// animations (note tracks: particles, footsteps, footprints, weapon trails, mission starts), others
// from teleport zones, the cutscene script, zone volumes and the engine's collision. What lies
// above the creature core (the carried object, the checkpoint, the HUD's fade, footprints, the
// trail, mission volumes, the cutscene script) is reached through gCreatureExtrasHooks.
#include "Engine/Agents/AnimatedAgent_Z.h"
#include "Engine/Anim/RegMessage_Z.h"
#include "Engine/Core/Math_Z.h"
#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Games/Game_Z.h"
#include "Engine/Scene/BoneNode_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Skel_Z.h"
#include "Game/Creatures/CreatureExtrasHooks_G.h"
#include "Game/Creatures/CreatureFrameHooks_G.h"
#include "Game/Creatures/CreatureHooks_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Creatures/Creatures_G.h"

namespace {
// Given to RunBehavior by the behaviours of the default category; Contact, NoteTrackSample and
// CheckRtcScriptMessage pass the empty function below instead.
void DeclareCreatureDefault(ABC_Behavior* bhv) { bhv->AddPublicCategory(CAT_DEFAULT, "cat_default"); }
// The behaviours outside category 0 declare nothing public.
void DeclareCreaturePrivate(ABC_Behavior*) {}

constexpr u32 BHV_CONTACT_NODE_FLAG = 0x10000000;
constexpr s32 BHV_SOUND_FLAGS = 15;
constexpr f32 BHV_NO_PARAM = -1612.0f;
constexpr f32 BHV_FADE_TIME = 0.5f;
// A footstep is dropped while WALK has lasted no longer than this, so the step on which the walk
// begins makes no sound.
constexpr f32 BHV_WALK_SILENT = 0.1f;
// The value of the mover's RatWork at which footprints have faded out completely.
constexpr f32 BHV_PRINT_TIME = 5.0f;
constexpr f32 BHV_PRINT_SIZE = 0.016f;
constexpr f32 BHV_PRINT_LIFE = 4.0f;
constexpr f32 BHV_PRINT_LIFT = 0.01f;
constexpr f32 BHV_FIRE_SPEED = 0.1f;
// More messages of one number than this in one run are left to expire with the list.
constexpr s32 BHV_MAX_REPEAT = 256;
const char* const BHV_FX_ONFIRE = "FX_ONFIRE";
const char* const BHV_FX_FOOTPRINT = "FX_Footprint";

// The footstep sound of a surface code (bits 18-21 of GroundFlags); -1: none of the table's.
s32 FootGroundSound(u32 g) {
    // The numbers returned are bases to which FootstepSound adds Alea(0, 2). They lie three apart
    // (52, 55, 58 up to 73), so a new surface needs a base that leaves its neighbours' range free.
    // Codes 2 and 10 share one base; codes 0, 9 and 11 to 15 give -1 and let the caller look
    // further.
    switch (g) {
    case 3: return 64;
    case 10: case 2: return 55;
    case 4: return 52;
    case 1: return 61;
    case 5: return 58;
    case 7: return 67;
    case 8: return 73;
    case 6: return 70;
    default: return -1;
    }
}

// The bone's translation is treated as lying in the node's space, so the node's world matrix is
// applied to it to reach the world point.
Vec3f BhvBoneWorldPos(const Node_Z* node, const BoneNode_Z* bone) {
    return node->GetWorldMatrix() * bone->GetWorldTranslation();
}
}  // namespace

void Creatures_G::InitClass() {
    BaseAgent_G::InitClass();
    // As in the parent class, a temporary creature serves to make the declarations. A new
    // behaviour of the creature has to be added to this list as well as defined.
    Creatures_G temp;
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::AnimChange));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::Contact));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::NoteTrackSample));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckRtcScriptMessage));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ExecuteTeleportZone));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::EnterTeleportZone));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::FX_WeaponBlur));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckFootOnGround));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckFootPrintOnGround));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::CheckStartMission));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfx));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxPause));
    temp.DeclareBehavior(ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxReset));
    temp.GetCategoriesKeptOnReset().Flush();
}

int Creatures_G::AnimChange(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::AnimChange), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_ANIM_CHANGE);
        if (code == BHV_STEP_ACTION(0)) {
            // The animation's number travels as the parameter of the message that the condition
            // has just matched. Without a mover the change is dropped.
            if (CreaturesMove_G* m = Mover()) m->CurrentAnim = static_cast<s32>(GetLastMessageParam());
            return 0;
        }
        return BHV_DEFAULT;
    });
}

// Handles one contact for each activation: the start action flags the node, sets animation 0 and
// then deactivates the behaviour itself.
int Creatures_G::Contact(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::Contact), DeclareCreaturePrivate, [this](int code) {
        if (code == BHV_START_CONDITION) return Message(CREATURE_MSG_CONTACT);
        if (code == BHV_START_ACTION) {
            if (Node_Z* n = Node) n->EnableFlag(BHV_CONTACT_NODE_FLAG);
            SetAnim(0, 0);
            Contact(BHV_DEACTIVATE, nullptr);
            return 0;
        }
        // Contact has no end condition of its own; it finishes through the deactivation above.
        // These codes answer 0 here instead of falling through to BHV_DEFAULT.
        if (code == BHV_END_CONDITION || code >= BHV_CONDITION) return 0;
        return BHV_DEFAULT;
    });
}

int Creatures_G::NoteTrackSample(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::NoteTrackSample), DeclareCreaturePrivate, [this](int code) {
        if (code == BHV_START_CONDITION) return Message(CREATURE_MSG_NOTE_SAMPLE);
        // The comma discards what SetSound returns, so the action answers 0 whatever the sound
        // call did. The same form is used by the other one-line actions below.
        if (code == BHV_START_ACTION) return SetSound(0, BHV_SOUND_FLAGS, nullptr, nullptr), 0;
        if (code == BHV_END_CONDITION || code >= BHV_CONDITION) return 0;
        return BHV_DEFAULT;
    });
}

int Creatures_G::CheckRtcScriptMessage(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckRtcScriptMessage), DeclareCreaturePrivate,
                       [this](int code) {
                           if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_RTC_DONE);
                           if (code == BHV_STEP_ACTION(0)) {
                               // Emptied before the hook runs, so that a completion message raised
                               // while the next command is interpreted is not wiped together with
                               // the old ones.
                               FlushEveryMessage(CREATURE_MSG_RTC_DONE, nullptr);
                               if (gCreatureExtrasHooks.RtcInterpNextCommand) gCreatureExtrasHooks.RtcInterpNextCommand();
                               // One completion advances the script by one command; the behaviour
                               // must be activated again to wait for the next.
                               CheckRtcScriptMessage(BHV_DEACTIVATE, nullptr);
                               return 0;
                           }
                           return BHV_DEFAULT;
                       });
}

// The second half of a teleport: puts the player at ReturnPos and ReturnRot and asks the game to
// stream the surroundings. ExecuteTeleportZone calls it and then waits for the streamed message
// before showing the creature.
void Creatures_G::TeleportReturn() {
    FlushEveryMessage(CREATURE_MSG_TELEPORT_RETURN, nullptr);
    // The messages are flushed before this test, so a creature that is no player, or has no mover,
    // still consumes them and does not answer them again.
    if (!IsPlayer()) return;
    CreaturesMove_G* m = Mover();
    if (!m) return;
    m->SetCurrentState(INIT);
    m->SetMyPosAndRot(ReturnPos, ReturnRot, true, true, true);
    if (gCreatureExtrasHooks.ResetPlayerCamera) gCreatureExtrasHooks.ResetPlayerCamera(this);
    // Asked for after the move, so that the position streamed around is the one the player returns
    // to. The agent passes its own handle and CREATURE_MSG_STREAMED, the message that ends
    // ExecuteTeleportZone. Without a game no request is made.
    if (Game_Z* g = static_cast<Game_Z*>(GetGame())) g->Stream(m->GetPos(0), Agent_ZHdl(GetHandle()), CREATURE_MSG_STREAMED);
}

int Creatures_G::ExecuteTeleportZone(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ExecuteTeleportZone), DeclareCreatureDefault, [this](int code) {
        // No message is needed to start: once activated, the behaviour goes straight to waiting
        // for the return message in step 0.
        if (code == BHV_START_CONDITION) return 1;
        // The end depends on the streamed message and not on the return itself, which keeps the
        // node from being shown and the fade from starting before streaming has reported.
        if (code == BHV_END_CONDITION) return Message(CREATURE_MSG_STREAMED) ? 1 : 0;
        if (code == BHV_END_ACTION) {
            UnHideNode();
            if (gCreatureExtrasHooks.StartFadeFromBlack) gCreatureExtrasHooks.StartFadeFromBlack(this, BHV_FADE_TIME);
            return 0;
        }
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_TELEPORT_RETURN);
        if (code == BHV_STEP_ACTION(0)) return TeleportReturn(), 0;
        return BHV_DEFAULT;
    });
}

// The first half of a teleport, run when an enter or a carried-object message is present. It
// settles what the player carries, then stores the destination as the checkpoint and changes
// state. For a creature that is no player it just removes the enter messages.
void Creatures_G::TeleportEnter() {
    if (IsPlayer()) {
        CreaturesMove_G* m = Mover();
        // 1. A carried object is told (166 alone) or dropped.
        if (m && gCreatureExtrasHooks.GetCarriedAgent) {
            if (Agent_Z* carried = gCreatureExtrasHooks.GetCarriedAgent(m)) {
                // The enter message takes precedence: if both messages are present, the object is
                // dropped and not told. It is told only when the carried-object message came
                // alone.
                const bool enter = Message(CREATURE_MSG_TELEPORT_ENTER) != 0;
                if (!enter && Message(CREATURE_MSG_TELEPORT_CARRIED)) {
                    carried->Receive(CREATURE_MSG_TELEPORT_CARRIED, GetHandle(), BHV_NO_PARAM);
                } else if (gCreatureHooks.StopCarry) {
                    gCreatureHooks.StopCarry(m, false, false, -1.0f);
                }
            }
        }
        // 2. The zone's first child is where the player goes.
        if (Message(CREATURE_MSG_TELEPORT_ENTER)) {
            // The sender read here is that of the enter message matched by the test just above,
            // which is why that message is asked for again after the carried object was dealt
            // with. A sender that is gone or is no agent gives null, and no teleport follows.
            const Agent_Z* zone = dynamic_cast<const Agent_Z*>(GetLastMessageSender().GetPtr());
            const Node_Z* zoneNode = zone ? static_cast<const Node_Z*>(zone->GetNode()) : nullptr;
            // The destination is placed in the level as a child node of the zone. A zone without a
            // child leaves the checkpoint, the pending mark and the state unchanged, though the
            // message is still flushed at the end.
            const Node_Z* child = zoneNode ? zoneNode->GetHeadSon() : nullptr;
            if (child && m) {
                if (gCreatureExtrasHooks.SetCheckPoint)
                    gCreatureExtrasHooks.SetCheckPoint(this, child->GetWorldTranslation(), child->GetRotInWorld());
                TeleportPending = true;
                // A dead player is forced into DEATHBLUR in place of the normal change to
                // CHECKPOINT. With no hook installed the player counts as alive.
                if (gCreatureExtrasHooks.IsPlayerDead && gCreatureExtrasHooks.IsPlayerDead()) {
                    m->ForceCurrentState(DEATHBLUR);
                } else {
                    m->SetCurrentState(CHECKPOINT);
                    // FootstepSound asks for the rope before it looks at the state, so a rope left
                    // set here would go on choosing the step sound after the teleport.
                    m->SetCurrentRope(nullptr);
                }
            }
        }
    }
    // 3.
    FlushEveryMessage(CREATURE_MSG_TELEPORT_ENTER, nullptr);
}

// Either message runs the same step, since TeleportEnter sorts out by itself which of them is
// present.
int Creatures_G::EnterTeleportZone(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::EnterTeleportZone), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0))
            return (Message(CREATURE_MSG_TELEPORT_ENTER) || Message(CREATURE_MSG_TELEPORT_CARRIED)) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return TeleportEnter(), 0;
        return BHV_DEFAULT;
    });
}

// Switches the weapon trail from up to four messages in one run. The two "on" messages are treated
// before the two "off" ones, so an on and an off arriving together leave the trail off.
void Creatures_G::WeaponBlurMessages() {
    // The trail is created on the first message that needs it. The result is not looked at; the
    // calls below go through the hooks in either case.
    if (!WeaponTrail.GetPtr() && gCreatureExtrasHooks.CreateWeaponTrail) gCreatureExtrasHooks.CreateWeaponTrail(this);
    auto bone = [this](s32 which) {
        return gCreatureExtrasHooks.GetTrailBone ? gCreatureExtrasHooks.GetTrailBone(this, which) : nullptr;
    };
    auto setBone = [this](s32 which, BoneNode_Z* b) {
        if (gCreatureExtrasHooks.SetTrailBone) gCreatureExtrasHooks.SetTrailBone(this, which, b);
    };
    auto turn = [this](bool on, u32 value) {
        if (gCreatureExtrasHooks.SetTrailOn) gCreatureExtrasHooks.SetTrailOn(this, on, value);
    };
    if (Message(CREATURE_MSG_TRAIL_FIRST_ON)) {
        const RegMessage_Z& r = GetMessage();
        setBone(0, r.Bone);
        // A trail needs both its ends, so it is lit by whichever message completes the pair. For
        // example, first-on stores bone 0 and finds bone 1 null, so nothing shows; second-on then
        // stores bone 1, finds bone 0 and turns the trail on with its own parameter.
        if (bone(1)) turn(true, r.Param);
    }
    if (Message(CREATURE_MSG_TRAIL_SECOND_ON)) {
        const RegMessage_Z& r = GetMessage();
        setBone(1, r.Bone);
        if (bone(0)) turn(true, r.Param);
    }
    if (Message(CREATURE_MSG_TRAIL_FIRST_OFF)) {
        // Losing either end turns the whole trail off, but only that end's bone is cleared. The
        // other stays stored, so a later first-on finds it and lights the trail again at once.
        turn(false, 0);
        setBone(0, nullptr);
    }
    if (Message(CREATURE_MSG_TRAIL_SECOND_OFF)) {
        turn(false, 0);
        setBone(1, nullptr);
    }
}

int Creatures_G::FX_WeaponBlur(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::FX_WeaponBlur), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0))
            return (Message(CREATURE_MSG_TRAIL_FIRST_ON) || Message(CREATURE_MSG_TRAIL_FIRST_OFF) ||
                    Message(CREATURE_MSG_TRAIL_SECOND_ON) || Message(CREATURE_MSG_TRAIL_SECOND_OFF))
                       ? 1
                       : 0;
        if (code == BHV_STEP_ACTION(0)) return WeaponBlurMessages(), 0;
        return BHV_DEFAULT;
    });
}

// Chooses the step sound, the most specific source first: rope, then state, then the surface kind,
// then the second ground code, then the default 49. The surface flag is raised only for a sound
// from the surface table; FootstepMessages needs it for the fire effect.
s32 Creatures_G::FootstepSound(bool& surface) {
    surface = false;
    CreaturesMove_G* m = Mover();
    if (!m) return 49 + Alea(0, 2);
    // A creature on a rope or beam ignores the ground below it. With a rope but no hook, sound 0
    // is returned.
    if (ObjRopes_G* rope = m->GetCurrentRope())
        return gCreatureExtrasHooks.GetRopeStepSound ? gCreatureExtrasHooks.GetRopeStepSound(rope) : 0;
    switch (m->GetCurrentState()) {
    // In these states, and in the ball and raft states below, the creature does not step on the
    // ground, so they are decided before GroundFlags is read.
    case WALLCLIMBWAIT: case WALLCLIMBMOVE: case WALLCLIMBGETUP: case WALLCLIMBGETDOWN: case WALLCLIMBLAND:
        return 80 + Alea(0, 2);
    case LANDBALL: case LANDBALLEND: case BALLWALKING:
        return 83 + Alea(0, 2);
    case RAFT:
        return 97;
    default:
        break;
    }
    // Bits 18 to 21 hold the surface kind. GroundFlags of 0x40000 gives code 1, base 61, to which
    // the variation is added.
    const s32 g = FootGroundSound((m->GroundFlags >> 18) & 0xF);
    if (g >= 0) {
        surface = true;
        return g + Alea(0, 2);
    }
    // Reached when the surface kind has no sound. Bits 22 to 25 are tried next: 0x1800000 gives 6
    // and sound 78, 0x1400000 gives 5 and sound 79, both without variation.
    const u32 h = (m->GroundFlags >> 22) & 0xF;
    if (h == 6) return 78;
    if (h == 5) return 79;
    return 49 + Alea(0, 2);
}

// Works through the queued footsteps, then the landing steps, one message per turn of the loop.
// Each is flushed even when it makes no sound.
void Creatures_G::FootstepMessages() {
    for (s32 guard = 0; guard < BHV_MAX_REPEAT; ++guard) {
        const bool foot = Message(CREATURE_MSG_FOOTSTEP) != 0;
        if (!foot && !Message(CREATURE_MSG_LANDING_STEP)) return;
        // Remembered so that the flush at the end of the turn removes the same kind of message
        // that was matched here.
        const int handled = foot ? CREATURE_MSG_FOOTSTEP : CREATURE_MSG_LANDING_STEP;
        CreaturesMove_G* m = Mover();
        const bool silent = m && m->GetCurrentState() == WALK && m->TimeInState <= BHV_WALK_SILENT;
        if (!silent) {
            // A Random() of 0.5 gives a pitch ratio of 0.9, so repeated steps do not sound
            // identical.
            const f32 pitch = 0.8f + 0.2f * Random();
            bool surface = false;
            const s32 s = FootstepSound(surface);
            if (foot) {
                const RegMessage_Z& r = GetMessage();
                Node_Z* node = Node;
                // A footstep is played at its bone, so a message without bone or skeleton, or an
                // agent without a node, stays silent. Landing steps carry no such need and are
                // played without node or bone.
                if (r.Bone && r.Skel && node) {
                    SetSound(s, BHV_SOUND_FLAGS, node, r.Bone);
                    // Takes the same sound, node and bone as the call before it, so that the ratio
                    // applies to the sound just started.
                    SetSoundPitchRatio(s, pitch, node, r.Bone);
                    const bool fire = gCreatureExtrasHooks.IsFireCheatOn && gCreatureExtrasHooks.IsFireCheatOn();
                    // The flame needs all of these together: a surface from the table, HasKavo,
                    // the cheat, a mover faster than 0.1 and an installed particle hook. Steps on
                    // ropes, climbs or default ground leave surface false and light nothing.
                    if (surface && HasKavo() && fire && m && m->GetLastEffectiveSpeed(0).GetNorm() > BHV_FIRE_SPEED &&
                        gCreatureFrameHooks.PlayParticle) {
                        const Vec3f at = BhvBoneWorldPos(node, r.Bone);
                        gCreatureFrameHooks.PlayParticle(BHV_FX_ONFIRE, node, true, &at, -1);
                    }
                }
            } else {
                SetSound(s, BHV_SOUND_FLAGS, nullptr, nullptr);
            }
        }
        // Lets the next turn find the next message. Without it the same footstep would be matched
        // and played until the guard of 256 ran out.
        FlushMessage(handled);
    }
}

int Creatures_G::CheckFootOnGround(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckFootOnGround), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0))
            return (Message(CREATURE_MSG_FOOTSTEP) || Message(CREATURE_MSG_LANDING_STEP)) ? 1 : 0;
        if (code == BHV_STEP_ACTION(0)) return FootstepMessages(), 0;
        return BHV_DEFAULT;
    });
}

// Prints a decal and plays an effect for each footprint message, if the mover's state or the
// ground calls for one. Messages that print nothing are flushed too.
void Creatures_G::FootPrintMessages() {
    for (s32 guard = 0; guard < BHV_MAX_REPEAT && Message(CREATURE_MSG_FOOTPRINT); ++guard) {
        const RegMessage_Z& r = GetMessage();
        CreaturesMove_G* m = Mover();
        Node_Z* node = Node;
        if (r.Bone && r.Skel && m && node) {
            const f32 d = m->RatWork;
            f32 a = 0.0f;
            bool print = false;
            // The print fades as RatWork grows: 2 gives an opacity of 1 - 2/5 = 0.6. At 0, or from
            // 5 on, this rule prints nothing.
            if (d > 0.0f && d < BHV_PRINT_TIME) a = 1.0f - d / BHV_PRINT_TIME, print = true;
            // Code 1 in bits 28 and 29 of the ground prints at full opacity and overrides the fade
            // above, so this test has to come second.
            if ((m->GroundFlags & 0x30000000) == 0x10000000) a = 1.0f, print = true;
            if (print) {
                const Vec3f n = m->GroundNormalBelow;
                const Vec3f p = node->GetWorldTranslation();
                Vec3f f = BhvBoneWorldPos(node, r.Bone);
                // Drops the foot onto the plane through the node's origin with the ground normal,
                // then lifts it by 0.01 along that normal to keep the decal off the surface. With
                // normal (0, 1, 0), the node at height 2 and the foot at 2.15, the print lies at
                // 2.01. The normal must have unit length for this to hold.
                f = f - n * ((f - p) * n) + n * BHV_PRINT_LIFT;
                CreatureFootPrint_G fp;
                fp.Pos = f;
                fp.Size = BHV_PRINT_SIZE;
                fp.Life = BHV_PRINT_LIFE;
                fp.Opacity = a;
                fp.Normal = n;
                m->GetPersoHDir(fp.Dir);
                if (gCreatureExtrasHooks.AddFootPrint) gCreatureExtrasHooks.AddFootPrint(this, fp);
                // Uses the same point as the decal; the rotation turns the up axis onto the ground
                // normal, so the effect follows a slope.
                if (gCreatureExtrasHooks.PlayParticleOriented)
                    gCreatureExtrasHooks.PlayParticleOriented(BHV_FX_FOOTPRINT, node, f, Quat(VEC3F_UP, n));
            }
        }
        FlushMessage(CREATURE_MSG_FOOTPRINT);
    }
}

int Creatures_G::CheckFootPrintOnGround(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckFootPrintOnGround), DeclareCreatureDefault,
                       [this](int code) {
                           if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_FOOTPRINT);
                           if (code == BHV_STEP_ACTION(0)) return FootPrintMessages(), 0;
                           return BHV_DEFAULT;
                       });
}

int Creatures_G::CheckStartMission(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::CheckStartMission), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_START_MISSION);
        if (code == BHV_STEP_ACTION(0)) {
            // Several mission starts may be queued in one run, so they are taken one by one, each
            // with its own name.
            for (s32 guard = 0; guard < BHV_MAX_REPEAT && Message(CREATURE_MSG_START_MISSION); ++guard) {
                const RegMessage_Z& r = GetMessage();
                // r is a reference to the message, so its name is used before the flush below.
                if (gCreatureExtrasHooks.StartMissionsNamed) gCreatureExtrasHooks.StartMissionsNamed(r.Name.ID);
                FlushMessage(CREATURE_MSG_START_MISSION);
            }
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int Creatures_G::ParticlesEfx(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfx), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_PARTICLES);
        if (code == BHV_STEP_ACTION(0)) {
            for (s32 guard = 0; guard < BHV_MAX_REPEAT && Message(CREATURE_MSG_PARTICLES); ++guard) {
                const RegMessage_Z& r = GetMessage();
                // Without a skeleton or a bone the index is -1, and the effect is still asked for
                // on the message's node.
                const s32 index = r.Skel && r.Bone ? r.Skel->GetNodeIndex(r.Bone) : -1;
                if (gCreatureExtrasHooks.PlayParticleOnBone) gCreatureExtrasHooks.PlayParticleOnBone(r.Name.ID, r.Node, index, r.Skel);
                FlushMessage(CREATURE_MSG_PARTICLES);
            }
            return 0;
        }
        return BHV_DEFAULT;
    });
}

int Creatures_G::ParticlesEfxPause(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxPause), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_PARTICLES_PAUSE);
        // None of the messages' fields is read, so they are all removed in one call instead of in
        // a loop as in ParticlesEfx.
        if (code == BHV_STEP_ACTION(0)) return FlushEveryMessage(CREATURE_MSG_PARTICLES_PAUSE, nullptr), 0;
        return BHV_DEFAULT;
    });
}

int Creatures_G::ParticlesEfxReset(behavior_state_type state, ABC_Behavior* bhv) {
    return RunBehavior(state, bhv, ABC_BEHAVIOR_FN(Creatures_G::ParticlesEfxReset), DeclareCreatureDefault, [this](int code) {
        if (code == BHV_STEP_CONDITION(0)) return Message(CREATURE_MSG_PARTICLES_RESET);
        // Drained in one call, like the pause messages above.
        if (code == BHV_STEP_ACTION(0)) return FlushEveryMessage(CREATURE_MSG_PARTICLES_RESET, nullptr), 0;
        return BHV_DEFAULT;
    });
}
