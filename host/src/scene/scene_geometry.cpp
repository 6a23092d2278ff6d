// Reading a polygon object's points and polygons from a scene file straight
// into the host object, and checking them against each other and the tags.
#include "scene_geometry.h"

#include <algorithm>
#include <limits>

namespace host::scene {

namespace {

// Turns the point and polygon arrays of a scene file into a host object's geometry, in two stages.
// Reading handles one array at a time: every element has a quick parse that reports nothing and a
// full one that names the problem through the reader. Rules that span fields wait for
// CheckGeometry, which compares the object's own counts with its stored indices and with the notes
// kept in GeometryChecks. It therefore has to run after the points, polygons and tags are all in.
constexpr LONG kMaxLong = std::numeric_limits<LONG>::max();

// The object fields named in messages of the checks.
constexpr std::string_view kPolygonsField = "polygons";
constexpr std::string_view kTagsField = "tags";

// "1 point", "8 points".
std::string Counted(std::size_t count, const std::string& noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// 3 or 4 point indices; their range is checked once the points are known.
bool ReadPolygon(SceneReader& reader, json::value& value, std::size_t polygon, LONG* corners, std::size_t* count,
                 GeometryChecks* checks)
{
    SceneArray indices;
    if (!reader.ReadArray(value, &indices))
        return false;
    bool ok = reader.ForEachElement(indices, [&](json::value& element) {
        // The caller passes a zero count. It keeps rising past 4 while only four corners are
        // stored, so six indices give "found 6" without writing beyond the array.
        std::size_t corner = (*count)++;
        if (corner >= 4)
            return true;  // too many: counted only
        std::int64_t index = 0;
        if (!reader.ReadInteger(element, &index))
            return false;
        if (index < 0)
            return reader.Fail("point index " + std::to_string(index) + " is negative");
        // Only the first oversized index is noted. That is enough, because the check stops at the
        // first bad corner, and a clamped index is bad in any object: the point count is at most
        // kMaxLong, and valid indices end one below it.
        if (index > kMaxLong && !checks->largeIndex)
            checks->largeIndex = LargeIndex{polygon, corner, index};
        corners[corner] = static_cast<LONG>(std::min<std::int64_t>(index, kMaxLong));
        return true;
    });
    if (!ok)
        return false;
    if (*count < 3 || *count > 4)
        return reader.Fail("a polygon has 3 or 4 point indices, found " + std::to_string(*count));
    return true;
}

// 3 or 4 point indices within 0..kMaxLong.
bool QuickPolygon(json::value& value, LONG* corners, std::size_t* count)
{
    // Gives up without a message on anything unusual, leaving the wording to ReadPolygon. An index
    // above kMaxLong is refused here too, so that ReadPolygon sees it and can note its real value.
    json::array indices;
    if (value.get_array().get(indices) != simdjson::SUCCESS)
        return false;
    std::size_t read = 0;
    for (auto element : indices) {
        std::int64_t index = 0;
        if (read == 4 || element.get_int64().get(index) != simdjson::SUCCESS || index < 0 || index > kMaxLong)
            return false;
        corners[read++] = static_cast<LONG>(index);
    }
    *count = read;
    return read >= 3;
}

bool CheckPolygonIndices(SceneReader& reader, const PolygonObject& object, const std::string& name,
                         const GeometryChecks& checks)
{
    // Only the upper bound is tested, since both parsers refuse negative indices. With 8 points,
    // index 7 passes and 8 fails; with no points, any polygon fails.
    LONG pointCount = object.GetPointCount();
    const CPolygon* polygons = object.GetPolygonR();
    for (LONG i = 0; i < object.GetPolygonCount(); ++i) {
        const LONG corners[4] = {polygons[i].a, polygons[i].b, polygons[i].c, polygons[i].d};
        for (std::size_t corner = 0; corner < 4; ++corner) {
            if (corners[corner] < pointCount)
                continue;
            std::int64_t index = corners[corner];
            const std::optional<LargeIndex>& large = checks.largeIndex;
            // The stored corner may be clamped, so the message takes the number from the file
            // instead, but only at the very position it was noted for.
            if (large && large->polygon == static_cast<std::size_t>(i) && large->corner == corner)
                index = large->value;
            // The scopes nest from the outermost part inwards, and all must still be alive when
            // Fail runs, so that it reports the corner and not the whole object.
            PathScope field(reader.Path(), kPolygonsField);
            PathScope polygon(reader.Path(), static_cast<std::size_t>(i));
            PathScope position(reader.Path(), corner);
            return reader.Fail("point index " + std::to_string(index) + " is out of range (object " + Quoted(name) +
                               " has " + Counted(static_cast<std::size_t>(pointCount), "point") + ")");
        }
    }
    return true;
}

// Refuses a count at its field: a tag's, or a pose morph target's inside it.
bool FailCount(SceneReader& reader, const TagCount& count, const std::string& rule)
{
    PathScope tags(reader.Path(), kTagsField);
    PathScope tag(reader.Path(), count.tag);
    // Without a target the count belongs to the tag itself, so its field sits directly under the
    // tag. Otherwise the path goes on through the target's index, and the message adds its name.
    if (!count.target) {
        PathScope field(reader.Path(), count.field);
        return reader.Fail(rule);
    }
    PathScope targets(reader.Path(), kTagFields[tagTargets]);
    PathScope target(reader.Path(), *count.target);
    PathScope field(reader.Path(), count.field);
    return reader.Fail(rule + " (target " + Quoted(count.targetName) + ")");
}

bool CheckTagCounts(SceneReader& reader, const PolygonObject& object, const std::string& name,
                    const GeometryChecks& checks)
{
    for (const TagCount& count : checks.tagCounts) {
        // Five entries for a tag counted per polygon on an object of six polygons end the check
        // with "but object ... has 6 polygons"; later tags are not looked at.
        LONG wanted = count.perPolygon ? object.GetPolygonCount() : object.GetPointCount();
        if (count.count == static_cast<std::size_t>(wanted))
            continue;
        std::string given = Counted(count.count, count.element);
        std::string needed = Counted(static_cast<std::size_t>(wanted), count.perPolygon ? "polygon" : "point");
        return FailCount(reader, count, given + ", but object " + Quoted(name) + " has " + needed);
    }
    return true;
}

}  // namespace

bool ReadPoints(SceneReader& reader, json::value& value, PolygonObject* object)
{
    SceneArray points;
    std::size_t count = 0;
    if (!reader.ReadArray(value, &points) || !reader.CountElements(points, &count))
        return false;
    // Tested before the cast to LONG below, which could not hold a larger count.
    if (count > static_cast<std::size_t>(kMaxLong))
        return reader.Fail("too many points");
    if (!object->ResizePoints(static_cast<LONG>(count)))
        return reader.Fail("out of memory");
    // Fetched only after the resize, so that it points to room for all the counted elements.
    Vector* point = object->GetPointW();
    // The pointer moves on once per element. The quick parse advances it only on success, so after
    // a refusal the full parse writes the same slot from the start.
    return reader.ForEachElement(
        points, [&](json::value& element) { return QuickVector(element, point) && (++point, true); },
        [&](json::value& element) { return reader.ReadVector(element, point++); });
}

bool ReadPolygons(SceneReader& reader, json::value& value, PolygonObject* object, GeometryChecks* checks)
{
    SceneArray array;
    std::size_t count = 0;
    if (!reader.ReadArray(value, &array) || !reader.CountElements(array, &count))
        return false;
    if (count > static_cast<std::size_t>(kMaxLong))
        return reader.Fail("too many polygons");
    // Collected here and handed over only when every element was read, so a failure part way
    // leaves the object's polygons as they were.
    std::vector<CPolygon> polygons;
    polygons.reserve(count);
    auto quick = [&](json::value& element) {
        // Fresh for each element: a quick parse that fails after two corners leaves nothing behind
        // for the full one.
        LONG corners[4] = {0, 0, 0, 0};
        std::size_t cornerCount = 0;
        if (!QuickPolygon(element, corners, &cornerCount))
            return false;
        if (cornerCount == 3)
            polygons.emplace_back(corners[0], corners[1], corners[2]);
        else
            polygons.emplace_back(corners[0], corners[1], corners[2], corners[3]);
        return true;
    };
    bool ok = reader.ForEachElement(array, quick, [&](json::value& element) {
        LONG corners[4] = {0, 0, 0, 0};
        std::size_t cornerCount = 0;
        // The vector's size is the index of the polygon being read, because both callbacks append
        // exactly one entry per accepted element. LargeIndex relies on this to match the later
        // check.
        if (!ReadPolygon(reader, element, polygons.size(), corners, &cornerCount, checks))
            return false;
        if (cornerCount == 3)
            polygons.emplace_back(corners[0], corners[1], corners[2]);
        else
            polygons.emplace_back(corners[0], corners[1], corners[2], corners[3]);
        return true;
    });
    if (ok)
        object->SetPolygons(std::move(polygons));
    return ok;
}

bool CheckGeometry(SceneReader& reader, const PolygonObject& object, const std::string& name,
                   const GeometryChecks& checks)
{
    // Indices come first, and a failure there skips the tag counts, so a single problem is
    // reported.
    return CheckPolygonIndices(reader, object, name, checks) && CheckTagCounts(reader, object, name, checks);
}

}  // namespace host::scene
