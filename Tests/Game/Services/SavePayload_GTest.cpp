// The save payload: its bytes against an independent encoder, the round trip of random profiles,
// the partial load, the summary, the section patches, the fake saves, the unlock rules a load
// applies, and payloads the checker refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Engine/Core/Random_Z.h"
#include "Engine/Runtime/Language_Z.h"
#include "Engine/Runtime/SoundManager_Z.h"
#include "Game/Services/SavePayload_G.h"
#include "Game/Services/SaveSlotFile_G.h"
#include "Tests/Support/AssertCapture.h"
#include "Tests/Support/SaveGameRig.h"
#include "Tests/Support/SavePayloadWriter.h"

namespace {

using SaveModel::Payload;

// Equal blocks, or the first offset where they part.
::testing::AssertionResult SameBytes(const std::vector<u8>& got, const std::vector<u8>& want) {
    // The common part is compared before the sizes, so a payload with an extra or missing field is
    // reported at the first byte that differs, which tells more than two lengths do.
    const size_t n = got.size() < want.size() ? got.size() : want.size();
    for (size_t i = 0; i < n; ++i)
        if (got[i] != want[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(got[i]) << " instead of " << int(want[i]);
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " bytes instead of " << want.size();
    return ::testing::AssertionSuccess();
}

// SaveDataToBuffer gets no size, so the buffer has the full SAVE_FILE_SIZE and is then cut to the
// returned length. A refused save returns 0: the expectation fails and the caller gets an empty
// vector.
std::vector<u8> SaveNow(HVBGameMgr_G& game) {
    std::vector<u8> buffer(SAVE_FILE_SIZE, 0);
    const s32 n = game.SaveDataToBuffer(buffer.data());
    EXPECT_GT(n, 0);
    buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return buffer;
}

// The model of a profile the rig has not touched: two levels of default CHECK missions.
Payload FreshModel(s32 levels, s32 checksPerLevel) {
    // The score entries form one flat list over all levels, beside the levels and not inside them,
    // so each mission of a kind that keeps scores adds an entry in level order.
    Payload p;
    p.Advancement = 1.0f;  // no logic level: nothing left to win
    p.Language = GetLanguage(false);
    for (s32 l = 0; l < levels; ++l) {
        SaveModel::Level level;
        level.Missions.resize(static_cast<size_t>(checksPerLevel));
        p.Levels.push_back(level);
        // Scores only for a kind whose switches keep them (CHECK missions do not).
        if (MissionManager_G::GetMissionInfo(MISSION_TYPE_CHECK)->BestScoresSaved)
            for (s32 m = 0; m < checksPerLevel; ++m) p.Scores.push_back({});
    }
    return p;
}

class SavePayload : public ::testing::Test {
protected:
    // Made anew for each test, so levels, profile and last saved payload start fresh every time.
    SaveGameRig rig;
};

// Compares the whole payload with the independent encoder first, then checks fixed offsets by
// hand, so that an error made the same way on both sides would still show.
TEST_F(SavePayload, AFreshProfileIsTheEncodersBytesWithItsMarkersInPlace) {
    rig.AddLevel("DOCK");
    rig.AddLevel("PORT");
    rig.Scripts->SetCurrentLevelData(rig.Scripts->GetLevelData(1));
    const std::vector<u8> saved = SaveNow(rig.Game());
    Payload model = FreshModel(2, 24);
    EXPECT_TRUE(SameBytes(saved, SaveModel::Encode(model)));
    for (u32 at : {4u, 16u, 56u, 185u, 246u}) EXPECT_EQ(SaveModel::BE32(&saved[at]), 0xF0F0F0F0u) << at;
    // The first word is the length of the whole payload, counting itself and the closing marker.
    EXPECT_EQ(SaveModel::BE32(&saved[0]), saved.size());
    EXPECT_EQ(SaveModel::BE32(&saved[saved.size() - 4]), 0xF0F0F0F0u);
    // No player: the identity pose.
    EXPECT_EQ(rig.Game().PlayerSavedPos.x, 0.0f);
    EXPECT_EQ(rig.Game().PlayerSavedRot.w, 1.0f);
    // A whole save also keeps its own copy in LastSaved, which the patches and the main menu's
    // continue work from.
    EXPECT_EQ(rig.Game().LastSavedSize, static_cast<s32>(saved.size()));
    EXPECT_EQ(0, std::memcmp(rig.Game().LastSaved, saved.data(), saved.size()));
    // 250 + 28 = 278, where the scores begin when both text lists are empty. The lists come before
    // the scores, so each entry moves this offset; it has to be read after a save and not assumed.
    EXPECT_EQ(rig.Game().ScoresOffset, 250 + 4 + 4 + 4 + 12 + 4);
}

// Sets distinct values through the game's own types, then writes the same profile into the model
// by hand. A swapped or missing field therefore shows up as a byte difference.
TEST_F(SavePayload, ARichProfileIsTheEncodersBytes) {
    // CHECK missions keep no scores here; the heist and collect kinds do.
    MissionManager_G::GetMissionInfo(MISSION_TYPE_CHECK)->BestScoresSaved = 0;
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    LevelData_G* port = rig.AddLevel("PORT", true);
    LevelAdvancement_G* a = dock->GetAdvancement();
    MissionDef_G* heist = a->AddMission(MISSION_TYPE_HEIST, 0, true);
    MissionDef_G* check = a->AddMission(MISSION_TYPE_CHECK, 0, true);
    MissionDef_G* collect = port->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, 1, false);
    heist->NbTimesPlayed = 7, heist->Won = 1, heist->NbTimesWon = 2, heist->Running = 1, heist->ExtraFlag = 9;
    // Names may be longer than what is saved: the payload has four characters for a holder, so
    // Robert is expected as Robe below.
    heist->BestScores[0] = 900, heist->BestTimes[0] = 12.5f, heist->BestNames[0].Set("Robert");
    heist->BestScores[1] = 5, heist->BestNames[1].Set("Al");
    collect->BestTimes[2] = 3.25f, collect->BestNames[2].Set("Zoe");
    check->NbTimesPlayed = 1;
    // Bits at both ends of the tables: 499 falls in word 15 as bit 499 - 480 = 19, and 33 falls in
    // word 1 as bit 1, which is the value 2 in the model.
    a->CollectedBits.SetBit(0), a->CollectedBits.SetBit(499), a->BrokenBits.SetBit(33);
    a->SpawnTable[0] = 4, a->SpawnTable[99] = 200;
    for (u32 i = 0; i < 3; ++i) {
        PosAgent pose;
        pose.NodeId = 0x1000 + i;
        pose.Pos = Vec3f(1.0f + i, -2.0f, 0.5f);
        // Quat takes w first, while the payload stores x, y, z, w. The identity is written here as
        // 1, 0, 0, 0 and appears in the model as 0, 0, 0, 1.
        pose.Rot = Quat(1.0f, 0.0f, 0.0f, 0.0f);
        port->GetAdvancement()->AgentPoses.Add(pose);
    }
    // One info object is reused for every entry, so both ClassName and Shown are set before each
    // Add. The lists are saved in the order of adding, each name as its ID.
    CloneClassTextInfo info;
    info.ClassName = Name_Z("IT_CHEESE"), info.Shown = 1;
    rig.Scripts->GetCollectTexts().Add(info);
    info.ClassName = Name_Z("IT_BREAD"), info.Shown = 0;
    rig.Scripts->GetCollectTexts().Add(info);
    for (const char* n : {"IT_BOX", "IT_CAN", "IT_JAR"}) {
        info.ClassName = Name_Z(n), info.Shown = 1;
        rig.Scripts->GetCarryingTexts().Add(info);
    }
    HVBGameMgr_G& g = rig.Game();
    g.GetHeader().ProfileName.Set("Remy");
    g.GetHeader().PlayHours = 3.0f, g.GetHeader().PlaySeconds = 61.5f;
    g.AddMoney(1234);
    g.GetConfig().Difficulty = 4, g.GetConfig().DifficultyUnlocked[4] = 1, g.GetConfig().InvertY = 1;
    g.GetConfig().Flags[2] = 0x5A;
    rig.Scripts->GetPlayerSave().Health = 2, rig.Scripts->GetPlayerSave().Lives = 9;
    rig.Scripts->ActivateVibrations();
    rig.Scripts->SetCurrentLevelData(rig.Scripts->GetLevelData(0));
    // A turn of half a radian about y: the cosine and sine are those of half the angle, 0.25.
    const Quat turn(std::cos(0.25f), 0.0f, std::sin(0.25f), 0.0f);
    SaveRigPlayer* hero = rig.AddMainPlayer(Vec3f(10.0f, 2.0f, -3.0f), turn);
    const Node_Z* node = static_cast<const Node_Z*>(hero->GetNode().GetPtr());

    const std::vector<u8> saved = SaveNow(g);
    Payload p;
    p.Hours = 3.0f, p.Seconds = 61.5f, p.Advancement = 1.0f, p.LevelId = 0;
    std::strcpy(p.Name, "Remy");
    p.Money = 1234;
    p.Difficulty = 4, p.Unlocked[4] = 1, p.InvertY = 1;
    p.Flags[2] = 0x5A;
    p.Vibrations = 1;
    p.Language = GetLanguage(false);
    p.Collect = {{Name_Z("IT_CHEESE").GetID(), 1}, {Name_Z("IT_BREAD").GetID(), 0}};
    p.Carry = {{Name_Z("IT_BOX").GetID(), 1}, {Name_Z("IT_CAN").GetID(), 1}, {Name_Z("IT_JAR").GetID(), 1}};
    p.Health = 2, p.Lives = 9;
    std::array<SaveModel::Score, 3> hs{};
    // A value nobody set is saved as -1. The second heist entry has a score but no time, hence 5
    // and -1.0; the collect entry below has a time but no score.
    hs[0] = {900, 12.5f, {'R', 'o', 'b', 'e'}};
    hs[1] = {5, -1.0f, {'A', 'l', 0, 0}};
    p.Scores.push_back(hs);
    std::array<SaveModel::Score, 3> cs{};
    cs[2] = {-1, 3.25f, {'Z', 'o', 'e', 0}};
    // Two entries in all: DOCK's heist, then PORT's collect. The CHECK mission between them adds
    // none, because its kind was switched off above.
    p.Scores.push_back(cs);
    SaveModel::Level l0, l1;
    // The numbers are times played, won, times won, running and the extra flag. The running flag
    // is saved as it stands; only a load clears it.
    l0.Missions = {{7, 1, 2, 1, 9}, {1, 0, 0, 0, 0}};
    l0.Collected[0] = 1, l0.Collected[15] = 1u << (499 - 480), l0.Broken[1] = 2;
    l0.Spawn[0] = 4, l0.Spawn[99] = 200;
    l1.Missions = {{}};
    for (u32 i = 0; i < 3; ++i) l1.Poses.push_back({0x1000 + i, {1.0f + i, -2.0f, 0.5f}, {0, 0, 0, 1}});
    p.Levels = {l0, l1};
    // Read back from the node instead of repeating 10, 2, -3 and the turn: the bytes must match
    // exactly, and the node's world values may differ from the inputs by rounding.
    const Vec3f at = node->GetWorldTranslation();
    const Quat rot = node->GetRotInWorld();
    p.PlayerPos[0] = at.x, p.PlayerPos[1] = at.y, p.PlayerPos[2] = at.z;
    p.PlayerRot[0] = rot.x, p.PlayerRot[1] = rot.y, p.PlayerRot[2] = rot.z, p.PlayerRot[3] = rot.w;
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_TRUE(SameBytes(saved, SaveModel::Encode(p)));
    EXPECT_EQ(g.PlayerSavedPos.z, at.z);
    EXPECT_EQ(g.PlayerSavedRot.y, rot.y);
}

// A random profile set into the game and written into the model at the same time.
struct RandomProfile {
    // One generator feeds every value, so a seed that fails can be run again alone. Adding or
    // removing a draw in Fill changes all the values after it.
    std::mt19937 Rng;
    explicit RandomProfile(u32 seed) : Rng(seed) {}
    // Gives 0 to n - 1, so n must not be 0.
    u32 U(u32 n) { return static_cast<u32>(Rng() % n); }
    f32 F() { return std::uniform_real_distribution<f32>(-1000.0f, 1000.0f)(Rng); }
    // The length runs from 0 to maxLength, so empty names occur too. The twelve characters include
    // a space, a dash and an underscore.
    std::string Text(u32 maxLength) {
        std::string s(U(maxLength + 1), 'a');
        for (char& c : s) c = static_cast<char>("abcXYZ019_ -"[U(12)]);
        return s;
    }

    // Sets each value in the game and in the model in the same step. Levels, missions and scores
    // are added to the model in the order in which the game walks them, as that is the order of
    // the bytes.
    void Fill(SaveGameRig& rig, SoundManager_Z& sound, Payload& p, Node_Z* hero) {
        HVBGameMgr_G& g = rig.Game();
        static const s32 kinds[] = {MISSION_TYPE_CHECK, MISSION_TYPE_HEIST, MISSION_TYPE_COLLECT, MISSION_TYPE_COLONY};
        // This switch belongs to the mission kind and is shared by all its missions. It decides
        // how many score entries the payload has, so it is drawn before the missions are filled
        // and must stay the same until the load is done.
        for (s32 k : kinds) MissionManager_G::GetMissionInfo(k)->BestScoresSaved = static_cast<u8>(U(2));
        p = Payload();
        p.Hours = static_cast<f32>(U(500)), p.Seconds = static_cast<f32>(U(3600));
        g.GetHeader().PlayHours = p.Hours, g.GetHeader().PlaySeconds = p.Seconds;
        p.Advancement = 1.0f;
        const s32 current = static_cast<s32>(U(2));
        rig.Scripts->SetCurrentLevelData(rig.Scripts->GetLevelData(current));
        p.LevelId = current;
        const std::string name = Text(18);
        g.GetHeader().ProfileName.Set(name.c_str());
        std::memcpy(p.Name, name.c_str(), name.size());
        // The full 32 bits are used, so negative amounts are tried as well.
        p.Money = static_cast<s32>(Rng());
        g.GetShop().SetMoney(p.Money);
        ConfigSaveStruct_G& c = g.GetConfig();
        p.Video = c.VideoMode = static_cast<s32>(U(2));
        // Volumes go from 0 to 16, the range a load allows. A larger value would come back changed
        // and break the comparison after the load.
        p.Music = c.MusicVolume = static_cast<s32>(U(17));
        p.Sfx = c.SfxVolume = static_cast<s32>(U(17));
        p.Dialog = c.DialogVolume = static_cast<s32>(U(17));
        p.CamSens = c.CamSens = static_cast<u32>(Rng());
        // U(21) - 10 gives -10 to 10, so negative positions are covered.
        p.ScreenX = c.ScreenPosX = static_cast<s32>(U(21)) - 10;
        p.ScreenY = c.ScreenPosY = static_cast<s32>(U(21)) - 10;
        p.SubTitles = c.SubTitles = static_cast<u8>(U(2));
        p.InvertX = c.InvertX = static_cast<u8>(U(2));
        p.InvertY = c.InvertY = static_cast<u8>(U(2));
        p.Difficulty = c.Difficulty = static_cast<s32>(U(5));
        for (s32 i = 0; i < 5; ++i) p.Unlocked[i] = c.DifficultyUnlocked[i] = static_cast<u8>(U(2));
        for (s32 i = 0; i < 4; ++i) p.Flags[i] = c.Flags[i] = static_cast<u8>(U(256));
        p.OutputMode = static_cast<s32>(U(4));
        // The output mode is kept by the sound manager and not by the config, so the test has to
        // set gData.SoundMgr before filling and saving.
        sound.SetSpeakerMode(p.OutputMode);
        p.Vibrations = static_cast<u8>(U(2));
        p.Vibrations ? rig.Scripts->ActivateVibrations() : rig.Scripts->DeactivateVibrations();
        p.Language = GetLanguage(false);
        for (auto* pair : {&rig.Scripts->GetCollectTexts(), &rig.Scripts->GetCarryingTexts()}) {
            // The rig is used again for each seed, so the entries of the previous profile must go
            // first. From 0 to 4 new ones follow.
            pair->Flush();
            auto& list = pair == &rig.Scripts->GetCollectTexts() ? p.Collect : p.Carry;
            for (u32 i = 0, n = U(5); i < n; ++i) {
                CloneClassTextInfo info;
                // Builds the name straight from a random ID, as the payload carries only the ID
                // and no text.
                info.ClassName = Name_Z(static_cast<u32>(Rng()));
                info.Shown = static_cast<u8>(U(2));
                pair->Add(info);
                list.push_back({info.ClassName.GetID(), info.Shown});
            }
        }
        PlayerSaveStruct_G& ps = rig.Scripts->GetPlayerSave();
        p.Health = ps.Health = static_cast<s32>(U(9));
        p.HealthMax = ps.HealthMax = static_cast<s32>(U(9));
        p.Lives = ps.Lives = static_cast<s32>(U(100));
        for (s32 l = 0; l < rig.Scripts->GetNbLevelData(); ++l) {
            LevelAdvancement_G* adv = static_cast<LevelData_G*>(rig.Scripts->GetLevelData(l).GetPtr())->GetAdvancement();
            SaveModel::Level level;
            for (s32 i = 0; i < adv->GetNbMissions(); ++i) {
                MissionDef_G* m = adv->GetMission(i);
                SaveModel::Mission sm;
                sm.Played = m->NbTimesPlayed = static_cast<u32>(Rng());
                sm.Won = m->Won = static_cast<u8>(U(2));
                sm.TimesWon = m->NbTimesWon = static_cast<u32>(Rng());
                sm.Running = m->Running = static_cast<u8>(U(2));
                sm.Extra = m->ExtraFlag = static_cast<u8>(U(256));
                level.Missions.push_back(sm);
                // A kind that keeps no scores gets no entry at all, not an empty one. An entry too
                // many here would shift every byte after it.
                if (!MissionManager_G::GetMissionInfo(m->Type)->BestScoresSaved) continue;
                std::array<SaveModel::Score, 3> s{};
                for (s32 k = 0; k < 3; ++k) {
                    // Set in two cases of three, otherwise the unset -1. The shift drops the top
                    // bit, so a drawn score is not negative and cannot be taken for -1.
                    s[k].Score = m->BestScores[k].Value = U(3) ? static_cast<s32>(Rng() >> 1) : -1;
                    s[k].Time = m->BestTimes[k].Seconds = U(3) ? static_cast<f32>(U(100000)) / 100.0f : -1.0f;
                    const std::string holder = Text(18);
                    m->BestNames[k].Set(holder.c_str());
                    // Takes the first four bytes as the mission holds them after Set, including
                    // whatever stands behind the terminator of a shorter name, because the save is
                    // compared byte for byte.
                    std::memcpy(s[k].Holder, m->BestNames[k].Text, 4);
                }
                p.Scores.push_back(s);
            }
            // Sixteen words of 32 bits make 512 flags. Whole words are written, so the bits above
            // 499 are tried too.
            for (s32 w = 0; w < 16; ++w) {
                level.Collected[w] = static_cast<u32>(Rng());
                level.Broken[w] = static_cast<u32>(Rng());
                adv->CollectedBits.SetWord(w, level.Collected[w]);
                adv->BrokenBits.SetWord(w, level.Broken[w]);
            }
            for (s32 i = 0; i < 100; ++i) level.Spawn[i] = adv->SpawnTable[i] = static_cast<u8>(U(256));
            // Emptied for the same reason as the text lists. U(21) then gives 0 to 20 poses.
            adv->AgentPoses.Flush();
            for (u32 i = 0, n = U(21); i < n; ++i) {
                PosAgent pose;
                pose.NodeId = static_cast<u32>(Rng());
                pose.Pos = Vec3f(F(), F(), F());
                // Four free numbers, not a unit rotation: the payload must carry them unchanged.
                // The order in which the arguments are drawn is left to the compiler, so the model
                // copies from the finished pose and does not draw again.
                pose.Rot = Quat(F(), F(), F(), F());
                adv->AgentPoses.Add(pose);
                level.Poses.push_back({pose.NodeId, {pose.Pos.x, pose.Pos.y, pose.Pos.z},
                                       {pose.Rot.x, pose.Rot.y, pose.Rot.z, pose.Rot.w}});
            }
            p.Levels.push_back(level);
        }
        // Update comes before the reads, so that the model gets the pose the save will see.
        hero->SetFromWorldTrans(Vec3f(F(), F(), F()));
        hero->Update();
        const Vec3f at = hero->GetWorldTranslation();
        const Quat q = hero->GetRotInWorld();
        p.PlayerPos[0] = at.x, p.PlayerPos[1] = at.y, p.PlayerPos[2] = at.z;
        p.PlayerRot[0] = q.x, p.PlayerRot[1] = q.y, p.PlayerRot[2] = q.z, p.PlayerRot[3] = q.w;
    }
};

// For each seed: fill, save, compare with the encoder, spoil the state, load, save again and
// compare with what a load is meant to change. A last load and save must then repeat the bytes
// exactly.
TEST_F(SavePayload, RandomProfilesComeBackWholeAfterAResetAndAFullLoad) {
    SoundManager_Z sound;
    gData.SoundMgr = &sound;
    rig.AddLevel("DOCK");
    LevelData_G* port = rig.AddLevel("PORT", true);
    // PORT starts without missions, so it has only these five, while DOCK brings its default CHECK
    // missions. All four kinds whose score switch is drawn are therefore present.
    for (s32 i = 0; i < 3; ++i) port->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, i, false);
    port->GetAdvancement()->AddMission(MISSION_TYPE_COLLECT, 0, false);
    port->GetAdvancement()->AddMission(MISSION_TYPE_COLONY, 0, false);
    SaveRigPlayer* hero = rig.AddMainPlayer(Vec3f(0, 0, 0), Quat(1, 0, 0, 0));
    Node_Z* node = static_cast<Node_Z*>(hero->GetNode().GetPtr());
    HVBGameMgr_G& g = rig.Game();
    for (u32 seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        RandomProfile random(seed);
        Payload model;
        random.Fill(rig, sound, model, node);
        const std::vector<u8> first = SaveNow(g);
        ASSERT_TRUE(SameBytes(first, SaveModel::Encode(model)));
        // The loader is given no length either, so the payload goes into a zeroed block of the
        // full file size, as it would lie in a slot.
        std::vector<u8> slot(SAVE_FILE_SIZE, 0);
        std::memcpy(slot.data(), first.data(), first.size());

        // Everything the payload holds changes before the load.
        rig.Scripts->ResetAdvancement();
        g.GetShop().SetMoney(-1);
        g.GetHeader().ProfileName.Set("nobody");
        g.GetHeader().PlayHours = 9999.0f;
        // The opposite of the saved mode, so the check after the load can tell a value that was
        // kept from one that was read.
        const s32 keptVideo = 1 - model.Video;
        g.GetConfig().VideoMode = keptVideo;
        g.GetConfig().Difficulty = 9, g.GetConfig().CamSens = 1, g.GetConfig().Flags[0] ^= 0xFF;
        sound.SetSpeakerMode(7);
        // A full load returns the payload's own length, not the size of the block. The last
        // argument, true, asks for the shop and the options too.
        ASSERT_EQ(g.LoadDataFromBuffer(slot.data(), false, true), static_cast<s32>(first.size()));

        EXPECT_EQ(g.GetConfig().VideoMode, keptVideo);  // never taken from the file
        EXPECT_EQ(sound.GetSpeakerMode(), model.OutputMode);
        EXPECT_EQ(g.PlayerSavedPos.x, model.PlayerPos[0]);
        EXPECT_EQ(g.PlayerSavedRot.w, model.PlayerRot[3]);
        // The load stores the pose and raises this flag, leaving the placing of the player to a
        // later step.
        EXPECT_EQ(rig.Agent()->NeedToPlacePlayer, 1);
        // What the load changes on purpose: the running flags, the holders cut to four characters,
        // the video mode kept.
        Payload expected = model;
        expected.Video = keptVideo;
        for (SaveModel::Level& l : expected.Levels)
            for (SaveModel::Mission& m : l.Missions) m.Running = 0;
        for (auto& entry : expected.Scores)
            for (SaveModel::Score& s : entry) {
                // The fifth byte is a terminator for strlen, since four saved characters may have
                // none. The bytes A, l, 0, X come back as A, l, 0, 0.
                char cut[5] = {};
                std::memcpy(cut, s.Holder, 4);
                std::memset(s.Holder, 0, 4);
                std::memcpy(s.Holder, cut, std::strlen(cut));
            }
        const std::vector<u8> second = SaveNow(g);
        ASSERT_TRUE(SameBytes(second, SaveModel::Encode(expected)));
        std::vector<u8> again(SAVE_FILE_SIZE, 0);
        std::memcpy(again.data(), second.data(), second.size());
        ASSERT_GT(g.LoadDataFromBuffer(again.data(), false, true), 0);
        // The first load may still tidy the state, as listed above; after the second nothing may
        // change any more, or a profile would drift with every load.
        ASSERT_EQ(SaveNow(g), second);  // same state, same bytes
    }
    // The manager is a local of this test, so the global pointer must not keep it after the end.
    gData.SoundMgr = nullptr;
}

// Covers a name longer than the four saved characters and one that fits, to show that the cut
// leaves short names whole.
TEST_F(SavePayload, HolderNamesComeBackCutToFourCharactersAndRunningCleared) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    MissionDef_G* m = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    m->BestNames[0].Set("Robert"), m->BestNames[1].Set("Bob"), m->Running = 1;
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    ASSERT_GT(rig.Game().SaveDataToBuffer(slot.data()), 0);
    ASSERT_GT(rig.Game().LoadDataFromBuffer(slot.data(), false, true), 0);
    EXPECT_STREQ(m->BestNames[0].Get(), "Robe");
    EXPECT_STREQ(m->BestNames[1].Get(), "Bob");
    EXPECT_EQ(m->Running, 0);
}

// Saves one set of values, puts another in memory and loads with the last argument false.
// Whichever value is found afterwards tells whether a section was read or skipped.
TEST_F(SavePayload, APartialLoadLeavesShopAndOptionsAndReadsTheRest) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    MissionDef_G* m = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    HVBGameMgr_G& g = rig.Game();
    g.GetShop().SetMoney(50), g.GetConfig().Difficulty = 1, g.GetConfig().MusicVolume = 3;
    m->Won = 1, m->NbTimesPlayed = 4;
    rig.Scripts->GetPlayerSave().Lives = 2;
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    ASSERT_GT(g.SaveDataToBuffer(slot.data()), 0);
    // All differ from the saved 50, 1 and 3, so a section read by mistake would show.
    g.GetShop().SetMoney(999), g.GetConfig().Difficulty = 3, g.GetConfig().MusicVolume = 12;
    m->Won = 0, m->NbTimesPlayed = 0;
    rig.Scripts->GetPlayerSave().Lives = 5;
    ASSERT_GT(g.LoadDataFromBuffer(slot.data(), false, false), 0);
    EXPECT_EQ(g.GetMoney(), 999);
    EXPECT_EQ(g.GetConfig().Difficulty, 3);
    EXPECT_EQ(g.GetConfig().MusicVolume, 12);
    EXPECT_EQ(m->Won, 1);
    EXPECT_EQ(m->NbTimesPlayed, 4u);
    EXPECT_EQ(rig.Scripts->GetPlayerSave().Lives, 2);
    // The main menu's continue: the last saved progress back.
    m->Won = 0;
    EXPECT_GT(g.LoadLastSavedBuffer(), 0);
    EXPECT_EQ(m->Won, 1);
    // The continue is a partial load as well: the progress returns, but the money stays at its
    // value in memory.
    EXPECT_EQ(g.GetMoney(), 999);
}

// Writes one bad word at a time into a good payload. The load must still succeed and bring the
// value into range. A difficulty outside its range becomes 2, while volumes stop at 0 or 16 and
// screen positions at -4096 or 4096.
TEST_F(SavePayload, OptionValuesNoScreenCanMakeComeBackWithinTheirRanges) {
    HVBGameMgr_G& g = rig.Game();
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    ASSERT_GT(g.SaveDataToBuffer(slot.data()), 0);
    // At counts from the payload's start, and 189 is where the options begin. Field picks the
    // config member to look at. Values such as 0xFFFFFFFF are read as signed, here -1.
    struct Case {
        u32 At;
        u32 Value;
        s32 ConfigSaveStruct_G::*Field;
        s32 Loaded;
    } cases[] = {
        {189 + 32, 9, &ConfigSaveStruct_G::Difficulty, 2},
        {189 + 32, 0xFFFFFFFF, &ConfigSaveStruct_G::Difficulty, 2},
        {189 + 4, 99, &ConfigSaveStruct_G::MusicVolume, 16},
        {189 + 8, 0x80000000, &ConfigSaveStruct_G::SfxVolume, 0},
        {189 + 20, 0x80000000, &ConfigSaveStruct_G::ScreenPosX, -4096},
        {189 + 24, 0x7FFFFFFF, &ConfigSaveStruct_G::ScreenPosY, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.At);
        // A new copy for each case, so only one word is bad at a time.
        std::vector<u8> bad = slot;
        StoreBE32(&bad[c.At], c.Value);
        ASSERT_GT(g.LoadDataFromBuffer(bad.data(), false, true), 0);
        EXPECT_EQ(g.GetConfig().*c.Field, c.Loaded);
        // The screen positions go back to 0, so an extreme value does not carry over into the next
        // case.
        g.GetConfig().ScreenPosX = g.GetConfig().ScreenPosY = 0;
    }
}

// Reads the summary out of a buffer while the game holds other values: the saved money is
// answered, and the shop in memory keeps its 1.
TEST_F(SavePayload, TheSummaryAnswersTheHeaderAndTheMoneyOnly) {
    HVBGameMgr_G& g = rig.Game();
    g.GetHeader().ProfileName.Set("Linguini");
    g.GetHeader().PlayHours = 2.0f, g.GetHeader().PlaySeconds = 33.0f;
    g.GetShop().SetMoney(777);
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    ASSERT_GT(g.SaveDataToBuffer(slot.data()), 0);
    g.GetShop().SetMoney(1);
    // Spoiled on purpose. The summary has to find the shop section again, at byte 60.
    g.ShopOffset = 0;
    SaveDate_Z date;
    // A year that is neither the default nor the expected 0, so the check shows that the date was
    // written.
    date.Year = 77;
    Name name;
    f32 hours = 0, seconds = 0, advancement = 0;
    s32 level = 0, money = 0;
    EXPECT_EQ(g.LoadInfoFromBuffer(slot.data(), date, name, hours, seconds, advancement, level, money), 0);
    EXPECT_STREQ(name.Get(), "Linguini");
    EXPECT_EQ(hours, 2.0f);
    EXPECT_EQ(seconds, 33.0f);
    EXPECT_EQ(money, 777);
    EXPECT_EQ(date.Year, 0);
    EXPECT_EQ(g.GetMoney(), 1);  // nothing else changes
    EXPECT_EQ(g.ShopOffset, 60);
    // Byte 16 is the first of the second marker. Here 0 means success and anything else a refusal,
    // unlike the loads, which return a length.
    slot[16] = 0;  // a wrong marker: nothing is answered
    // Shows that a refused buffer leaves the caller's variables alone, so they are not to be read
    // after a failure.
    money = -5;
    AssertCapture asserts;
    EXPECT_NE(g.LoadInfoFromBuffer(slot.data(), date, name, hours, seconds, advancement, level, money), 0);
    EXPECT_EQ(money, -5);
}

// Starts each case from the same good payload, changes one section in memory, calls its patch and
// compares every byte. Bytes outside the section must equal the base, and at least one inside must
// differ.
TEST_F(SavePayload, EachPatchChangesOnlyItsSection) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    MissionDef_G* m = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    HVBGameMgr_G& g = rig.Game();
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    const s32 n = g.SaveDataToBuffer(slot.data());
    ASSERT_GT(n, 0);
    const std::vector<u8> base(slot.begin(), slot.begin() + n);
    // Taken from the save just made, as the scores have no fixed place. The single heist entry has
    // three holders of 12 bytes each, so it ends 36 bytes on.
    const u32 scores = static_cast<u32>(g.ScoresOffset);
    struct Case {
        const char* What;
        void (*Change)(HVBGameMgr_G&, MissionDef_G*);
        s32 (HVBGameMgr_G::*Patch)(u8*);
        u32 From, To;
    } cases[] = {
        {"shop", [](HVBGameMgr_G& g, MissionDef_G*) { g.GetShop().SetMoney(0x01020304); }, &HVBGameMgr_G::UpdateShopBuffer, 60, 185},
        {"scores", [](HVBGameMgr_G&, MissionDef_G* m) { m->BestScores[0] = 77; }, &HVBGameMgr_G::UpdateScoresBuffer, scores,
         scores + 36},
        {"options", [](HVBGameMgr_G& g, MissionDef_G*) { g.GetConfig().Difficulty = 0; }, &HVBGameMgr_G::UpdateConfigBuffer, 189,
         246},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Every section changes in memory; the patch takes only its own.
        g.GetShop().SetMoney(0x01020304), m->BestScores[0] = 77, g.GetConfig().Difficulty = 0;
        m->NbTimesPlayed = 55;  // the advancement is never patched
        // A patch builds on the payload kept in LastSaved, so the result of the previous case must
        // be undone there as well as in the game.
        std::memcpy(g.LastSaved, base.data(), base.size());
        // These three go back before Change applies this case's own value. NbTimesPlayed stays at
        // 55 and lies outside all three ranges, so a patch that wrote the levels too would fail
        // the byte check.
        g.GetShop().SetMoney(0), m->BestScores[0] = -1, g.GetConfig().Difficulty = 2;
        c.Change(g, m);
        std::vector<u8> out(SAVE_FILE_SIZE, 0);
        // A patch gives out the whole payload and its full length, not just the section.
        ASSERT_EQ((g.*c.Patch)(out.data()), n);
        bool changed = false;
        for (u32 i = 0; i < static_cast<u32>(n); ++i) {
            // From belongs to the section and To does not: the shop covers bytes 60 to 184, and
            // the marker at 185 must stay.
            if (i >= c.From && i < c.To) changed |= out[i] != base[i];
            else ASSERT_EQ(out[i], base[i]) << "byte " << i;
        }
        EXPECT_TRUE(changed);
        // The patched payload also becomes the kept one, so the next patch builds on it.
        EXPECT_EQ(0, std::memcmp(g.LastSaved, out.data(), static_cast<size_t>(n)));
        g.GetShop().SetMoney(0), m->BestScores[0] = -1, g.GetConfig().Difficulty = 2, m->NbTimesPlayed = 0;
    }
}

// With no kept payload there is nothing to patch, so the first call has to write everything. The
// offsets of shop and options are fixed and known from the start, before any save.
TEST_F(SavePayload, PatchesBeforeAnyWholePayloadWriteAWholePayload) {
    HVBGameMgr_G& g = rig.Game();
    EXPECT_FALSE(g.IsLastSavedValid());
    EXPECT_EQ(g.ShopOffset, 60);
    EXPECT_EQ(g.ConfigOffset, 189);
    g.GetShop().SetMoney(42);
    std::vector<u8> out(SAVE_FILE_SIZE, 0);
    const s32 n = g.UpdateShopBuffer(out.data());
    ASSERT_GT(n, 0);
    SavePayloadCheck_G check;
    // An empty shape fits here, since the rig has no level and so no mission with scores.
    SaveShape_G none;
    EXPECT_TRUE(CheckSavePayload(out.data(), SAVE_FILE_SIZE, none, check));
    // The scores would start at 278; the 40 bytes after it hold the 28 of the player's pose and
    // three words.
    EXPECT_EQ(n, 318);  // the least payload: no level, no list
    EXPECT_EQ(SaveModel::BE32(&out[60]), 42u);
    EXPECT_TRUE(g.IsLastSavedValid());
}

// Kind 1 takes the shop, 2 the scores, 3 both, 4 the options, and 7 changes nothing. Kind 0 comes
// first, because the others need a kept payload to change.
TEST_F(SavePayload, FakeSavesTouchLastSavedAsTheirKindSays) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    MissionDef_G* m = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    HVBGameMgr_G& g = rig.Game();
    // Kind 0: a fresh payload.
    ASSERT_EQ(g.FakeSave(0), 0);
    ASSERT_TRUE(g.IsLastSavedValid());
    const std::vector<u8> base(g.LastSaved, g.LastSaved + g.LastSavedSize);
    const u32 scores = static_cast<u32>(g.ScoresOffset);
    struct Case {
        s32 Kind;
        bool Shop, Scores, Options;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {3, true, true, false}, {4, false, false, true}, {7, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kind);
        std::memcpy(g.LastSaved, base.data(), base.size());
        // Every section gets a new value, so one that a kind should leave alone would be noticed.
        // NbTimesWon stands for the levels, which only kind 0 writes.
        g.GetShop().SetMoney(31), m->BestScores[0] = 31, g.GetConfig().Difficulty = 0, m->NbTimesWon = 31;
        ASSERT_EQ(g.FakeSave(c.Kind), 0);
        EXPECT_EQ(g.LastSavedSize, static_cast<s32>(base.size()));
        EXPECT_EQ(SaveModel::BE32(g.LastSaved + 60), c.Shop ? 31u : SaveModel::BE32(&base[60]));
        EXPECT_EQ(SaveModel::BE32(g.LastSaved + scores), c.Scores ? 31u : SaveModel::BE32(&base[scores]));
        EXPECT_EQ(SaveModel::BE32(g.LastSaved + 189 + 32), c.Options ? 0u : SaveModel::BE32(&base[189 + 32]));
        // Everything behind the 36 bytes of scores, levels included, must still be the base.
        EXPECT_EQ(0, std::memcmp(g.LastSaved + scores + 36, &base[scores + 36], base.size() - scores - 36));
        g.GetShop().SetMoney(0), m->BestScores[0] = -1, g.GetConfig().Difficulty = 2, m->NbTimesWon = 0;
    }
    // Kind 0 again takes everything.
    g.GetShop().SetMoney(5);
    m->NbTimesWon = 3;
    g.FakeSave(0);
    EXPECT_EQ(SaveModel::BE32(g.LastSaved + 60), 5u);
}

// The reset clears the ability, so finding it again after the load shows that the load applies the
// unlock rules to the missions it has just read.
TEST_F(SavePayload, AnAbilityUnlockedByAWonMissionIsBackAfterALoad) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    MissionDef_G* m = dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    // The first two words name what is unlocked, the others the condition: a mission, given by its
    // level and its own name.
    const char* rule[] = {"ABILITY", "WALLJUMP", "MISSION", "DOCK", "MISSION_HEIST1"};
    rig.Scripts->GetUnLockEvents().AddUnlockEvent(rule, 5);
    m->SetWon(true, true);
    rig.Scripts->CheckUnlock(true);
    ASSERT_EQ(rig.Scripts->GetUnlockedAbilities(), ABILITY_WALLJUMP);
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    ASSERT_GT(rig.Game().SaveDataToBuffer(slot.data()), 0);
    rig.Scripts->ResetAdvancement();
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), 0u);
    ASSERT_GT(rig.Game().LoadDataFromBuffer(slot.data(), false, true), 0);
    EXPECT_EQ(rig.Scripts->GetUnlockedAbilities(), ABILITY_WALLJUMP);
}

// First makes a good save, then adds so many poses that the next one is refused. The refused save
// must return 0 and leave the kept payload and its offsets as they were.
TEST_F(SavePayload, APayloadThatWouldReachTheLimitIsNeverKeptNorWritten) {
    LevelData_G* dock = rig.AddLevel("DOCK", true);
    dock->GetAdvancement()->AddMission(MISSION_TYPE_HEIST, 0, true);
    HVBGameMgr_G& g = rig.Game();
    std::vector<u8> slot(SAVE_FILE_SIZE, 0);
    const s32 good = g.SaveDataToBuffer(slot.data());
    ASSERT_GT(good, 0);
    const std::vector<u8> kept(g.LastSaved, g.LastSaved + good);
    const s32 scores = g.ScoresOffset;
    PosAgent pose;
    pose.Rot = Quat(1, 0, 0, 0);
    for (s32 i = 0; i < 2100; ++i) dock->GetAdvancement()->AgentPoses.Add(pose);  // 67,200 bytes of poses
    // Set up only now, after the good save, so the single record below belongs to the refused one.
    AssertCapture asserts;
    std::vector<u8> big(SAVE_FILE_SIZE, 0);
    EXPECT_EQ(g.SaveDataToBuffer(big.data()), 0);
    ASSERT_EQ(asserts.records.size(), 1u);
    EXPECT_EQ(asserts.records[0].expression, "size<BUFFER_INFO_MISSION_SHIFT");
    EXPECT_EQ(asserts.records[0].message, "Le buffer de sauvegarde est pété");
    EXPECT_EQ(g.LastSavedSize, good);
    EXPECT_EQ(0, std::memcmp(g.LastSaved, kept.data(), kept.size()));
    // The offset has to go on matching the kept payload. If the refused save moved it, the next
    // scores patch would write in the wrong place.
    EXPECT_EQ(g.ScoresOffset, scores);
}

// The checker alone, on plain memory.
TEST(SavePayloadCheck, EveryCountIsBoundedByTheBytesLeft) {
    // The payload alone does not say how many missions a level has, so the checker takes the
    // counts from a shape. Here one level with two missions and one pose, and one mission with
    // scores, match on both sides.
    Payload p;
    SaveModel::Level l;
    l.Missions.resize(2);
    l.Poses.resize(1);
    p.Levels = {l};
    p.Scores.resize(1);
    const s32 counts[] = {2};
    SaveShape_G shape;
    shape.NbLevels = 1, shape.MissionCounts = counts, shape.NbScoreMissions = 1;
    std::vector<u8> good = SaveModel::Encode(p);
    // Filled up to the file size, since the checker gets the size of the block and finds the true
    // length in the first word.
    good.resize(SAVE_FILE_SIZE, 0);
    SavePayloadCheck_G check;
    ASSERT_TRUE(CheckSavePayload(good.data(), static_cast<u32>(good.size()), shape, check));
    const u32 n = SaveModel::BE32(good.data());
    EXPECT_EQ(check.Length, n);
    // Offsets near the end are counted back from n. The closing word takes 4, the player's pose
    // 28, the word before it 4 and the single pose 32, so the pose count stands at n - 72. The
    // pose starts at n - 68 with its node ID, which puts y at n - 60. 0x7F800000 is infinity and
    // 0x7FC00000 is not a number.
    struct Case {
        const char* What;
        u32 At;       // the byte offset changed
        u32 Value;    // its new big-endian word
        SaveFault_G Fault;
    } cases[] = {
        {"length beyond the trailer", 0, 0x107FC, SAVEFAULT_LENGTH},
        {"length too short", 0, 20, SAVEFAULT_LENGTH},
        {"marker", 56, 0xF0F0F0F1, SAVEFAULT_MARKER},
        {"first list count", 250, 0x7FFFFFFF, SAVEFAULT_COUNT},
        {"second list count", 254, 1000, SAVEFAULT_COUNT},
        {"pose count", n - 4 - 28 - 4 - 32 - 4, 0xFFFFFFFF, SAVEFAULT_COUNT},
        {"pose not finite", n - 4 - 28 - 4 - 28 + 4, 0x7F800000, SAVEFAULT_VALUE},
        {"player pose not finite", n - 4 - 28, 0x7FC00000, SAVEFAULT_VALUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case spoils its own copy, so the fault reported can come only from the word changed
        // here.
        std::vector<u8> bad = good;
        StoreBE32(&bad[c.At], c.Value);
        EXPECT_FALSE(CheckSavePayload(bad.data(), static_cast<u32>(bad.size()), shape, check));
        EXPECT_EQ(check.Fault, c.Fault);
        char text[96];
        // Each kind of fault must give a readable text within the size passed in.
        check.Describe(text, sizeof text);
        EXPECT_GT(std::strlen(text), 5u);
    }
    // One mission more declared than saved: the walk no longer ends on its markers.
    const s32 more[] = {3};
    shape.MissionCounts = more;
    EXPECT_FALSE(CheckSavePayload(good.data(), static_cast<u32>(good.size()), shape, check));
    // A buffer shorter than the stated length.
    shape.MissionCounts = counts;
    // One byte less than the payload states is already refused, before the content matters.
    EXPECT_FALSE(CheckSavePayload(good.data(), n - 1, shape, check));
    EXPECT_EQ(check.Fault, SAVEFAULT_LENGTH);
    EXPECT_FALSE(CheckSavePayload(nullptr, 100, shape, check));
}

}  // namespace
