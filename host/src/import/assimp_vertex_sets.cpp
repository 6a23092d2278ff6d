// The UV and colour sets of an assimp mesh that the document takes, and
// those it leaves out because they hold values that are not finite
// (readers leave NaN on degenerate faces); the notes that say so.
#include "assimp_vertex_sets.h"

#include <cmath>
#include <sstream>

namespace host {
namespace {

bool Finite(const aiVector3D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Alpha counts too: a colour with only its alpha broken is not finite.
bool Finite(const aiColor4D& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

std::string Text(const aiVector3D& v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}

std::string Text(const aiColor4D& c)
{
    std::ostringstream text;
    text << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
    return text.str();
}

// Stops at the first bad value and gives its vertex and its text. A null list has none, so callers
// pass a set the mesh lacks without testing for it.
template <typename Value>
std::optional<NonFiniteValue> FirstNonFiniteOf(const Value* values, unsigned count)
{
    for (unsigned v = 0; values != nullptr && v < count; ++v)
        if (!Finite(values[v]))
            return NonFiniteValue{v, Text(values[v])};
    return std::nullopt;
}

}  // namespace

std::optional<NonFiniteValue> FirstNonFinite(const aiVector3D* values, unsigned count)
{
    return FirstNonFiniteOf(values, count);
}

std::optional<NonFiniteValue> FirstNonFinite(const aiColor4D* values, unsigned count)
{
    return FirstNonFiniteOf(values, count);
}

// Sets need not start at 0: with sets 0 and 1 null and set 2 given, this is 2. Without any set it
// is AI_MAX_NUMBER_OF_TEXTURECOORDS, which callers must not use as an index.
unsigned FirstUvSet(const aiMesh& mesh)
{
    unsigned set = 0;
    while (set < AI_MAX_NUMBER_OF_TEXTURECOORDS && mesh.mTextureCoords[set] == nullptr)
        ++set;
    return set;
}

VertexSetsLeftOut SetsToLeaveOut(const aiMesh& mesh)
{
    VertexSetsLeftOut leftOut;
    // Starts after the first set, as a bad value there refuses the whole file in the scene check.
    // In a mesh without UV sets the start is already past the end and the loop does not run.
    for (unsigned set = FirstUvSet(mesh) + 1; set < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++set)
        if (const auto bad = FirstNonFinite(mesh.mTextureCoords[set], mesh.mNumVertices)) {
            leftOut.uvSets.set(set);
            leftOut.sets.push_back(SetLeftOut{false, set, *bad});
        }
    // Only colour set 0 is looked at; a mesh without it gives no value and leaves nothing out.
    if (const auto bad = FirstNonFinite(mesh.mColors[0], mesh.mNumVertices)) {
        leftOut.colours = true;
        leftOut.sets.push_back(SetLeftOut{true, 0, *bad});
    }
    return leftOut;
}

// True when a later set is both present and not left out.
bool KeptUvSetAfter(const aiMesh& mesh, const VertexSetsLeftOut& leftOut, unsigned set)
{
    for (unsigned later = set + 1; later < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++later)
        if (mesh.mTextureCoords[later] != nullptr && !leftOut.LeavesOutUvSet(later))
            return true;
    return false;
}

std::string LeftOutNote(const std::string& label, const SetLeftOut& set, const VertexSetsLeftOut& all,
                        const aiMesh& mesh)
{
    const std::string where = " not finite at vertex " + std::to_string(set.first.vertex) + " " + set.first.value;
    if (set.colours)
        return label + ": the vertex colours are" + where + " and are left out";
    const std::string note = label + ": UV set " + std::to_string(set.set) + " is" + where + " and is left out";
    // With set 1 broken and set 2 kept, the note adds that zeros stand in for set 1; if set 2 is
    // absent or broken too, nothing follows that needs its place held.
    return KeptUvSetAfter(mesh, all, set.set) ? note + " (zeros hold its place, so that the later sets keep theirs)"
                                              : note;
}

}  // namespace host
