// Reading an object's tags from a scene file straight into host tags.
#include "scene_tags.h"

#include <cmath>
#include <limits>

#include "c4d_posemorph.h"
#include "c4d_tag.h"
#include "scene_corner_records.h"
#include "scene_pose_morph.h"

namespace host::scene {

namespace {

// The largest phong angle, half a turn, as the 32-bit float it is stored in.
constexpr double kMaxPhongAngle = static_cast<double>(static_cast<Real>(M_PI));

// The one field beyond type and name that a tag of this type may have.
TagField FieldOfType(LONG type)
{
    // A type without a field of its own maps to tagName. ReadTag deals with the name before it
    // compares a field with this result, so for such a tag any further field fails the comparison
    // and is refused.
    switch (type) {
    case Tuvw: return tagUv;
    case Ttexture: return tagMaterial;
    case Tvertexmap: return tagValues;
    case Trestriction: return tagNames;
    case Tphong: return tagAngle;
    case Tnormal: return tagNormals;
    case Tvertexcolor: return tagColors;
    case Tposemorph: return tagTargets;
    default: return tagName;
    }
}

// Hands the tag to the object; false when the object could not hold it.
// InsertTag releases such a tag, and as only the first tag of an object
// needs memory of its own, the object then has no tags at all.
bool AttachTag(SceneReader& reader, BaseObject* object, BaseTag* tag)
{
    // Callers pass the result of Alloc on unchecked, so this test is where a failed allocation
    // becomes an error.
    if (!tag)
        return reader.Fail("out of memory");
    object->InsertTag(tag);
    return object->GetFirstTag() != nullptr || reader.Fail("out of memory");
}

// The reader counts in size_t but the tags are allocated with a LONG. This has to run before the
// casts in the Alloc calls, as a larger count would change its value there and the records would
// no longer fit the tag.
bool CheckElementCount(SceneReader& reader, std::size_t count, const char* what)
{
    if (count > static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
        return reader.Fail(std::string("too many ") + what);
    return true;
}

Vector UvwVector(const double (&uvw)[3])
{
    return Vector(static_cast<Real>(uvw[0]), static_cast<Real>(uvw[1]), static_cast<Real>(uvw[2]));
}

// One UVW record: 3 or 4 corners of [u, v] or [u, v, w].
bool ReadUvRecord(SceneReader& reader, json::value& value, UVWStruct* record)
{
    return ReadCornerRecord(reader, value, record, "UVW record", [&](json::value& corner, Vector* target) {
        // The third number stays 0 when a corner gives only two, so [0.5, 0.25] is stored as (0.5,
        // 0.25, 0).
        double uvw[3] = {0, 0, 0};
        if (reader.ReadRealList(corner, uvw, 2, 3) == 0)
            return false;
        *target = UvwVector(uvw);
        return true;
    });
}

// The quick form of ReadUvRecord. It takes no reader and so cannot report an error: false only
// says that the record was not taken. Both forms must use the same defaults and limits, since
// either may fill a given record.
bool QuickUvRecord(json::value& value, UVWStruct* record)
{
    return QuickCornerRecord(value, record, [](json::value& corner, Vector* target) {
        double uvw[3] = {0, 0, 0};
        std::size_t numbers = 0;
        if (!QuickReals(corner, uvw, 2, 3, &numbers))
            return false;
        *target = UvwVector(uvw);
        return true;
    });
}

// The elements are counted first because the tag is allocated at its final size, and only then are
// the records written straight into its memory. The tag is already on the object by that time, so
// a failure part-way does not free it here; null only tells ReadTag that reading failed.
UVWTag* ReadUv(SceneReader& reader, json::value& value, BaseObject* object, std::size_t* count)
{
    SceneArray records;
    if (!reader.ReadArray(value, &records) || !reader.CountElements(records, count) ||
        !CheckElementCount(reader, *count, "UVW records"))
        return nullptr;
    UVWTag* tag = UVWTag::Alloc(static_cast<LONG>(*count));
    if (!AttachTag(reader, object, tag))
        return nullptr;
    UVWStruct* record = static_cast<UVWStruct*>(tag->GetDataAddressW());
    // The quick callback moves the pointer on only after a success, so an element it rejects
    // leaves the pointer at the record that ReadUvRecord then has to fill.
    bool ok = reader.ForEachElement(
        records, [&](json::value& element) { return QuickUvRecord(element, record) && (++record, true); },
        [&](json::value& element) { return ReadUvRecord(reader, element, record++); });
    return ok ? tag : nullptr;
}

ColorA ColorOf(const double (&rgba)[4])
{
    return {static_cast<Real>(rgba[0]), static_cast<Real>(rgba[1]), static_cast<Real>(rgba[2]),
            static_cast<Real>(rgba[3])};
}

// One vertex colour record: 3 or 4 corners of [r, g, b] or [r, g, b, a].
bool ReadColorRecord(SceneReader& reader, json::value& value, VertexColorStruct* record)
{
    return ReadCornerRecord(reader, value, record, "vertex colour record", [&](json::value& corner, ColorA* target) {
        // Alpha starts at 1, so [0.2, 0.4, 0.6] is stored as (0.2, 0.4, 0.6, 1). WriteColors
        // leaves out an alpha of exactly 1 and relies on this default.
        double rgba[4] = {0, 0, 0, 1};
        if (reader.ReadRealList(corner, rgba, 3, 4) == 0)
            return false;
        *target = ColorOf(rgba);
        return true;
    });
}

// Keep the default alpha and the limits of 3 and 4 numbers equal to those in ReadColorRecord, or
// the same record would read differently on the two paths.
bool QuickColorRecord(json::value& value, VertexColorStruct* record)
{
    return QuickCornerRecord(value, record, [](json::value& corner, ColorA* target) {
        double rgba[4] = {0, 0, 0, 1};
        std::size_t numbers = 0;
        if (!QuickReals(corner, rgba, 3, 4, &numbers))
            return false;
        *target = ColorOf(rgba);
        return true;
    });
}

// Works as ReadUv does: count, check, allocate, attach, then fill in place. The attached tag must
// have room for exactly the counted records, because the record pointer is not checked against an
// end.
VertexColorTag* ReadColors(SceneReader& reader, json::value& value, BaseObject* object, std::size_t* count)
{
    SceneArray records;
    if (!reader.ReadArray(value, &records) || !reader.CountElements(records, count) ||
        !CheckElementCount(reader, *count, "vertex colour records"))
        return nullptr;
    VertexColorTag* tag = VertexColorTag::Alloc(static_cast<LONG>(*count));
    if (!AttachTag(reader, object, tag))
        return nullptr;
    VertexColorStruct* record = static_cast<VertexColorStruct*>(tag->GetDataAddressW());
    bool ok = reader.ForEachElement(
        records, [&](json::value& element) { return QuickColorRecord(element, record) && (++record, true); },
        [&](json::value& element) { return ReadColorRecord(reader, element, record++); });
    return ok ? tag : nullptr;
}

// One normal: [x, y, z], each component from -1 to 1.
bool ReadNormal(SceneReader& reader, json::value& value, Vector* normal)
{
    std::array<double, 3> xyz{};
    if (!reader.ReadReals(value, &xyz))
        return false;
    // The comparison is negated rather than written as "greater than 1" so that a NaN, for which
    // every ordering comparison is false, is refused too.
    for (double component : xyz)
        if (!(std::fabs(component) <= 1))
            return reader.Fail("a normal's components lie between -1 and 1, found " + NumberText(component));
    *normal = Vector(static_cast<Real>(xyz[0]), static_cast<Real>(xyz[1]), static_cast<Real>(xyz[2]));
    return true;
}

// One normal record: 3 or 4 normals.
bool ReadNormalRecord(SceneReader& reader, json::value& value, NormalStruct* record)
{
    return ReadCornerRecord(reader, value, record, "normal record", [&](json::value& corner, Vector* target) {
        return ReadNormal(reader, corner, target);
    });
}

bool QuickNormalRecord(json::value& value, NormalStruct* record)
{
    // The range is tested here as well, since QuickVector knows nothing of normals. A component
    // outside it gives a plain false, and the message with the number comes from ReadNormal.
    return QuickCornerRecord(value, record, [](json::value& corner, Vector* normal) {
        return QuickVector(corner, normal) && std::fabs(normal->x) <= 1 && std::fabs(normal->y) <= 1 &&
               std::fabs(normal->z) <= 1;
    });
}

// Unlike the UVW and colour readers, this one does not write into the tag's memory: each record is
// read into a local and handed to the tag's Set.
NormalTag* ReadNormals(SceneReader& reader, json::value& value, BaseObject* object, std::size_t* count)
{
    SceneArray records;
    if (!reader.ReadArray(value, &records) || !reader.CountElements(records, count) ||
        !CheckElementCount(reader, *count, "normal records"))
        return nullptr;
    NormalTag* tag = NormalTag::Alloc(static_cast<LONG>(*count));
    if (!AttachTag(reader, object, tag))
        return nullptr;
    LONG index = 0;
    // The index moves only here, after a record was read in full. A record the quick path rejects
    // therefore uses up no index, and the careful path stores it in the same place. The constant
    // true lets the call end an && chain.
    auto store = [&](const NormalStruct& record) {
        tag->Set(index++, record);
        return true;
    };
    bool ok = reader.ForEachElement(
        records,
        [&](json::value& element) {
            NormalStruct record;
            return QuickNormalRecord(element, &record) && store(record);
        },
        [&](json::value& element) {
            NormalStruct record;
            return ReadNormalRecord(reader, element, &record) && store(record);
        });
    return ok ? tag : nullptr;
}

// A phong tag's angle: the angle limit on, at that angle in radians.
bool ReadPhongAngle(SceneReader& reader, json::value& value, BaseTag* tag)
{
    double angle = 0;
    if (!reader.ReadReal(value, &angle))
        return false;
    // The limit is pi rounded to a float, about 3.14159274, a little above pi as a double, about
    // 3.14159265. A file that gives 3.1415927 is thus accepted, though it is more than the double.
    // The negated test also refuses a NaN.
    if (!(angle >= 0 && angle <= kMaxPhongAngle))
        return reader.Fail("must be an angle from 0 to pi (3.1415927) radians, found " + NumberText(angle));
    BaseContainer* settings = tag->GetDataInstance();
    // The limit has to be switched on together with the angle: WritePhongAngle writes the field
    // only while the limit is on, so an angle stored alone would be lost on the next save.
    settings->SetBool(PHONGTAG_PHONG_ANGLELIMIT, 1);
    settings->SetReal(PHONGTAG_PHONG_ANGLE, static_cast<Real>(angle));
    return true;
}

// Fills the tag's array of weights in file order. The weights are not held to a range here; a
// number that the reader accepts is stored as a Real.
VertexMapTag* ReadValues(SceneReader& reader, json::value& value, BaseObject* object, std::size_t* count)
{
    SceneArray values;
    if (!reader.ReadArray(value, &values) || !reader.CountElements(values, count) ||
        !CheckElementCount(reader, *count, "values"))
        return nullptr;
    VertexMapTag* tag = VertexMapTag::Alloc(static_cast<LONG>(*count));
    if (!AttachTag(reader, object, tag))
        return nullptr;
    Real* weights = static_cast<Real*>(tag->GetDataAddressW());
    // The number goes to a local first, so the pointer moves on only for a weight that was read,
    // and a rejected element is stored by the second callback in the same place.
    auto quick = [&](json::value& element) {
        double weight = 0;
        if (!QuickReal(element, &weight))
            return false;
        *weights++ = static_cast<Real>(weight);
        return true;
    };
    bool ok = reader.ForEachElement(values, quick, [&](json::value& element) {
        double weight = 0;
        if (!reader.ReadReal(element, &weight))
            return false;
        *weights++ = static_cast<Real>(weight);
        return true;
    });
    return ok ? tag : nullptr;
}

// A name's position in the list decides its slot in the tag's container: the third name goes to
// RESTRICTION_NAME_FIRST + 2, where WriteRestrictionNames looks for it.
bool ReadRestrictionNames(SceneReader& reader, json::value& value, BaseTag* tag)
{
    SceneArray names;
    if (!reader.ReadArray(value, &names))
        return false;
    LONG index = 0;
    return reader.ForEachElement(names, [&](json::value& element) {
        // Tested before the name is read, so a list of exactly RESTRICTION_NAME_COUNT names passes
        // and the first one beyond it fails, before it could be stored under an ID past the last
        // slot.
        if (index == RESTRICTION_NAME_COUNT)
            return reader.Fail("a restriction tag names at most " + std::to_string(RESTRICTION_NAME_COUNT) +
                               " weight maps");
        std::string name;
        if (!reader.ReadString(element, &name))
            return false;
        tag->GetDataInstance()->SetString(RESTRICTION_NAME_FIRST + index++, String::FromUtf8(std::move(name)));
        return true;
    });
}

// Only notes the link: the tag keeps no material until the links are resolved, so the tag pointer
// in the list has to stay valid until then.
bool ReadMaterialName(SceneReader& reader, json::value& value, TextureTag* tag, std::vector<MaterialLink>* links)
{
    json::json_type type;
    if (auto code = value.type().get(type))
        return reader.FailJson(code);
    if (type == json::json_type::null) {
        // simdjson tells the type from the first character of the value, so a misspelt word
        // starting with n also arrives here. is_null checks the whole word.
        bool isNull = false;
        if (auto code = value.is_null().get(isNull); code || !isNull)
            return reader.FailJson(code ? code : simdjson::INCORRECT_TYPE);
        return true;  // a texture tag that links no material
    }
    // The path is copied now, while the reader stands at this field. By the time the link is
    // resolved the reader has moved on and could no longer say where the name was.
    MaterialLink link{tag, {}, reader.Path().Text()};
    if (type != json::json_type::string)
        return reader.Fail(std::string("must be a material's name or null, ") + JsonTypeName(type));
    if (!reader.ReadString(value, &link.material))
        return false;
    links->push_back(std::move(link));
    return true;
}

// The names carry their article because ReadTag starts its messages with them, as in "a UVW tag
// belongs on a polygon object only".
std::string TagKindName(LONG type)
{
    switch (type) {
    case Tuvw: return "a UVW tag";
    case Ttexture: return "a texture tag";
    case Tvertexmap: return "a vertex map tag";
    case Trestriction: return "a restriction tag";
    case Tphong: return "a phong tag";
    case Tnormal: return "a normal tag";
    case Tvertexcolor: return "a vertex colour tag";
    case Tposemorph: return "a pose morph tag";
    default: return "a tag of type " + std::to_string(type);
    }
}

// A tag made before its fields are read: texture, restriction, phong, pose
// morph or any other kind.
BaseTag* MakePlainTag(LONG type)
{
    if (type == Ttexture)
        return TextureTag::Alloc();
    return BaseTag::Alloc(type);
}

// A UVW, vertex colour, normal or vertex map tag whose data field is
// absent: an empty one.
BaseTag* MakeEmptyDataTag(LONG type)
{
    // Called only for the four data types, so whatever is left at the end is a vertex map. A new
    // data type needs a branch here and in CountOf, or it would be treated as a vertex map.
    if (type == Tuvw)
        return UVWTag::Alloc(0);
    if (type == Tvertexcolor)
        return VertexColorTag::Alloc(0);
    if (type == Tnormal)
        return NormalTag::Alloc(0);
    return VertexMapTag::Alloc(0);
}

// What a data tag's count counts, and whether it must match the polygons.
TagCount CountOf(LONG type, std::size_t tagIndex, std::size_t count)
{
    // The flag chooses what the count is compared with. A cube of 8 points and 6 polygons needs 6
    // UVW records but 8 vertex map values.
    switch (type) {
    case Tuvw: return {tagIndex, kTagFields[tagUv], count, true, "UVW record"};
    case Tnormal: return {tagIndex, kTagFields[tagNormals], count, true, "normal record"};
    case Tvertexcolor: return {tagIndex, kTagFields[tagColors], count, true, "vertex colour record"};
    default: return {tagIndex, kTagFields[tagValues], count, false, "value"};
    }
}

bool ReadTag(SceneReader& reader, json::value& value, std::size_t index, const TagTarget& target)
{
    json::object object;
    LONG type = 0;
    // The type has to be known before any other field, as it decides which tag is made, which
    // field is allowed and whether the object may carry the tag.
    if (!reader.ReadObject(value, &object) || !reader.ReadTypeFirst(object, kTagTypes, "tag", &type))
        return false;
    // UVW, vertex colour, normal and vertex map tags are made when their
    // data is read, as only then is their size known; the others right away.
    // Either way a tag is inserted as soon as it exists, which keeps the tag
    // order.
    bool holdsData = type == Tuvw || type == Tvertexcolor || type == Tnormal || type == Tvertexmap;
    if ((holdsData || type == Tposemorph) && !target.isPolygonObject)
        return reader.Fail(TagKindName(type) + " belongs on a polygon object only");
    // Null means that no tag has been made yet. For a data type it stays null until the data field
    // is read, and the test after the loop depends on that.
    BaseTag* tag = nullptr;
    if (!holdsData) {
        tag = MakePlainTag(type);
        if (!AttachTag(reader, target.object, tag))
            return false;
    }

    TagField dataField = FieldOfType(type);
    // Held back until the end, because the name may come before the data field, when there is no
    // tag to give it to.
    std::string name;
    bool ok = reader.ForEachField(object, kTagFields, [&](std::size_t field, json::value& entry) {
        if (field == tagType)
            return true;
        if (field == tagName)
            return reader.ReadString(entry, &name);
        if (field != static_cast<std::size_t>(dataField))
            return reader.Fail(TagKindName(type) + " has no field \"" + std::string(kTagFields[field]) + "\"");
        std::size_t count = 0;
        // The check above lets through only the field that belongs to the type, and the casts
        // below rely on it: tagMaterial is reached only with a texture tag, tagTargets only with a
        // pose morph tag.
        switch (field) {
        case tagUv: tag = ReadUv(reader, entry, target.object, &count); break;
        case tagValues: tag = ReadValues(reader, entry, target.object, &count); break;
        case tagNormals: tag = ReadNormals(reader, entry, target.object, &count); break;
        case tagColors: tag = ReadColors(reader, entry, target.object, &count); break;
        case tagMaterial: return ReadMaterialName(reader, entry, static_cast<TextureTag*>(tag), target.links);
        case tagAngle: return ReadPhongAngle(reader, entry, tag);
        case tagTargets:
            return ReadPoseTargets(reader, entry, static_cast<CAPoseMorphTag*>(tag), index, target.counts);
        default: return ReadRestrictionNames(reader, entry, tag);
        }
        // The data readers share this ending; the other cases have returned. A count is noted only
        // for a tag that was read, under the tag's index in the file.
        if (tag)
            target.counts->push_back(CountOf(type, index, count));
        return tag != nullptr;
    });
    if (!ok)
        return false;
    if (!tag) {
        tag = MakeEmptyDataTag(type);
        if (!AttachTag(reader, target.object, tag))
            return false;
        // The 0 is recorded like any other count, so an absent data field is compared with the
        // object's polygons or points just as an empty list would be.
        target.counts->push_back(CountOf(type, index, 0));
    }
    tag->SetName(String::FromUtf8(std::move(name)));
    return true;
}

}  // namespace

// The counts and links in `target` are null by default but are used without a check, so the caller
// must set both. Tags read before a failure stay on the object.
bool ReadTags(SceneReader& reader, json::value& value, const TagTarget& target)
{
    SceneArray tags;
    if (!reader.ReadArray(value, &tags))
        return false;
    std::size_t index = 0;
    return reader.ForEachElement(tags, [&](json::value& element) { return ReadTag(reader, element, index++, target); });
}

}  // namespace host::scene
