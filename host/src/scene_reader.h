// Reading scene JSON with simdjson On Demand: the JSON path of the value at
// hand, typed reads that check the format's value rules, and the one error
// message ("FILE: PATH: rule") of a refused scene.
#pragma once

#include <simdjson.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "c4d_math.h"
#include "c4d_types.h"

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

// A type name of the format and its host type number.
struct TypeName {
    std::string_view name;
    LONG type;
};

// Reads values at the current path. Every read returns false once a rule is
// broken, and the first broken rule is kept as the error.
class SceneReader {
public:
    explicit SceneReader(std::string fileName) : fileName_(std::move(fileName)) {}

    JsonPath& Path() { return path_; }
    const std::string& Error() const { return error_; }

    // Records `rule` at the current path; always false.
    bool Fail(const std::string& rule);
    // Records `rule` at a path kept as text.
    bool FailAt(const std::string& path, const std::string& rule);
    // Records a simdjson failure at the current path; always false.
    bool FailJson(simdjson::error_code code);

    bool ReadObject(json::value& value, json::object* out);
    bool ReadArray(json::value& value, json::array* out);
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
    bool CountElements(json::array& array, std::size_t* count);

    // Calls visit(value) for each element, with its index on the path.
    template <typename Visit>
    bool ForEachElement(json::array& array, Visit&& visit)
    {
        PathScope scope(path_, std::size_t{0});
        std::size_t index = 0;
        for (auto element : array) {
            path_.SetIndex(index++);
            json::value value;
            if (auto code = std::move(element).get(value))
                return FailJson(code);
            if (!visit(value))
                return false;
        }
        return true;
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
    bool ReadTypeFirst(json::object& object, const TypeName* names, std::size_t count, const char* kind, LONG* type);
    bool ReadTypeValue(json::value& value, const TypeName* names, std::size_t count, const char* kind, LONG* type);
    static std::size_t FindName(const std::string_view* names, std::size_t count, std::string_view key);
    bool FailUnknownField(std::string_view key);
    bool FailType(json::value& value, const char* expected);

    std::string fileName_;
    JsonPath path_;
    std::string error_;
};

// A number as it is quoted in error messages.
std::string NumberText(double value);

// The rule text for a JSON value of the wrong kind, e.g. "found a string".
const char* JsonTypeName(json::json_type type);

}  // namespace host::scene
