// The format's names looked up in one table built on first use.
#include "names.h"

#include <cstring>
#include <string>
#include <vector>

namespace convert {
namespace {

// Translates between a name's text and its number, in both directions. The listed spellings and
// the generated texture_coord_dimensions_N names fill one array indexed by number, which
// NameSpelling reads directly. A second table, split into buckets by length, borrows its text from
// that array and serves NameOf. Both are built once, on first use, and only read afterwards, so
// lookups need no lock.
struct Spelling {
    const char* text;
    Name name;
};

// One identifier gives both the text and the enumerator, so an enumerator must be spelled exactly
// as in the XML, case included (skeletonName).
#define UMBRIX_NAME(n) {#n, Name::n}
// The order here is free, since entries are stored by their enumerator's number, but a name left
// out would keep an empty spelling.
constexpr Spelling kSpellings[] = {
    UMBRIX_NAME(mesh), UMBRIX_NAME(sharedgeometry), UMBRIX_NAME(submeshes), UMBRIX_NAME(submesh),
    UMBRIX_NAME(faces), UMBRIX_NAME(face), UMBRIX_NAME(geometry), UMBRIX_NAME(vertexbuffer),
    UMBRIX_NAME(vertex), UMBRIX_NAME(position), UMBRIX_NAME(normal), UMBRIX_NAME(tangent),
    UMBRIX_NAME(binormal), UMBRIX_NAME(colour_diffuse), UMBRIX_NAME(colour_specular), UMBRIX_NAME(texcoord),
    UMBRIX_NAME(boneassignments), UMBRIX_NAME(skeletonlink), UMBRIX_NAME(levelofdetail),
    UMBRIX_NAME(lodmanual), UMBRIX_NAME(lodgenerated), UMBRIX_NAME(lodfacelist), UMBRIX_NAME(submeshnames),
    UMBRIX_NAME(extremes), UMBRIX_NAME(poses), UMBRIX_NAME(pose), UMBRIX_NAME(poseoffset),
    UMBRIX_NAME(animations), UMBRIX_NAME(animation), UMBRIX_NAME(baseinfo), UMBRIX_NAME(tracks),
    UMBRIX_NAME(track), UMBRIX_NAME(keyframes), UMBRIX_NAME(keyframe), UMBRIX_NAME(poseref),
    UMBRIX_NAME(textures), UMBRIX_NAME(skeleton), UMBRIX_NAME(bones), UMBRIX_NAME(bone),
    UMBRIX_NAME(rotation), UMBRIX_NAME(axis), UMBRIX_NAME(scale), UMBRIX_NAME(bonehierarchy),
    UMBRIX_NAME(translate), UMBRIX_NAME(rotate), UMBRIX_NAME(animationlinks), UMBRIX_NAME(animationlink),
    UMBRIX_NAME(vertexcount), UMBRIX_NAME(material), UMBRIX_NAME(usesharedvertices),
    UMBRIX_NAME(use32bitindexes), UMBRIX_NAME(operationtype), UMBRIX_NAME(count), UMBRIX_NAME(v1),
    UMBRIX_NAME(v2), UMBRIX_NAME(v3), UMBRIX_NAME(positions), UMBRIX_NAME(normals), UMBRIX_NAME(tangents),
    UMBRIX_NAME(tangent_dimensions), UMBRIX_NAME(binormals), UMBRIX_NAME(colours_diffuse),
    UMBRIX_NAME(colours_specular), UMBRIX_NAME(texture_coords), UMBRIX_NAME(x), UMBRIX_NAME(y),
    UMBRIX_NAME(z), UMBRIX_NAME(w), UMBRIX_NAME(u), UMBRIX_NAME(v), UMBRIX_NAME(value),
    UMBRIX_NAME(vertexindex), UMBRIX_NAME(boneindex), UMBRIX_NAME(weight), UMBRIX_NAME(name),
    UMBRIX_NAME(alias), UMBRIX_NAME(strategy), UMBRIX_NAME(numlevels), UMBRIX_NAME(manual),
    UMBRIX_NAME(fromdepthsquared), UMBRIX_NAME(meshname), UMBRIX_NAME(submeshindex), UMBRIX_NAME(numfaces),
    UMBRIX_NAME(index), UMBRIX_NAME(target), UMBRIX_NAME(nx), UMBRIX_NAME(ny), UMBRIX_NAME(nz),
    UMBRIX_NAME(length), UMBRIX_NAME(baseanimationname), UMBRIX_NAME(basekeyframetime), UMBRIX_NAME(type),
    UMBRIX_NAME(time), UMBRIX_NAME(poseindex), UMBRIX_NAME(influence), UMBRIX_NAME(blendmode),
    UMBRIX_NAME(id), UMBRIX_NAME(angle), UMBRIX_NAME(factor), UMBRIX_NAME(parent), UMBRIX_NAME(skeletonName),
};
#undef UMBRIX_NAME

constexpr std::string_view kTextureCoordDimensionsPrefix = "texture_coord_dimensions_";

// The names by their length, so that a lookup compares a few candidates.
constexpr std::size_t kLongestName = 32;
// The view points into the strings held by Spellings(), which are static and not changed once
// built.
struct Candidate {
    std::string_view text;
    Name name;
};
using Table = std::vector<Candidate>[kLongestName + 1];

// One past the highest number. The numbered names run on from textureCoordDimensions0, so that
// enumerator has to stay last in Name, or they would collide with whatever follows it.
constexpr int kNameCount = static_cast<int>(Name::textureCoordDimensions0) + kTextureCoordDimensionNames;

// Each name's spelling, by its number.
const std::string* Spellings()
{
    static const std::string* spellings = [] {
        static std::string table[kNameCount];
        for (const Spelling& spelling : kSpellings)
            table[static_cast<int>(spelling.name)] = spelling.text;
        for (int set = 0; set < kTextureCoordDimensionNames; ++set)
            table[static_cast<int>(TextureCoordDimensionsName(set))] =
                std::string(kTextureCoordDimensionsPrefix) + std::to_string(set);
        return table;
    }();
    return spellings;
}

const Table& Names()
{
    static Table table;
    // The initializer of a local static runs once, and other threads wait for it, so no caller
    // sees the table half filled.
    static const bool filled = [] {
        const std::string* spellings = Spellings();
        // Starting at 1 leaves out unknown, whose spelling is empty. Bucket 0 therefore stays
        // empty, and NameOf returns unknown for an empty text without reading its first character.
        for (int number = 1; number < kNameCount; ++number) {
            std::string_view text = spellings[number];
            table[text.size()].push_back({text, static_cast<Name>(number)});
        }
        return true;
    }();
    (void)filled;
    return table;
}

}  // namespace

Name NameOf(std::string_view text)
{
    // Keeps the index below inside the table. The longest spelling, texture_coord_dimensions_31,
    // has 27 characters; a new name longer than kLongestName would need that constant raised.
    if (text.size() > kLongestName)
        return Name::unknown;
    // Candidates in a bucket have the text's length, so comparing that many bytes decides
    // equality; the first character is tested beforehand to skip most memcmp calls.
    for (const Candidate& candidate : Names()[text.size()])
        if (candidate.text[0] == text[0] && std::memcmp(candidate.text.data(), text.data(), text.size()) == 0)
            return candidate.name;
    return Name::unknown;
}

Name TextureCoordDimensionsName(int set)
{
    if (set < 0 || set >= kTextureCoordDimensionNames)
        return Name::unknown;
    // Set 5 becomes the number five after textureCoordDimensions0, matching the order in which
    // Spellings() stores the generated names.
    return static_cast<Name>(static_cast<int>(Name::textureCoordDimensions0) + set);
}

bool IsNumericAttribute(Name name)
{
    switch (name) {
    case Name::x: case Name::y: case Name::z: case Name::w: case Name::u: case Name::v: case Name::nx: case Name::ny:
    case Name::nz: case Name::v1: case Name::v2: case Name::v3: case Name::vertexindex: case Name::boneindex:
    case Name::weight: case Name::index: case Name::poseindex: case Name::influence: case Name::time:
    case Name::angle: case Name::factor: case Name::length: case Name::numfaces: case Name::numlevels:
    case Name::submeshindex: case Name::id: case Name::basekeyframetime: case Name::fromdepthsquared:
    case Name::tangent_dimensions: case Name::texture_coords: case Name::vertexcount:
        return true;
    // Names not listed count as text, among them count, value and the texture_coord_dimensions_N
    // names.
    default:
        return false;
    }
}

const char* NameSpelling(Name name)
{
    int number = static_cast<int>(name);
    // The range check covers unknown and numbers outside the array; the returned pointer stays
    // valid because the strings are static.
    return number > 0 && number < kNameCount ? Spellings()[number].c_str() : "";
}

}  // namespace convert
