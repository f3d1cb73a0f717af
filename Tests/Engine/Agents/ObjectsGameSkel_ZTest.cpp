// The bone-sphere hits between animated characters: candidates, contacts, chains of records and
// the messages, the 32 contacts of a pair and a frame that fills the skeleton-message array.
#include <memory>

#include "Tests/Engine/Agents/ContainerFixture.h"

namespace {
struct BoneSphere {
    Vec3f At;
    f32 Radius;
    u32 BoneFlags;
    const char* Name;
};
}  // namespace

class ObjectsGameSkel_ZTest : public ContainerTest {
protected:
    void SetUp() override {
        ContainerTest::SetUp();
        gData.ClassMgr->RegisterClass("Skel_Z", "ObjectDatas_Z", [] { return static_cast<BaseObject_Z*>(new Skel_Z); });
        // The manager owns the array that the skeleton messages are written to, so it must exist
        // before a test calls UpdateSkelCollision.
        anims = new AnimationManager_Z;
        gData.AnimationMgr = anims;
    }
    void TearDown() override {
        // The bones are made with plain new and not through the class manager, and the skeleton's
        // spheres only point at them, so the fixture has to delete them itself.
        for (BoneNode_Z* b : bones) delete b;
        bones.clear();
        delete anims;
        gData.AnimationMgr = nullptr;
        ContainerTest::TearDown();
    }
    struct Character {
        Node_Z* Node;
        CollAgent* Agent;
        Skel_Z* Skel;
        PlayAnim_Z* Play;
    };
    // A skinned character at p (bounding sphere r) with bone spheres, its agent taking part in
    // the skeleton hits, its player active and declared to the container.
    Character Make(const Vec3f& p, f32 r, std::initializer_list<BoneSphere> spheres) {
        Node_Z* n = NewNode("CHAR");
        Object_Z* o = static_cast<Object_Z*>(gData.ClassMgr->NewObject("PlainObj").GetPtr());
        o->SetType(OBJ_SKIN);
        // This sphere only decides whether two characters are candidates. The contacts come from
        // the bone spheres added below.
        o->SetBSphere(Sphere_Z(Vec3f(0, 0, 0), r));
        n->SetObject(o);
        Skel_Z* skel = static_cast<Skel_Z*>(gData.ClassMgr->NewObject("Skel_Z").GetPtr());
        n->SetObjectDatas(ObjectDatas_ZHdl(skel->GetHandle()));
        n->SetTranslation(p);
        n->Changed();
        n->Update();
        for (const BoneSphere& s : spheres) {
            BoneNode_Z* b = new BoneNode_Z;
            bones.push_back(b);
            b->TakeWorldMatrix();
            // With an identity bone matrix the sphere adds no offset of its own. All tests place
            // the spheres at the origin, so the distance between two of them equals the distance
            // between their characters.
            b->GetWorldMatrixPtr()->SetIdentity();
            b->SetBoneFlag(s.BoneFlags);
            SphereColBone_Z sc;
            sc.Sphere = Sphere_Z(s.At, s.Radius);
            sc.Name = Name_Z(s.Name);
            sc.Bone = b;
            skel->GetSpheres().Add(sc);
        }
        CollAgent* a = static_cast<CollAgent*>(gData.ClassMgr->NewObject("CollAgent").GetPtr());
        Node_ZHdl h = H(n);
        a->UseNode(h);
        a->EnableScriptFlag(AGENT_FLAG_SKEL_COLLISION);
        PlayAnim_Z* play = static_cast<PlayAnim_Z*>(gData.ClassMgr->NewObject("PlayAnim_Z").GetPtr());
        play->SetNode(h);
        play->Activate();
        objects->AddGamePlayAnim(PlayAnim_ZHdl(play->GetHandle()));
        return {n, a, skel, play};
    }
    // The records of the chain starting at first, following Next.
    std::vector<s32> ChainOf(s32 first) {
        std::vector<s32> out;
        // The size limit ends the walk if a wrong Next forms a ring; a correct chain cannot be
        // longer than the 256 records of the array.
        for (s32 i = first; out.size() <= 256; i = anims->GetSkelMessage()[i].Next) {
            out.push_back(i);
            // Zero can serve as the end mark because record 0 is the first of its chain and so is
            // never the successor of another record.
            if (anims->GetSkelMessage()[i].Next == 0) break;
        }
        return out;
    }

    AnimationManager_Z* anims = nullptr;
    std::vector<BoneNode_Z*> bones;
};

TEST_F(ObjectsGameSkel_ZTest, OverlappingCharactersWhoseBoneSpheresMissExchangeNothing) {
    Character a = Make(Vec3f(20, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.1f, SKEL_BONE_HITS, "FIST"}});
    Character b = Make(Vec3f(21, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.1f, SKEL_BONE_HITS, "BODY"}});
    objects->UpdateSkelCollision();
    // The bounding spheres overlap (2 + 2 against a distance of 1), but the bone spheres reach
    // only 0.1 + 0.1, so the pair is examined and gives no record.
    EXPECT_EQ(anims->GetSkelMessageNb(), 0);
    EXPECT_TRUE(a.Agent->Got().empty());
    EXPECT_TRUE(b.Agent->Got().empty());
    EXPECT_EQ(objects->Skels.GetSize(), 2u);
}

TEST_F(ObjectsGameSkel_ZTest, AnActiveSphereTouchingAnotherGivesOneChainAndOneMessageFromItsCharacterOnly) {
    const struct {
        // An agent whose Action is 0 sends the general hit message; any other tested value, here
        // 44, is sent as the message number itself.
        int Action;
        int Want;
    } cases[] = {{0, SKEL_MSG_HIT}, {44, 44}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        // B comes first in the list, A (the later) carries the active fist.
        Character b = Make(Vec3f(20, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.5f, 0, "BODY"}});
        Character a = Make(Vec3f(20.6f, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.2f, SKEL_BONE_HITS, "FIST"}});
        a.Agent->Action = c.Action;
        objects->UpdateSkelCollision();
        // The characters are 0.6 apart and the radii add up to 0.7, so fist and body touch and
        // give a single record.
        ASSERT_EQ(anims->GetSkelMessageNb(), 1);
        ASSERT_EQ(b.Agent->Got().size(), 1u);
        EXPECT_EQ(b.Agent->Got()[0].Number, c.Want);
        // The value of the message is the index of the first record in the chain, here 0, and not
        // a strength. Receivers start their walk from it.
        EXPECT_EQ(b.Agent->Got()[0].Value, 0.0f);
        EXPECT_TRUE(a.Agent->Got().empty());
        const SkelMessage_Z& r = anims->GetSkelMessage()[0];
        EXPECT_EQ(r.Next, 0);
        EXPECT_EQ(r.SenderId, Name_Z("FIST").ID);
        EXPECT_EQ(r.ReceiverId, Name_Z("BODY").ID);
        // Earlier and later refer to the order in the container's list. A was declared second, so
        // its active fist sets LaterActive.
        EXPECT_EQ(r.LaterActive, 1);
        EXPECT_EQ(r.EarlierActive, 0);
        EXPECT_EQ(r.SenderSkel, a.Skel);
        EXPECT_EQ(r.ReceiverSkel, b.Skel);
        EXPECT_EQ(r.SenderAgent, static_cast<Agent_Z*>(a.Agent));
        EXPECT_EQ(r.GetSenderAgent(), static_cast<Agent_Z*>(a.Agent));
        EXPECT_EQ(r.SenderNodeHdl, H(a.Node));
        EXPECT_EQ(r.ReceiverNodeHdl, H(b.Node));
        // A record naming a deleted character reads as empty.
        gData.ClassMgr->DeleteHandle(a.Agent->GetHandle());
        // The record itself still exists after the deletion, so reading the sender must go through
        // GetSenderAgent, which returns null here; the plain SenderAgent pointer gives no such
        // answer.
        EXPECT_EQ(r.GetSenderAgent(), nullptr);
        // Both players are taken out so that the next case starts with two characters. If they
        // stayed, they would touch the new ones and give more than one record.
        objects->RemoveGamePlayAnim(PlayAnim_ZHdl(a.Play->GetHandle()));
        objects->RemoveGamePlayAnim(PlayAnim_ZHdl(b.Play->GetHandle()));
        // The array is swapped twice so that the next case counts its records from zero again.
        anims->SwapMsgArray();
        anims->SwapMsgArray();
    }
}

TEST_F(ObjectsGameSkel_ZTest, ABoneFlaggedNoHitNeverTouchesAndAnInactivePairSendsNothing) {
    // The characters are 0.3 apart with radii of 0.5, so BODY overlaps both spheres of the other
    // one and only the bone flags decide what counts.
    Make(Vec3f(20, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "BODY"}});
    Make(Vec3f(20.3f, 0, 20), 2.0f, {{Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS | SKEL_BONE_NO_HIT, "FIST"},
                                     {Vec3f(0, 0, 0), 0.5f, 0, "HEAD"}});
    objects->UpdateSkelCollision();
    // Only BODY (active) against HEAD (inactive): one record, of the first character's chain.
    ASSERT_EQ(anims->GetSkelMessageNb(), 1);
    EXPECT_EQ(anims->GetSkelMessage()[0].SenderId, Name_Z("BODY").ID);
    // HEAD is not active, so the second character starts no chain of its own and the single record
    // has the first one as its sender.
    EXPECT_EQ(anims->GetSkelMessage()[0].EarlierActive, 1);
}

TEST_F(ObjectsGameSkel_ZTest, APairWithMoreThan32TouchingSpheresGives32) {
    std::vector<BoneSphere> six;
    // Six equal spheres on each side all touch one another: 6 * 6 = 36 contacts, four more than a
    // pair may give.
    for (int i = 0; i < 6; ++i) six.push_back({Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "S"});
    Character b = Make(Vec3f(20, 0, 20), 2.0f, {six[0], six[1], six[2], six[3], six[4], six[5]});
    Character a = Make(Vec3f(20.2f, 0, 20), 2.0f, {six[0], six[1], six[2], six[3], six[4], six[5]});
    SkelMessage_Z contacts[SKEL_MAX_PAIR_CONTACTS];
    // The spheres of b are brought into the space of a, so the matrix goes from b to the world and
    // then through the inverse of a. Swapping the factors would compare centres in different
    // spaces.
    const Mat4x4 bToA = a.Node->GetInverseWorldMatrix() * b.Node->GetWorldMatrix();
    EXPECT_EQ(ObjectsGame_Z::GetCollisionSkelMsg(a.Skel->GetSpheres(), b.Skel->GetSpheres(), bToA, contacts), 32);
    objects->UpdateSkelCollision();
    // Both sides active: two chains of 32.
    EXPECT_EQ(anims->GetSkelMessageNb(), 64);
    // However long its chain is, each side sends one message, and the receiver finds the 32
    // contacts by following Next from the index in Value.
    ASSERT_EQ(a.Agent->Got().size(), 1u);
    ASSERT_EQ(b.Agent->Got().size(), 1u);
    EXPECT_EQ(ChainOf(static_cast<s32>(b.Agent->Got()[0].Value)).size(), 32u);
    EXPECT_EQ(ChainOf(static_cast<s32>(a.Agent->Got()[0].Value)).size(), 32u);
}

TEST_F(ObjectsGameSkel_ZTest, AFullFrameStopsAt256WithEveryChainEndingAtItsLastRecordAndOneReport) {
    std::vector<Character> crowd;
    for (int k = 0; k < 5; ++k)
        crowd.push_back(Make(Vec3f(20.0f + 0.1f * f32(k), 0, 20), 2.0f,
                             {{Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "A"}, {Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "B"},
                              {Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "C"}, {Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "D"},
                              {Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "E"}, {Vec3f(0, 0, 0), 0.5f, SKEL_BONE_HITS, "F"}}));
    AssertCapture capture;
    objects->UpdateSkelCollision();
    // The five characters are at most 0.4 apart, so all ten pairs touch. Each pair fills two
    // chains of 32, or 64 records, so four pairs use up the 256 exactly.
    EXPECT_EQ(anims->GetSkelMessageNb(), 256);
    // The remaining six pairs find the array full as well, yet the whole frame gives one report
    // and not one for each refused record.
    EXPECT_EQ(capture.records.size(), 1u);
    // Ten pairs of two chains would need 640 records: the chains made are those whose first
    // record was accepted, each a walk that ends inside the array.
    s32 messages = 0, walked = 0;
    for (const Character& c : crowd)
        for (const MoveAgent::Msg& m : c.Agent->Got()) {
            ++messages;
            const std::vector<s32> chain = ChainOf(static_cast<s32>(m.Value));
            for (s32 i : chain) EXPECT_LT(i, 256);
            walked += static_cast<s32>(chain.size());
        }
    // The walked lengths add up to the size of the array, so no record is left outside a chain and
    // none is counted in two.
    EXPECT_EQ(walked, 256);
    // Four pairs with two chains each give eight messages. A chain whose first record was refused
    // sends none, as its value would point at no record.
    EXPECT_EQ(messages, 8);
}
