// Scene files read with their large arrays parsed a window at a time: any
// window size gives the document, or the message, of the text parsed whole.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "c4d.h"
#include "object_animation.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

// Never windowed: the text is parsed whole.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();

// Window sizes from one element per window to a few elements.
const std::size_t kWindowSizes[] = {0, 1, 7, 64, 4096};

// Everything the loader puts in a document, as text (floats in hex, exact).
class DocumentText {
public:
    explicit DocumentText(BaseDocument* document)
    {
        out_ << std::hexfloat << "fps " << document->GetFps() << " length " << document->GetMaxTime().Get() << "\n";
        for (BaseMaterial* material = document->GetFirstMaterial(); material; material = material->GetNext())
            out_ << "material " << material->GetName().Utf8() << "\n";
        for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext())
            Object(object, 0);
    }
    std::string Text() const { return out_.str(); }

private:
    void Vec(const Vector& v) { out_ << " " << v.x << " " << v.y << " " << v.z; }

    void Object(BaseObject* object, int depth)
    {
        out_ << std::string(static_cast<std::size_t>(depth), ' ') << "object " << object->GetType() << " "
             << object->GetName().Utf8();
        Matrix ml = object->GetMl();
        Vec(ml.off), Vec(ml.v1), Vec(ml.v2), Vec(ml.v3);
        out_ << "\n";
        if (object->GetType() == Opolygon) {
            auto* polygons = static_cast<PolygonObject*>(object);
            for (LONG i = 0; i < polygons->GetPointCount(); ++i)
                Vec(polygons->GetPointR()[i]);
            out_ << "\n";
            for (LONG i = 0; i < polygons->GetPolygonCount(); ++i) {
                const CPolygon& p = polygons->GetPolygonR()[i];
                out_ << " " << p.a << "," << p.b << "," << p.c << "," << p.d;
            }
            out_ << "\n";
        }
        for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext())
            Tag(tag);
        if (const ObjectAnimation* animation = object->GetAnimation())
            Animation(*animation);
        for (BaseObject* child = object->GetDown(); child; child = child->GetNext())
            Object(child, depth + 1);
    }

    void Tag(BaseTag* tag)
    {
        out_ << " tag " << tag->GetType() << " " << tag->GetName().Utf8();
        if (tag->GetType() == Tuvw) {
            auto* uvw = static_cast<UVWTag*>(tag);
            for (LONG i = 0; i < uvw->GetDataCount(); ++i) {
                UVWStruct r = uvw->Get(i);
                Vec(r.a), Vec(r.b), Vec(r.c), Vec(r.d);
            }
        } else if (tag->GetType() == Tvertexmap) {
            auto* map = static_cast<VertexMapTag*>(tag);
            const Real* values = static_cast<const Real*>(map->GetDataAddressR());
            for (LONG i = 0; i < map->GetDataCount(); ++i)
                out_ << " " << values[i];
        } else if (tag->GetType() == Ttexture) {
            BaseMaterial* material = static_cast<TextureTag*>(tag)->GetMaterial();
            out_ << " -> " << (material ? material->GetName().Utf8() : "none");
        } else if (tag->GetType() == Trestriction) {
            for (LONG id = RESTRICTION_NAME_FIRST; id < RESTRICTION_NAME_FIRST + RESTRICTION_NAME_COUNT; ++id)
                out_ << " " << (tag->GetDataInstance()->Has(id) ? tag->GetDataInstance()->GetString(id).Utf8() : "-");
        }
        out_ << "\n";
    }

    void Animation(const ObjectAnimation& animation)
    {
        out_ << " animation " << static_cast<int>(animation.rotationKind);
        for (const auto* track : {&animation.positionTrack, &animation.rotationTrack, &animation.scaleTrack}) {
            out_ << " |";
            for (const host::TrackKey& key : *track)
                out_ << " " << key.frame << ":" << key.value[0] << "," << key.value[1] << "," << key.value[2] << ","
                     << key.value[3];
        }
        out_ << "\n";
    }

    std::ostringstream out_;
};

// The document as text, or the message.
std::string Outcome(const std::string& json, std::size_t windowBytes)
{
    std::string error;
    host::DocumentPtr document = host::LoadSceneText(json, "scene.json", &error, windowBytes);
    return document ? DocumentText(document.get()).Text() : "refused: " + error;
}

// A scene with every kind of large array, nested: objects holding points,
// polygons, UVW records of 3 and 4 corners of 2 and 3 numbers, a vertex map,
// restriction names and tracks, with brackets, commas and escaped quotes in
// its names and blanks around its elements.
std::string GeneratedScene(int objects, int points)
{
    std::ostringstream json;
    json << "{ \"fps\": 24, \"length\": 2,\n \"materials\": [ {\"name\": \"Skin [1], \\\"a\\\"\"} ],\n"
         << " \"objects\": [\n";
    for (int o = 0; o < objects; ++o) {
        json << (o ? ",\n" : "") << "  { \"type\": \"polygon\", \"name\": \"Mesh ]" << o << "[,\\\\\",\n    \"points\": [ ";
        for (int p = 0; p < points; ++p)
            json << (p ? ", " : "") << "[" << p * 0.25 << ", " << -p << " , 1e-3 ]";
        json << " ],\n    \"polygons\": [";
        for (int p = 0; p + 3 < points; ++p)
            json << (p ? "," : "") << (p % 3 ? "[" : "[ ") << p << "," << p + 1 << "," << p + 2
                 << (p % 2 ? "," + std::to_string(p + 3) : "") << "]";
        json << "],\n    \"tags\": [ { \"type\": \"uvw\", \"name\": \"u,v\", \"uv\": [\n";
        for (int p = 0; p + 3 < points; ++p)
            json << (p ? ",\n" : "") << "[[0, " << p << "], [1,0,0.5], [1,1]" << (p % 2 ? ", [0.125, 1]" : "") << "]";
        json << "] },\n      { \"type\": \"vertexmap\", \"name\": \"W]\", \"values\": [";
        for (int p = 0; p < points; ++p)
            json << (p ? "," : "") << p % 7 * 0.5;
        json << "] }, { \"type\": \"texture\", \"material\": \"Skin [1], \\\"a\\\"\" } ],\n"
             << "    \"children\": [ { \"type\": \"bone\", \"name\": \"B\", \"position\": [0, 1, 0],\n"
             << "      \"tags\": [ { \"type\": \"restriction\", \"names\": [\"W]\", \"\", \"[x]\"] } ],\n"
             << "      \"tracks\": { \"position\": [";
        for (int k = 0; k < points; ++k)
            json << (k ? "," : "") << "{\"frame\": " << k << ", \"value\": [" << k << ", 0, 0]}";
        json << "], \"quaternion\": [{\"frame\": 0, \"value\": [0, 0, 0, 1]}, {\"frame\": 3, \"value\": [0, 1, 0, 1]}] } } ] }";
    }
    json << "\n ] }\n";
    return json.str();
}

TEST(SceneWindows, EveryWindowSizeGivesTheSameDocument)
{
    std::string json = GeneratedScene(3, 40);
    std::string whole = Outcome(json, kWhole);
    ASSERT_EQ(whole.rfind("refused", 0), std::string::npos) << whole;
    for (std::size_t windowBytes : kWindowSizes)
        EXPECT_EQ(Outcome(json, windowBytes), whole) << "windows of " << windowBytes << " bytes";
}

// A scene of a few megabytes read as files are, in windows of a megabyte.
TEST(SceneWindows, LargeSceneReadsAsWhole)
{
    std::string json = GeneratedScene(1, 10000);
    ASSERT_GT(json.size(), std::size_t{1} << 20);
    std::string error;
    host::DocumentPtr document = host::LoadSceneText(json, "scene.json", &error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(DocumentText(document.get()).Text(), Outcome(json, kWhole));
}

bool IsValidJson(const std::string& text)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    return parser.parse(text).get(root) == simdjson::SUCCESS;
}

// One byte changed anywhere gives the same document or the same message,
// read whole or in windows, for faults inside windows, at their borders and
// in the brackets of large arrays alike. Text that is no longer JSON is
// refused in windows, but not always with the message it gets read whole:
// there an array is counted before its elements are read, and simdjson's
// count may pass over a fault or report it at the array.
TEST(SceneWindows, ChangedBytesGiveTheSameOutcome)
{
    const std::string json = GeneratedScene(1, 3);
    const std::string replacements = ",]}[\"1 \\";
    for (std::size_t at = 0; at < json.size(); ++at) {
        // Two replacements for each byte, in turn, and window sizes in turn.
        for (std::size_t turn = 0; turn < 2; ++turn) {
            char replacement = replacements[(2 * at + turn) % replacements.size()];
            if (json[at] == replacement)
                continue;
            std::string changed = json;
            changed[at] = replacement;
            std::string whole = Outcome(changed, kWhole);
            bool valid = IsValidJson(changed);
            std::size_t windowBytes = (at + turn) % 2 ? 0 : 5;
            std::string windowed = Outcome(changed, windowBytes);
            std::string where = "byte " + std::to_string(at) + " as '" + replacement + "', windows of " +
                                std::to_string(windowBytes) + " bytes";
            if (valid)
                ASSERT_EQ(windowed, whole) << where;
            else
                ASSERT_TRUE(windowed == whole || windowed.rfind("refused: scene.json: ", 0) == 0)
                    << where << ": " << windowed;
        }
    }
}

// Each window numbers its elements on from the last: the path of a fault
// far into a large array names its element.
TEST(SceneWindows, FaultsDeepInLargeArraysNameTheirElement)
{
    std::string points;
    for (int p = 0; p < 5000; ++p)
        points += std::string(p ? "," : "") + (p == 4321 ? "[0, null, 0]" : "[0, 0, 0]");
    std::string json = R"({"objects": [{"type": "null"}, {"type": "polygon", "points": [)" + points + "]}]}";
    for (std::size_t windowBytes : {std::size_t{0}, std::size_t{100}, std::size_t{4096}, kWhole}) {
        std::string error;
        EXPECT_FALSE(host::LoadSceneText(json, "scene.json", &error, windowBytes));
        EXPECT_EQ(error, "scene.json: objects[1].points[4321][1]: must be a number, found null") << windowBytes;
    }
}

TEST(SceneWindows, FilesOfEveryKindAreRead)
{
    testing_support::TempDir dir;
    std::string empty = dir / "empty.json";
    testing_support::WriteFile(empty, "");
    std::string error;
    EXPECT_FALSE(host::LoadSceneFile(empty, &error));
    EXPECT_EQ(error.rfind(empty + ": invalid JSON", 0), 0u) << error;

    // Not a regular file: read to its end rather than mapped.
    testing_support::ProgramResult made = testing_support::RunProgram({"/usr/bin/mkfifo", dir / "pipe.json"});
    ASSERT_EQ(made.status, 0) << made.err;
    std::string json = GeneratedScene(1, 3000);
    std::thread writer([&] { testing_support::WriteFile(dir / "pipe.json", json); });
    host::DocumentPtr document = host::LoadSceneFile(dir / "pipe.json", &error);
    writer.join();
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(DocumentText(document.get()).Text(), Outcome(json, kWhole));
}

}  // namespace
