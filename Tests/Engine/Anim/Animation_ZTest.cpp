// Animation_Z: loading, ids, slice checks, posing, transitions and message lookups.
#include "Engine/Anim/Animation_Z.h"

#include <gtest/gtest.h>

#include "Engine/Core/HandleManager_Z.h"
#include "Tests/Engine/Anim/AnimFixture.h"

using namespace KeyWriter;

namespace {

// One bone of every channel kind, a material, a mesh and a morph track, messages on HIPS.
AnimationDesc Full() {
    // Other tests rely on these totals: HIPS has two translation keys, two rotation keys and one
    // scale key, TETE has two Bezier rotation keys, and the two bones hold three message keys
    // between them.
    AnimationDesc d;
    d.Duration = 2.0f;
    d.BlendScale = 0.5f;
    d.Flags = 1;
    d.Word = 0x1234;
    AnimBoneTrack hips;
    hips.Name = "HIPS";
    hips.Translation = {V3(0, 1, 2, 3), V3(1, 2, 2, 3)};
    hips.Rotation = {R(0, 1, 0, 0, 0), R(2, 1, 0, 0, 0)};
    hips.Scale = {V3(0, 1, 1, 1)};
    // Each message key is a time with a list of messages, and the first number in a message is the
    // one lookups search for. The key at 1.5 carries two, so one key can yield several records.
    hips.Messages = {{0.5f, {{11, 7, 0, 1.0f, 0}}}, {1.5f, {{11, 8, 0, 2.0f, 0}, {20, 9, 0, 3.0f, 0}}}};
    AnimBoneTrack head;
    head.Name = "TETE";
    // TETE is turned by Bezier keys instead of plain rotation keys, so both rotation keyframers
    // are filled by one load.
    head.Bezier = {{0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {2, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}}};
    head.Messages = {{1.0f, {{20, 1, 0, 0.0f, 0}}}};
    d.Bones = {hips, head};
    AnimMaterialTrack m;
    m.Name = "MATCOL";
    m.U = {F1(0, 0.25f)};
    m.V = {F1(0, 0.5f)};
    m.Diffuse = {V3(0, 0.1f, 0.2f, 0.3f)};
    m.Emissive = {V3(0, 0.4f, 0.5f, 0.6f)};
    m.Rotation = {F1(0, 0.75f)};
    d.Materials = {m};
    d.Meshes = {{"MESHA", {F1(0, 0), F1(1, 1)}, {}}};
    d.Morphs = {{"MORPHA", {F1(0, 0.5f)}, {}}};
    return d;
}

}  // namespace

TEST_F(AnimTest, LoadsEveryPartAndFillsTheIdsAfterTheLoad) {
    Animation_Z* a = LoadAnim(Full());
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->Duration, 2.0f);
    EXPECT_FLOAT_EQ(a->BlendScale, 0.5f);
    EXPECT_EQ(a->Flags, 1);
    EXPECT_EQ(a->NodeData.Word, 0x1234);
    ASSERT_EQ(a->GetNbAnimationNode(), 2);
    // The file stores bone names. The ids come from the manager's node table once the load ends.
    EXPECT_EQ(a->Nodes[0].BoneId, Std("HIPS"));
    EXPECT_EQ(a->Nodes[0].BoneId, PlayAnim_Z::HipsNode);
    EXPECT_EQ(a->Nodes[1].BoneId, Std("TETE"));
    // Stored orders: the slices land on the right keyframers.
    EXPECT_EQ(a->NodeData.Translation.GetNbKeys(), 2);
    EXPECT_EQ(a->NodeData.Rotation.GetNbKeys(), 2);
    EXPECT_EQ(a->NodeData.Scale.GetNbKeys(), 1);
    EXPECT_EQ(a->NodeData.BezierRotation.GetNbKeys(), 2);
    EXPECT_EQ(a->NodeData.Messages.GetNbKeys(), 3);
    EXPECT_EQ(a->Nodes[1].BezierCount, 2);
    // All bones share one message keyframer. HIPS owns keys 0 and 1, so the slice of TETE starts
    // at 2.
    EXPECT_EQ(a->Nodes[1].MsgFirst, 2);
    ASSERT_EQ(a->Materials.GetSize(), 1);
    // The lookup adds a name it does not know. Had the loader not registered MATCOL, this call
    // would hand out a fresh id and the comparison would fail.
    EXPECT_EQ(a->Materials[0].MaterialId, Anims().GetMaterialByName(Name_Z("MATCOL")));
    EXPECT_FLOAT_EQ(KeyIO_Z::FloatHermiteComp::P(a->MtlData.U.GetKey(0)), 0.25f);
    EXPECT_FLOAT_EQ(KeyIO_Z::FloatHermiteComp::P(a->MtlData.V.GetKey(0)), 0.5f);
    // 0.1 * 4096 is 409.6, stored as 409. The expected value is cut off the same way, so the
    // integers can be compared exactly.
    EXPECT_EQ(a->MtlData.Diffuse.GetKey(0).Value[0], static_cast<s16>(0.1f * 4096.0f));
    EXPECT_EQ(a->MtlData.Emissive.GetKey(0).Value[0], static_cast<s16>(0.4f * 4096.0f));
    EXPECT_FLOAT_EQ(KeyIO_Z::FloatHermiteComp::P(a->MtlData.Rotation.GetKey(0)), 0.75f);
    EXPECT_EQ(a->Meshes[0].Id, Anims().GetMeshByName(Name_Z("MESHA")));
    // Morph tracks take their ids from the mesh name table, which they share with the mesh tracks.
    EXPECT_EQ(a->Morphs[0].Id, Anims().GetMeshByName(Name_Z("MORPHA")));
    EXPECT_EQ(a->Meshes[0].Count, 2);
}

TEST_F(AnimTest, EndLoadAndEndLoadLinksResolveMessageResourcesEachInTheirOwnPlace) {
    // An empty animation is enough as a target, because the message only needs a loaded resource
    // to point at.
    AnimationDesc target;
    Animation_Z* t = LoadAnim(target, "TARGET");
    ASSERT_NE(t, nullptr);
    const uint32_t id = BigFileNameId("TARGET");
    AnimationDesc d;
    AnimBoneTrack b;
    b.Name = "HIPS";
    // The message parameter holds the name id of the resource in the file and is replaced by a
    // handle, packed in the same u32, during the load.
    b.Messages = {{0.0f, {{35, id, 0, 0.0f, 0}}}};
    d.Bones = {b};
    Animation_Z* a = LoadAnim(d, "WITHLINK");
    ASSERT_NE(a, nullptr);
    Message_Z& m = a->NodeData.Messages.GetKey(0).Messages[0];
    // EndLoad: among every loaded resource.
    EXPECT_EQ(HandleManager_Z::U32ToHandle(m.Param).GetPtr(), t);
    // EndLoadLinks: among the animation's own links only (it has none).
    m.Param = id;
    a->EndLoadLinks();
    // TARGET is still loaded, so the null result shows that EndLoadLinks did not search beyond the
    // animation's own links.
    EXPECT_EQ(HandleManager_Z::U32ToHandle(m.Param).GetPtr(), nullptr);
    // The same description, now with TARGET in its list of links, is what lets EndLoadLinks find
    // it.
    Animation_Z* linked = LoadAnim(d, "LINKED", {id});
    ASSERT_NE(linked, nullptr);
    Message_Z& lm = linked->NodeData.Messages.GetKey(0).Messages[0];
    lm.Param = id;
    linked->EndLoadLinks();
    EXPECT_EQ(HandleManager_Z::U32ToHandle(lm.Param).GetPtr(), t);
    // Both keep the resource alive.
    EXPECT_TRUE(linked->MarkHandles());
}

TEST_F(AnimTest, CorruptBlocksAreReportedAndNotLoaded) {
    struct Case {
        const char* What;
        AnimationDesc Desc;
        size_t Cut;  // 0: whole block
    };
    const AnimationDesc full = Full();
    // The block is written once only to learn its size, so that the late cuts can be measured back
    // from the end. A cut at size - 1 loses just the final byte.
    std::vector<uint8_t> bytes;
    {
        ByteWriter w;
        full.Write(w);
        bytes = w.Vector();
    }
    const size_t size = bytes.size();
    std::vector<Case> cases;
    // Cuts inside the header, inside the keyframers, inside each record array.
    for (size_t cut : {size_t(3), size_t(9), size_t(40), size - 12 * 2 - 8 - 28 - 3, size - 12 - 8, size - 6, size - 1})
        cases.push_back({"cut", full, cut});
    AnimationDesc d = full;
    // The count written to the block is replaced while the records stay as they are, so the loader
    // has to compare the count with the bytes that remain.
    d.BadBoneCount = 1000;
    cases.push_back({"bone count past the block", d, 0});
    d = full;
    // The largest 32-bit signed value. Multiplied by a record size in 32 bits it would overflow,
    // so a bounds check has to hold for that too.
    d.BadMaterialCount = 0x7FFFFFFF;
    cases.push_back({"material count past the block", d, 0});
    d = full;
    d.BadMeshCount = 5;
    cases.push_back({"mesh count past the block", d, 0});
    d = full;
    d.BadMorphCount = 2;
    cases.push_back({"morph count past the block", d, 0});
    for (const Case& c : cases) {
        // Created anew for each case, so the count below covers this load alone.
        AssertCapture capture;
        ResourceRecord r = AnimationResource("BAD", c.Desc);
        // The cut is made on the finished record, so the counts in its header still describe the
        // full data.
        if (c.Cut) r.CutData(c.Cut);
        EXPECT_TRUE(LoadRecords({r}).empty()) << c.What << " " << c.Cut;
        // Exactly one report: a bad block must not pass in silence, nor set off a chain of
        // follow-up reports.
        EXPECT_EQ(static_cast<int>(capture.records.size()), 1) << c.What << " " << c.Cut;
    }
}

// The numbers in a slice array are pairs of first key and count. For the bone, the pair {1, 5}
// asks for keys 1 to 5 where only two translation keys exist. The mesh pair {1, 2} ends at 3,
// again past two keys. Negative firsts and negative counts are tried as well.
TEST_F(AnimTest, SlicesOutsideTheirKeyframersCountAsEmptyWithOneReport) {
    struct Case {
        const char* What;
        void (*Break)(AnimationDesc&);
    };
    const Case cases[] = {
        {"bone translation overruns",
         [](AnimationDesc& d) { d.Bones[0].Slices = std::array<uint16_t, 10>{0, 1, 0, 2, 0, 0, 1, 5, 0, 2}; }},
        {"material slice negative",
         [](AnimationDesc& d) { d.Materials[0].Slices = std::array<int16_t, 10>{0, 1, 0, 1, -1, 1, 0, 1, 0, 1}; }},
        {"material count negative",
         [](AnimationDesc& d) { d.Materials[0].Slices = std::array<int16_t, 10>{0, -3, 0, 1, 0, 1, 0, 1, 0, 1}; }},
        {"mesh slice overruns", [](AnimationDesc& d) { d.Meshes[0].Slice = std::array<int16_t, 2>{1, 2}; }},
        {"morph slice negative", [](AnimationDesc& d) { d.Morphs[0].Slice = std::array<int16_t, 2>{-2, 1}; }},
    };
    for (const Case& c : cases) {
        AnimationDesc d = Full();
        c.Break(d);
        AssertCapture capture;
        Animation_Z* a = LoadAnim(d, c.What);
        // Unlike a cut block, a bad slice does not stop the load: the animation exists and only
        // that channel is lost.
        ASSERT_NE(a, nullptr) << c.What;
        EXPECT_EQ(static_cast<int>(capture.records.size()), 1) << c.What;
        // The bad slice is empty, the good ones keep their keys.
        const s32 empties = (a->Nodes[0].TransCount == 0) + (a->Materials[0].DiffuseCount == 0) +
                            (a->Materials[0].UCount == 0) + (a->Meshes[0].Count == 0) + (a->Morphs[0].Count == 0);
        // Each comparison adds 0 or 1, so a sum of 1 means that one slice was emptied and the
        // other four listed kept their keys.
        EXPECT_EQ(empties, 1) << c.What;
        EXPECT_EQ(a->Nodes[0].RotCount, 2) << c.What;
    }
}

TEST_F(AnimTest, UnknownBoneNamesPoseNothing) {
    Skel_Z* s = MakeSkel();
    ASSERT_NE(s, nullptr);
    AnimationDesc d;
    AnimBoneTrack b;
    b.Name = "NOSUCHBONE";
    b.Translation = {V3(0, 5, 5, 5)};
    b.Fallback = 7;
    d.Bones = {b};
    Animation_Z* a = LoadAnim(d);
    ASSERT_NE(a, nullptr);
    // The load adds the unknown name to the node table, so its id lies past the last node of the
    // skeleton. Posing must check the id before using it as an index into the bones.
    EXPECT_GE(a->Nodes[0].BoneId, s->GetNbNodes());
    std::vector<Vec3f> before;
    for (int i = 0; i < s->GetNbNodes(); ++i)
        if (BoneNode_Z* bone = s->GetBoneNode(i)) before.push_back(bone->Translation);
    // The original pose is looked up by skeleton id, and the bones are written in place.
    a->GetNodeCct(Vec3f(0, 0, 1), Anims().GetOriginalNode(s->GetSkelId()), s->GetBones(), AnimModifiers_Z());
    // Only existing bones were stored, so the loop below skips the missing ones in the same way to
    // keep k in step with the list.
    size_t k = 0;
    for (int i = 0; i < s->GetNbNodes(); ++i)
        if (BoneNode_Z* bone = s->GetBoneNode(i)) {
            EXPECT_EQ(bone->Translation.y, before[k++].y);
        }
    RegMessage_Z out[4];
    s32 n = 0;
    EXPECT_FALSE(a->GetMessageFromNode(Std("HIPS"), 0, 1, 1, out, n, 4));
}

TEST_F(AnimTest, GetNodeCctPosesOnlyPresentBones) {
    // MILDOS is left out of this skeleton but has a track in the animation, and SOL is the
    // reverse: a bone with no track.
    Skel_Z* s = MakeSkel("SHORT", Chain({"SOL", "HIPS", "TETE"}));
    ASSERT_NE(s, nullptr);
    AnimationDesc d;
    for (const char* name : {"HIPS", "MILDOS", "TETE"}) {
        AnimBoneTrack b;
        b.Name = name;
        b.Translation = {V3(0, 3, 4, 5)};
        d.Bones.push_back(b);
    }
    Animation_Z* a = LoadAnim(d);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Bone(s, "MILDOS"), nullptr);
    a->GetNodeCct(Vec3f(0, 0, 1), Anims().GetOriginalNode(s->GetSkelId()), s->GetBones(), AnimModifiers_Z());
    EXPECT_FLOAT_EQ(Bone(s, "HIPS")->Translation.x, 3.0f);
    EXPECT_FLOAT_EQ(Bone(s, "TETE")->Translation.z, 5.0f);
    // SOL keeps its own translation, since no track names it.
    EXPECT_FLOAT_EQ(Bone(s, "SOL")->Translation.x, 0.0f);
}

TEST_F(AnimTest, BuildSmoothAppendsTwoKeysPerPresentBone) {
    Skel_Z* s = MakeSkel("SHORT", Chain({"SOL", "HIPS", "BASDOS", "TETE"}));
    ASSERT_NE(s, nullptr);
    AnimationDesc d;
    for (const char* name : {"HIPS", "MILDOS", "BASDOS", "TETE"}) {
        AnimBoneTrack b;
        b.Name = name;
        b.Translation = {V3(0, 1, 1, 1)};
        d.Bones.push_back(b);
    }
    Animation_Z* a = LoadAnim(d);
    ASSERT_NE(a, nullptr);
    AnimNodeTracks_Z tracks;
    AnimationNodeData_Z data;
    a->BuildSmooth(0.0f, 0.5f, Anims().GetOriginalNode(s->GetSkelId()), s->GetBones(), AnimModifiers_Z(), tracks, data);
    // The absent bone still gets a track, so index i in tracks matches node i of the animation.
    ASSERT_EQ(tracks.GetSize(), 4);
    // Three present bones times two keys make 6. Scale and rotation get keys as well, although the
    // animation only keys translation.
    EXPECT_EQ(data.Scale.GetNbKeys(), 6);
    EXPECT_EQ(data.Translation.GetNbKeys(), 6);
    EXPECT_EQ(data.Rotation.GetNbKeys(), 6);
    const int present[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const AnimationConcatNode_Z& t = tracks[present[i]];
        // Keys are packed without a gap for the missing bone: tracks 0, 2 and 3 start at 0, 2 and
        // 4.
        EXPECT_EQ(t.ScaleFirst, 2 * i);
        EXPECT_EQ(t.TransFirst, 2 * i);
        EXPECT_EQ(t.RotFirst, 2 * i);
        EXPECT_EQ(t.TransCount, 2);
        EXPECT_EQ(t.BezierCount, 0);
        EXPECT_EQ(t.MsgCount, 0);
    }
    EXPECT_EQ(tracks[1].BoneId, Std("MILDOS"));
    // A count of 0 makes the posing code skip this track.
    EXPECT_EQ(tracks[1].TransCount, 0);
    // The second key of the pair marks the end of the transition.
    EXPECT_FLOAT_EQ(data.Translation.GetKey(1).Time, 0.5f);
}

TEST_F(AnimTest, TransitionsFollowTheHermiteCurveAndSaturateLongMoves) {
    Skel_Z* s = MakeSkel();
    ASSERT_NE(s, nullptr);
    const AnimBoneList_Z& org = Anims().GetOriginalNode(s->GetSkelId());
    AnimationDesc d;
    AnimBoneTrack b;
    b.Name = "HIPS";
    b.Translation = {V3(0, 2, 1, 0)};  // from (0, 1, 0): d = (2, 0, 0)
    AnimBoneTrack still;
    still.Name = "TETE";
    still.Translation = {V3(0, 0, 4, 0)};  // already there
    d.Bones = {b, still};
    Animation_Z* a = LoadAnim(d);
    ASSERT_NE(a, nullptr);
    AnimNodeTracks_Z tracks;
    AnimationNodeData_Z data;
    a->BuildSmooth(0.0f, 1.0f, org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    BoneNode_Z* hips = Bone(s, "HIPS");
    BoneNode_Z* head = Bone(s, "TETE");
    Animation_Z::GetExtNodeCct(Vec3f(0, 0.5f, 1), org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    // The curve covers 0.75 of the move by half time, so x is 1.5. Flat tangents would give 0.5 of
    // it, so this value pins down the tangents BuildSmooth writes.
    EXPECT_NEAR(hips->Translation.x, 0.75f * 2.0f, 1e-3f);
    EXPECT_NEAR(hips->Translation.y, 1.0f, 1e-3f);
    // A bone whose start and target agree must not drift during the blend, which is checked at two
    // times.
    EXPECT_NEAR(head->Translation.y, 4.0f, 1e-3f);
    Animation_Z::GetExtNodeCct(Vec3f(0, 0.25f, 1), org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    EXPECT_NEAR(head->Translation.y, 4.0f, 1e-3f);
    Animation_Z::GetExtNodeCct(Vec3f(0, 1.0f, 1), org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    EXPECT_FLOAT_EQ(hips->Translation.x, 2.0f);

    // A 10-unit move: the quantised keys saturate (reported) instead of turning back.
    hips->Translation = Vec3f(-5, 1, 0);
    AnimationDesc far;
    AnimBoneTrack fb;
    fb.Name = "HIPS";
    fb.Translation = {V3(0, 5, 1, 0)};
    far.Bones = {fb};
    Animation_Z* f = LoadAnim(far, "FAR");
    ASSERT_NE(f, nullptr);
    AssertCapture capture;
    // The track and key containers are reused from the first transition. Keys 0 and 1 read below
    // belong to the new one, so the old content does not remain in front.
    f->BuildSmooth(0.0f, 1.0f, org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    EXPECT_GE(static_cast<int>(capture.records.size()), 1);
    // The tangents are clamped to the two ends of the s16 range. A plain cast could wrap to the
    // opposite sign.
    EXPECT_EQ(data.Translation.GetKey(0).OutTangent[0], 32767);
    EXPECT_EQ(data.Translation.GetKey(1).InTangent[0], -32768);
    // It sets out forward (a wrapped tangent would first turn back below the start).
    for (f32 u = 0.0625f; u <= 0.5f; u += 0.0625f) {
        Animation_Z::GetExtNodeCct(Vec3f(0, u, 1), org, s->GetBones(), AnimModifiers_Z(), tracks, data);
        EXPECT_GT(hips->Translation.x, -5.0f) << u;
    }
    Animation_Z::GetExtNodeCct(Vec3f(0, 1, 1), org, s->GetBones(), AnimModifiers_Z(), tracks, data);
    // At the end of a Hermite segment the tangents have no weight, so the target is reached
    // exactly even though they were clamped.
    EXPECT_FLOAT_EQ(hips->Translation.x, 5.0f);
}

TEST_F(AnimTest, MessageLookupsByBoneAndNumber) {
    Animation_Z* a = LoadAnim(Full());
    ASSERT_NE(a, nullptr);
    // GetTimeFromMessage scans the tracks after the starting one.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(11, Std("HIPS"), 0.0f), 0.5f);
    // The start time 0.6 is past the key at 0.5, so the next 11 is at 1.5.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(11, Std("HIPS"), 0.6f), 1.5f);
    // Neither track has a 20 at or after 1.6, and -1 stands for not found.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(20, Std("HIPS"), 1.6f), -1.0f);
    // Track order first: HIPS's own 20 at 1.5 comes before TETE's at 1.0.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(20, Std("HIPS"), 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(20, Std("TETE"), 0.0f), 1.0f);
    // The scan runs forward from the given bone and does not wrap round to HIPS, which does have
    // an 11.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(11, Std("TETE"), 0.0f), -1.0f);
    // A bone id of -1 starts at the first track, while MILDOS, which has no track, finds nothing.
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(20, -1, 0.0f), 1.5f);
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(20, Std("MILDOS"), 0.0f), -1.0f);
    EXPECT_FLOAT_EQ(a->GetTimeFromMessage(99, -1, 0.0f), -1.0f);
    // GetMessageFromNode appends after earlier records and answers true when there are any.
    RegMessage_Z out[8];
    // Two records are pretended to be there already, so new ones must start at out[2].
    s32 n = 2;
    // No key lies between 1.0 and 1.2. The answer is true only because n was already 2, so callers
    // must not read it as a new message having been found.
    EXPECT_TRUE(a->GetMessageFromNode(Std("HIPS"), 1.0f, 1.2f, 2.0f, out, n, 8));
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(a->GetMessageFromNode(Std("HIPS"), 1.0f, 2.0f, 2.0f, out, n, 8));
    // The single key at 1.5 adds its two messages, 11 and then 20, in stored order.
    ASSERT_EQ(n, 4);
    EXPECT_EQ(out[2].Number, 11);
    EXPECT_EQ(out[3].Number, 20);
    EXPECT_FLOAT_EQ(out[3].Time, 1.5f);
    n = 0;
    // Starting from an empty list, the same kind of miss gives false.
    EXPECT_FALSE(a->GetMessageFromNode(Std("HIPS"), 1.6f, 1.7f, 2.0f, out, n, 8));
    // The room bounds the collection.
    n = 0;
    // The range holds three messages, one at 0.5 and two at 1.5. The room given is 2, less than
    // the array has, so the third is dropped.
    EXPECT_TRUE(a->GetMessageFromNode(Std("HIPS"), 0.0f, 2.0f, 2.0f, out, n, 2));
    EXPECT_EQ(n, 2);
}
