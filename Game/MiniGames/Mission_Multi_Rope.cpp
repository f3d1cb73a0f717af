// The rope game: bolts striking along the ropes ever faster, strikes, players back on their ropes.
#include "Game/MiniGames/Mission_Multi_Rope.h"

#include <cstdlib>

#include "Engine/Core/Random_Z.h"
#include "Engine/Scene/Node_Z.h"
#include "Engine/Scene/Object_Z.h"
#include "Engine/World/World_Z.h"
#include "Game/Characters/Player_G.h"
#include "Game/Creatures/CreaturesMove_G.h"
#include "Game/Interface/InGamePlayer_G.h"
#include "Game/MiniGames/MiniGameTools_G.h"
#include "Game/MiniGames/Mission_Multi_Ball.h"
#include "Game/Missions/Volumes/EndMissionVolumeAgent_G.h"
#include "Game/Services/NodeSettings_G.h"

namespace {
// Drives the bolts as small timers that alternate between a hidden wait and a visible strike, and
// counts the strikes players take. Set-up reads the bolts from the scene, and each unfrozen frame
// then advances the clock and steps the bolts in index order, where one bolt's strike can reset or
// hold back others. Player hits arrive separately through the end volumes and change only Strikes,
// which feeds both the interface and the ranking.
const Name_Z& RopeEndClass() {
    static const Name_Z name("EndMissionVolumeAgent_G");
    return name;
}
constexpr f32 kFlashTime = 3.0f;
constexpr s32 kStrikesThatEnd = 6;
// A keyword's integer ("CORDE 2"): a word that is no number reads 0, an absent one -1.
s32 ReadInt(Node_Z* node, const char* key, s32 index) {
    char word[EXT_WORD_SIZE] = {};
    if (!EXT_Getparameter(node, key, word, index, nullptr, nullptr)) return -1;
    return static_cast<s32>(std::atoi(word));
}
}  // namespace

// Prevent has no initialiser of its own; -1 marks an unused entry, which no lookup can match
// because Prevents refuses negative numbers.
EclairData::EclairData() {
    for (s32& p : Prevent) p = -1;
}

// AppearTime is left alone, so a caller that wants a new wait draws one itself.
void EclairData::Reset() {
    Timer = 0.0f;
    Active = 0;
    if (Node_Z* n = static_cast<Node_Z*>(Node.GetPtr())) n->Hide(true);
    if (AnimFrame_Z* a = static_cast<AnimFrame_Z*>(Anim.GetPtr())) {
        a->SetAnimOnTime(Duration);
        a->ResetAnim();
    }
}

bool EclairData::Prevents(s32 id) const {
    if (id < 0) return false;
    for (s32 p : Prevent)
        if (p == id) return true;
    return false;
}

// The waits shrink as GameTime grows: at 0 s they run from 5 to about 15.3 s, at 60 s the divisor
// is 4 and they run from 1.25 to about 4.05 s.
f32 Mission_Multi_Rope::CalcAppearTime() {
    const f32 r1 = Random();
    const f32 r2 = Random();
    return (5.0f + 10.0f * r1) / (1.0f + 0.05f * GameTime) + 0.3f * r2;
}

void Mission_Multi_Rope::ReadBolts() {
    NbBolts = 0;
    Node_Z* root = MiniGameTools_G::VolumeNode(this);
    World_Z* world = GetWorld();
    // Only direct children are looked at; those of another kind are skipped without using up a
    // slot.
    for (Node_Z* son = root ? root->GetHeadSon() : nullptr; son && NbBolts < MULTI_ROPE_MAX_BOLTS; son = son->GetNext()) {
        const Object_Z* object = son->GetObject();
        if (!object || object->GetType() != MULTI_ROPE_BOLT_KIND) continue;
        EclairData& b = Bolts[NbBolts++];
        // Clears what an earlier set-up left in the slot, including its prevented list.
        b = EclairData();
        b.Node = Node_ZHdl(son->GetHandle());
        if (world) b.Anim = world->GetAnimationOnNode(b.Node, true);
        // Without an animation the duration is 0, and a strike then ends on the bolt's next step.
        b.Duration = b.Anim.GetPtr() ? static_cast<AnimFrame_Z*>(b.Anim.GetPtr())->GetLength() : 0.0f;
        b.Corde = ReadInt(son, "CORDE", -1);
        b.IdEclair = ReadInt(son, "IDECLAIR", -1);
        // Every "PREVENT" line in order; the list keeps the first 32.
        for (s32 k = 0; k < MULTI_ROPE_MAX_PREVENT; ++k) {
            char word[EXT_WORD_SIZE] = {};
            if (!EXT_Getparameter(son, "PREVENT", word, k, nullptr, nullptr)) break;
            b.Prevent[k] = static_cast<s32>(std::atoi(word));
        }
        b.AppearTime = CalcAppearTime();
        // Comes last because it hides the node and winds the animation to Duration, all filled in
        // above.
        b.Reset();
    }
}

void Mission_Multi_Rope::SetUpMission(bool restart) {
    NbPlayers = GamePlayers();
    if (Node_Z* node = MiniGameTools_G::VolumeNode(this)) node->UnHide(true);
    // Must precede ReadBolts, whose first waits are drawn from GameTime; a leftover value would
    // start a restarted game at the old pace.
    GameTime = 0.0f;
    if (!restart) PushTutorial();
    LaunchCountdown();
    SetFixCamera(0, 0.0f, 0.0f);
    ReadBolts();
    RecupStartPos();
    for (s32& s : Strikes) s = 0;
    ResetPlayers(-1);
    UpdateInterface();
}

void Mission_Multi_Rope::ResetPlayers(long player) {
    for (s32 i = 0; i < NbPlayers && i < MULTI_MAX_PLAYERS; ++i) {
        if (player >= 0 && i != player) continue;
        CreaturesMove_G* move = MoveOf(PlayerAt(i));
        if (!move) continue;
        move->ResetPosAndRot(StartPos[i], StartRot[i]);
        // Follows the move to the start place, because the nearest rope depends on where the
        // player stands.
        move->ForcePlayerOnNearestRope();
    }
}

void Mission_Multi_Rope::StepBolt(s32 k, f32 dt) {
    EclairData& b = Bolts[k];
    b.Timer += dt;
    if (!b.Active) {
        if (b.Timer <= b.AppearTime) return;
        // Cleared before the check below, so a prevented bolt sits through its whole AppearTime
        // again, with the same value, instead of retrying every frame.
        b.Timer = 0.0f;
        for (s32 o = 0; o < NbBolts; ++o)
            if (o != k && Bolts[o].Active && Bolts[o].Prevents(b.IdEclair)) return;  // waits again
        if (Node_Z* n = static_cast<Node_Z*>(b.Node.GetPtr())) n->UnHide(true);
        if (World_Z* world = GetWorld()) world->StartAnimationOnNode(b.Node);
        b.Active = 1;
        // Clears the rope for the new strike, cutting short one already running there. If two
        // bolts of a rope fall due in the same frame, the lower index strikes and the other gets a
        // new wait. A bolt without a rope number resets nobody.
        for (s32 o = 0; o < NbBolts; ++o) {
            if (o == k || b.Corde < 0 || Bolts[o].Corde != b.Corde) continue;
            Bolts[o].Reset();
            Bolts[o].AppearTime = CalcAppearTime();
        }
        return;
    }
    if (b.Timer >= b.Duration) {
        b.Reset();
        b.AppearTime = CalcAppearTime();
    }
}

void Mission_Multi_Rope::Update(f32 dt, bool frozen) {
    MissionTemplate_G::Update(dt, frozen);
    // A frozen frame stops both the clock and the bolts, so waits neither run down nor shorten
    // meanwhile.
    if (frozen) return;
    GameTime += dt;
    SetFixCamera(0, 0.0f, 0.0f);
    for (s32 k = 0; k < NbBolts; ++k) StepBolt(k, dt);
}

void Mission_Multi_Rope::EnterEndMissionVolume(EndMissionVolumeAgent_G* volume, const Agent_ZHdl& who) {
    if (Won || GetIdFromVolume(volume, RopeEndClass()) < 0) return;
    const s32 i = PlayerIndexOf(static_cast<const Agent_Z*>(who.GetPtr()));
    if (i < 0) return;
    ++Strikes[i];
    UpdateInterface();
    // Strikes one to five send the player back flashing; the sixth ends the game for everyone and
    // leaves the player in place.
    if (Strikes[i] < kStrikesThatEnd) {
        ResetPlayers(i);
        if (CreaturesMove_G* move = MoveOf(PlayerAt(i))) move->StartFlashing(kFlashTime);
    } else {
        MissionSuccess();
    }
}

void Mission_Multi_Rope::UpdateInterface() {
    Player_G* first = PlayerAt(0);
    InGamePlayer_G* hud = MiniGameTools_G::HudOf(first);
    if (hud) MultiLivesLines(NbPlayers, Strikes, hud->MultiRope.NbPlayers, hud->MultiRope.Lines);
}

// Repeatedly picks the unplaced player with the fewest strikes, the lower index winning a tie:
// strikes 2, 0, 2, 1 rank as 1, 3, 0, 2. Entries past the player count are not written.
void Mission_Multi_Rope::GetPlayersPosition(long* ranking) {
    if (!ranking) return;
    bool placed[MULTI_MAX_PLAYERS] = {};
    const s32 players = NbPlayers < 0 ? 0 : (NbPlayers > MULTI_MAX_PLAYERS ? MULTI_MAX_PLAYERS : NbPlayers);
    for (s32 n = 0; n < players; ++n) {
        s32 best = -1, fewest = 100000;
        for (s32 i = 0; i < players; ++i)
            if (!placed[i] && Strikes[i] < fewest) best = i, fewest = Strikes[i];
        if (best < 0) break;
        ranking[n] = best;
        placed[best] = true;
    }
}
