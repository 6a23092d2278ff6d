// JSON text as the scene writer writes it: objects, arrays and keys with
// their commas, 32-bit floats and doubles as the shortest text that reads
// back to the same bits, and strings escaped, with invalid UTF-8 replaced.
// A number JSON cannot hold (not finite) is written as 0 and kept as the
// writer's failure, naming the place being written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "c4d_math.h"
#include "c4d_types.h"

namespace host::scene {

class JsonWriter {
public:
    explicit JsonWriter(std::string* out) : out_(*out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // Before each element of an array; Key does it for each field.
    void Element();
    void Key(std::string_view name);

    void Integer(LONG value);
    void Float(Real value);
    void Double(double value);
    void Floats(const Vector& v);
    void Doubles(const double* values, std::size_t count);
    void Bool(bool value);
    void Null();
    // A JSON string: quotes, backslashes and control bytes escaped, each
    // byte that starts no valid UTF-8 character replaced by U+FFFD.
    void Text(std::string_view text);

    // What is being written, named in the failure ("objects[0]").
    void SetPlace(std::string place) { place_ = std::move(place); }
    // The first number that was not finite, or empty.
    const std::string& Failure() const { return failure_; }

private:
    void AppendNumber(const char* begin, const char* end);
    bool Finite(double value);

    std::string& out_;
    std::vector<bool> first_;  // per open object or array: nothing written in it yet
    std::string place_ = "the document";
    std::string failure_;
};

}  // namespace host::scene
