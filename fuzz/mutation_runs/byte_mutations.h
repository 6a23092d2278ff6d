// The mutations the campaigns make of real files: a cut, a few flipped
// bits, and a count made huge (a number of a text file, or four bytes of a
// binary one). Each draws only from the generator it is given, so a seed
// names every mutation.
#pragma once

#include <random>
#include <string>

namespace mutation_runs {

// The file cut at a random length.
std::string Truncate(std::string* bytes, std::mt19937& random);

// One to eight bits flipped at random places.
std::string FlipBits(std::string* bytes, std::mt19937& random);

// A count made huge: the first decimal number within a short way of a
// random place becomes 2147483647; where there is none, the four bytes
// there become 0x7fffffff (little-endian), as in a binary file.
std::string HugeNumber(std::string* bytes, std::mt19937& random);

// Four bytes at a random place set to one of the values that break a
// binary count or length: all ones, the largest signed, the smallest
// negative, or zero.
std::string HugeBinaryCount(std::string* bytes, std::mt19937& random);

// A cut, a flip or a huge count, one in three each: `huge` is the kind of
// count the file holds (HugeNumber or HugeBinaryCount).
using Mutation = std::string (*)(std::string* bytes, std::mt19937& random);
std::string Mutate(std::string* bytes, std::mt19937& random, Mutation huge);

// A number below `n` (0 when n is 0).
std::size_t Below(std::size_t n, std::mt19937& random);

}  // namespace mutation_runs
