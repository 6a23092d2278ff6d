// The file's lights and cameras in the host's terms: the settings of each
// (c4d_light.h, c4d_camera.h), where the file gives them in a form the
// host keeps, and where its object stands in its node's space: assimp
// gives a light's position, direction and up, and a camera's position,
// look-at and up, relative to the node, where the host's light shines and
// its camera looks along the object's +Z with +Y up.
#pragma once

#include <assimp/camera.h>
#include <assimp/light.h>

#include "assimp_node_pose.h"
#include "c4d_baselist.h"

namespace host {

// How a file's spot cone angles are measured: whole angles at the apex, as
// assimp's header says and the host keeps them, or from the cone's axis
// to its edge, as glTF's reader passes them on.
enum class ConeAngles { atTheApex, fromTheAxis };

// The light's type (a point light for an ambient, area or undefined one),
// its diffuse colour (its largest component as the brightness), its
// attenuation as the host's linear falloff (the range twice the distance
// at which the file's attenuation halves the light), and a spot light's
// whole cone angles. A value that is not finite, or that the host cannot
// take, leaves the setting at the host's default.
void SetLightSettings(const aiLight& light, ConeAngles cones, BaseContainer* settings);

// The camera's horizontal field of view, the frame's aspect where the file
// gives it, and its clipping distances. assimp's field of view is the
// whole angle as its readers fill it (COLLADA's xfov, FBX's and 3DS's
// field of view), whatever its header says of half an angle.
void SetCameraSettings(const aiCamera& camera, BaseContainer* settings);

// The placement of the object in its node's space: at the light's or
// camera's position, +Z along its direction (a point light keeps the
// node's turn, as its direction counts for nothing), +Y along its up made
// at right angles to it.
DMatrix LightAim(const aiLight& light);
DMatrix CameraAim(const aiCamera& camera);

}  // namespace host
