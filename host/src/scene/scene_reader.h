// Reading scene JSON with simdjson On Demand: the JSON path of the value at
// hand, typed reads that check the format's value rules, arrays read whole
// or a window at a time, and the one error message ("FILE: PATH: rule") of
// a refused scene.
#pragma once

#include <simdjson.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "c4d_math.h"
#include "c4d_types.h"
#include "scene_names.h"
#include "scene_text.h"

namespace host::scene {

namespace json = simdjson::ondemand;

// The path of the value being read, e.g. objects[0].polygons[3][1]. Kept as
// segments and formatted only for an error message.
class JsonPath {
public:
    void PushKey(std::string_view key) { segments_.push_back({key, 0, false}); }
    void PushIndex(std::size_t index) { segments_.push_back({{}, index, true}); }
    void SetIndex(std::size_t index) { segments_.back().index = index; }
    void Pop() { segments_.pop_back(); }
    std::string Text() const;

private:
    struct Segment {
        std::string_view key;  // names a field; refers to a constant of the format
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> segments_;
};

// A key or an index on the path for the lifetime of the scope.
class PathScope {
public:
    PathScope(JsonPath& path, std::string_view key) : path_(path) { path_.PushKey(key); }
    PathScope(JsonPath& path, std::size_t index) : path_(path) { path_.PushIndex(index); }
    ~PathScope() { path_.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    JsonPath& path_;
};

// An array of the scene as read: its elements in the text being read, or,
// for a large array, an empty placeholder there and the array's windows.
struct SceneArray {
    json::array elements;
    const LargeArray* large = nullptr;
};

// Reads values at the current path. Every read returns false once a rule is
// broken, and the first broken rule is kept as the error.
class SceneReader {
public:
    SceneReader(std::string fileName, SceneText& text) : fileName_(std::move(fileName)), text_(text) {}

    JsonPath& Path() { return path_; }
    const std::string& Error() const { return error_; }

    // Records `rule` at the current path; always false.
    bool Fail(const std::string& rule);
    // Records `rule` at a path kept as text.
    bool FailAt(const std::string& path, const std::string& rule);
    // Records a simdjson failure at the current path; always false.
    bool FailJson(simdjson::error_code code);

    bool ReadObject(json::value& value, json::object* out);
    bool ReadArray(json::value& value, SceneArray* out);
    bool ReadString(json::value& value, std::string* out);
    // A JSON integer within `LONG`.
    bool ReadLong(json::value& value, LONG* out);
    // A JSON integer within int64.
    bool ReadInteger(json::value& value, std::int64_t* out);
    // Any finite JSON number.
    bool ReadNumber(json::value& value, double* out);
    // A finite number within the host's 32-bit float range.
    bool ReadReal(json::value& value, double* out);
    // An array of exactly N numbers within the 32-bit float range.
    template <std::size_t N>
    bool ReadReals(json::value& value, std::array<double, N>* out)
    {
        return ReadRealList(value, out->data(), N, N) == N;
    }
    // An array of min..max numbers within the 32-bit float range; returns how
    // many were read, 0 on a broken rule.
    std::size_t ReadRealList(json::value& value, double* out, std::size_t min, std::size_t max);
    bool ReadVector(json::value& value, Vector* out);
    // A colour: three reals, none negative.
    bool ReadColor(json::value& value, Vector* out);
    // A real from `low` up, and no higher than `high` where one is given.
    bool ReadRealIn(json::value& value, double low, const double* high, Real* out);
    bool ReadBool(json::value& value, bool* out);
    // Refuses a number beyond the 32-bit float range.
    bool CheckReal(double number);

    // Reads the required "type" field of an object ahead of its other fields
    // (a string of `names` or any integer) and rewinds the object; `kind`
    // names the thing typed in messages ("object", "tag").
    template <std::size_t N>
    bool ReadTypeFirst(json::object& object, const std::array<TypeName, N>& names, const char* kind, LONG* type)
    {
        return ReadTypeFirst(object, names.data(), N, kind, type);
    }

    // Counts the elements of an array before it is read.
    bool CountElements(SceneArray& array, std::size_t* count);

    // Calls visit(value) for each element, with its index on the path.
    template <typename Visit>
    bool ForEachElement(SceneArray& array, Visit&& visit)
    {
        return ForEachElement(array, nullptr, visit);
    }

    // The same, with a quick reader for the elements of a large array:
    // quick(value) reads the common case straight through and returns false
    // on anything else, recording nothing. The window is then parsed again
    // and read with visit from that element on, so that every message is
    // the one visit gives (and no simdjson state is left from the attempt).
    template <typename Quick, typename Visit>
    bool ForEachElement(SceneArray& array, Quick&& quick, Visit&& visit)
    {
        PathScope scope(path_, std::size_t{0});
        std::size_t index = 0;
        if (!array.large)
            return VisitElements(array.elements, 0, &index, SIZE_MAX, visit);
        const std::size_t count = array.large->elements;
        for (std::size_t window = 0; window < array.large->windowCount; ++window) {
            json::array elements;
            if (auto code = text_.OpenWindow(*array.large, window, &elements)) {
                path_.SetIndex(index);
                return FailJson(code);
            }
            std::size_t first = index;
            bool ok = ReadWindow(elements, &index, count, quick, visit);
            text_.CloseWindow();
            if (!ok)
                return false;
            // A window holds at least one element unless it is all there is
            // of an empty array: a blank one lies before, between or after
            // commas, where an element is missing.
            if (index == first && count > 0) {
                path_.SetIndex(index);
                return FailJson(simdjson::TAPE_ERROR);
            }
        }
        // The windows held fewer elements than the commas between them
        // promised: the first one missing is at fault.
        path_.SetIndex(index);
        return index == count || FailJson(simdjson::TAPE_ERROR);
    }

    // Calls visit(field, value) for each field of an object whose keys are
    // all in `names` (field is the index into `names`), with the key on the
    // path. Unknown and repeated keys are refused.
    template <std::size_t N, typename Visit>
    bool ForEachField(json::object& object, const std::array<std::string_view, N>& names, Visit&& visit)
    {
        static_assert(N <= 32, "fields are tracked in a 32-bit set");
        std::uint32_t seen = 0;
        for (auto entry : object) {
            json::field field;
            if (auto code = std::move(entry).get(field))
                return FailJson(code);
            std::string_view key;
            if (auto code = field.unescaped_key().get(key))
                return FailJson(code);
            std::size_t which = FindName(names.data(), N, key);
            if (which == N)
                return FailUnknownField(key);
            PathScope scope(path_, names[which]);
            if (seen & (1u << which))
                return Fail("the field appears twice");
            seen |= 1u << which;
            if (!visit(which, field.value()))
                return false;
        }
        return true;
    }

private:
    template <typename Quick, typename Visit>
    bool ReadWindow(json::array& elements, std::size_t* index, std::size_t count, Quick& quick, Visit& visit)
    {
        if constexpr (!std::is_same_v<std::decay_t<Quick>, std::nullptr_t>) {
            if (!text_.WindowHasLargeArrays()) {
                std::size_t first = *index;
                if (QuickElements(elements, index, count, quick))
                    return true;
                if (auto code = text_.ParseWindowAgain(&elements)) {
                    path_.SetIndex(*index);
                    return FailJson(code);
                }
                return VisitElements(elements, *index - first, index, count, visit);
            }
        }
        return VisitElements(elements, 0, index, count, visit);
    }

    // Reads elements with the quick reader while it can; false at the first
    // it cannot read, with *index at that element.
    template <typename Quick>
    static bool QuickElements(json::array& elements, std::size_t* index, std::size_t count, Quick& quick)
    {
        for (auto element : elements) {
            json::value value;
            if (*index == count || std::move(element).get(value) != simdjson::SUCCESS || !quick(value))
                return false;
            ++*index;
        }
        return true;
    }

    // Visits the elements of parsed text after the first `skip`, numbering
    // them on from *index; an element beyond `count` is refused (a window
    // held more than its commas promised).
    template <typename Visit>
    bool VisitElements(json::array& array, std::size_t skip, std::size_t* index, std::size_t count, Visit& visit)
    {
        for (auto element : array) {
            if (skip > 0) {
                --skip;
                continue;
            }
            path_.SetIndex(*index);
            if (*index == count)
                return FailJson(simdjson::TAPE_ERROR);
            json::value value;
            if (auto code = std::move(element).get(value))
                return FailJson(code);
            if (!visit(value))
                return false;
            ++*index;
        }
        return true;
    }

    bool ReadSmallRealList(SceneArray& array, double* out, std::size_t max, std::size_t* count);
    bool ReadLargeRealList(SceneArray& array, double* out, std::size_t max, std::size_t* count);
    bool ReadTypeFirst(json::object& object, const TypeName* names, std::size_t count, const char* kind, LONG* type);
    bool ReadTypeValue(json::value& value, const TypeName* names, std::size_t count, const char* kind, LONG* type);
    static std::size_t FindName(const std::string_view* names, std::size_t count, std::string_view key);
    bool FailUnknownField(std::string_view key);
    bool FailType(json::value& value, const char* expected);

    std::string fileName_;
    SceneText& text_;
    JsonPath path_;
    std::string error_;
};

// Quick reads of the common case, for the quick readers of ForEachElement:
// each is false on anything else and records nothing.

// A finite number within the 32-bit float range.
inline bool QuickReal(json::value& value, double* out)
{
    return value.get_double().get(*out) == simdjson::SUCCESS && std::fabs(*out) <= FLT_MAX;
}

// An array of min..max such numbers; *count is how many.
inline bool QuickReals(json::value& value, double* out, std::size_t min, std::size_t max, std::size_t* count)
{
    json::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS)
        return false;
    std::size_t read = 0;
    for (auto element : array) {
        if (read == max || element.get_double().get(out[read]) != simdjson::SUCCESS || !(std::fabs(out[read]) <= FLT_MAX))
            return false;
        ++read;
    }
    *count = read;
    return read >= min;
}

inline bool QuickVector(json::value& value, Vector* out)
{
    double xyz[3];
    std::size_t count = 0;
    if (!QuickReals(value, xyz, 3, 3, &count))
        return false;
    *out = Vector(static_cast<Real>(xyz[0]), static_cast<Real>(xyz[1]), static_cast<Real>(xyz[2]));
    return true;
}

// A number as it is quoted in error messages; a stored 32-bit float by its
// own shortest text.
std::string NumberText(double value);
std::string NumberText(Real value);

// The rule text for a JSON value of the wrong kind, e.g. "found a string".
const char* JsonTypeName(json::json_type type);

}  // namespace host::scene
