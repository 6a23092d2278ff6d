// Claiming a name in a scene file.
#include "scene_names.h"

#include "lists/text_bytes.h"

namespace {

// The first number a repeat gets: "Lamp", then "Lamp_2".
constexpr LONG kFirstRepeatNumber = 2;

}  // namespace

String SceneNames::Claim(const String& name)
{
    const std::string bytes = BytesOf(name);
    std::string chosen = bytes;
    if (taken_.count(chosen) != 0) {
        LONG& number = nextNumber_.emplace(bytes, kFirstRepeatNumber).first->second;
        do {
            chosen = bytes + "_" + std::to_string(number++);
        } while (taken_.count(chosen) != 0);
    }
    taken_.insert(chosen);
    return StringOf(chosen);
}
