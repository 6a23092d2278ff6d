// Typed reads of scene JSON values with their error messages.
#include "scene_reader.h"

#include <cfloat>
#include <cmath>
#include <charconv>
#include <limits>

namespace host::scene {

// Turns simdjson On Demand values into the host's types and words the message when a value breaks
// a rule. The typed reads build on each other: ReadVector goes through ReadRealList, and ReadColor
// and ReadRealIn add range rules to a simpler read. Failures end in FailAt, which keeps the first
// message along with the path current at that moment, so the path must be right when Fail is
// called. Most reads try the expected type first and ask what the value really is only after that
// fails.
std::string NumberText(double value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Formatting at the stored precision keeps the text short: 0.1f gives "0.1", while the same value
// widened to double would give "0.10000000149011612".
std::string NumberText(Real value)
{
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string JsonPath::Text() const
{
    // An index attaches directly and a key gets a dot unless it comes first: key a, index 2, key b
    // gives "a[2].b".
    std::string text;
    for (const Segment& segment : segments_) {
        if (segment.isIndex) {
            text += '[' + std::to_string(segment.index) + ']';
        } else {
            if (!text.empty())
                text += '.';
            text += segment.key;
        }
    }
    return text;
}

const char* JsonTypeName(json::json_type type)
{
    switch (type) {
    case json::json_type::array: return "found an array";
    case json::json_type::object: return "found an object";
    case json::json_type::number: return "found a number";
    case json::json_type::string: return "found a string";
    case json::json_type::boolean: return "found a boolean";
    case json::json_type::null: return "found null";
    }
    return "found an unknown value";
}

bool SceneReader::Fail(const std::string& rule)
{
    return FailAt(path_.Text(), rule);
}

bool SceneReader::FailAt(const std::string& path, const std::string& rule)
{
    // Later failures do not overwrite the first message, so callers may report again while
    // unwinding. An empty path drops its part, leaving "FILE: rule".
    if (error_.empty())
        error_ = fileName_ + ": " + (path.empty() ? "" : path + ": ") + rule;
    return false;
}

bool SceneReader::FailJson(simdjson::error_code code)
{
    switch (code) {
    case simdjson::NUMBER_ERROR: return Fail("not a valid finite number");
    case simdjson::NUMBER_OUT_OF_RANGE: return Fail("the integer is out of range");
    case simdjson::DEPTH_ERROR: return Fail("the document is nested too deeply");
    case simdjson::CAPACITY: return Fail("the document is too large");
    case simdjson::MEMALLOC: return Fail("out of memory");
    default: return Fail(std::string("invalid JSON (") + simdjson::error_message(code) + ")");
    }
}

bool SceneReader::FailUnknownField(std::string_view key)
{
    // This key is a view into the document rather than a constant of the format, so it stays on
    // the path only while Fail copies it into the message.
    path_.PushKey(key);
    Fail("unknown field");
    path_.Pop();
    return false;
}

bool SceneReader::FailType(json::value& value, const char* expected)
{
    // Finding the type can itself fail on malformed text; that JSON error is then reported instead
    // of a type mismatch.
    json::json_type type;
    if (auto code = value.type().get(type))
        return FailJson(code);
    return Fail(std::string("must be ") + expected + ", " + JsonTypeName(type));
}

std::size_t SceneReader::FindName(const std::string_view* names, std::size_t count, std::string_view key)
{
    for (std::size_t i = 0; i < count; ++i)
        if (names[i] == key)
            return i;
    // `count` means not found; ForEachField compares the result with its N.
    return count;
}

bool SceneReader::ReadObject(json::value& value, json::object* out)
{
    auto code = value.get_object().get(*out);
    if (code == simdjson::INCORRECT_TYPE)
        return FailType(value, "an object");
    return code ? FailJson(code) : true;
}

bool SceneReader::ReadArray(json::value& value, SceneArray* out)
{
    // The array is looked up by where its token stands in the text, so this comes before get_array
    // starts on the value.
    out->large = text_.LargeArrayAt(value.raw_json_token().data());
    auto code = value.get_array().get(out->elements);
    if (code == simdjson::INCORRECT_TYPE)
        return FailType(value, "an array");
    return code ? FailJson(code) : true;
}

bool SceneReader::ReadString(json::value& value, std::string* out)
{
    std::string_view text;
    auto code = value.get_string().get(text);
    if (code == simdjson::INCORRECT_TYPE)
        return FailType(value, "a string");
    if (code)
        return FailJson(code);
    // Copied because the view points into simdjson's string buffer, which does not outlive the
    // parsed document.
    out->assign(text);
    return true;
}

bool SceneReader::ReadInteger(json::value& value, std::int64_t* out)
{
    // The common case ends here; everything below only works out which message fits.
    if (value.get_int64().get(*out) == simdjson::SUCCESS)
        return true;
    // Not an int64: say what it is instead.
    json::json_type type;
    if (auto code = value.type().get(type))
        return FailJson(code);
    if (type != json::json_type::number)
        return Fail(std::string("must be an integer, ") + JsonTypeName(type));
    json::number_type kind;
    if (auto code = value.get_number_type().get(kind))
        return FailJson(code);
    // A number written with a fraction or an exponent counts as floating point, so 2.0 and 1e3 are
    // refused although they are whole.
    if (kind == json::number_type::floating_point_number) {
        double number = 0;
        if (auto code = value.get_double().get(number))
            return FailJson(code);
        return Fail("must be an integer, found " + NumberText(number));
    }
    // Left for integers beyond int64, such as 9223372036854775808.
    return Fail("the integer is out of range");
}

bool SceneReader::ReadLong(json::value& value, LONG* out)
{
    std::int64_t number = 0;
    if (!ReadInteger(value, &number))
        return false;
    // Reading through int64 first lets the message quote the number: 3000000000 is named as
    // outside the 32-bit range.
    if (number < std::numeric_limits<LONG>::min() || number > std::numeric_limits<LONG>::max())
        return Fail("the integer " + std::to_string(number) + " is out of the 32-bit range");
    *out = static_cast<LONG>(number);
    return true;
}

bool SceneReader::ReadNumber(json::value& value, double* out)
{
    auto code = value.get_double().get(*out);
    if (code == simdjson::INCORRECT_TYPE)
        return FailType(value, "a number");
    if (code)
        return FailJson(code);
    if (!std::isfinite(*out))
        return Fail("not a finite number");
    return true;
}

bool SceneReader::ReadReal(json::value& value, double* out)
{
    return ReadNumber(value, out) && CheckReal(*out);
}

bool SceneReader::CheckReal(double number)
{
    // The limit itself is allowed, about 3.4028e38, so 1e39 fails. The test is made on the double,
    // before a caller narrows it to Real.
    if (std::fabs(number) <= FLT_MAX)
        return true;
    return Fail(NumberText(number) + " is out of the 32-bit float range");
}

std::size_t SceneReader::ReadRealList(json::value& value, double* out, std::size_t min, std::size_t max)
{
    SceneArray array;
    if (!ReadArray(value, &array))
        return 0;
    // Counts every element, including those past `max` that are not stored, so five numbers where
    // three are wanted are reported as "found 5".
    std::size_t count = 0;
    bool ok = array.large ? ReadLargeRealList(array, out, max, &count) : ReadSmallRealList(array, out, max, &count);
    if (!ok)
        return 0;
    if (count < min || count > max) {
        std::string wanted = std::to_string(min) + (min == max ? "" : " or " + std::to_string(max));
        Fail("must be an array of " + wanted + " numbers, found " + std::to_string(count));
        return 0;
    }
    return count;
}

bool SceneReader::ReadSmallRealList(SceneArray& array, double* out, std::size_t max, std::size_t* count)
{
    for (auto element : array.elements) {
        json::value number;
        if (auto code = std::move(element).get(number))
            return FailJson(code);
        // Counted before the bound check, which keeps writes to `out` below `max` while the total
        // goes on growing.
        std::size_t index = (*count)++;
        if (index >= max)
            continue;  // too many: counted only
        // The index goes on the path only when there is something to say.
        if (number.get_double().get(out[index]) != simdjson::SUCCESS) {
            PathScope scope(path_, index);
            // Read again with the index on the path, purely to record the message; the list is
            // refused either way.
            ReadNumber(number, &out[index]);
            return false;
        }
        // Written as a negated comparison so that a NaN would be refused too.
        if (!(std::fabs(out[index]) <= FLT_MAX)) {
            PathScope scope(path_, index);
            CheckReal(out[index]);
            return false;
        }
    }
    return true;
}

bool SceneReader::ReadLargeRealList(SceneArray& array, double* out, std::size_t max, std::size_t* count)
{
    // ForEachElement opens the windows and keeps the index on the path, so ReadReal can report
    // directly.
    return ForEachElement(array, [&](json::value& number) {
        std::size_t index = (*count)++;
        return index >= max || ReadReal(number, &out[index]);
    });
}

bool SceneReader::ReadVector(json::value& value, Vector* out)
{
    std::array<double, 3> xyz{};
    if (!ReadReals(value, &xyz))
        return false;
    *out = Vector(static_cast<Real>(xyz[0]), static_cast<Real>(xyz[1]), static_cast<Real>(xyz[2]));
    return true;
}

bool SceneReader::ReadColor(json::value& value, Vector* out)
{
    if (!ReadVector(value, out))
        return false;
    // `out` already holds the vector at this point, so a refused colour still changes it. There is
    // no upper limit.
    if (out->x < 0 || out->y < 0 || out->z < 0)
        return Fail("a colour's components must not be negative");
    return true;
}

bool SceneReader::ReadRealIn(json::value& value, double low, const double* high, Real* out)
{
    double number = 0;
    if (!ReadReal(value, &number))
        return false;
    // With low 0 and high 1, a value of 1.5 gives "must be from 0 to 1, found 1.5". A null `high`
    // leaves the range open above.
    if (number < low || (high != nullptr && number > *high)) {
        std::string range = high != nullptr ? "from " + NumberText(low) + " to " + NumberText(*high)
                                            : "at least " + NumberText(low);
        return Fail("must be " + range + ", found " + NumberText(number));
    }
    *out = static_cast<Real>(number);
    return true;
}

bool SceneReader::ReadBool(json::value& value, bool* out)
{
    auto code = value.get_bool().get(*out);
    if (code == simdjson::INCORRECT_TYPE)
        return FailType(value, "true or false");
    return !code || FailJson(code);
}

bool SceneReader::ReadTypeFirst(json::object& object, const TypeName* names, std::size_t count, const char* kind,
                                LONG* type)
{
    json::value value;
    // The unordered search finds "type" wherever it stands among the fields.
    auto code = object.find_field_unordered("type").get(value);
    if (code == simdjson::NO_SUCH_FIELD)
        return Fail("missing field \"type\"");
    if (code)
        return FailJson(code);
    {
        PathScope scope(path_, "type");
        if (!ReadTypeValue(value, names, count, kind, type))
            return false;
    }
    bool notEmpty = false;
    // Rewinds so that the fields can be walked from the start. A following ForEachField meets
    // "type" again, so its names must include it.
    code = object.reset().get(notEmpty);
    return code ? FailJson(code) : true;
}

bool SceneReader::ReadTypeValue(json::value& value, const TypeName* names, std::size_t count, const char* kind,
                                LONG* type)
{
    json::json_type jsonType;
    if (auto code = value.type().get(jsonType))
        return FailJson(code);
    // An integer is taken as it is, without being looked up in `names`; only strings are limited
    // to the known ones.
    if (jsonType == json::json_type::number)
        return ReadLong(value, type);
    if (jsonType != json::json_type::string)
        return Fail(std::string("must be a string or an integer, ") + JsonTypeName(jsonType));
    std::string name;
    if (!ReadString(value, &name))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].name == name) {
            *type = names[i].type;
            return true;
        }
    }
    // Each name brings its own ", ", so names a and b read "(a, b, or an integer)".
    std::string known;
    for (std::size_t i = 0; i < count; ++i)
        known += std::string(names[i].name) + ", ";
    return Fail("unknown " + std::string(kind) + " type \"" + name + "\" (" + known + "or an integer)");
}

bool SceneReader::CountElements(SceneArray& array, std::size_t* count)
{
    // A large array already carries its count, and its `elements` is only a placeholder that would
    // count as empty.
    if (array.large) {
        *count = array.large->elements;
        return true;
    }
    // simdjson scans the array and rewinds it, so it can still be iterated afterwards; the count
    // has to come before any iteration.
    auto code = array.elements.count_elements().get(*count);
    return code ? FailJson(code) : true;
}

}  // namespace host::scene
