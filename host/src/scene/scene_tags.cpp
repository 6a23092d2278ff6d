// Reading an object's tags from a scene file straight into host tags.
#include "scene_tags.h"

#include <limits>

#include "c4d_tag.h"

namespace host::scene {

namespace {

constexpr std::array<TypeName, 4> kTagTypes = {{
    {"uvw", Tuvw},
    {"texture", Ttexture},
    {"vertexmap", Tvertexmap},
    {"restriction", Trestriction},
}};

constexpr std::array<std::string_view, 6> kTagFields = {"type", "name", "uv", "material", "values", "names"};
enum TagField { tagType, tagName, tagUv, tagMaterial, tagValues, tagNames };

// The one field beyond type and name that a tag of this type may have.
TagField FieldOfType(LONG type)
{
    switch (type) {
    case Tuvw: return tagUv;
    case Ttexture: return tagMaterial;
    case Tvertexmap: return tagValues;
    case Trestriction: return tagNames;
    default: return tagName;
    }
}

// Hands the tag to the object; false when the object could not hold it.
// InsertTag releases such a tag, and as only the first tag of an object
// needs memory of its own, the object then has no tags at all.
bool AttachTag(SceneReader& reader, BaseObject* object, BaseTag* tag)
{
    if (!tag)
        return reader.Fail("out of memory");
    object->InsertTag(tag);
    return object->GetFirstTag() != nullptr || reader.Fail("out of memory");
}

bool CheckElementCount(SceneReader& reader, std::size_t count, const char* what)
{
    if (count > static_cast<std::size_t>(std::numeric_limits<LONG>::max()))
        return reader.Fail(std::string("too many ") + what);
    return true;
}

// One UVW record: 3 or 4 corners of [u, v] or [u, v, w]; d = c for 3.
bool ReadUvRecord(SceneReader& reader, json::value& value, UVWStruct* record)
{
    SceneArray corners;
    if (!reader.ReadArray(value, &corners))
        return false;
    Vector* targets[] = {&record->a, &record->b, &record->c, &record->d};
    std::size_t count = 0;
    bool ok = reader.ForEachElement(corners, [&](json::value& corner) {
        if (count == 4)
            return reader.Fail("a UVW record has 3 or 4 corners");
        double uvw[3] = {0, 0, 0};
        if (reader.ReadRealList(corner, uvw, 2, 3) == 0)
            return false;
        *targets[count++] = Vector(static_cast<Real>(uvw[0]), static_cast<Real>(uvw[1]), static_cast<Real>(uvw[2]));
        return true;
    });
    if (!ok)
        return false;
    if (count < 3)
        return reader.Fail("a UVW record has 3 or 4 corners, found " + std::to_string(count));
    if (count == 3)
        record->d = record->c;
    return true;
}

// A record of 3 or 4 corners of 2 or 3 numbers each.
bool QuickUvRecord(json::value& value, UVWStruct* record)
{
    json::array corners;
    if (value.get_array().get(corners) != simdjson::SUCCESS)
        return false;
    Vector* targets[] = {&record->a, &record->b, &record->c, &record->d};
    std::size_t count = 0;
    for (auto element : corners) {
        json::value corner;
        double uvw[3] = {0, 0, 0};
        std::size_t numbers = 0;
        if (count == 4 || element.get(corner) != simdjson::SUCCESS || !QuickReals(corner, uvw, 2, 3, &numbers))
            return false;
        *targets[count++] = Vector(static_cast<Real>(uvw[0]), static_cast<Real>(uvw[1]), static_cast<Real>(uvw[2]));
    }
    if (count < 3)
        return false;
    if (count == 3)
        record->d = record->c;
    return true;
}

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
    bool ok = reader.ForEachElement(
        records, [&](json::value& element) { return QuickUvRecord(element, record) && (++record, true); },
        [&](json::value& element) { return ReadUvRecord(reader, element, record++); });
    return ok ? tag : nullptr;
}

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

bool ReadRestrictionNames(SceneReader& reader, json::value& value, BaseTag* tag)
{
    SceneArray names;
    if (!reader.ReadArray(value, &names))
        return false;
    LONG index = 0;
    return reader.ForEachElement(names, [&](json::value& element) {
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

bool ReadMaterialName(SceneReader& reader, json::value& value, TextureTag* tag, std::vector<MaterialLink>* links)
{
    json::json_type type;
    if (auto code = value.type().get(type))
        return reader.FailJson(code);
    if (type == json::json_type::null) {
        bool isNull = false;
        if (auto code = value.is_null().get(isNull); code || !isNull)
            return reader.FailJson(code ? code : simdjson::INCORRECT_TYPE);
        return true;  // a texture tag that links no material
    }
    MaterialLink link{tag, {}, reader.Path().Text()};
    if (type != json::json_type::string)
        return reader.Fail(std::string("must be a material's name or null, ") + JsonTypeName(type));
    if (!reader.ReadString(value, &link.material))
        return false;
    links->push_back(std::move(link));
    return true;
}

std::string TagKindName(LONG type)
{
    switch (type) {
    case Tuvw: return "a UVW tag";
    case Ttexture: return "a texture tag";
    case Tvertexmap: return "a vertex map tag";
    case Trestriction: return "a restriction tag";
    default: return "a tag of type " + std::to_string(type);
    }
}

// A tag without data fields: texture, restriction or any other kind.
BaseTag* MakePlainTag(LONG type)
{
    if (type == Ttexture)
        return TextureTag::Alloc();
    return BaseTag::Alloc(type);
}

// A UVW or vertex map tag whose data field is absent: an empty one.
BaseTag* MakeEmptyDataTag(LONG type)
{
    if (type == Tuvw)
        return UVWTag::Alloc(0);
    return VertexMapTag::Alloc(0);
}

bool ReadTag(SceneReader& reader, json::value& value, std::size_t index, const TagTarget& target)
{
    json::object object;
    LONG type = 0;
    if (!reader.ReadObject(value, &object) || !reader.ReadTypeFirst(object, kTagTypes, "tag", &type))
        return false;
    // UVW and vertex map tags are made when their data is read, as only
    // then is their size known; the others right away. Either way a tag is
    // inserted as soon as it exists, which keeps the tag order.
    bool holdsData = type == Tuvw || type == Tvertexmap;
    if (holdsData && !target.isPolygonObject)
        return reader.Fail(TagKindName(type) + " belongs on a polygon object only");
    BaseTag* tag = nullptr;
    if (!holdsData) {
        tag = MakePlainTag(type);
        if (!AttachTag(reader, target.object, tag))
            return false;
    }

    TagField dataField = FieldOfType(type);
    std::string name;
    bool ok = reader.ForEachField(object, kTagFields, [&](std::size_t field, json::value& entry) {
        if (field == tagType)
            return true;
        if (field == tagName)
            return reader.ReadString(entry, &name);
        if (field != static_cast<std::size_t>(dataField))
            return reader.Fail(TagKindName(type) + " has no field \"" + std::string(kTagFields[field]) + "\"");
        std::size_t count = 0;
        switch (field) {
        case tagUv: tag = ReadUv(reader, entry, target.object, &count); break;
        case tagValues: tag = ReadValues(reader, entry, target.object, &count); break;
        case tagMaterial: return ReadMaterialName(reader, entry, static_cast<TextureTag*>(tag), target.links);
        default: return ReadRestrictionNames(reader, entry, tag);
        }
        if (tag)
            target.counts->push_back({index, kTagFields[field], count, field == tagUv});
        return tag != nullptr;
    });
    if (!ok)
        return false;
    if (!tag) {
        tag = MakeEmptyDataTag(type);
        if (!AttachTag(reader, target.object, tag))
            return false;
        target.counts->push_back({index, kTagFields[dataField], 0, type == Tuvw});
    }
    tag->SetName(String::FromUtf8(std::move(name)));
    return true;
}

}  // namespace

bool ReadTags(SceneReader& reader, json::value& value, const TagTarget& target)
{
    SceneArray tags;
    if (!reader.ReadArray(value, &tags))
        return false;
    std::size_t index = 0;
    return reader.ForEachElement(tags, [&](json::value& element) { return ReadTag(reader, element, index++, target); });
}

}  // namespace host::scene
