// The submeshes of one exported object, as the mesh file takes them from the
// scene: the object itself when it is a polygon object, then every polygon
// object below it at any depth, depth-first in child order (those without
// polygons give none), each with its
// place in the file and the bone it is a rigid part of.
#pragma once

#include "c4d.h"
#include "lists/host_list.h"
#include "skeleton.h"

struct SubmeshSource {
    // A polygon object of the scene.
    BaseObject* object;
    // Where its points lie relative to the exported object: the product of
    // the local matrices on the way down, at the objects' rest placement.
    // Only meaningful when `placed`; otherwise the points stay as they are
    // (the exported object itself, or an object right at its place).
    Matrix placement;
    bool placed;
    // The number, in the file's bone tree, of the nearest bone above the
    // object: the object is a rigid part of it. -1 for none.
    LONG rigidBone;
};

using SubmeshSources = HostList<SubmeshSource>;

// Where `object` lies relative to `above`, an object above it: the product
// of the rest placements from `object` up to `above` (without it), each
// placed in the one above it. With `above` null, in the world.
Matrix RestPlacementBelow(const BaseObject* above, const BaseObject* object);

// Appends the submeshes of `exported` to `sources`. `bones` is the file's
// bone tree, null when the file gets no bone assignments. False when the
// list could not grow (nothing is said).
bool CollectSubmeshes(BaseObject* exported, const Skeleton* bones, SubmeshSources* sources);
