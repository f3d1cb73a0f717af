// Enemies_G: the script class of every hostile creature. A friend that reads a richer set of
// settings from its spawn point's user-define lines: how it patrols, how it perceives and attacks
// the player, how much each kind of hit hurts it, what happens when it dies. Enemies are never
// placed in a level: each is an agent lent by the item pool to a spawn point of the level's enemy
// generator (EnemyGenerator_G), whose lines become its settings. The AI commands read the
// perception part through Perception (refreshed when the settings are read). Also here: the
// ballistic launch solver of the projectile throw. Main thread only.
#pragma once

#include "Engine/Core/BaseObject_Z.h"
#include "Game/Characters/Friends_G.h"
#include "Game/Creatures/PCommand_Z.h"

class UserDefine_Z;

// The gravity an enemy runs with, and the mover's event bit of an enemy that moves without the
// world's collision (it then runs without gravity).
constexpr f32 ENEMY_RUNNING_GRAVITY = 9.81f;
constexpr u32 ENEMY_EVENT_HIGH_NO_DECOR = 0x2;
// The mover's event bits the settings and the throw behaviour write.
constexpr u32 ENEMY_EVENT_DANGER_SIDE = 0x10000;
constexpr u32 ENEMY_EVENT_ANIM = 0x100;
// The agent kind bits every enemy carries (enemy and friend: other code tells an enemy by them).
constexpr u32 ENEMY_AGENT_FLAGS = 0x400 | 0x4;
// The script message of the throw's animation event.
constexpr int ENEMY_MSG_THROW_EVENT = 215;

class Enemies_G : public Friends_G {
public:
    ABC_AGENT_CATEGORIES(Enemies_G, Friends_G)

    // Kind KIND_ENEMY and the enemy agent flags; installs the enemy's answers to the AI commands
    // (perception settings, running gravity, spawn-point node).
    Enemies_G();
    static BaseObject_Z* NewObject() { return new Enemies_G; }
    // The friends' classes, then the contextual-sound and throw-event behaviours declared.
    static void InitClass();

    // The friend's Init, behaviours off, then Start.
    void Init() override;
    // The friend's Reset, behaviours off, category 0 and the contextual-sound behaviour on, then
    // Start: every setting back to its default.
    void Reset() override;
    // Category 0 and the contextual-sound behaviour on; the three commands none; every setting to
    // its default; running gravity 9.81.
    void Start();
    // Leaves the friends' list, then the friend's unregistration.
    void UnRegisterFromGame(Game_ZHdl& game) override;
    // No interaction with any agent.
    u64 AuthorizeInteractionWith(Agent_ZHdl&, u64) override { return 0; }

    bool IsEnemy() override { return true; }
    f32 GetRunAnimSpeed() override { return RunAnimSpeed; }
    f32 GetWalkAnimSpeed() override { return WalkAnimSpeed; }
    f32 GetParameterSPEED() override { return Speed; }
    f32 GetRunningGravity() override { return RunningGravity; }
    bool HasBallImpactable() override { return BallImpactable; }
    f32 GetPersoHeight() override { return PersoHeight; }
    // Pushes RespawnCommand onto the mover's stack when set, else DefaultCommand when set.
    void CheckDefaultCommand() override;
    // Reads the settings: MoveRef = the spawn node, then the node object's lines and the node's own
    // (which win), then CheckDefaultCommand and the needed meshes shown.
    void GetCommandsFromUserdefine() override;

    virtual void SetRunningGravity(f32 g) { RunningGravity = g; }
    // 0 for an enemy that moves without the world's collision, else the default gravity.
    virtual void RestoreDefaultRunningGravity();
    ABC_BEHAVIOR_DECL(CheckEvent);

    // Reads one user-define text's settings lines (the keyword table in Enemies_G.cpp).
    void InterPretUserDefine(UserDefine_Z* text);
    // Each guard override above 0 is written through its pointer; the others leave the caller's.
    void UpdateGuardParameters(f32* distMin, f32* distMax, f32* valueMin, f32* valueMax) const;
    // The material of the spawn node's volume id (null without a spawn point).
    MaterialAnim_ZHdl GetVolumeMaterial(s32 id);
    // The death: the "DEATH_FX" effect, the trap's "KILL_NMY" dialogue, dead and killed set, the
    // spawn point told (it counts the kill and takes the agent back).
    void KillEnemy();
    // The throw of CheckEvent's action from launch toward the first player (raised 0.2): the
    // launch is solved first and a projectile taken only to be thrown. True when thrown.
    bool ThrowProjectile(const Vec3f& launch);
    // The perception settings copied where the AI commands read them.
    void RefreshPerception();
    // Installs the creature states' answers about enemies, players' hits and the items a fight
    // touches (gCreatureStateHooks; EnemiesFight_G.cpp). The enemy's and the player's
    // constructors call it.
    static void InstallFightHooks();

    // ---- the settings, in order ----
    PCom_Z DefaultCommand, AttackCommand, RespawnCommand;
    bool Alarm = false, SeeVolume = false, SeeGuard = false, SeeVolumeObject = false;
    bool NearAttack = false, BounceAttack = false, ChargeAttack = false, ThiefAttack = false, ThrowAttack = false;
    bool OpenSas = false, BallImpactable = false, DazedImpact = false, SeeFront = false;
    bool StickEject = false, PunchEject = false, Wrath = false, NoTapetteImpact = false;
    f32 RunAnimSpeed = 1.0f, WalkAnimSpeed = 1.0f, Speed = 1.4f;
    f32 StickImpact = 1.0f, PunchImpact = 0.5f;
    f32 RunningGravity = ENEMY_RUNNING_GRAVITY;
    f32 SeeDist = 3.0f, AttackDist = 2.0f, NearAttackDist = 0.5f, ThiefAttackDist = 0.6f, BounceAttackDist = 0.5f;
    f32 DazedTime = 0.0f;
    f32 ThrowTime = 0.0f;
    f32 PersoHeight = 0.2f, SlideDist = 1.3f;
    f32 StickEjectParams[3] = {0.4f, 0.2f, 1.0f};
    f32 PunchEjectParams[3] = {0.25f, 0.15f, 0.6f};
    f32 BombImpact = 0.0f;
    Name_Z EjectFx;
    f32 GuardDistMin = -1.0f, GuardDistMax = -1.0f, GuardValueMin = -1.0f, GuardValueMax = -1.0f;
    Vec3f DropPos{0, 0, 0};

    // What the enemy perceives the player with, as the AI commands read it.
    EnemyPerception_G Perception;

private:
    bool UnownedReported = false;
};

// The launch velocity that brings a body thrown from `from` to `to` with horizontal speed v, gravity
// g (downward) and linear drag k (0: none). False, velocity untouched, when the horizontal distance
// is under 1e-6, when v is not above 0, or with drag when the target is beyond v / k.
bool PST_TOOLS_CalcDynParam(Vec3f& velocity, const Vec3f& from, const Vec3f& to, f32 g, f32 k, f32 v);
