// Documents from native scene files: the document, its materials, its takes
// and its object tree, read in one pass with simdjson On Demand straight
// into the host's objects, large arrays a window at a time (scene_text.h). Rules
// between fields that may come in any order are checked once the object or
// the document is read.
#include "scene_loader.h"

#include <cmath>
#include <limits>
#include <optional>

#include "files/document_path.h"
#include "scene_file.h"
#include "scene_geometry.h"
#include "scene_lights_cameras.h"
#include "scene_materials.h"
#include "scene_placement.h"
#include "scene_reader.h"
#include "scene_tags.h"
#include "scene_takes.h"
#include "scene_text.h"

namespace host {

namespace scene {

namespace {

// Objects nested deeper are refused: the reader and the host's own tree
// walks recurse once per level.
constexpr int kMaxObjectDepth = 256;

// The bound CheckLastFrame compares with in double, where a 32-bit integer converts without
// rounding.
constexpr LONG kMaxLong = std::numeric_limits<LONG>::max();

// Adds the quotes and nothing else; quotes inside the text are not escaped.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Keeps what outlives a single field while the root object is read: the document being filled and
// the material links that tags leave behind. ReadObjects and ReadObject call each other down the
// tree, and links_ gathers the links of all levels until LinkMaterials resolves them.
class DocumentReader {
public:
    DocumentReader(SceneReader& reader, BaseDocument* document) : reader_(reader), document_(document) {}

    // Reads the fields in whatever order they come, then checks the rules between them, links the
    // materials and sets the times last. On false the document may be partly filled and is of no
    // use to the caller.
    bool ReadDocument(json::object& root)
    {
        // Values for a document without these fields: 30 frames a second and length 0. They wait
        // in locals because the length check needs the final fps, which may come after "length".
        LONG fps = 30;
        double length = 0;
        // Optional, so that a given frame 0 differs from no frame at all.
        std::optional<LONG> lastFrame;
        bool hasLength = false;
        bool ok = reader_.ForEachField(root, kDocumentFields, [&](std::size_t field, json::value& value) {
            switch (field) {
            case documentFps: return ReadFps(value, &fps);
            case documentLength:
                // Records that the field is present, not its value: "length": 0 beside "lastFrame"
                // is still a conflict.
                hasLength = true;
                return ReadLength(value, &length);
            case documentLastFrame: return ReadLastFrame(value, &lastFrame);
            case documentMaterials: return ReadMaterials(value);
            case documentTakes: return ReadTakes(reader_, value, document_);
            default: return ReadObjects(value, nullptr, 0);
            }
        });
        if (ok && hasLength && lastFrame) {
            PathScope scope(reader_.Path(), kDocumentFields[documentLastFrame]);
            return reader_.Fail("\"lastFrame\" excludes \"length\"");
        }
        // The order matters: nothing is linked unless the fields were read and the length fits. A
        // given lastFrame skips the length check, as it was already read as a LONG.
        if (!ok || (!lastFrame && !CheckLastFrame(fps, length)) || !LinkMaterials())
            return false;
        document_->SetFps(fps);
        // The length in frames is the time lastFrame / fps, as the host holds it.
        document_->SetMaxTime(lastFrame ? BaseTime(static_cast<Real>(*lastFrame), static_cast<Real>(fps))
                                        : BaseTime(static_cast<Real>(length), 1));
        return true;
    }

private:
    // At least 1, because ReadDocument uses fps as the denominator of the time lastFrame / fps.
    bool ReadFps(json::value& value, LONG* fps)
    {
        if (!reader_.ReadLong(value, fps))
            return false;
        return *fps >= 1 || reader_.Fail("fps must be at least 1, found " + std::to_string(*fps));
    }

    // The length is in seconds, as CheckLastFrame multiplies it by fps to get frames. Zero is
    // allowed and gives last frame 0.
    bool ReadLength(json::value& value, double* length)
    {
        if (!reader_.ReadReal(value, length))
            return false;
        return *length >= 0 || reader_.Fail("length must not be negative, found " + NumberText(*length));
    }

    // Goes through a local, so that *lastFrame stays empty unless the number was read and is not
    // negative.
    bool ReadLastFrame(json::value& value, std::optional<LONG>* lastFrame)
    {
        LONG frame = 0;
        if (!reader_.ReadLong(value, &frame))
            return false;
        if (frame < 0)
            return reader_.Fail("lastFrame must not be negative, found " + std::to_string(frame));
        *lastFrame = frame;
        return true;
    }

    // The last frame, floor(length × fps), must be a 32-bit frame number.
    bool CheckLastFrame(LONG fps, double length)
    {
        // The length is narrowed to Real first because the document's time is made from that
        // value, and rounding could move the product across a whole frame. 2.5 s at 30 fps gives
        // 75; 100000000 s gives 3000000000, above 2147483647, and is refused.
        double lastFrame = std::floor(static_cast<double>(static_cast<Real>(length)) * fps);
        if (lastFrame <= kMaxLong)
            return true;
        PathScope scope(reader_.Path(), kDocumentFields[documentLength]);
        return reader_.Fail("the last frame, floor(length x fps) = " + NumberText(lastFrame) +
                            ", is beyond the 32-bit frame numbers");
    }

    // The materials go straight into the document, where LinkMaterials later finds them by name.
    bool ReadMaterials(json::value& value)
    {
        SceneArray materials;
        if (!reader_.ReadArray(value, &materials))
            return false;
        return reader_.ForEachElement(materials,
                                      [&](json::value& element) { return ReadMaterial(reader_, element, document_); });
    }

    // Gives the tags their materials by name. It has to wait until the whole root object is read,
    // since "objects" may come before "materials".
    bool LinkMaterials()
    {
        for (const MaterialLink& link : links_) {
            BaseMaterial* material = document_->FindMaterial(String::FromUtf8(link.material));
            // Uses the path saved with the link, because the reader has long moved on from the tag
            // that named the material.
            if (!material)
                return reader_.FailAt(link.path, "material " + Quoted(link.material) + " is not in materials");
            link.tag->SetMaterial(material);
        }
        return true;
    }

    // Root objects are at depth 0 and children one deeper, so depths 0 to 256 pass. The test comes
    // before the array is read: a "children" field at depth 257 is refused even when its list is
    // empty.
    bool ReadObjects(json::value& value, BaseObject* parent, int depth)
    {
        if (depth > kMaxObjectDepth)
            return reader_.Fail("objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        SceneArray objects;
        if (!reader_.ReadArray(value, &objects))
            return false;
        return reader_.ForEachElement(objects, [&](json::value& element) { return ReadObject(element, parent, depth); });
    }

    // Makes the object and puts it in the tree, gathers its fields, then checks the rules between
    // them. Name and placement are applied only after all checks pass. A "children" field recurses
    // from inside the field loop, while this object's own name and placement are still pending.
    bool ReadObject(json::value& value, BaseObject* parent, int depth)
    {
        json::object object;
        LONG type = 0;
        // The type has to be known before the other fields, as it decides which class is allocated
        // and which fields are allowed.
        if (!reader_.ReadObject(value, &object) || !reader_.ReadTypeFirst(object, kObjectTypes, "object", &type))
            return false;
        // For a polygon object both pointers name the same object; for other types polygonObject
        // stays null and serves below as the test for geometry. It starts with no points and no
        // polygons, and ReadPoints and ReadPolygons fill it.
        PolygonObject* polygonObject = type == Opolygon ? PolygonObject::Alloc(0, 0) : nullptr;
        BaseObject* hostObject = type == Opolygon ? polygonObject : BaseObject::Alloc(type);
        if (!hostObject)
            return reader_.Fail("out of memory");
        // Inserted before its fields are read, so that children find their parent already in the
        // tree. No return below frees the object: it is left to the document.
        document_->InsertObject(hostObject, parent);

        Placement placement;
        std::string name;
        GeometryChecks geometry;
        // Hands the tag reader pointers to this call's tag counts and to the shared links. It
        // points into locals, so it must not outlive this call.
        TagTarget tagTarget{hostObject, polygonObject != nullptr, &geometry.tagCounts, &links_};
        bool ok = reader_.ForEachField(object, kObjectFields, [&](std::size_t field, json::value& entry) {
            switch (field) {
            case objectType: return true;  // read first
            case objectName: return reader_.ReadString(entry, &name);
            case objectPosition: return ReadPosition(reader_, entry, &placement);
            case objectRotation: return ReadRotation(reader_, entry, &placement);
            case objectQuaternion: return ReadQuaternion(reader_, entry, &placement);
            case objectScale: return ReadScale(reader_, entry, &placement);
            case objectMatrix: return ReadMatrix(reader_, entry, &placement);
            case objectPoints:
                return polygonObject ? ReadPoints(reader_, entry, polygonObject) : RefuseGeometry(type);
            case objectPolygons:
                return polygonObject ? ReadPolygons(reader_, entry, polygonObject, &geometry) : RefuseGeometry(type);
            case objectTags: return ReadTags(reader_, entry, tagTarget);
            case objectTracks: return ReadTracks(reader_, entry, &placement);
            case objectLight: return type == Olight ? ReadLight(reader_, entry, hostObject) : RefuseSettings(type, field);
            case objectCamera:
                return type == Ocamera ? ReadCamera(reader_, entry, hostObject) : RefuseSettings(type, field);
            // "children", the remaining field; its objects get this one as parent and count one
            // level deeper.
            default: return ReadObjects(entry, hostObject, depth + 1);
            }
        });
        if (!ok || !CheckPlacement(reader_, placement))
            return false;
        // Waits for the end of the object because tags, points and polygons may come in any order,
        // and the tag counts can be compared with the geometry only when all are there.
        if (polygonObject && !CheckGeometry(reader_, *polygonObject, name, geometry))
            return false;
        // An object without "name" gets the empty name. The string is moved from, so this must
        // stay after CheckGeometry, which uses it.
        hostObject->SetName(String::FromUtf8(std::move(name)));
        ApplyPlacement(std::move(placement), hostObject);
        return true;
    }

    // The reverse of the lookup by name: the format's name for a type number, in quotes, or the
    // bare number if the table has none.
    static std::string TypeText(LONG type)
    {
        for (const TypeName& known : kObjectTypes)
            if (known.type == type)
                return Quoted(std::string(known.name));
        return std::to_string(type);
    }

    // Refuses the field as soon as it is met, without reading its value, so a large array on the
    // wrong object costs no parsing here.
    bool RefuseGeometry(LONG type)
    {
        return reader_.Fail("only polygon objects have points and polygons (this object's type is " + TypeText(type) +
                            ")");
    }

    // The settings of a light or a camera on an object of another type.
    bool RefuseSettings(LONG type, std::size_t field)
    {
        // The field's name also stands for the object type in the message, which works because
        // kObjectFields and kObjectTypes both spell "light" and "camera" alike.
        const std::string name(kObjectFields[field]);
        return reader_.Fail("only " + name + " objects have " + Quoted(name) + " settings (this object's type is " +
                            TypeText(type) + ")");
    }

    SceneReader& reader_;
    BaseDocument* document_;
    std::vector<MaterialLink> links_;
};

// The common path of loading from a file and from memory. Each step runs only while ok holds, and
// the first failure leaves its message in the reader, from which it is copied at the end. `text`
// is only viewed, so the caller must keep its bytes alive until this returns.
DocumentPtr Load(std::string_view text, const std::string& name, std::size_t windowBytes, std::string* error)
{
    SceneText sceneText(text, windowBytes);
    SceneReader reader(name, sceneText);
    DocumentPtr document(BaseDocument::Alloc());
    json::document* json = nullptr;
    json::object root;
    bool ok = document ? true : reader.Fail("out of memory");
    if (ok) {
        if (auto code = sceneText.ParseOutline(&json))
            ok = reader.FailJson(code);
    }
    if (ok) {
        auto code = json->get_object().get(root);
        // A root of another kind, such as [1], gets a message in the format's own terms; other
        // simdjson errors go through FailJson.
        if (code == simdjson::INCORRECT_TYPE)
            ok = reader.Fail("the document must be a JSON object");
        else if (code)
            ok = reader.FailJson(code);
    }
    ok = ok && DocumentReader(reader, document.get()).ReadDocument(root);
    // Past the end of the root object there must be nothing but blanks.
    const char* trailing = nullptr;
    // At the end of the input current_location gives an error, so success here means that
    // something is left, as in {} {}.
    if (ok && json->current_location().get(trailing) == simdjson::SUCCESS)
        ok = reader.Fail("unexpected text after the document");
    if (ok)
        return document;
    // `error` may be null, and the caller's string is changed only on failure.
    if (error)
        *error = reader.Error();
    return nullptr;
}

}  // namespace

}  // namespace scene

// Fails with the path and the system's problem text if the file cannot be opened. The path also
// serves as the name in the reader, and the document is placed at it only once it has loaded.
DocumentPtr LoadSceneFile(const std::string& path, std::string* error)
{
    // Must live until Load returns, since Load works on a view of its text.
    scene::SceneFile file;
    std::string problem;
    if (!file.Open(path, &problem)) {
        if (error)
            *error = path + ": cannot read the file (" + problem + ")";
        return nullptr;
    }
    DocumentPtr document = scene::Load(file.Text(), path, scene::kWindowBytes, error);
    if (document)
        PlaceDocument(document.get(), path);
    return document;
}

// Loads from memory. `name` takes the place of the path in the reader, but the document is not
// placed anywhere.
DocumentPtr LoadSceneText(const std::string& text, const std::string& name, std::string* error)
{
    return scene::Load(text, name, scene::kWindowBytes, error);
}

// Lets the caller choose the window size: with 64, arrays from about 64 bytes of own text are
// already read in windows, so short texts take the path of large ones.
DocumentPtr LoadSceneText(const std::string& text, const std::string& name, std::string* error,
                          std::size_t windowBytes)
{
    return scene::Load(text, name, windowBytes, error);
}

}  // namespace host
