// A picture in memory, and its encoding as PNG with OGRE's image codec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace view {

// `height` rows of `width` pixels, each a native-endian 32-bit ARGB word:
// OGRE's PF_A8R8G8B8 and cairo's ARGB32 alike, so neither needs a copy.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The picture as the bytes of a PNG file, without its alpha channel (OGRE's
// codec, so OGRE must be running). False with `error` set when it fails.
bool EncodePng(const Picture& picture, std::string* png, std::string* error);

}  // namespace view
