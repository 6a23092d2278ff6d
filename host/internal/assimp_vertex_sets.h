// Which of an assimp mesh's vertex sets the document takes: the first UV
// set is one it cannot do without (the materials' images lie on it), so a
// value there that is not finite refuses the file; a further UV set or the
// colour set that holds one is left out of that mesh alone, and the
// import's notes say which and where.
#pragma once

#include <assimp/mesh.h>

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The first vertex whose value is not finite, and that value as text:
// `(nan, 0.5, 0)`.
struct NonFiniteValue {
    unsigned vertex = 0;
    std::string value;
};

std::optional<NonFiniteValue> FirstNonFinite(const aiVector3D* values, unsigned count);
std::optional<NonFiniteValue> FirstNonFinite(const aiColor4D* values, unsigned count);

// The set of texture coordinates the document cannot do without: the
// mesh's first (normally set 0); AI_MAX_NUMBER_OF_TEXTURECOORDS when the
// mesh has none.
unsigned FirstUvSet(const aiMesh& mesh);

// A set left out, and why.
struct SetLeftOut {
    bool colours = false;  // the first colour set; otherwise UV set `set`
    unsigned set = 0;
    NonFiniteValue first;
};

struct VertexSetsLeftOut {
    std::bitset<AI_MAX_NUMBER_OF_TEXTURECOORDS> uvSets;
    bool colours = false;
    std::vector<SetLeftOut> sets;  // in set order, the colours last

    bool LeavesOutUvSet(unsigned set) const { return uvSets.test(set); }
};

// The further UV sets and the first colour set of `mesh` that hold values
// that are not finite.
VertexSetsLeftOut SetsToLeaveOut(const aiMesh& mesh);

// `mesh "Plane": UV set 1 is not finite at vertex 2 (nan, 0.5, 0) and is
// left out`, with what takes its place when a later set keeps its number.
// `label` names the mesh.
std::string LeftOutNote(const std::string& label, const SetLeftOut& set, const VertexSetsLeftOut& all,
                        const aiMesh& mesh);

// Whether a UV set after `set` is kept: then a set left out is held by
// zeros, so that every later set keeps its number.
bool KeptUvSetAfter(const aiMesh& mesh, const VertexSetsLeftOut& leftOut, unsigned set);

}  // namespace host
