// Keyframers: key search and sampling, playing and blending sections into a
// node, copies, and the players made for definitions.
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/LightKeyframer.h"
#include "Common/Scene/Roots/3dNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class cKeyframerTestNode : public c3dNode
{
public:
    // The node deletes the keyframer it was given, so the fixture below hands over its player with
    // SetKeyframer and has no TearDown. A node without one passes null to delete, which does
    // nothing.
    ~cKeyframerTestNode() override { delete GetKeyframer(); }
    // Deletes the object itself, so Destruct must not be called on the instances these tests keep
    // on the stack or in the fixture.
    void Destruct() override { delete this; }
};

// The key search is handed this bare struct, which shows that it needs nothing from a key but its
// time.
struct cTimedKey
{
    float time;
};

// Flipping all four signs gives another quaternion for the same rotation.
Quaternion Negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// Compares component by component, so q and -q count as different although they turn alike. A
// tolerance of 0 demands exact equality; the looser values leave room for interpolation error.
void ExpectQuaternion(const Quaternion& actual, const Quaternion& expected, const char* what, float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    EXPECT_NEAR(actual.w, expected.w, tolerance) << what;
}

// The track is allocated here and passed to the caller, which must give it to a channel and set
// ownsTrack, or delete it.
cVectorTrack* VectorTrack(std::initializer_list<std::pair<float, tVec3<float>>> keys)
{
    auto* track = new cVectorTrack;
    for (const auto& [time, value] : keys)
    {
        cVectorTrack::cKey key;
        key.time = time;
        key.value = value;
        track->AddKey(key);
    }
    // Marked once after the last key is in, since the keys were added one by one.
    track->dirty = true;
    return track;
}

TEST(SceneKeyframers, KindListsCountEveryPathToTheRoot)
{
    // The numbers are list lengths, not distinct kinds: a base reachable by two paths counts for
    // both. Changing the bases of a keyframer class means changing its number here.
    EXPECT_EQ(cBaseKeyframer::GetTagList().GetTags().count, 4);
    EXPECT_EQ(cBase3dNodeKeyframer::GetTagList().GetTags().count, 5);
    EXPECT_EQ(cKeyframer::GetTagList().GetTags().count, 3);
    EXPECT_EQ(c3dNodeKeyframer::GetTagList().GetTags().count, 4);
    for (const cTagList* list : {&cDirectionalLightKeyframer::GetTagList(), &cPointLightKeyframer::GetTagList(),
                                 &cSpotLightKeyframer::GetTagList()})
        EXPECT_EQ(list->GetTags().count, 5);
}

TEST(SceneKeyframers, TheKeySearchAlwaysNarrowsAndEnds)
{
    struct cCase
    {
        const char* name;
        std::vector<float> times;
        float time;
        int expected;
    };
    // Four keys searched at 9 give 3, the last index, so a caller must not assume that a key
    // follows the one found. NaN compares false with everything, and keys out of order can mislead
    // a search, but both must still end on a valid index.
    const cCase cases[] = {
        {"before the first", {1, 2, 3, 4}, 0.5f, 0},
        {"on the first", {1, 2, 3, 4}, 1, 0},
        {"inside", {1, 2, 3, 4}, 2.5f, 1},
        {"on an inner key", {1, 2, 3, 4, 5}, 3, 2},
        {"at the last", {1, 2, 3, 4}, 4, 3},
        {"after the last", {1, 2, 3, 4}, 9, 3},
        {"NaN", {1, 2, 3, 4, 5, 6, 7}, NAN, 5},
        {"keys out of order", {1, 9, 2, 8, 3, 7, 10}, 5, 0},
    };
    for (const cCase& c : cases)
    {
        tArray<cTimedKey> keys;
        for (float t : c.times)
            keys.Add({t});
        // The bounds are inclusive indices with the upper one first, so four keys are searched
        // with 3 and 0.
        const int found = FindKeyInterval(keys, keys.count - 1, 0, c.time);
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(SceneKeyframers, StepTracksHoldEachValueUntilTheNextKey)
{
    tArray<cStepKey> visibleThenHidden;
    visibleThenHidden.Add({0, 0});
    visibleThenHidden.Add({2, 1});
    // A key takes effect exactly at its own time: 1.999 still reads the value keyed at 0, while 2
    // reads the new one.
    EXPECT_EQ(SampleStepTrack(visibleThenHidden, 1.999f), 0);
    EXPECT_EQ(SampleStepTrack(visibleThenHidden, 2), 1);
    EXPECT_EQ(SampleStepTrack(visibleThenHidden, 5), 1);

    // The first and last values differ here, so the result for a time before both shows which key
    // was read.
    tArray<cStepKey> late;
    late.Add({1, 1});
    late.Add({2, 0});
    EXPECT_EQ(SampleStepTrack(late, 0.5f), 0) << "before the first key: the last key's value";
    EXPECT_EQ(SampleStepTrack(late, 1.5f), 1);
}

TEST(SceneKeyframers, RotationTracksAreExactAtTheirEndsAndBlendBetween)
{
    // The sine and cosine of 45 degrees, which makes {0, 0, half, half} a quarter turn about z.
    const float half = std::sqrt(0.5f);
    cQuaternionSpline track;
    track.AddKey(0, {0, 0, 0, 1});
    // Two keys share time 2, a quarter turn and then a half turn. Sampling at 2 must give the
    // later one, while the segment between them has no length to divide by.
    track.AddKey(2, {0, 0, half, half});
    track.AddKey(2, {0, 0, 1, 0});
    // Values that no rotation has, so an untouched output can be told from a written one.
    Quaternion q = {9, 9, 9, 9};
    SampleRotationTrack(nullptr, 1, q);
    EXPECT_EQ(q.x, 9.0f) << "no track leaves the output alone";
    SampleRotationTrack(&track, -1, q);
    ExpectQuaternion(q, {0, 0, 0, 1}, "before the first key", 0);
    SampleRotationTrack(&track, 2, q);
    ExpectQuaternion(q, {0, 0, 1, 0}, "at the last key, no interpolation", 0);
    SampleRotationTrack(&track, 1, q);
    // Time 1 is halfway from no turn to 90 degrees, so the turn is 45 degrees and the quaternion
    // holds the sine and cosine of half that, pi / 8.
    const float s = std::sin(float(M_PI) / 8), c = std::cos(float(M_PI) / 8);
    ExpectQuaternion(q, {0, 0, s, c}, "halfway through a quarter turn", 2e-4f);
    ExpectQuaternion(track.Interpolate(1, 2), {0, 0, half, half}, "keys at one time give the first", 0);
}

TEST(SceneKeyframers, RotationBlendsTakeTheShorterArc)
{
    const Quaternion a = {0, 0, 0, 1};
    // The dot product is -0.8. Taken as it stands, b lies about 143 degrees from a in quaternion
    // space; negated it lies about 37 degrees away.
    const Quaternion b = {0, 0, 0.6f, -0.8f}; // dot with a is negative
    const Quaternion blended = BlendQuaternions(a, b, 0.5f);
    ExpectQuaternion(blended, BlendQuaternions(a, Negated(b), 0.5f), "the far one is taken negated");
    // Half of the short way gives w = cos(18.4 degrees), about 0.95. Half of the long way would
    // give about 0.32, so 0.9 separates the two.
    EXPECT_GT(blended.w, 0.9f) << "a small turn, not most of a full one";
    // Between equal rotations the sine of the angle is zero and a spherical blend would divide by
    // it, hence the linear path and the exact result.
    ExpectQuaternion(BlendQuaternions(a, a, 0.3f), a, "equal rotations blend linearly", 0);
    // Scaling multiplies the four components, so the result is no longer of unit length.
    ExpectQuaternion(ScaleQuaternion({1, -2, 3, -4}, 0.5f), {0.5f, -1, 1.5f, -2}, "scaled", 0);
}

class cNodeKeyframer : public ::testing::Test
{
protected:
    // The sections must exist before their channels are indexed, and the player must hold its
    // reference before the fixture drops the one from construction.
    void SetUp() override
    {
        definition = new cBase3dNodeKeyframer(CString("KEYS"));
        for (int i = 0; i < 2; ++i)
            definition->AddSection();
        // Section 0: a moving, turning, growing and blinking node.
        Own(definition->GetPositionTracks()[0], VectorTrack({{0, {0, 0, 0}}, {10, {10, 0, 0}}}));
        Own(definition->GetScaleTracks()[0], VectorTrack({{0, {1, 1, 1}}, {10, {3, 3, 3}}}));
        auto* turn = new cQuaternionSpline;
        turn->AddKey(0, {0, 0, 0, 1});
        turn->AddKey(10, {0, 0, 1, 0});
        Own(definition->GetRotationTracks()[0], turn);
        // A value of 1 in these keys means hidden, so the node is visible until time 5 and hidden
        // from then on.
        definition->GetVisibilityTracks()[0].keys.Add({0, 0});
        definition->GetVisibilityTracks()[0].keys.Add({5, 1});
        // Section 1: rest values only.
        definition->GetPositionTracks()[1].rest = {0, 100, 0};
        definition->GetScaleTracks()[1].rest = {2, 2, 2};

        keyframer = new c3dNodeKeyframer(definition);
        // The link is made in both directions: the player needs the node to write to, and the node
        // needs the player to pass SetAnimation and BlendAnimation on.
        keyframer->SetTarget(&node);
        node.SetKeyframer(keyframer);
        definition->DropReference(); // the player keeps it alive
    }

    // Setting ownsTrack gives the heap track to the channel, which frees it along with the
    // definition. A track left unmarked would be nobody's to free.
    template <class tChannel, class tTrack>
    static void Own(tChannel& channel, tTrack* track)
    {
        channel.track = track;
        channel.ownsTrack = 1;
    }

    // Borrowed after SetUp: the player holds the reference that keeps it valid.
    cBase3dNodeKeyframer* definition = nullptr;
    c3dNodeKeyframer* keyframer = nullptr;
    cKeyframerTestNode node;
};

TEST_F(cNodeKeyframer, PlayingASectionWritesItsKeyedValues)
{
    // Time 5 is the middle of every track: x is 5, the scale goes from 1 to 2, the hidden key at 5
    // has just taken effect, and the half turn has reached 90 degrees.
    node.SetAnimation(0, 5, 1);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{5, 0, 0}));
    EXPECT_EQ(node.GetScale(), (tVec3<float>{2, 2, 2}));
    EXPECT_TRUE(node.IsHidden());
    ExpectQuaternion(node.GetRotation(), {0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, "a quarter of a half turn", 2e-4f);

    node.SetPosition({7, 7, 7});
    // Section 1 has rest values, but playing it does not write them. They count only when sections
    // are blended, as the next test shows.
    node.SetAnimation(1, 5, 1);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{7, 7, 7})) << "a section without keys leaves the node alone";
    node.SetAnimation(9, 5, 1);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{7, 7, 7})) << "a section past the lists too";
}

TEST_F(cNodeKeyframer, BlendsAreExactAtTheirEndsAndRepeatOnlyWhatCanChange)
{
    node.BlendAnimation(0, 10, 1, 0, 0);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{10, 0, 0})) << "weight 0: the first section exactly";
    node.BlendAnimation(0, 10, 1, 0, 1);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{0, 100, 0})) << "weight 1: the second's rest value exactly";
    EXPECT_EQ(node.GetScale(), (tVec3<float>{2, 2, 2}));
    // A quarter of the way from section 0 at time 0 to section 1's rest values: y is 0.25 * 100 =
    // 25 and the scale is 1 + 0.25 * (2 - 1) = 1.25.
    node.BlendAnimation(0, 0, 1, 0, 0.25f);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{0, 25, 0}));

    // The node is overwritten between two identical calls, so the values afterwards show whether
    // the second call wrote anything.
    node.SetScale({9, 9, 9});
    node.SetPosition({9, 9, 9});
    node.BlendAnimation(0, 0, 1, 0, 0.25f);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{0, 25, 0})) << "keyed channels are blended again";
    EXPECT_EQ(node.GetScale(), (tVec3<float>{1.25f, 1.25f, 1.25f})) << "so is the scale";

    node.SetPosition({9, 9, 9});
    // Both sides are section 1, which has no keys, so the result is its rest position at any time
    // or weight.
    node.BlendAnimation(1, 0, 1, 3, 0.25f);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{0, 100, 0}));
    node.SetPosition({9, 9, 9});
    // With the same arguments and no keys the result cannot differ, so the player skips the write
    // and a position set by someone else in between survives.
    node.BlendAnimation(1, 0, 1, 3, 0.25f);
    EXPECT_EQ(node.GetPosition(), (tVec3<float>{9, 9, 9})) << "a repeat over tracks without keys writes nothing";

    std::unique_ptr<cMover> copy(keyframer->Clone());
    // The definition is shared, not copied: one reference for the player and one for its clone.
    EXPECT_EQ(definition->GetRefCount(), 2);
    cKeyframerTestNode other;
    copy->SetTarget(&other);
    other.SetPosition({9, 9, 9});
    // These are the arguments the original blended last. Had the clone taken over that memory, it
    // would skip the write and leave its new target at 9.
    copy->Blend(1, 0, 1, 3, 0.25f);
    EXPECT_EQ(other.GetPosition(), (tVec3<float>{0, 100, 0})) << "a copy has blended nothing yet";
}

TEST(SceneKeyframers, SectionsGrowWithTheirTracks)
{
    auto* definition = new cBase3dNodeKeyframer(CString("LONG"));
    // Enough sections to make the channel arrays grow while their channels already own tracks. A
    // growth step that freed or duplicated a track would show in the values read below or in the
    // final release.
    for (int i = 0; i < 140; ++i)
    {
        // The flag is set through AddSection's result and read back below from the visibility
        // channel; 139 is odd, so the last one is 1.
        definition->AddSection().defaultHidden = uint8_t(i % 2);
        definition->GetPositionTracks()[i].track = VectorTrack({{0, {float(i), 0, 0}}});
        definition->GetPositionTracks()[i].ownsTrack = 1;
    }
    EXPECT_EQ(definition->GetSectionCount(), 140);
    EXPECT_EQ(definition->GetRotationTracks().count, 140);
    EXPECT_EQ(definition->GetPositionTracks()[139].track->Evaluate(0).x, 139.0f) << "tracks move with the array";
    EXPECT_EQ(definition->GetVisibilityTracks()[139].defaultHidden, 1);
    const cRotationChannel& fresh = definition->GetRotationTracks()[0];
    // The default rest rotation has w = 1 and so means no turn, unlike a quaternion of zeros.
    EXPECT_EQ(fresh.rest.w, 1.0f);
    EXPECT_EQ(fresh.track, nullptr);
    definition->DropReference(); // frees every owned track once
}

TEST(SceneKeyframers, PlayersAreMadeByTheDefinitionsKind)
{
    auto* nodeKeys = new cBase3dNodeKeyframer(CString("NODE"));
    auto* plainKeys = new cBaseKeyframer(CString("PLAIN"));
    std::unique_ptr<cKeyframer> player(cKeyframer::CreateFor(nodeKeys));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsKindOf(c3dNodeKeyframer::GetTag()));
    EXPECT_EQ(player->GetDefinition(), nodeKeys);
    // A definition of the plain base kind has no player to match it, and a null definition is
    // accepted with the same null result.
    EXPECT_EQ(cKeyframer::CreateFor(plainKeys), nullptr);
    EXPECT_EQ(cKeyframer::CreateFor(nullptr), nullptr);

    struct cCase
    {
        int lightType;
        const void* tag;
    };
    // For lights the light's type picks the player, not the definition's kind: one plain
    // definition serves the whole table. The simulated point light has no player.
    const cCase cases[] = {{eLightDirectional, cDirectionalLightKeyframer::GetTag()},
                           {eLightPoint, cPointLightKeyframer::GetTag()},
                           {eLightSpot, cSpotLightKeyframer::GetTag()},
                           {eLightSimulatedPoint, nullptr}};
    for (const cCase& c : cases)
    {
        std::unique_ptr<cLightKeyframer> light(cLightKeyframer::CreateFor(plainKeys, c.lightType));
        ASSERT_EQ(light != nullptr, c.tag != nullptr) << c.lightType;
        if (!light)
            continue;
        EXPECT_TRUE(light->IsKindOf(c.tag));
        EXPECT_EQ(light->Clone(), nullptr) << "light players are never copied";
    }
    // The players go first, so the references dropped here are the last ones on both definitions.
    player.reset();
    nodeKeys->DropReference();
    plainKeys->DropReference();
}
} // namespace
