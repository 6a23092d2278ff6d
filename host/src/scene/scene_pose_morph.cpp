// Reading a pose morph tag's targets from a scene file: names, static
// weights, point and normal offsets straight into the host's targets, and
// the weights' keys.
#include "scene_pose_morph.h"

#include <limits>
#include <string>

#include "scene_corner_records.h"
#include "scene_placement.h"

namespace host::scene {

namespace {

// Fills a pose morph tag from a JSON array of targets. ReadPoseTargets hands each element to
// ReadTarget, which appends one morph to the tag and reads its fields in whatever order they come.
// Offsets are counted first, so the morph's own array can be sized and then written in place
// through a moving pointer. The counts are also queued in `counts` under the tag and target index.
// A failure returns false up the whole chain, with the message held by the reader and the morphs
// added so far still on the tag.
constexpr std::size_t kMaxCount = static_cast<std::size_t>(std::numeric_limits<LONG>::max());

bool ReadPointOffsets(SceneReader& reader, json::value& value, CAMorph* morph, std::size_t* count)
{
    SceneArray points;
    if (!reader.ReadArray(value, &points) || !reader.CountElements(points, count))
        return false;
    if (*count > kMaxCount)
        return reader.Fail("too many point offsets");
    if (!morph->SetPointCount(static_cast<LONG>(*count)))
        return reader.Fail("out of memory");
    // Fetched only after SetPointCount, because the loop below writes one Vector per counted
    // element through this pointer.
    Vector* offset = morph->GetPointOffsetW();
    // Both readers share `offset`, and the quick one advances it only after a success. If it gives
    // up on element 5, `offset` still points at slot 5, which is where the second reader takes
    // over.
    return reader.ForEachElement(
        points, [&](json::value& element) { return QuickVector(element, offset) && (++offset, true); },
        [&](json::value& element) { return reader.ReadVector(element, offset++); });
}

bool ReadNormalOffsets(SceneReader& reader, json::value& value, CAMorph* morph, std::size_t* count)
{
    SceneArray records;
    if (!reader.ReadArray(value, &records) || !reader.CountElements(records, count))
        return false;
    if (*count > kMaxCount)
        return reader.Fail("too many normal offset records");
    if (!morph->SetNormalCount(static_cast<LONG>(*count)))
        return reader.Fail("out of memory");
    NormalStruct* record = morph->GetNormalOffsetW();
    // `record` moves in step with the elements as in ReadPointOffsets: a record the quick reader
    // refuses is read again into the same slot.
    return reader.ForEachElement(
        records,
        [&](json::value& element) { return QuickCornerRecord(element, record, QuickVector) && (++record, true); },
        [&](json::value& element) {
            return ReadCornerRecord(reader, element, record++, "normal offset record",
                                    [&](json::value& corner, Vector* offset) { return reader.ReadVector(corner, offset); });
        });
}

bool ReadTarget(SceneReader& reader, json::value& value, CAPoseMorphTag* tag, std::size_t tagIndex,
                std::vector<TagCount>* counts)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    // Taken before AddMorph, so it is the new morph's index: with two morphs present, the new one
    // is 2.
    const LONG index = tag->GetMorphCount();
    CAMorph* morph = tag->AddMorph();
    if (!morph)
        return reader.Fail("out of memory");
    std::string name;
    std::size_t points = 0, normals = 0;
    // Tells a missing normals field from an empty array, since both leave `normals` at 0.
    bool hasNormals = false;
    std::vector<TrackKey> keys;
    bool ok = reader.ForEachField(object, kTargetFields, [&](std::size_t field, json::value& entry) {
        double weight = 0;
        switch (field) {
        case targetName: return reader.ReadString(entry, &name);
        case targetWeight:
            return reader.ReadReal(entry, &weight) && (tag->SetStaticWeight(index, static_cast<Real>(weight)), true);
        case targetPoints: return ReadPointOffsets(reader, entry, morph, &points);
        case targetNormals: hasNormals = true; return ReadNormalOffsets(reader, entry, morph, &normals);
        default: return ReadTrack(reader, entry, 1, &keys);
        }
    });
    if (!ok)
        return false;
    // Without a track field `keys` is still empty here.
    tag->SetWeightKeys(index, std::move(keys));
    morph->SetName(String::FromUtf8(name));
    // Queued even when the target has no points field, with a count of 0. The name is copied here
    // because the normals entry below may still need it.
    counts->push_back({tagIndex, kTargetFields[targetPoints], points, false, "point offset",
                       static_cast<std::size_t>(index), name});
    if (hasNormals)
        counts->push_back({tagIndex, kTargetFields[targetNormals], normals, true, "normal offset record",
                           static_cast<std::size_t>(index), std::move(name)});
    return true;
}

}  // namespace

bool ReadPoseTargets(SceneReader& reader, json::value& value, CAPoseMorphTag* tag, std::size_t tagIndex,
                     std::vector<TagCount>* counts)
{
    SceneArray targets;
    if (!reader.ReadArray(value, &targets))
        return false;
    return reader.ForEachElement(targets,
                                 [&](json::value& element) { return ReadTarget(reader, element, tag, tagIndex, counts); });
}

}  // namespace host::scene
