// Reading a document's takes from a scene file straight into host takes.
// A take's frames are checked against each other only: takes may overlap,
// share a name or reach past the document's length, as in the host.
#include "scene_takes.h"

#include <string>

namespace host::scene {

namespace {

struct TakeFields {
    std::string name;
    LONG first = 0;
    LONG last = 0;
    bool hasFirst = false;
    bool hasLast = false;
};

bool ReadTake(SceneReader& reader, json::value& value, BaseDocument* document)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    TakeFields take;
    bool ok = reader.ForEachField(object, kTakeFields, [&](std::size_t field, json::value& entry) {
        switch (field) {
        case takeName: return reader.ReadString(entry, &take.name);
        case takeFirst: take.hasFirst = true; return reader.ReadLong(entry, &take.first);
        default: take.hasLast = true; return reader.ReadLong(entry, &take.last);
        }
    });
    if (!ok)
        return false;
    if (!take.hasFirst)
        return reader.Fail("missing field \"first\"");
    if (!take.hasLast)
        return reader.Fail("missing field \"last\"");
    if (take.last < take.first) {
        PathScope scope(reader.Path(), kTakeFields[takeLast]);
        return reader.Fail("last frame " + std::to_string(take.last) + " is before the first frame " +
                           std::to_string(take.first));
    }
    BaseTake* hostTake = BaseTake::Alloc(take.first, take.last);
    if (!hostTake)
        return reader.Fail("out of memory");
    hostTake->SetName(String::FromUtf8(std::move(take.name)));
    document->InsertTake(hostTake);
    return true;
}

}  // namespace

bool ReadTakes(SceneReader& reader, json::value& value, BaseDocument* document)
{
    SceneArray takes;
    if (!reader.ReadArray(value, &takes))
        return false;
    return reader.ForEachElement(takes, [&](json::value& element) { return ReadTake(reader, element, document); });
}

}  // namespace host::scene
