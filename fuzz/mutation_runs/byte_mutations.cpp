// Cutting, flipping and overwriting the bytes of a file.
#include "byte_mutations.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace mutation_runs {

namespace {

constexpr int kMaximumFlips = 8;
// How far after the chosen place a decimal number is looked for.
constexpr std::size_t kNumberSearchBytes = 64;
constexpr char kHugeNumber[] = "2147483647";
// Zero is in the list because a count too small for its data is as wrong as one too large.
constexpr std::uint32_t kBreakingCounts[] = {0xffffffffu, 0x7fffffffu, 0x80000000u, 0};

// Writes `value` little-endian at `at`, as far as the file reaches.
void Overwrite(std::string* bytes, std::size_t at, std::uint32_t value)
{
    // Stops at the end of the file without growing it: at two bytes from the end only the low two
    // bytes are written.
    for (std::size_t i = 0; i < 4 && at + i < bytes->size(); ++i)
        (*bytes)[at + i] = static_cast<char>((value >> (8 * i)) & 0xffu);
}

}  // namespace

std::size_t Below(std::size_t n, std::mt19937& random)
{
    // For 0 the subtraction would wrap round to the largest size, so 0 is returned undrawn, though
    // an empty file has no byte there.
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
}

std::string Truncate(std::string* bytes, std::mt19937& random)
{
    // Always shorter than the file, so at least one byte goes unless it was already empty.
    const std::size_t keep = Below(bytes->size(), random);
    bytes->resize(keep);
    return "cut at " + std::to_string(keep);
}

std::string FlipBits(std::string* bytes, std::mt19937& random)
{
    // Places are drawn independently, so the same bit can be hit twice and flip back.
    const std::size_t flips = 1 + Below(kMaximumFlips, random);
    for (std::size_t i = 0; i < flips; ++i) {
        const char bit = static_cast<char>(1u << Below(8, random));
        const std::size_t at = Below(bytes->size(), random);
        // Fails only for an empty file.
        if (at < bytes->size())
            (*bytes)[at] ^= bit;
    }
    return std::to_string(flips) + " bits flipped";
}

std::string HugeNumber(std::string* bytes, std::mt19937& random)
{
    const std::size_t at = Below(bytes->size(), random);
    // The place may fall inside a number: from the 3 of "1234" only "34" is replaced, giving
    // "122147483647".
    const std::size_t digit = bytes->find_first_of("0123456789", at);
    if (digit != std::string::npos && digit - at < kNumberSearchBytes) {
        const std::size_t end = bytes->find_first_not_of("0123456789", digit);
        // The file changes length here, so everything after the number shifts; digits running to
        // the end of the file leave no `end` to find.
        bytes->replace(digit, (end == std::string::npos ? bytes->size() : end) - digit, kHugeNumber);
        return "number at " + std::to_string(digit) + " made huge";
    }
    Overwrite(bytes, at, 0x7fffffffu);
    return "bytes at " + std::to_string(at) + " made huge";
}

std::string HugeBinaryCount(std::string* bytes, std::mt19937& random)
{
    const std::size_t at = Below(bytes->size(), random);
    const std::uint32_t value = kBreakingCounts[Below(std::size(kBreakingCounts), random)];
    Overwrite(bytes, at, value);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return "bytes at " + std::to_string(at) + " set to " + text;
}

std::string Mutate(std::string* bytes, std::mt19937& random, Mutation huge)
{
    // The kind is drawn before the mutation's own draws; reordering them would change what every
    // seed produces.
    switch (Below(3, random)) {
    case 0:
        return Truncate(bytes, random);
    case 1:
        return FlipBits(bytes, random);
    default:
        return huge(bytes, random);
    }
}

}  // namespace mutation_runs
