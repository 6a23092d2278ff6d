// The native scene writer: what it writes reads back to the same document,
// bit for bit, whatever the numbers and names; a number JSON cannot hold is
// refused naming the object.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "c4d.h"
#include "document_compare.h"
#include "object_animation.h"
#include "scene_loader.h"
#include "scene_writer.h"
#include "test_support.h"

namespace {

// Gives the scene text of a document. A refused write is recorded with EXPECT, because ASSERT
// cannot be used in a function that returns a value: the caller goes on with whatever text there
// is.
std::string Written(const BaseDocument& document)
{
    std::string text, error;
    EXPECT_TRUE(host::WriteSceneText(document, &text, &error)) << error;
    return text;
}

// Writes `document`, reads the text back and expects the same document,
// and the same text when written again.
void ExpectRoundTrip(BaseDocument& document)
{
    const std::string text = Written(document);
    // The ASSERT below leaves only this helper, not the test that called it. A failed read shows
    // at most the first 2000 characters of the text, to keep the message short.
    std::string error;
    host::DocumentPtr back = host::LoadSceneText(text, "written.json", &error);
    ASSERT_TRUE(back) << error << "\n" << text.substr(0, 2000);
    EXPECT_EQ(testing_support::FirstDifference(document, *back), "");
    // The second writing must match character for character, so it also shows up a difference in
    // layout, order or digits that comparing the documents does not look at.
    EXPECT_EQ(Written(*back), text);
}

TEST(SceneWriter, DemoAndSceneFilesReadBackTheSame)
{
    host::DocumentPtr demo = host::MakeDemoDocument();
    ASSERT_TRUE(demo);
    ExpectRoundTrip(*demo);

    // Every field of the format: materials, takes, static components with
    // tracks of both rotation kinds, a whole matrix, tags of every kind,
    // unset names, lights and cameras with and without settings.
    host::DocumentPtr scene = testing_support::SceneFromJson(R"({
      "fps": 24, "length": 1.5,
      "materials": [{"name": "Skin"}, {"name": "Skin", "color": [0.1, 0.2, 0.3], "brightness": 0.5},
                    {"name": "Glass", "texture": "glass.png", "mix": "multiply", "transparency": 0.25,
                     "specular": {"color": [1, 0.5, 0], "width": 0.2, "height": 2}},
                    {"name": "Dull", "specular": {"height": 0.1}}],
      "takes": [{"name": "Walk", "first": 0, "last": 20}, {"first": -5, "last": 100}, {"name": "Walk", "first": 3, "last": 3}],
      "objects": [
        {"type": "polygon", "name": "Quad \"q\"\n", "position": [0.1, -0.0, 3e-39], "rotation": [0.3, 0.2, 0.1],
         "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0],[0.5,0.5,1]], "polygons": [[0,1,2,3],[0,1,4]],
         "tags": [{"type": "uvw", "uv": [[[0,0],[1,0,0.5],[1,1],[0,1]], [[0,0],[1,0],[0.5,0.5,-0.0]]]},
                  {"type": "texture", "material": "Skin"}, {"type": "texture", "material": null},
                  {"type": "vertexmap", "name": "W", "values": [1, 0.25, 0, 1e-45, 3.4028234663852886e38]},
                  {"type": 9999, "name": "other"}, {"type": "phong"}, {"type": "phong", "angle": 0.5},
                  {"type": "normal", "normals": [[[0,0,1],[0,0,1],[0,0.6,0.8],[0,0,1]], [[-1,0,0],[0.333,0.333,0.333],[1,0,0]]]},
                  {"type": "vertexcolor", "name": "C", "colors": [[[1,0,0],[0,1,0,0.25],[0,0,1,-0.0],[1,1,1,1]], [[0.5,0.5,0.5],[2,0,0],[0,0,0,0]]]},
                  {"type": "uvw", "name": "second", "uv": [[[1,1],[2,1],[2,2],[1,2]], [[3,3],[4,4],[5,5]]]},
                  {"type": "posemorph", "name": "Face", "targets": [
                    {"name": "Up", "weight": 0.5, "points": [[0,0,0],[0,1,0],[0,0,0],[0,0,0],[-0.0,0,1e-30]],
                     "track": [{"frame": -2, "value": 0}, {"frame": 7.25, "value": 1.5}]},
                    {"points": [[1,0,0],[1,0,0],[1,0,0],[1,0,0],[1,0,0]],
                     "normals": [[[0,0,1],[0,0,1],[0,1,0],[0,0,1]], [[2,0,0],[0,0,0],[0,0,0]]]}]}],
         "tracks": {"rotation": [{"frame": 0, "value": [0,0,0]}, {"frame": 7.5, "value": [1,2,3]}]},
         "children": [
           {"type": "bone", "name": "B", "quaternion": [0, 0, 0.6, 0.8], "scale": [2, 2, 2],
            "tags": [{"type": "restriction", "names": ["W", "", "V"]}, {"type": "restriction"}],
            "tracks": {"quaternion": [{"frame": 0, "value": [0,0,0,1]}, {"frame": 36, "value": [0,1,0,0]}],
                       "scale": [{"frame": 2, "value": [1,1,1]}]}},
           {"type": "null", "matrix": {"offset": [1,2,3], "x": [0,1,0], "y": [-2,0,0], "z": [0,0,3]}},
           {"type": 5555, "name": "thing"}]},
        {"type": "light", "light": {"type": "spot", "color": [1, 0.5, 0.1], "brightness": 0.3, "range": 12.5,
                                    "innerAngle": 0.1, "outerAngle": 1.1, "shadows": true}},
        {"type": "light", "light": {"type": "directional"}}, {"type": "light"},
        {"type": "camera", "camera": {"horizontalFov": 0.7, "aspect": 2.35, "near": 0.01, "far": 1e6}},
        {"type": "camera"}]})");
    // A mistake in the scene above stops the test here, before the writer is tried at all.
    ASSERT_TRUE(scene);
    ExpectRoundTrip(*scene);
}

// Any finite float, including denormals, the largest and negative zero.
TEST(SceneWriter, EveryFloatReadsBackToItsBits)
{
    // A fixed seed gives the same numbers on each run of a build, so a failure can be repeated.
    std::mt19937 random(15);
    // With no bounds given the range is that of the type, 0 to 4294967295, so any 32-bit pattern
    // can be drawn.
    std::uniform_int_distribution<std::uint32_t> bits;
    PolygonObject* object = PolygonObject::Alloc(0, 0);
    ASSERT_TRUE(object);
    // Edge values come first, so they are tested whatever is drawn. The last, 2^24 + 1, has no
    // float of its own and is held as 16777216.
    std::vector<Real> values = {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<Real>::denorm_min(),
                                0.1f, 1e-7f, 16777217.0f};
    // 30000 divides by three, so the values fill 10000 points with none left over.
    while (values.size() < 30000) {
        const std::uint32_t pattern = bits(random);
        Real value = 0;
        // Copying the bytes takes the pattern as a float without converting its value.
        std::memcpy(&value, &pattern, sizeof value);
        // Patterns with all exponent bits set are NaN or infinite, one in 256. The writer refuses
        // those, so a single one would fail the whole document.
        if (std::isfinite(value))
            values.push_back(value);
    }
    ASSERT_TRUE(object->ResizePoints(static_cast<LONG>(values.size() / 3)));
    // Point i takes values 3i to 3i + 2; the last, 9999, takes 29997 to 29999.
    for (LONG i = 0; i < object->GetPointCount(); ++i)
        object->GetPointW()[i] = Vector(values[3 * i], values[3 * i + 1], values[3 * i + 2]);
    BaseDocument document;
    document.InsertObject(object);
    ExpectRoundTrip(document);
}

// A normal tag holding every value the host stores, -32000 to 32000, and
// phong tags with the angle limit on and off: the text holds each normal
// as its stored value over 32000 and an angle only with the limit, and
// reading it back stores the very same integers.
TEST(SceneWriter, NormalAndPhongTagsReadBackToTheirStoredValues)
{
    // Four corners of three components each.
    constexpr LONG kComponentsPerRecord = 12;
    constexpr LONG kValues = 2 * NORMALTAG_SCALE + 1;
    // Rounded up so the last values get a record too: 64001 values need 64012 / 12 = 5334 records.
    constexpr LONG kRecords = (kValues + kComponentsPerRecord - 1) / kComponentsPerRecord;
    PolygonObject* object = PolygonObject::Alloc(4, kRecords);
    ASSERT_TRUE(object);
    // The quads may share the same four points, since only the normals matter here. A triangle's
    // record lists three normals in the text, so quads are needed to carry all twelve components
    // through.
    std::vector<CPolygon> quads(kRecords, CPolygon(0, 1, 2, 3));
    object->SetPolygons(std::move(quads));
    NormalTag* normals = NormalTag::Alloc(kRecords);
    ASSERT_TRUE(normals);
    for (LONG i = 0; i < kRecords; ++i) {
        Real c[kComponentsPerRecord];
        for (LONG k = 0; k < kComponentsPerRecord; ++k) {
            // Counts up through the range across records: record 0 starts at -32000 and record
            // 5333 reaches 32000 at k = 4. Its last seven components wrap round to -32000 to
            // -31994.
            const LONG stored = (i * kComponentsPerRecord + k) % kValues - NORMALTAG_SCALE;
            // The cast comes first to keep the division in floating point.
            c[k] = static_cast<Real>(stored) / NORMALTAG_SCALE;
        }
        normals->Set(i, {Vector(c[0], c[1], c[2]), Vector(c[3], c[4], c[5]), Vector(c[6], c[7], c[8]),
                         Vector(c[9], c[10], c[11])});
    }
    object->InsertTag(normals);
    // Both tags hold the angle 0.3 and differ only in the limit, so an angle written for the
    // unlimited tag would show as a second one in the text.
    for (bool limit : {true, false}) {
        BaseTag* phong = BaseTag::Alloc(Tphong);
        ASSERT_TRUE(phong);
        phong->GetDataInstance()->SetBool(PHONGTAG_PHONG_ANGLELIMIT, limit);
        phong->GetDataInstance()->SetReal(PHONGTAG_PHONG_ANGLE, 0.3f);
        object->InsertTag(phong);
    }
    BaseDocument document;
    document.InsertObject(object);

    const std::string text = Written(document);
    // One angle: the limited tag's.
    EXPECT_NE(text.find("\"angle\":0.3"), std::string::npos);
    // The first and last places found are equal only if the key occurs once; the check before
    // rules out that it is missing.
    EXPECT_EQ(text.find("\"angle\""), text.rfind("\"angle\""));
    std::string error;
    host::DocumentPtr back = host::LoadSceneText(text, "written.json", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(testing_support::FirstDifference(document, *back), "");
    const BaseTag* tag = back->GetFirstObject()->GetTag(Tnormal, 0);
    ASSERT_NE(tag, nullptr);
    const auto& read = static_cast<const NormalTag&>(*tag);
    // Must hold before the comparison below, which reads kRecords records from both tags.
    ASSERT_EQ(read.GetDataCount(), kRecords);
    // Compares the stored integers themselves, so an error of one step in 32000 is not lost in a
    // tolerance.
    EXPECT_EQ(std::memcmp(read.GetDataAddressR(), normals->GetDataAddressR(),
                          sizeof(SWORD) * kComponentsPerRecord * static_cast<std::size_t>(kRecords)),
              0);
}

// A document built by the host, not read from a scene: a rest placement
// apart from the tracks' values, as the importer makes for bones.
TEST(SceneWriter, RestPlacementApartFromTheTracksReadsBackTheSame)
{
    BaseDocument document;
    document.SetFps(25);
    // Ten frames at 25 a second are 0.4 seconds, where the last position key below lies.
    document.SetMaxTime(BaseTime(10, 25));  // in frames, as the importer sets it
    const struct {
        const char* what;
        bool rotationTrack;
        bool quaternion;
    } cases[] = {{"all tracks", true, true}, {"a rotation held still", false, false}};
    // Both bones go into one document, which is written and read once after the loop.
    for (const auto& c : cases) {
        BaseObject* bone = BaseObject::Alloc(Obone);
        ASSERT_TRUE(bone);
        bone->SetName(String(c.what));
        // Differs from the first position key and from the rotation set below, so a placement
        // rebuilt from the animation would not match.
        bone->SetMl(host::MatrixFromComponents({1, 2, 3}, {0.1, 0.2, 0.3}, {1, 1, 1}));
        auto animation = std::make_unique<ObjectAnimation>();
        animation->rotationKind = c.quaternion ? host::RotationKind::quaternion : host::RotationKind::euler;
        // Set in both cases; in the second there are no rotation keys, and this is the only
        // rotation the animation holds.
        animation->rotation = {0.5, 0.25, 0.125};
        // One third has no finite decimal form, so it tests the digits written.
        animation->positionTrack = {{0, {0.1, 0.2, 0.3}}, {10, {1.0 / 3, 0, -1}}};
        animation->scaleTrack = {{0, {1, 1, 1}}};
        // Both quaternions have unit length: the first is (0, 0, 0.3, 1) divided by the square
        // root of 1.09.
        if (c.rotationTrack)
            animation->rotationTrack = {{0, {0, 0, 0.28734788556634544, 0.9578262852211514}}, {5, {0, 1, 0, 0}}};
        bone->SetAnimation(std::move(animation));
        document.InsertObject(bone);
    }
    ExpectRoundTrip(document);
}

TEST(SceneWriter, TextsAreValidJsonWhateverTheirBytes)
{
    BaseDocument document;
    BaseObject* object = BaseObject::Alloc(Onull);
    ASSERT_TRUE(object);
    // Mixes a byte that cannot start a UTF-8 character, a three-byte character cut short after
    // two, a quote, a backslash, control characters and a valid two-byte character.
    object->SetName(String::FromUtf8("W\xFCrfel \xE2\x82 \"\\\x01\x7F caf\xC3\xA9"));
    document.InsertObject(object);
    std::string error;
    host::DocumentPtr back = host::LoadSceneText(Written(document), "written.json", &error);
    ASSERT_TRUE(back) << error;
    // Each invalid byte comes back as one replacement character, so the cut character gives two.
    // The rest is unchanged, including the control byte 1, which JSON allows only as an escape.
    EXPECT_EQ(back->GetFirstObject()->GetName().Utf8(),
              "W\xEF\xBF\xBDrfel \xEF\xBF\xBD\xEF\xBF\xBD \"\\\x01\x7F caf\xC3\xA9");
}

TEST(SceneWriter, NumberThatIsNotFiniteIsRefusedNamingTheObject)
{
    host::DocumentPtr document = testing_support::SceneFromJson(R"({"objects": [{"type": "null", "children": [
        {"type": "polygon", "name": "Body", "points": [[0,0,0]]}]}]})");
    ASSERT_TRUE(document);
    // The polygon lies one level down, so the path in the message needs a children step as well.
    auto* body = static_cast<PolygonObject*>(document->GetFirstObject()->GetDown());
    const struct {
        Real value;
        const char* kind;
    } cases[] = {{std::numeric_limits<Real>::quiet_NaN(), "NaN"}, {-std::numeric_limits<Real>::infinity(), "infinite"}};
    // Each case overwrites the same coordinate, so there is one bad number at a time.
    for (const auto& c : cases) {
        body->GetPointW()[0].y = c.value;
        std::string text, error;
        EXPECT_FALSE(host::WriteSceneText(*document, &text, &error));
        // The path gives positions, not the name Body or the point, and the kind leaves out the
        // sign: minus infinity is just infinite.
        EXPECT_EQ(error, std::string("objects[0].children[0]: a number that is not finite (") + c.kind +
                             ") has no place in a scene");
    }
}

}  // namespace
