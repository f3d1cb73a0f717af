// GameParticleMgr_G: the game's particle-effect manager, which plays named effects on nodes.
// (Least form: the effect library comes with the game services; the calls are counted and a
// subclass installed with Install sees them, as the tests' recorders do.) Without an installed
// manager Get answers null and the callers skip their effects. Main thread only.
#pragma once

#include "Engine/Core/Name_Z.h"
#include "Engine/Core/Quat.h"
#include "Engine/Includes/Vec3f.h"

class Node_Z;
class Skel_Z;

class GameParticleMgr_G {
public:
    virtual ~GameParticleMgr_G() = default;
    // The manager in use, null without one.
    static GameParticleMgr_G* Get() { return Instance; }
    // Makes m the manager in use (null: none); the caller keeps it alive while installed.
    static void Install(GameParticleMgr_G* m) { Instance = m; }

    // Plays the named effect: at pos when given, else on the node (or on bone of skel when both are
    // given); unless always, an instance with the same name, node, bone and skeleton keeps running.
    virtual void PlayParticle(const Name_Z& name, Node_Z* node, bool always, const Vec3f* pos, s32 bone, Skel_Z* skel) {
        (void)name, (void)node, (void)always, (void)pos, (void)bone, (void)skel;
        ++Plays;
    }
    // The same, oriented by rot.
    virtual void PlayParticleOriented(const Name_Z& name, Node_Z* node, bool always, const Vec3f* pos, const Quat* rot) {
        (void)name, (void)node, (void)always, (void)pos, (void)rot;
        ++Plays;
    }
    // Stops the named effect playing on the node.
    virtual void StopParticle(const Name_Z& name, Node_Z* node, Skel_Z* skel, s32 bone) {
        (void)name, (void)node, (void)skel, (void)bone;
        ++Stops;
    }

    s32 Plays = 0, Stops = 0;

private:
    static inline GameParticleMgr_G* Instance = nullptr;
};
