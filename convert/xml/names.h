// The element and attribute names of OGRE's XML mesh and skeleton formats
// as small numbers, so that the readers compare numbers, not strings.
#pragma once

#include <cstdint>
#include <string_view>

namespace convert {

// One list for elements and attributes: a name means the same wherever it
// appears. Names outside the formats are `unknown`.
enum class Name : std::uint16_t {
    unknown,
    // mesh elements
    mesh, sharedgeometry, submeshes, submesh, faces, face, geometry, vertexbuffer, vertex, position, normal,
    tangent, binormal, colour_diffuse, colour_specular, texcoord, boneassignments, skeletonlink, levelofdetail,
    lodmanual, lodgenerated, lodfacelist, submeshnames, extremes, poses, pose, poseoffset, animations,
    animation, baseinfo, tracks, track, keyframes, keyframe, poseref, textures,
    // skeleton elements
    skeleton, bones, bone, rotation, axis, scale, bonehierarchy, translate, rotate, animationlinks,
    animationlink,
    // attributes
    vertexcount, material, usesharedvertices, use32bitindexes, operationtype, count, v1, v2, v3, positions,
    normals, tangents, tangent_dimensions, binormals, colours_diffuse, colours_specular, texture_coords, x, y,
    z, w, u, v, value, vertexindex, boneindex, weight, name, alias, strategy, numlevels, manual,
    fromdepthsquared, meshname, submeshindex, numfaces, index, target, nx, ny, nz, length, baseanimationname,
    basekeyframetime, type, time, poseindex, influence, blendmode, id, angle, factor, parent, skeletonName,
    // texture_coord_dimensions_0 to texture_coord_dimensions_<kTextureCoordDimensionNames - 1>
    textureCoordDimensions0,
};

// How many texture_coord_dimensions_N names have a number of their own.
constexpr int kTextureCoordDimensionNames = 32;

// The number of `text` (an element's or attribute's name), or unknown.
Name NameOf(std::string_view text);

// texture_coord_dimensions_<set>, or unknown beyond the numbered ones.
Name TextureCoordDimensionsName(int set);

// How `name` is written ("" for unknown).
const char* NameSpelling(Name name);

// Whether an attribute of this name is only ever read as a number (never
// as text, nor shown but as its number).
bool IsNumericAttribute(Name name);

}  // namespace convert
