// Per-polygon records of a scene file (UVW, vertex colour, normal and
// normal offset records): 3 or 4 corners a, b, c and d, d = c for 3.
#pragma once

#include <string>

#include "scene_reader.h"

namespace host::scene {

// A record of 3 or 4 corners, a, b, c and d (d = c for 3), each read by
// `readCorner(corner, target)`; `what` names the record in the reasons.
template <typename Record, typename ReadCorner>
bool ReadCornerRecord(SceneReader& reader, json::value& value, Record* record, const std::string& what,
                      ReadCorner readCorner)
{
    SceneArray corners;
    if (!reader.ReadArray(value, &corners))
        return false;
    decltype(&record->a) targets[] = {&record->a, &record->b, &record->c, &record->d};
    std::size_t count = 0;
    bool ok = reader.ForEachElement(corners, [&](json::value& corner) {
        if (count == 4)
            return reader.Fail("a " + what + " has 3 or 4 corners");
        return readCorner(corner, targets[count++]);
    });
    if (!ok)
        return false;
    if (count < 3)
        return reader.Fail("a " + what + " has 3 or 4 corners, found " + std::to_string(count));
    if (count == 3)
        record->d = record->c;
    return true;
}

// The same record on the quick path: false for anything but 3 or 4 corners
// that `quickCorner` takes, and the careful path then gives the reason.
template <typename Record, typename QuickCorner>
bool QuickCornerRecord(json::value& value, Record* record, QuickCorner quickCorner)
{
    json::array corners;
    if (value.get_array().get(corners) != simdjson::SUCCESS)
        return false;
    decltype(&record->a) targets[] = {&record->a, &record->b, &record->c, &record->d};
    std::size_t count = 0;
    for (auto element : corners) {
        json::value corner;
        if (count == 4 || element.get(corner) != simdjson::SUCCESS || !quickCorner(corner, targets[count]))
            return false;
        ++count;
    }
    if (count < 3)
        return false;
    if (count == 3)
        record->d = record->c;
    return true;
}

}  // namespace host::scene
