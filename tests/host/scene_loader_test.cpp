// The native scene reader: broken scenes are refused naming the path and the
// rule, and every field of a valid scene arrives in the document.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "c4d.h"
#include "fault_injection.h"
#include "object_animation.h"
#include "scene_loader.h"
#include "test_support.h"

namespace {

// Absolute, not relative: near 1 it spans about eight float steps, while from 16 upwards
// neighbouring floats lie further apart than this, so there the check amounts to exact equality.
// The expected vectors that go through it stay small.
constexpr float kTolerance = 1e-6f;

// Loads a scene that must be refused and hands back the message. The name "scene.json" passed here
// is what callers expect at the start of the message and what some table rows spell out, so the
// two must change together.
std::string Refusal(const std::string& json)
{
    // Starts empty, so a loader that refused without writing a message would fail the caller's
    // search for its fragment.
    std::string error;
    host::DocumentPtr document = host::LoadSceneText(json, "scene.json", &error);
    // EXPECT rather than ASSERT, because the fatal macros can only be used in functions returning
    // void. If the scene loads after all, the failure prints the JSON and the caller's own checks
    // still run.
    EXPECT_FALSE(document) << json;
    return error;
}

// One object in an otherwise empty document.
std::string WithObject(const std::string& object) { return R"({"objects": [)" + object + "]}"; }

// A polygon object named Quad with four points and one quad, and extra fields.
std::string Quad(const std::string& extra)
{
    // The extra text is pasted straight after the polygons array, so it must be empty or begin
    // with a comma. The counts matter to the tag rows: four points and one polygon are the numbers
    // their expected messages quote.
    return WithObject(R"({"type": "polygon", "name": "Quad", "points": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]],
                          "polygons": [[0,1,2,3]])" + extra + "}");
}

// One row of the refusal table. The description doubles as the test's name, so two rows must
// differ even after their punctuation and spaces have become underscores.
struct BrokenScene {
    const char* what;
    // A std::string and not a pointer, since many rows build their JSON with WithObject, Quad or
    // Nested and the temporary result has to be owned by the row.
    std::string json;
    std::string expected;  // a fragment of the message: path and rule
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const BrokenScene& scene, std::ostream* out) { *out << scene.what; }

// Carries no state of its own. It ties the row type to the two tests below, so each row runs
// twice: once read whole and once read in windows.
class BrokenScenes : public testing::TestWithParam<BrokenScene> {};

TEST_P(BrokenScenes, AreRefusedNamingFilePathAndRule)
{
    std::string error = Refusal(GetParam().json);
    // With a start position of 0, rfind can match at index 0 alone, so this is a "starts with"
    // test that does not scan the rest of the message.
    EXPECT_EQ(error.rfind("scene.json: ", 0), 0u) << error;
    // A fragment may match anywhere, so wording after it is free to vary. Rows that must pin the
    // start of the path include "scene.json: " in the fragment, as the row for index 9 of 8 points
    // does.
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << "message: " << error;
}

// Read with its arrays parsed a window at a time, down to one element per
// window, a broken scene gets the same message as read whole.
TEST_P(BrokenScenes, GetTheSameMessageReadInWindows)
{
    // The reference message comes from a load with the window argument left at its default. It is
    // not compared with the row's fragment here, as the test above does that.
    std::string whole = Refusal(GetParam().json);
    // Sizes 0, 1 and 6 are smaller than even the shortest point, since [0,0,0] takes seven
    // characters, so elements straddle the window's end. Size 64 has room for several such
    // elements at once.
    for (std::size_t windowBytes : {0, 1, 6, 64}) {
        // A fresh string for each size, so that a message left from the previous size cannot make
        // the comparison pass.
        std::string error;
        EXPECT_FALSE(host::LoadSceneText(GetParam().json, "scene.json", &error, windowBytes));
        // Whole messages are compared, not fragments: an element index counted from the start of a
        // window instead of the start of the array would show up here.
        EXPECT_EQ(error, whole) << "windows of " << windowBytes << " bytes";
    }
}

// Wraps an innermost null object in the given number of parents, so the result is depth + 1 levels
// deep. Nested(300) gives 301 levels, well past the limit of 256 that its row quotes.
std::string Nested(int depth)
{
    // Built from the inside out: for depth 1 the text becomes {"type": "null", "children":
    // [{"type": "null"}]}. The innermost object has no children field, which also ends the chain.
    std::string json = R"({"type": "null"})";
    for (int i = 0; i < depth; ++i)
        json = R"({"type": "null", "children": [)" + json + "]}";
    // Wrapped in a document last, so the outermost null is objects[0].
    return WithObject(json);
}

// Rows keep to one broken rule, as the reader reports one message. Some depend on order: points
// after polygons, or "far" before "near", where the check must wait for the later field. Numbers
// sit just past a limit: 4294967296 is 2^32 and would become 0 if cut to 32 bits, and 1000000 fps
// for 1000000 s asks for 10^12 frames. The row with \xff needs an ordinary literal, because a raw
// string would keep the backslash as text. A new row needs a description not used before.
const BrokenScene kBrokenScenes[] = {
    // The document.
    {"not JSON", "{\"fps\": ", "invalid JSON"},
    {"invalid UTF-8", "{\"objects\": [{\"type\": \"null\", \"name\": \"\xff\"}]}", "invalid JSON"},
    {"not an object", "[1, 2]", "scene.json: the document must be a JSON object"},
    {"text after the document", "{} {}", "unexpected text after the document"},
    {"unknown document field", R"({"fsp": 30})", "fsp: unknown field"},
    {"repeated field", R"({"fps": 30, "fps": 24})", "fps: the field appears twice"},
    {"fps below 1", R"({"fps": 0})", "fps: fps must be at least 1, found 0"},
    {"fractional fps", R"({"fps": 29.97})", "fps: must be an integer, found 29.97"},
    {"fps as text", R"({"fps": "30"})", "fps: must be an integer, found a string"},
    {"fps beyond 32 bits", R"({"fps": 4294967296})", "fps: the integer 4294967296 is out of the 32-bit range"},
    {"negative length", R"({"length": -1})", "length: length must not be negative, found -1"},
    {"last frame beyond 32 bits", R"({"fps": 1000000, "length": 1000000})", "length: the last frame"},
    {"length and last frame", R"({"length": 1, "lastFrame": 30})", "lastFrame: \"lastFrame\" excludes \"length\""},
    {"negative last frame", R"({"lastFrame": -1})", "lastFrame: lastFrame must not be negative, found -1"},
    {"last frame as a fraction", R"({"lastFrame": 1.5})", "lastFrame: must be an integer"},
    {"unknown material field", R"({"materials": [{"nam": "Steel"}]})", "materials[0].nam: unknown field"},
    {"material name not a string", R"({"materials": [{"name": 3}]})", "materials[0].name: must be a string, found a number"},
    {"colour of two components", R"({"materials": [{"color": [1, 0]}]})",
     "materials[0].color: must be an array of 3 numbers, found 2"},
    {"negative colour", R"({"materials": [{"color": [1, -0.5, 0]}]})",
     "materials[0].color: a colour's components must not be negative"},
    {"negative brightness", R"({"materials": [{"brightness": -1}]})", "materials[0].brightness: must be at least 0, found -1"},
    {"empty texture name", R"({"materials": [{"texture": ""}]})", "materials[0].texture: a texture names a file"},
    {"unknown mix", R"({"materials": [{"texture": "a.png", "mix": "screen"}]})",
     "materials[0].mix: mix must be \"normal\" or \"multiply\", found \"screen\""},
    {"mix without texture", R"({"materials": [{"mix": "multiply"}]})", "materials[0].mix: mix needs a texture"},
    {"transparency above 1", R"({"materials": [{"transparency": 1.5}]})",
     "materials[0].transparency: must be from 0 to 1, found 1.5"},
    {"specular not an object", R"({"materials": [{"specular": 1}]})", "materials[0].specular: must be an object, found a number"},
    {"specular width above 1", R"({"materials": [{"specular": {"width": 2}}]})",
     "materials[0].specular.width: must be from 0 to 1, found 2"},
    {"negative specular height", R"({"materials": [{"specular": {"height": -0.1}}]})",
     "materials[0].specular.height: must be at least 0, found -0.1"},
    {"unknown specular field", R"({"materials": [{"specular": {"shininess": 30}}]})",
     "materials[0].specular.shininess: unknown field"},
    {"objects not an array", R"({"objects": {}})", "objects: must be an array, found an object"},

    // Objects.
    {"missing type", WithObject(R"({"name": "A"})"), "objects[0]: missing field \"type\""},
    {"unknown type", WithObject(R"({"type": "poly"})"), "objects[0].type: unknown object type \"poly\""},
    {"type of the wrong kind", WithObject(R"({"type": true})"),
     "objects[0].type: must be a string or an integer, found a boolean"},
    {"type number beyond 32 bits", WithObject(R"({"type": 5000000000})"), "objects[0].type: the integer 5000000000"},
    {"unknown object field", WithObject(R"({"type": "null", "colour": 1})"), "objects[0].colour: unknown field"},
    {"name not a string", WithObject(R"({"type": "null", "name": 7})"), "objects[0].name: must be a string, found a number"},
    {"points on a bone", WithObject(R"({"type": "bone", "points": []})"),
     "objects[0].points: only polygon objects have points and polygons (this object's type is \"bone\")"},
    {"polygons on a null", WithObject(R"({"type": "null", "polygons": []})"), "objects[0].polygons: only polygon objects"},
    {"points on a cube primitive", WithObject(R"({"type": 5159, "points": [[0,0,0]]})"), "objects[0].points: only polygon"},
    {"point of two coordinates", WithObject(R"({"type": "polygon", "points": [[0,0,0],[1,0]]})"),
     "objects[0].points[1]: must be an array of 3 numbers, found 2"},
    {"coordinate not a number", WithObject(R"({"type": "polygon", "points": [[0,null,0]]})"),
     "objects[0].points[0][1]: must be a number, found null"},
    {"infinite coordinate", WithObject(R"({"type": "polygon", "points": [[0,0,1e400]]})"),
     "objects[0].points[0][2]: not a valid finite number"},
    {"coordinate beyond float range", WithObject(R"({"type": "polygon", "points": [[1e39,0,0]]})"),
     "objects[0].points[0][0]: 1e+39 is out of the 32-bit float range"},
    {"polygon of five", WithObject(R"({"type": "polygon", "points": [[0,0,0]], "polygons": [[0,0,0,0,0]]})"),
     "objects[0].polygons[0]: a polygon has 3 or 4 point indices, found 5"},
    {"polygon of two", WithObject(R"({"type": "polygon", "points": [[0,0,0]], "polygons": [[0,0]]})"),
     "objects[0].polygons[0]: a polygon has 3 or 4 point indices, found 2"},
    {"negative index", WithObject(R"({"type": "polygon", "points": [[0,0,0]], "polygons": [[0,-1,0]]})"),
     "objects[0].polygons[0][1]: point index -1 is negative"},
    {"fractional index", WithObject(R"({"type": "polygon", "points": [[0,0,0]], "polygons": [[0,1.5,0]]})"),
     "objects[0].polygons[0][1]: must be an integer, found 1.5"},
    {"index out of range, points after polygons",
     WithObject(R"({"type": "polygon", "name": "Cube", "polygons": [[0,1,2,3],[4,5,9,7]],
                    "points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]})"),
     "scene.json: objects[0].polygons[1][2]: point index 9 is out of range (object \"Cube\" has 8 points)"},
    {"index beyond 32 bits", WithObject(R"({"type": "polygon", "name": "T", "points": [[0,0,0]], "polygons": [[0,0,5000000000]]})"),
     "objects[0].polygons[0][2]: point index 5000000000 is out of range (object \"T\" has 1 point)"},
    {"matrix with position", WithObject(R"({"type": "null", "position": [1,2,3],
         "matrix": {"offset": [0,0,0], "x": [1,0,0], "y": [0,1,0], "z": [0,0,1]}})"),
     "objects[0].matrix: \"matrix\" excludes \"position\""},
    {"matrix with a track short", WithObject(R"({"type": "null",
         "tracks": {"position": [{"frame": 0, "value": [0,0,0]}], "quaternion": [{"frame": 0, "value": [0,0,0,1]}]},
         "matrix": {"offset": [0,0,0], "x": [1,0,0], "y": [0,1,0], "z": [0,0,1]}})"),
     "objects[0].tracks: with \"matrix\", the tracks must give keys of position, rotation (or quaternion) and scale"},
    {"matrix not given whole", WithObject(R"({"type": "null", "matrix": {"offset": [0,0,0], "x": [1,0,0], "y": [0,1,0]}})"),
     "objects[0].matrix: missing field \"z\""},
    {"rotation with quaternion", WithObject(R"({"type": "null", "rotation": [0,0,0], "quaternion": [0,0,0,1]})"),
     "objects[0].quaternion: \"quaternion\" excludes \"rotation\""},
    {"zero quaternion", WithObject(R"({"type": "null", "quaternion": [0,0,0,0]})"),
     "objects[0].quaternion: a zero quaternion gives no rotation"},
    {"children nested too deeply", Nested(300), "objects are nested deeper than 256 levels"},
    {"error deep in a child", WithObject(R"({"type": "null", "children": [{"type": "null"}, {"type": "bone", "scale": [1,1]}]})"),
     "objects[0].children[1].scale: must be an array of 3 numbers, found 2"},

    // Lights and cameras.
    {"light settings on a null", WithObject(R"({"type": "null", "light": {}})"),
     "objects[0].light: only light objects have \"light\" settings (this object's type is \"null\")"},
    {"camera settings on a light", WithObject(R"({"type": "light", "camera": {}})"),
     "objects[0].camera: only camera objects have \"camera\" settings (this object's type is \"light\")"},
    {"unknown light type", WithObject(R"({"type": "light", "light": {"type": "area"}})"),
     "objects[0].light.type: a light's type is \"point\", \"spot\" or \"directional\", found \"area\""},
    {"unknown light field", WithObject(R"({"type": "light", "light": {"intensity": 2}})"),
     "objects[0].light.intensity: unknown field"},
    {"negative light colour", WithObject(R"({"type": "light", "light": {"color": [1, -1, 1]}})"),
     "objects[0].light.color: a colour's components must not be negative"},
    {"negative light brightness", WithObject(R"({"type": "light", "light": {"brightness": -2}})"),
     "objects[0].light.brightness: must be at least 0, found -2"},
    {"range of zero", WithObject(R"({"type": "light", "light": {"range": 0}})"),
     "objects[0].light.range: a range must be greater than 0, found 0"},
    {"outer angle beyond half a turn", WithObject(R"({"type": "light", "light": {"outerAngle": 3.5}})"),
     "objects[0].light.outerAngle: must be an angle from 0 to pi (3.1415927) radians, found 3.5"},
    {"inner angle wider than the default outer", WithObject(R"({"type": "light", "light": {"type": "spot", "innerAngle": 1}})"),
     "objects[0].light.innerAngle: the inner angle 1 is wider than the outer angle 0.5235988"},
    {"shadows as a number", WithObject(R"({"type": "light", "light": {"shadows": 1}})"),
     "objects[0].light.shadows: must be true or false, found a number"},
    {"field of view of half a turn", WithObject(R"({"type": "camera", "camera": {"horizontalFov": 3.1415927}})"),
     "objects[0].camera.horizontalFov: must be an angle between 0 and pi (3.1415927) radians, found 3.1415927"},
    {"aspect of zero", WithObject(R"({"type": "camera", "camera": {"aspect": 0}})"),
     "objects[0].camera.aspect: an aspect must be greater than 0, found 0"},
    {"negative near clipping", WithObject(R"({"type": "camera", "camera": {"near": -1}})"),
     "objects[0].camera.near: a clipping distance must be greater than 0, found -1"},
    {"far clipping before near", WithObject(R"({"type": "camera", "camera": {"far": 5, "near": 10}})"),
     "objects[0].camera.far: the far clipping distance 5 is not beyond the near one 10"},

    // Tracks.
    {"keys not increasing", WithObject(R"({"type": "null", "tracks": {"position": [
         {"frame": 0, "value": [0,0,0]}, {"frame": 10, "value": [0,0,0]}, {"frame": 10, "value": [1,0,0]}]}})"),
     "objects[0].tracks.position[2].frame: frame 10 is not after the previous key's frame 10"},
    {"rotation and quaternion tracks", WithObject(R"({"type": "null", "tracks": {
         "rotation": [{"frame": 0, "value": [0,0,0]}], "quaternion": [{"frame": 0, "value": [0,0,0,1]}]}})"),
     "objects[0].tracks.quaternion: a \"quaternion\" track excludes a \"rotation\" track"},
    {"quaternion and rotation tracks", WithObject(R"({"type": "null", "tracks": {
         "quaternion": [{"frame": 0, "value": [0,0,0,1]}], "rotation": []}})"),
     "objects[0].tracks.rotation: a \"rotation\" track excludes a \"quaternion\" track"},
    {"key without value", WithObject(R"({"type": "null", "tracks": {"scale": [{"frame": 0}]}})"),
     "objects[0].tracks.scale[0]: missing field \"value\""},
    {"key without frame", WithObject(R"({"type": "null", "tracks": {"scale": [{"value": [1,1,1]}]}})"),
     "objects[0].tracks.scale[0]: missing field \"frame\""},
    {"key value of four on position", WithObject(R"({"type": "null", "tracks": {"position": [{"frame": 0, "value": [0,0,0,1]}]}})"),
     "objects[0].tracks.position[0].value: must be an array of 3 numbers, found 4"},
    {"zero quaternion key", WithObject(R"({"type": "null", "tracks": {"quaternion": [{"frame": 0, "value": [0,0,0,0]}]}})"),
     "objects[0].tracks.quaternion[0].value: a zero quaternion gives no rotation"},
    {"unknown track", WithObject(R"({"type": "null", "tracks": {"rotate": []}})"), "objects[0].tracks.rotate: unknown field"},
    {"frame as text", WithObject(R"({"type": "null", "tracks": {"scale": [{"frame": "0", "value": [1,1,1]}]}})"),
     "objects[0].tracks.scale[0].frame: must be a number, found a string"},

    // Tags.
    {"unknown tag type", Quad(R"(, "tags": [{"type": "uv"}])"), "objects[0].tags[0].type: unknown tag type \"uv\""},
    {"tag field of another kind", Quad(R"(, "tags": [{"type": "texture", "uv": []}])"),
     "objects[0].tags[0].uv: a texture tag has no field \"uv\""},
    {"field on a tag of another kind", Quad(R"(, "tags": [{"type": 1234, "values": []}])"),
     "objects[0].tags[0].values: a tag of type 1234 has no field \"values\""},
    {"UVW record count", Quad(R"(, "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[1,1]], [[0,0],[1,0],[1,1]]]}])"),
     "objects[0].tags[0].uv: 2 UVW records, but object \"Quad\" has 1 polygon"},
    {"UVW tag without records", Quad(R"(, "tags": [{"type": "uvw"}])"),
     "objects[0].tags[0].uv: 0 UVW records, but object \"Quad\" has 1 polygon"},
    {"UVW record of five corners", Quad(R"(, "tags": [{"type": "uvw", "uv": [[[0,0],[1,0],[1,1],[0,1],[0,0]]]}])"),
     "objects[0].tags[0].uv[0][4]: a UVW record has 3 or 4 corners"},
    {"UVW record of two corners", Quad(R"(, "tags": [{"type": "uvw", "uv": [[[0,0],[1,0]]]}])"),
     "objects[0].tags[0].uv[0]: a UVW record has 3 or 4 corners, found 2"},
    {"UVW corner of one number", Quad(R"(, "tags": [{"type": "uvw", "uv": [[[0],[1,0],[1,1]]]}])"),
     "objects[0].tags[0].uv[0][0]: must be an array of 2 or 3 numbers, found 1"},
    {"UVW tag on a null", WithObject(R"({"type": "null", "tags": [{"type": "uvw", "uv": []}]})"),
     "objects[0].tags[0]: a UVW tag belongs on a polygon object only"},
    {"vertex map on a bone", WithObject(R"({"type": "bone", "tags": [{"type": 5682, "values": []}]})"),
     "objects[0].tags[0]: a vertex map tag belongs on a polygon object only"},
    {"vertex map length", Quad(R"(, "tags": [{"type": "vertexmap", "values": [1, 1, 1]}])"),
     "objects[0].tags[0].values: 3 values, but object \"Quad\" has 4 points"},
    {"vertex map value beyond float range", Quad(R"(, "tags": [{"type": "vertexmap", "values": [1, 1, -1e300, 1]}])"),
     "objects[0].tags[0].values[2]: -1e+300 is out of the 32-bit float range"},
    {"material not in materials", Quad(R"(, "tags": [{"type": "texture", "material": "Steel"}])"),
     "objects[0].tags[0].material: material \"Steel\" is not in materials"},
    {"material not a name", Quad(R"(, "tags": [{"type": "texture", "material": 1}])"),
     "objects[0].tags[0].material: must be a material's name or null, found a number"},
    {"seven restriction names", WithObject(R"({"type": "bone", "tags": [{"type": "restriction", "names": ["a","b","c","d","e","f","g"]}]})"),
     "objects[0].tags[0].names[6]: a restriction tag names at most 6 weight maps"},
    {"restriction name not a string", WithObject(R"({"type": "bone", "tags": [{"type": "restriction", "names": [null]}]})"),
     "objects[0].tags[0].names[0]: must be a string, found null"},
    {"tag name not a string", Quad(R"(, "tags": [{"type": 77, "name": ["x"]}])"), "objects[0].tags[0].name: must be a string, found an array"},
    {"phong angle beyond half a turn", Quad(R"(, "tags": [{"type": "phong", "angle": 3.2}])"),
     "objects[0].tags[0].angle: must be an angle from 0 to pi (3.1415927) radians, found 3.2"},
    {"negative phong angle", Quad(R"(, "tags": [{"type": "phong", "angle": -0.1}])"),
     "objects[0].tags[0].angle: must be an angle from 0 to pi"},
    {"phong angle as text", Quad(R"(, "tags": [{"type": "phong", "angle": "30"}])"),
     "objects[0].tags[0].angle: must be a number, found a string"},
    {"normals on a phong tag", Quad(R"(, "tags": [{"type": "phong", "normals": []}])"),
     "objects[0].tags[0].normals: a phong tag has no field \"normals\""},
    {"normal record count", Quad(R"(, "tags": [{"type": "normal", "normals": [[[0,0,1],[0,0,1],[0,0,1]], [[0,0,1],[0,0,1],[0,0,1]]]}])"),
     "objects[0].tags[0].normals: 2 normal records, but object \"Quad\" has 1 polygon"},
    {"normal tag without records", Quad(R"(, "tags": [{"type": 5711}])"),
     "objects[0].tags[0].normals: 0 normal records, but object \"Quad\" has 1 polygon"},
    {"normal component beyond one", Quad(R"(, "tags": [{"type": "normal", "normals": [[[0,0,1],[0,1.5,0],[0,0,1],[0,0,1]]]}])"),
     "objects[0].tags[0].normals[0][1]: a normal's components lie between -1 and 1, found 1.5"},
    {"normal of two components", Quad(R"(, "tags": [{"type": "normal", "normals": [[[0,0,1],[0,1],[0,0,1]]]}])"),
     "objects[0].tags[0].normals[0][1]: must be an array of 3 numbers, found 2"},
    {"normal record of two corners", Quad(R"(, "tags": [{"type": "normal", "normals": [[[0,0,1],[0,0,1]]]}])"),
     "objects[0].tags[0].normals[0]: a normal record has 3 or 4 corners, found 2"},
    {"vertex colour record count", Quad(R"(, "tags": [{"type": "vertexcolor", "colors": []}])"),
     "objects[0].tags[0].colors: 0 vertex colour records, but object \"Quad\" has 1 polygon"},
    {"vertex colour of two components", Quad(R"(, "tags": [{"type": "vertexcolor", "colors": [[[1,0,0],[0,1],[0,0,1]]]}])"),
     "objects[0].tags[0].colors[0][1]: must be an array of 3 or 4 numbers, found 2"},
    {"vertex colour record of five corners",
     Quad(R"(, "tags": [{"type": 431000045, "colors": [[[1,1,1],[1,1,1],[1,1,1],[1,1,1],[1,1,1]]]}])"),
     "objects[0].tags[0].colors[0][4]: a vertex colour record has 3 or 4 corners"},
    {"vertex colour tag on a camera", WithObject(R"({"type": "camera", "tags": [{"type": "vertexcolor"}]})"),
     "objects[0].tags[0]: a vertex colour tag belongs on a polygon object only"},
    {"pose target short of points", Quad(R"(, "tags": [{"type": "posemorph", "targets": [
         {"name": "Blink", "points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0]]},
         {"name": "Smile", "points": [[0,0,0],[0,1,0],[0,0,0]]}]}])"),
     "objects[0].tags[0].targets[1].points: 3 point offsets, but object \"Quad\" has 4 points (target \"Smile\")"},
    {"pose target without points", Quad(R"(, "tags": [{"type": "phong"}, {"type": 1024237, "targets": [{"weight": 1}]}])"),
     "objects[0].tags[1].targets[0].points: 0 point offsets, but object \"Quad\" has 4 points (target \"\")"},
    {"pose target normals per point", Quad(R"(, "tags": [{"type": "posemorph", "targets": [{"name": "Frown",
         "points": [[0,0,0],[0,0,0],[0,0,0],[0,0,0]], "normals": [[[0,0,0],[0,0,0],[0,0,0]], [[0,0,0],[0,0,0],[0,0,0]]]}]}])"),
     "objects[0].tags[0].targets[0].normals: 2 normal offset records, but object \"Quad\" has 1 polygon (target \"Frown\")"},
    {"pose morph tag on a bone", WithObject(R"({"type": "bone", "tags": [{"type": "posemorph", "targets": []}]})"),
     "objects[0].tags[0]: a pose morph tag belongs on a polygon object only"},
    {"pose weight keys not increasing", Quad(R"(, "tags": [{"type": "posemorph", "targets": [{"points": [],
         "track": [{"frame": 5, "value": 0}, {"frame": 5, "value": 1}]}]}])"),
     "objects[0].tags[0].targets[0].track[1].frame: frame 5 is not after the previous key's frame 5"},
    {"pose weight key of three numbers", Quad(R"(, "tags": [{"type": "posemorph", "targets": [{"track": [{"frame": 0, "value": [1,0,0]}]}]}])"),
     "objects[0].tags[0].targets[0].track[0].value: must be a number, found an array"},
    {"unknown pose target field", Quad(R"(, "tags": [{"type": "posemorph", "targets": [{"offsets": []}]}])"),
     "objects[0].tags[0].targets[0].offsets: unknown field"},
    {"pose normal offset record of two corners", Quad(R"(, "tags": [{"type": "posemorph", "targets": [{"normals": [[[0,0,0],[0,0,0]]]}]}])"),
     "objects[0].tags[0].targets[0].normals[0]: a normal offset record has 3 or 4 corners, found 2"},
    {"normal tag on a null", WithObject(R"({"type": "null", "tags": [{"type": "normal", "normals": []}]})"),
     "objects[0].tags[0]: a normal tag belongs on a polygon object only"},

    // Takes.
    {"takes not an array", R"({"takes": {"name": "Walk"}})", "takes: must be an array, found an object"},
    {"unknown take field", R"({"takes": [{"name": "Walk", "first": 0, "last": 9, "end": 9}]})", "takes[0].end: unknown field"},
    {"take without first frame", R"({"takes": [{"first": 0, "last": 9}, {"name": "Run", "last": 9}]})",
     "takes[1]: missing field \"first\""},
    {"take without last frame", R"({"takes": [{"name": "Run", "first": 0}]})", "takes[0]: missing field \"last\""},
    {"take ending before it starts", R"({"takes": [{"name": "Run", "last": 10, "first": 20}]})",
     "takes[0].last: last frame 10 is before the first frame 20"},
    {"fractional take frame", R"({"takes": [{"first": 0.5, "last": 9}]})", "takes[0].first: must be an integer, found 0.5"},
    {"take frame beyond 32 bits", R"({"takes": [{"first": 0, "last": 3000000000}]})",
     "takes[0].last: the integer 3000000000 is out of the 32-bit range"},
    {"take name not a string", R"({"takes": [{"name": 1, "first": 0, "last": 9}]})", "takes[0].name: must be a string, found a number"},
};

// The rows are registered under names such as
// SceneRules/BrokenScenes.AreRefusedNamingFilePathAndRule/not_JSON, so a single row can be picked
// with a test filter. Without the naming function they would be numbered, and the numbers would
// shift with each inserted row.
INSTANTIATE_TEST_SUITE_P(SceneRules, BrokenScenes, testing::ValuesIn(kBrokenScenes),
                         [](const testing::TestParamInfo<BrokenScene>& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and insists that they be unique. "fps below 1" becomes fps_below_1.
                             std::string name;
                             // The cast to unsigned char is needed because isalnum has undefined
                             // behaviour for negative values, which a plain char can hold for
                             // bytes above 127.
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Compares component by component with non-fatal checks, so one run reports each wrong component.
// A failure names a line in this helper, not the caller's, so the expected values in the output
// are the clue to which call it was.
void ExpectVector(const Vector& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, kTolerance);
    EXPECT_NEAR(actual.y, y, kTolerance);
    EXPECT_NEAR(actual.z, z, kTolerance);
}

// Collects the direct children in sibling order; grandchildren are left out. The parent must not
// be null, and one without children gives an empty vector. The pointers are borrowed, so the
// document has to outlive the result.
std::vector<BaseObject*> Children(BaseObject* parent)
{
    std::vector<BaseObject*> children;
    for (BaseObject* child = parent->GetDown(); child; child = child->GetNext())
        children.push_back(child);
    return children;
}

// Collects an object's tags in list order, which lets a test index them by their place in the JSON
// array. As with Children, the object must not be null and the tags still belong to it.
std::vector<BaseTag*> Tags(BaseObject* object)
{
    std::vector<BaseTag*> tags;
    for (BaseTag* tag = object->GetFirstTag(); tag; tag = tag->GetNext())
        tags.push_back(tag);
    return tags;
}

// Every feature of the format in one scene; the fields come in unusual
// orders (type last, polygons before points, tags before polygons,
// materials after objects) as a file may hold them.
const char* const kFullScene = R"({
  "objects": [
    { "name": "Mesh", "position": [1, 2, 3],
      "tags": [
        { "type": "uvw", "name": "UV", "uv": [ [[0,0],[1,0],[1,1],[0,1]], [[0,0,0.5],[1,0,0.25],[1,1,1]] ] },
        { "type": "texture", "material": "Skin" },
        { "type": "texture", "material": null },
        { "type": "vertexmap", "name": "Root", "values": [1, 0.5, 0.25, 0, -2] },
        { "type": 9999, "name": "Other" }
      ],
      "polygons": [[0, 1, 2, 3], [2, 4, 0]],
      "points": [[0,0,0], [1,0,0], [1,1,0], [0,1,0], [0.5,2,-1]],
      "children": [
        { "type": "bone", "name": "Root",
          "tags": [ { "names": ["Root", "", "Tip"], "type": "restriction" } ],
          "children": [ { "type": 5123, "name": "Tip" } ] },
        { "type": 4242, "name": "Custom" }
      ],
      "type": "polygon" },
    { "type": "light", "name": "Sun" },
    { "type": "cube", "name": "Box" },
    { "type": 5100, "name": "Empty" }
  ],
  "materials": [ { "name": "Skin" }, { "name": "Skin" }, { "name": "Steel" } ],
  "takes": [
    { "last": 30, "name": "Walk", "first": 0 },
    { "name": "Walk", "first": 20, "last": 20 },
    { "first": -5, "last": 90 }
  ],
  "length": 2.5, "fps": 24
})";

// Checks the alternative to "length": a last frame is turned into a time with the frame rate as
// its denominator.
TEST(SceneLoader, LastFrameGivesTheLengthInFrames)
{
    // Frame 166 at 25 fps is 6.64 s, which has no exact binary form. Going through seconds could
    // round to a neighbouring frame, so the numbers were picked to need the fraction 166/25
    // itself.
    host::DocumentPtr document = testing_support::SceneFromJson(R"({"fps": 25, "lastFrame": 166})");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetMaxTime().GetNumerator(), 166);
    EXPECT_EQ(document->GetMaxTime().GetDenominator(), 25);
    // Back at the document's own rate the time must give exactly the frame that went in.
    EXPECT_EQ(document->GetMaxTime().GetFrame(25), 166);
}

// Walks the scene above from the document down to tags and grandchildren. Checks that guard a
// cast, an index or a dereference are mostly ASSERTs, so a wrong type or count stops the test
// instead of reading through a bad pointer.
TEST(SceneLoader, EveryFieldArrivesInTheDocument)
{
    host::DocumentPtr document = testing_support::SceneFromJson(kFullScene);
    ASSERT_TRUE(document);
    // In the scene "fps" comes after "length", so the length can be turned into frames only once
    // the whole document has been read.
    EXPECT_EQ(document->GetFps(), 24);
    EXPECT_FLOAT_EQ(document->GetMaxTime().Get(), 2.5f);
    // 2.5 s at 24 fps is 60 frames. Had the length been converted with the default rate of 30, it
    // would be 75.
    EXPECT_EQ(document->GetMaxTime().GetFrame(24), 60);

    BaseObject* mesh = document->GetFirstObject();
    ASSERT_TRUE(mesh);
    // The object's "type" is its last field, after points, polygons, tags and children. The cast
    // to PolygonObject below depends on this check having passed.
    ASSERT_EQ(mesh->GetType(), Opolygon);
    EXPECT_EQ(mesh->GetName(), String("Mesh"));
    // The mesh gives a position and no rotation or scale, so the position must come out unchanged
    // as the local matrix's offset.
    ExpectVector(mesh->GetMl().off, 1, 2, 3);

    auto* polygon = static_cast<PolygonObject*>(mesh);
    // Fatal, because index 4 is read next: five points make it the last valid one.
    ASSERT_EQ(polygon->GetPointCount(), 5);
    ExpectVector(polygon->GetPointR()[4], 0.5f, 2, -1);
    ASSERT_EQ(polygon->GetPolygonCount(), 2);
    const CPolygon& quad = polygon->GetPolygonR()[0];
    EXPECT_EQ(std::vector<LONG>({quad.a, quad.b, quad.c, quad.d}), std::vector<LONG>({0, 1, 2, 3}));
    // A polygon given with three indices still fills four fields: [2, 4, 0] arrives as 2, 4, 0, 0,
    // with d repeating c.
    const CPolygon& triangle = polygon->GetPolygonR()[1];
    EXPECT_EQ(std::vector<LONG>({triangle.a, triangle.b, triangle.c, triangle.d}), std::vector<LONG>({2, 4, 0, 0}));

    std::vector<BaseTag*> tags = Tags(mesh);
    // The null-material texture tag and the tag of type 9999 count too: the reader keeps tags it
    // has no settings for instead of dropping them.
    ASSERT_EQ(tags.size(), 5u);
    ASSERT_EQ(tags[0]->GetType(), Tuvw);
    EXPECT_EQ(tags[0]->GetName(), String("UV"));
    auto* uvw = static_cast<UVWTag*>(tags[0]);
    // One UVW record per polygon: the mesh has a quad and a triangle, so two.
    ASSERT_EQ(uvw->GetDataCount(), 2);
    // The fourth corner was given as [0,1], two numbers, so its third component must be 0.
    ExpectVector(uvw->Get(0).d, 0, 1, 0);
    // The second record gives three numbers per corner, with a different third number in each
    // (0.5, 0.25 and 1), so a dropped or misplaced one is noticed.
    UVWStruct corners = uvw->Get(1);
    ExpectVector(corners.a, 0, 0, 0.5f);
    ExpectVector(corners.b, 1, 0, 0.25f);
    ExpectVector(corners.c, 1, 1, 1);
    ExpectVector(corners.d, 1, 1, 1);  // a 3-corner record has d = c

    ASSERT_EQ(tags[1]->GetType(), Ttexture);
    // The materials follow the objects in the text, so the tag's "Skin" can be matched to a
    // material only after both have been read.
    BaseMaterial* linked = static_cast<TextureTag*>(tags[1])->GetMaterial();
    // Pointers are compared because names could not tell the two materials called "Skin" apart.
    EXPECT_EQ(linked, document->GetFirstMaterial());  // the first of that name
    ASSERT_EQ(tags[2]->GetType(), Ttexture);
    // A null material is a valid choice, not an error: the tag is kept and links to nothing.
    EXPECT_EQ(static_cast<TextureTag*>(tags[2])->GetMaterial(), nullptr);

    ASSERT_EQ(tags[3]->GetType(), Tvertexmap);
    EXPECT_EQ(tags[3]->GetName(), String("Root"));
    auto* weights = static_cast<VertexMapTag*>(tags[3]);
    ASSERT_EQ(weights->GetDataCount(), 5);
    // The data comes back as an untyped address, so the type and count checks above are what make
    // reading five Real values through it valid.
    const Real* values = static_cast<const Real*>(weights->GetDataAddressR());
    // Exact comparison is fine here, as the values are whole numbers or binary fractions. The -2
    // shows that weights are not clamped to the range 0 to 1.
    EXPECT_EQ(std::vector<Real>(values, values + 5), std::vector<Real>({1, 0.5f, 0.25f, 0, -2}));
    // A numeric type with no name of its own in the format passes through unchanged, together with
    // the tag's name.
    EXPECT_EQ(tags[4]->GetType(), 9999);
    EXPECT_EQ(tags[4]->GetName(), String("Other"));

    std::vector<BaseObject*> children = Children(mesh);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetType(), Obone);
    EXPECT_EQ(children[1]->GetType(), 4242);
    EXPECT_EQ(children[1]->GetName(), String("Custom"));
    // In the JSON this tag gives "names" before "type", so the reader must hold the names until it
    // knows which kind of tag they belong to.
    BaseTag* restriction = children[0]->GetTag(Trestriction);
    ASSERT_TRUE(restriction);
    // The names sit in consecutive container entries counted from RESTRICTION_NAME_FIRST, in the
    // order of the array.
    const BaseContainer* names = restriction->GetDataInstance();
    EXPECT_EQ(names->GetString(RESTRICTION_NAME_FIRST), String("Root"));
    // The second name is an empty string. Its entry must still exist, otherwise "Tip" would move
    // from the third place to the second.
    EXPECT_TRUE(names->Has(RESTRICTION_NAME_FIRST + 1));
    EXPECT_EQ(names->GetString(RESTRICTION_NAME_FIRST + 2), String("Tip"));
    // Places beyond the three given names must be absent, not filled with empty strings, since an
    // empty string is itself a name that can be given.
    for (LONG id = RESTRICTION_NAME_FIRST + 3; id < RESTRICTION_NAME_FIRST + RESTRICTION_NAME_COUNT; ++id)
        EXPECT_FALSE(names->Has(id)) << id;
    ASSERT_TRUE(children[0]->GetDown());
    EXPECT_EQ(children[0]->GetDown()->GetName(), String("Tip"));
    // Checks the link upwards as well: a child reachable through GetDown must know its parent, or
    // walks from a bone to the root would stop early.
    EXPECT_EQ(children[0]->GetDown()->GetUp(), children[0]);

    std::vector<LONG> types;
    for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext())
        types.push_back(object->GetType());
    // Top-level objects keep the order of the file, and the named and numeric forms of a type meet
    // in the same constants.
    EXPECT_EQ(types, std::vector<LONG>({Opolygon, Olight, Ocube, Opolygon}));
    BaseObject* empty = document->GetFirstObject()->GetNext()->GetNext()->GetNext();
    EXPECT_EQ(static_cast<PolygonObject*>(empty)->GetPointCount(), 0);  // type 5100 is a polygon object
}

// Takes arrive in their order as given: overlapping, of one frame, of one
// name, reaching outside the document's 60 frames; none is the reader's
// to refuse.
TEST(SceneLoader, TakesArriveAsGiven)
{
    // Uses the same scene as the field test, so a change to its "takes" array has to be matched by
    // the list expected below.
    host::DocumentPtr document = testing_support::SceneFromJson(kFullScene);
    ASSERT_TRUE(document);
    // A plain copy of what a take holds. The equality operator lets the whole list be compared at
    // once, so a missing, extra or reordered take fails as surely as a wrong frame.
    struct Take {
        std::string name;
        LONG first, last;
        bool operator==(const Take& other) const
        {
            return name == other.name && first == other.first && last == other.last;
        }
    };
    std::vector<Take> takes;
    for (BaseTake* take = document->GetFirstTake(); take; take = take->GetNext()) {
        EXPECT_EQ(take->GetType(), TAKE_TYPE);
        takes.push_back({take->GetName().Utf8(), take->GetFirstFrame(), take->GetLastFrame()});
    }
    // The first two takes share a name and overlap from frame 20, the second spans a single frame,
    // and the third has no name, which arrives as an empty string.
    EXPECT_TRUE(takes == std::vector<Take>({{"Walk", 0, 30}, {"Walk", 20, 20}, {"", -5, 90}}));
}

// Smoothing: phong tags with and without an angle, and normals per corner.
TEST(SceneLoader, SmoothingTagsArriveInTheDocument)
{
    // The object is a quad, yet its one normal record has three corners. Records are counted
    // against polygons, while the number of corners may be 3 or 4 whatever the polygon has.
    host::DocumentPtr document = testing_support::SceneFromJson(Quad(R"(, "tags": [
        { "type": "phong", "name": "Hard", "angle": 0.5235988 },
        { "type": "phong" },
        { "type": "normal", "normals": [ [[0,0,1], [0.6,-0.8,0], [-1,0,0]] ] } ])"));
    ASSERT_TRUE(document);
    std::vector<BaseTag*> tags = Tags(document->GetFirstObject());
    ASSERT_EQ(tags.size(), 3u);
    ASSERT_EQ(tags[0]->GetType(), Tphong);
    EXPECT_EQ(tags[0]->GetName(), String("Hard"));
    // Giving an angle does two things: it stores the angle and switches the limit on. The value
    // 0.5235988 is 30 degrees in radians.
    EXPECT_TRUE(tags[0]->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT));
    EXPECT_EQ(tags[0]->GetDataInstance()->GetReal(PHONGTAG_PHONG_ANGLE), 0.5235988f);
    ASSERT_EQ(tags[1]->GetType(), Tphong);
    // The second argument is the answer for a missing entry. Passing 1 means the check succeeds
    // only if the reader has stored "off" explicitly; a missing entry would read as on.
    EXPECT_FALSE(tags[1]->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT, 1)) << "no angle: every edge smooth";

    ASSERT_EQ(tags[2]->GetType(), Tnormal);
    auto* normals = static_cast<NormalTag*>(tags[2]);
    // Guards the record read below, and shows that the record count follows the single polygon,
    // not its corners.
    ASSERT_EQ(normals->GetDataCount(), 1);
    const NormalStruct corners = normals->Get(0);
    ExpectVector(corners.a, 0, 0, 1);
    ExpectVector(corners.b, 0.6f, -0.8f, 0);
    ExpectVector(corners.c, -1, 0, 0);
    ExpectVector(corners.d, -1, 0, 0);  // a 3-corner record has d = c
}

// Lights and cameras: the settings given, the host's defaults for the rest.
TEST(SceneLoader, LightsAndCamerasArriveWithTheirSettings)
{
    // Five objects cover the cases: a spot light with each setting given, one with just a type,
    // one with no "light" block, a camera with each setting given in mixed order, and one with no
    // "camera" block.
    host::DocumentPtr document = testing_support::SceneFromJson(R"({"objects": [
        {"type": "light", "name": "Key", "light": {"type": "spot", "color": [1, 0.5, 0.25], "brightness": 2.5,
            "range": 40, "innerAngle": 0.25, "outerAngle": 0.75, "shadows": true}},
        {"type": "light", "light": {"type": "directional"}},
        {"type": "light"},
        {"type": "camera", "camera": {"far": 250, "horizontalFov": 1.2, "aspect": 1.7777778, "near": 0.5}},
        {"type": "camera"}]})");
    ASSERT_TRUE(document);
    // The settings are gathered in object order, so index 0 is the light named Key and index 4 the
    // bare camera. The containers belong to the objects and are read while the document is alive.
    std::vector<BaseContainer*> settings;
    for (BaseObject* object = document->GetFirstObject(); object; object = object->GetNext())
        settings.push_back(object->GetDataInstance());
    ASSERT_EQ(settings.size(), 5u);

    const BaseContainer& key = *settings[0];
    EXPECT_EQ(key.GetLong(LIGHT_TYPE), LIGHT_TYPE_SPOT);
    ExpectVector(key.GetVector(LIGHT_COLOR), 1, 0.5f, 0.25f);
    EXPECT_EQ(key.GetReal(LIGHT_BRIGHTNESS), 2.5f);
    // The one field "range" sets two entries: it turns on linear falloff and gives the distance of
    // 40 at which it ends.
    EXPECT_EQ(key.GetLong(LIGHT_DETAILS_FALLOFF), LIGHT_DETAILS_FALLOFF_LINEAR);
    EXPECT_EQ(key.GetReal(LIGHT_DETAILS_OUTERDISTANCE), 40);
    EXPECT_EQ(key.GetReal(LIGHT_DETAILS_INNERANGLE), 0.25f);
    EXPECT_EQ(key.GetReal(LIGHT_DETAILS_OUTERANGLE), 0.75f);
    // The format knows just true and false for shadows; true becomes the soft kind.
    EXPECT_EQ(key.GetLong(LIGHT_SHADOWTYPE), LIGHT_SHADOWTYPE_SOFT);
    EXPECT_EQ(settings[1]->GetLong(LIGHT_TYPE), LIGHT_TYPE_DISTANT);

    const BaseContainer& plain = *settings[2];
    // The -1 passed here and below is the answer for a missing entry. It differs from the expected
    // values, so a default that was never stored cannot pass as one that was.
    EXPECT_EQ(plain.GetLong(LIGHT_TYPE, -1), LIGHT_TYPE_OMNI);
    ExpectVector(plain.GetVector(LIGHT_COLOR), 1, 1, 1);
    EXPECT_EQ(plain.GetReal(LIGHT_BRIGHTNESS), 1);
    EXPECT_EQ(plain.GetLong(LIGHT_DETAILS_FALLOFF, -1), LIGHT_DETAILS_FALLOFF_NONE);
    EXPECT_EQ(plain.GetReal(LIGHT_DETAILS_INNERANGLE, -1), 0);
    // The default outer angle of 30 degrees is 0.5235988 radians, the same number the refusal row
    // for a too wide inner angle quotes.
    EXPECT_NEAR(plain.GetReal(LIGHT_DETAILS_OUTERANGLE), 30 * M_PI / 180, kTolerance);
    EXPECT_EQ(plain.GetLong(LIGHT_SHADOWTYPE, -1), LIGHT_SHADOWTYPE_NONE);

    // In the JSON "far" stands before "near", so the rule that far lies beyond near can be judged
    // only when the block is complete: 250 against 0.5.
    const BaseContainer& lens = *settings[3];
    EXPECT_EQ(lens.GetReal(CAMERAOBJECT_FOV), 1.2f);
    EXPECT_EQ(lens.GetReal(CAMERAOBJECT_FRAME_ASPECT), 1.7777778f);
    EXPECT_EQ(lens.GetReal(CAMERAOBJECT_NEAR_CLIPPING), 0.5f);
    EXPECT_EQ(lens.GetReal(CAMERAOBJECT_FAR_CLIPPING), 250);
    const BaseContainer& standard = *settings[4];
    // Half the film over the focal length is 18 / 36 = 0.5, so the field of view is 2 * atan(0.5),
    // about 0.927 radians or 53 degrees.
    EXPECT_NEAR(standard.GetReal(CAMERAOBJECT_FOV), 2 * std::atan(0.5), kTolerance);  // 36 mm lens, 36 mm film
    EXPECT_NEAR(standard.GetReal(CAMERAOBJECT_FRAME_ASPECT), 4.0 / 3.0, kTolerance);
    EXPECT_EQ(standard.GetReal(CAMERAOBJECT_NEAR_CLIPPING), 0.1f);
    EXPECT_EQ(standard.GetReal(CAMERAOBJECT_FAR_CLIPPING), 1000);
}

// Several UVW tags stay in tag order, GetTag giving the n-th; a vertex
// colour tag holds a colour per corner, alpha 1 unless given.
TEST(SceneLoader, EveryUvwTagAndVertexColoursArrive)
{
    host::DocumentPtr document = testing_support::SceneFromJson(Quad(R"(, "tags": [
        { "type": "uvw", "name": "Base", "uv": [ [[0,0],[1,0],[1,1],[0,1]] ] },
        { "type": "vertexcolor", "name": "Paint", "colors": [ [[1,0,0], [0,1,0,0.5], [0,0,1,0]] ] },
        { "type": "uvw", "name": "Light", "uv": [ [[0.5,0],[1,0.5],[0.5,1],[0,0.5]] ] } ])"));
    ASSERT_TRUE(document);
    BaseObject* quad = document->GetFirstObject();
    // The index counts tags of the requested type alone: the vertex colour tag between the two UVW
    // tags does not take a number, so index 1 is "Light".
    auto* base = static_cast<UVWTag*>(quad->GetTag(Tuvw, 0));
    auto* light = static_cast<UVWTag*>(quad->GetTag(Tuvw, 1));
    ASSERT_TRUE(base && light);
    // Asking for one past the last gives null, which is how a caller can loop until the tags run
    // out.
    EXPECT_EQ(quad->GetTag(Tuvw, 2), nullptr);
    EXPECT_EQ(base->GetName(), String("Base"));
    EXPECT_EQ(light->GetName(), String("Light"));
    // The fourth corner differs between the two tags, [0,1] in Base and [0,0.5] in Light, so
    // swapped or shared data would be caught.
    ExpectVector(light->Get(0).d, 0, 0.5f, 0);

    auto* paint = static_cast<VertexColorTag*>(quad->GetTag(Tvertexcolor));
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->GetName(), String("Paint"));
    ASSERT_EQ(paint->GetDataCount(), 1);
    // The three corners cover the cases for alpha: left out, 0.5 and 0. The first must become 1,
    // and the explicit 0 must stay 0 instead of being taken for "not given".
    const VertexColorStruct corners = paint->Get(0);
    EXPECT_EQ(corners.a, (ColorA{1, 0, 0, 1}));
    EXPECT_EQ(corners.b, (ColorA{0, 1, 0, 0.5f}));
    EXPECT_EQ(corners.c, (ColorA{0, 0, 1, 0}));
    EXPECT_EQ(corners.d, corners.c);  // a 3-corner record has d = c
}

// A pose morph tag's targets: names, static weights, point offsets, normal
// offsets per corner (d = c for three) and the keys of animated weights.
TEST(SceneLoader, PoseMorphTargetsArrive)
{
    // The two targets complement each other: the first has a name, a weight and a track but no
    // normals, the second has normals and leaves the rest to the defaults.
    host::DocumentPtr document = testing_support::SceneFromJson(Quad(R"(, "tags": [
        { "type": "posemorph", "name": "Face", "targets": [
            { "name": "Smile", "weight": 0.25, "points": [[0,0,0], [0,0.5,0], [0,0.5,0], [0,0,0]],
              "track": [ {"frame": 0, "value": 0}, {"frame": 12.5, "value": 1.5} ] },
            { "points": [[1,0,0], [1,0,0], [1,0,0], [1,0,0]],
              "normals": [ [[0,0,0.5], [0,0,-0.5], [0.1,0.2,0.3]] ] } ] } ])"));
    ASSERT_TRUE(document);
    auto* face = static_cast<CAPoseMorphTag*>(document->GetFirstObject()->GetTag(Tposemorph));
    // The cast leaves a null pointer null, so checking after it still catches a missing tag.
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetName(), String("Face"));
    ASSERT_EQ(face->GetMorphCount(), 2);
    // Valid indices are 0 and 1; one past the end gives null instead of a stray target.
    EXPECT_EQ(face->GetMorph(2), nullptr);

    // A reference into the tag, valid as long as the document is. The count checked above is what
    // allows the dereference.
    const CAMorph& smile = *face->GetMorph(0);
    EXPECT_EQ(smile.GetName(), String("Smile"));
    // The static weight is kept apart from the animated one: it stays 0.25 although the track's
    // first key has the value 0.
    EXPECT_EQ(face->GetStaticWeight(0), 0.25f);
    ASSERT_EQ(smile.GetPointCount(), 4);
    ExpectVector(smile.GetPointOffsetR()[1], 0, 0.5f, 0);
    EXPECT_EQ(smile.GetNormalCount(), 0);

    const CAMorph& shift = *face->GetMorph(1);
    // A target without a name or weight is accepted and arrives with an empty name and a weight of
    // 0.
    EXPECT_EQ(shift.GetName(), String(""));
    EXPECT_EQ(face->GetStaticWeight(1), 0);
    // Normal offsets are stored in records per polygon corner, unlike point offsets, which are one
    // per point: here 1 record beside 4 points.
    ASSERT_EQ(shift.GetNormalCount(), 1);
    ExpectVector(shift.GetNormalOffsetR()[0].b, 0, 0, -0.5f);
    // The record has three corners, so d repeats c, the last one given.
    ExpectVector(shift.GetNormalOffsetR()[0].d, 0.1f, 0.2f, 0.3f);

    const CTrack* track = face->GetFirstCTrack();  // only the animated weight has a track
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetNext(), nullptr);
    // The track hangs on the tag, not on the target; its description ID is what says that it
    // drives the first target's weight.
    EXPECT_EQ(track->GetDescriptionID(), face->GetMorphID(0));
    EXPECT_EQ(track->GetValueCount(), 1);
    ASSERT_EQ(track->GetCurve()->GetKeyCount(), 2);
    // Frames may be fractional and are not rounded to 12 or 13. The value 1.5 in the next check
    // shows that weights above 1 are kept as well.
    EXPECT_EQ(track->GetCurve()->GetKey(1)->GetFrame(), 12.5);
    EXPECT_EQ(track->GetCurve()->GetKey(1)->GetValue(), 1.5);
}

TEST(SceneLoader, DefaultsOfAnEmptyDocument)
{
    // White space before and after the document is allowed, in contrast to the "{} {}" row, where
    // more text follows and the scene is refused.
    host::DocumentPtr document = testing_support::SceneFromJson(" {} \n");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetFps(), 30);
    // With neither "length" nor "lastFrame" the document lasts 0 s, and missing lists leave null
    // first pointers, not empty placeholder items.
    EXPECT_EQ(document->GetMaxTime().Get(), 0);
    EXPECT_EQ(document->GetFirstObject(), nullptr);
    EXPECT_EQ(document->GetFirstMaterial(), nullptr);
    EXPECT_EQ(document->GetFirstTake(), nullptr);
}

// Placements checked against the rotations written out by hand.
struct PlacementCase {
    // Serves as the test's name, under the same rule as in BrokenScene: unique once punctuation
    // and spaces have become underscores.
    const char* what;
    // Pasted after "type": "null" and its comma, so it must hold at least one field and must not
    // start with a comma. That is why the row for the defaults gives a name.
    const char* fields;
    // The expected offset, then where the object's X, Y and Z axes end up, with scale included in
    // their lengths.
    Vector off, x, y, z;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.what; }

// Ties the row type to the one test below, which reads the result from the document's first
// object.
class Placements : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placements, GiveTheLocalMatrix)
{
    host::DocumentPtr document =
        testing_support::SceneFromJson(WithObject(std::string(R"({"type": "null", )") + GetParam().fields + "}"));
    ASSERT_TRUE(document && document->GetFirstObject());
    // The local matrix is compared, not a global one; for a top-level object no parent's placement
    // could come in between.
    Matrix ml = document->GetFirstObject()->GetMl();
    const PlacementCase& expected = GetParam();
    ExpectVector(ml.off, expected.off.x, expected.off.y, expected.off.z);
    // v1, v2 and v3 are the images of the X, Y and Z axes. Checking them one by one tells a
    // rotation from its inverse: a quarter turn of bank sends X to +Y, the inverse would send it
    // to -Y.
    ExpectVector(ml.v1, expected.x.x, expected.x.y, expected.x.z);
    ExpectVector(ml.v2, expected.y.x, expected.y.y, expected.y.z);
    ExpectVector(ml.v3, expected.z.x, expected.z.y, expected.z.z);
    // A static placement must not create animation data. This also covers the last row, whose
    // position track is present but has no keys.
    EXPECT_EQ(document->GetFirstObject()->GetAnimation(), nullptr);
}

// In the heading and pitch row both angles are a quarter turn and X has scale 2: X turns to (0, 0,
// -1) and is doubled to (0, 0, -2), while Y goes to Z by the pitch and on to X by the heading. The
// quaternion row has length 2; at unit length it is (0, 0, 0.7071, 0.7071), which is 90 degrees
// about Z. The matrix row keeps axis lengths of 2 and 3, so a given matrix is not normalised.
const PlacementCase kPlacements[] = {
    {"defaults", R"("name": "A")", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    {"position and scale", R"("position": [1, -2, 3], "scale": [2, 3, 4])", {1, -2, 3}, {2, 0, 0}, {0, 3, 0}, {0, 0, 4}},
    // R = Ry(h) Rx(p): X -> Ry(X), Y -> Ry(Rx(Y)) = Ry(Z), Z -> Ry(-Y).
    {"heading and pitch", R"("rotation": [1.5707963267948966, 1.5707963267948966, 0], "scale": [2, 1, 1])",
     {0, 0, 0}, {0, 0, -2}, {1, 0, 0}, {0, -1, 0}},
    {"bank", R"("rotation": [0, 0, 1.5707963267948966])", {0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    // A quarter turn about Z, given at twice unit length.
    {"quaternion normalised", R"("quaternion": [0, 0, 1.4142135623730951, 1.4142135623730951], "position": [5, 0, 0])",
     {5, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
    {"matrix given whole", R"("matrix": {"z": [0, 0, 3], "offset": [1, 2, 3], "x": [0, 1, 0], "y": [-2, 0, 0]})",
     {1, 2, 3}, {0, 1, 0}, {-2, 0, 0}, {0, 0, 3}},
    {"empty tracks animate nothing", R"("tracks": {"position": []})", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
};

// Shares the prefix SceneRules with the refusal table. The names do not clash, because the name of
// the test suite is part of them.
INSTANTIATE_TEST_SUITE_P(SceneRules, Placements, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& info) {
                             // The same naming rule as above: "position and scale" becomes
                             // position_and_scale.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// An object can have static values and tracks for the same component. This test checks that
// neither overwrites the other on loading, and that posing then uses the track.
TEST(SceneLoader, TracksKeepTheStaticComponentsAndTheKeys)
{
    host::DocumentPtr document = testing_support::SceneFromJson(WithObject(R"({
        "type": "bone", "position": [1, 2, 3], "scale": [2, 2, 2], "rotation": [0.5, 0, 0],
        "tracks": {
          "position": [ { "frame": 0, "value": [0, 0, 0] }, { "frame": 30, "value": [0, 2, 0] } ],
          "quaternion": [ { "frame": 0.5, "value": [0, 0, 0, 2] }, { "frame": 10, "value": [0, 3, 0, 0] } ] } })"));
    ASSERT_TRUE(document);
    BaseObject* bone = document->GetFirstObject();
    // Owned by the object. A null pointer would mean that no track had keys, hence the fatal check
    // that follows.
    const ObjectAnimation* animation = bone->GetAnimation();
    ASSERT_TRUE(animation);
    // The static position stays (1, 2, 3) even though the position track begins at (0, 0, 0).
    EXPECT_EQ(animation->position, (std::array<double, 3>{1, 2, 3}));
    EXPECT_EQ(animation->scale, (std::array<double, 3>{2, 2, 2}));
    EXPECT_EQ(animation->rotation, (std::array<double, 3>{0.5, 0, 0}));
    // The kind follows the rotation track and not the static field: the object gives Euler angles,
    // but its track holds quaternions.
    EXPECT_EQ(animation->rotationKind, host::RotationKind::quaternion);
    ASSERT_EQ(animation->positionTrack.size(), 2u);
    EXPECT_EQ(animation->positionTrack[1].frame, 30);
    EXPECT_EQ(animation->positionTrack[1].value[1], 2);
    ASSERT_EQ(animation->rotationTrack.size(), 2u);
    EXPECT_EQ(animation->rotationTrack[0].frame, 0.5);
    // Key quaternions are brought to unit length on loading: (0, 0, 0, 2) becomes (0, 0, 0, 1),
    // and (0, 3, 0, 0) below becomes (0, 1, 0, 0). Both divisions are exact, so exact comparison
    // works.
    EXPECT_EQ(animation->rotationTrack[0].value, (std::array<double, 4>{0, 0, 0, 1}));
    EXPECT_EQ(animation->rotationTrack[1].value, (std::array<double, 4>{0, 1, 0, 0}));
    // No scale keys were given, so the track stays empty and the static (2, 2, 2) is left to
    // apply.
    EXPECT_TRUE(animation->scaleTrack.empty());

    // Posed at 0.5 s, i.e. frame 15 at 30 fps: halfway along the position track.
    document->AnimateObject(bone, BaseTime(0.5f), ANIMATE_QUICK);
    // Halfway from (0, 0, 0) to (0, 2, 0) is y = 1. The static offset (1, 2, 3) must not show
    // through or be added.
    ExpectVector(bone->GetMl().off, 0, 1, 0);
}

// The reverse of the mix in the test above: a static quaternion with Euler keys.
TEST(SceneLoader, EulerTrackWithStaticQuaternion)
{
    host::DocumentPtr document = testing_support::SceneFromJson(WithObject(R"({
        "type": "null", "quaternion": [0, 0, 1, 1],
        "tracks": { "rotation": [ { "frame": 0, "value": [0, 0, 0] } ] } })"));
    ASSERT_TRUE(document);
    const ObjectAnimation* animation = document->GetFirstObject()->GetAnimation();
    ASSERT_TRUE(animation);
    // Again the track decides the kind. The static quaternion is still kept, as the next check
    // shows.
    EXPECT_EQ(animation->rotationKind, host::RotationKind::euler);
    // The quaternion (0, 0, 1, 1) has length sqrt(2), so its third component becomes 1 / sqrt(2),
    // or sqrt(0.5). The tolerance of 1e-12 is tight enough to show that the value was kept in
    // double precision, which kTolerance would not.
    EXPECT_NEAR(animation->quaternion[2], std::sqrt(0.5), 1e-12);
}

TEST(SceneLoader, FileIsReadAndNamedInMessages)
{
    testing_support::TempDir dir;
    // The same scene text as in the other tests, so what is new here is the reading from disk.
    std::string good = dir / "good.json";
    testing_support::WriteFile(good, Quad(""));
    std::string error;
    host::DocumentPtr document = host::LoadSceneFile(good, &error);
    ASSERT_TRUE(document) << error;
    EXPECT_EQ(document->GetFirstObject()->GetName(), String("Quad"));

    std::string bad = dir / "bad.json";
    testing_support::WriteFile(bad, R"({"fps": -3})");
    // The error string is used again from here on without being cleared, so the exact comparisons
    // below also check that a new refusal replaces the earlier message.
    EXPECT_FALSE(host::LoadSceneFile(bad, &error));
    // The message starts with the path exactly as it was passed in, directory included, followed
    // by the same path-and-rule text that a scene given as text gets.
    EXPECT_EQ(error, bad + ": fps: fps must be at least 1, found -3");

    EXPECT_FALSE(host::LoadSceneFile(dir / "missing.json", &error));
    // The words in brackets are the system's text for a missing file, so this comparison holds on
    // platforms that phrase it this way.
    EXPECT_EQ(error, dir / "missing.json" + ": cannot read the file (No such file or directory)");

    // A directory exists but cannot be read as a file. The system's reason may depend on which
    // step fails, so just the start of the message is checked.
    EXPECT_FALSE(host::LoadSceneFile(dir.Path(), &error));
    EXPECT_EQ(error.rfind(dir.Path() + ": cannot read the file", 0), 0u) << error;
}

// Any prefix of a valid scene is refused with a message, never a crash.
TEST(SceneLoader, EveryTruncationIsRefused)
{
    // Copied into a std::string for size and substr.
    std::string scene = kFullScene;
    std::string error;
    // Runs from the empty text up to one character short of the whole. The test relies on the
    // scene ending in its closing brace: with a line break after it, the longest prefix would be a
    // complete scene and would load.
    for (std::size_t length = 0; length < scene.size(); ++length) {
        // Cleared for each prefix, so that an earlier message cannot stand in for a missing one.
        error.clear();
        EXPECT_FALSE(host::LoadSceneText(scene.substr(0, length), "cut.json", &error)) << length;
        EXPECT_EQ(error.rfind("cut.json: ", 0), 0u) << length << ": " << error;
    }
}

// A failed allocation anywhere while loading refuses the scene cleanly.
TEST(SceneLoader, FailedAllocationRefusesTheScene)
{
    // Lets the first allocation fail, then the second, and so on, until a load gets through
    // without reaching the failing one. The bound stops the loop if that never happens, and would
    // have to grow if the scene came to need 2000 allocations or more.
    for (std::uint64_t n = 1; n < 2000; ++n) {
        // The counts are reset before the fault is set, so that n is counted from the start of
        // this load and not from earlier ones.
        host::ResetFaults();
        host::FailNth(host::Fault::allocation, n);
        std::string error;
        host::DocumentPtr document = host::LoadSceneText(kFullScene, "scene.json", &error);
        // Switched off before the result is looked at, because the checks and their messages
        // allocate memory too and could otherwise hit the fault.
        host::FailNth(host::Fault::allocation, 0);
        // A loaded document means that n has gone past the last allocation, so each failure point
        // before it has been tried and the test is done.
        if (document)
            return;
        // The message has to name the cause. A failed allocation reported as invalid JSON, for
        // example, would not pass.
        EXPECT_NE(error.find("out of memory"), std::string::npos) << n << ": " << error;
    }
    // Reached when none of the 1999 loads succeeded; without this line the test would then pass
    // without having shown a complete load.
    ADD_FAILURE() << "the scene never loaded";
}

}  // namespace
