// The JSON text of scene files: structure, numbers that read back to
// their bits, and escaped UTF-8 strings.
#include "scene_json_writer.h"

#include <simdjson.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace host::scene {
namespace {

// Appends JSON to a string the caller owns, while a stack with one flag per open container decides
// where commas go. Array values need a call to Element first; Key makes that call itself. A number
// that is not finite becomes 0, so the text stays well formed and the caller has to look at
// Failure to learn of it.
constexpr std::size_t kNumberTextBytes = 64;
constexpr const char* kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr unsigned char kFirstPrintable = 0x20;

// The byte count of the UTF-8 character a lead byte starts (0: none).
std::size_t CharacterLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    // Left over are continuation bytes (0x80 to 0xBF), leads of overlong forms (0xC0, 0xC1) and
    // leads beyond U+10FFFF (0xF5 and up).
    return 0;
}

}  // namespace

void JsonWriter::BeginObject()
{
    out_ += '{';
    first_.push_back(true);
}

void JsonWriter::EndObject()
{
    out_ += '}';
    first_.pop_back();
}

void JsonWriter::BeginArray()
{
    out_ += '[';
    first_.push_back(true);
}

void JsonWriter::EndArray()
{
    out_ += ']';
    first_.pop_back();
}

void JsonWriter::Element()
{
    // Needs an open object or array, as the flag belongs to the innermost one.
    if (!first_.back())
        out_ += ',';
    first_.back() = false;
}

// The name is copied without escaping, so it must hold no quotes, backslashes or control bytes.
void JsonWriter::Key(std::string_view name)
{
    Element();
    out_ += '"';
    out_ += name;
    out_ += "\":";
}

void JsonWriter::Integer(LONG value)
{
    out_ += std::to_string(value);
}

// A float as the shortest text that reads back to it through the
// reader's double and its range check; else its exact double value.
void JsonWriter::Float(Real value)
{
    if (!Finite(value))
        return;
    char text[kNumberTextBytes];
    auto written = std::to_chars(text, text + sizeof text, value);
    double parsed = 0;
    std::from_chars(text, written.ptr, parsed);
    // Both tests matter. The shortest text of FLT_MAX, 3.4028235e+38, lies slightly above it as a
    // double, so 3.4028234663852886e+38 is written instead. The first test catches text that
    // rounds to a neighbouring float when it passes through a double.
    if (static_cast<Real>(parsed) != value || std::fabs(parsed) > FLT_MAX)
        written = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    AppendNumber(text, written.ptr);
}

void JsonWriter::Double(double value)
{
    if (!Finite(value))
        return;
    char text[kNumberTextBytes];
    auto written = std::to_chars(text, text + sizeof text, value);
    AppendNumber(text, written.ptr);
}

// "-0" would read as the integer 0: a negative zero keeps its sign as "-0.0".
void JsonWriter::AppendNumber(const char* begin, const char* end)
{
    out_.append(begin, end);
    if (end - begin == 2 && begin[0] == '-' && begin[1] == '0')
        out_ += ".0";
}

void JsonWriter::Floats(const Vector& v)
{
    BeginArray();
    for (Real component : {v.x, v.y, v.z}) {
        Element();
        Float(component);
    }
    EndArray();
}

void JsonWriter::Doubles(const double* values, std::size_t count)
{
    BeginArray();
    for (std::size_t i = 0; i < count; ++i) {
        Element();
        Double(values[i]);
    }
    EndArray();
}

bool JsonWriter::Finite(double value)
{
    if (std::isfinite(value))
        return true;
    // Later failures do not replace the first one. The 0 is written here, so callers return
    // without adding a number of their own.
    if (failure_.empty())
        failure_ = place_ + ": a number that is not finite (" + (std::isnan(value) ? "NaN" : "infinite") +
                   ") has no place in a scene";
    out_ += '0';
    return false;
}

void JsonWriter::Text(std::string_view text)
{
    out_ += '"';
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = CharacterLength(byte);
        // The length is compared with the remaining text before validation, which would otherwise
        // read past the end.
        if (length == 0 || at + length > text.size() || !simdjson::validate_utf8(text.data() + at, length)) {
            out_ += kReplacementCharacter;
            // Skips one byte only, so the next byte gets its own chance: E2 82 followed by "A"
            // gives two replacement characters and keeps the "A".
            ++at;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(byte);
        } else if (byte < kFirstPrintable) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out_ += escape;
        } else {
            out_.append(text, at, length);
        }
        at += length;
    }
    out_ += '"';
}

void JsonWriter::Bool(bool value)
{
    out_ += value ? "true" : "false";
}

void JsonWriter::Null()
{
    out_ += "null";
}

}  // namespace host::scene
