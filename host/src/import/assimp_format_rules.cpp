// Which files assimp leaves Z up and the turn that stands them on Y, which
// formats give a skin's offset matrices in the scene's space, and which
// give a light's position in the file's or its cone from the axis.
#include "import/assimp_format_rules.h"

#include <algorithm>
#include <cctype>

namespace host {
namespace {

// FBX's axis numbers in its global settings.
constexpr int kFbxAxisZ = 2;

std::string LowerSuffix(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string suffix = path.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

// The FBX global setting, whether it is stored as an integer or a real.
bool FbxSetting(const aiScene& scene, const char* key, int* value)
{
    if (scene.mMetaData == nullptr)
        return false;
    if (scene.mMetaData->Get(key, *value))
        return true;
    double real = 0;
    if (scene.mMetaData->Get(key, real)) {
        *value = static_cast<int>(real);
        return true;
    }
    return false;
}

// x' = x, y' = sign z, z' = -sign y: a turn about X, never a mirror.
DMatrix ZUpToYUp(int sign)
{
    const double s = sign < 0 ? -1.0 : 1.0;
    return DMatrix(1, 0, 0, 0, 0, 0, s, 0, 0, -s, 0, 0, 0, 0, 0, 1);
}

}  // namespace

// Z-up formats whose readers keep the file's axes: Blender; Valve's SMD
// (and its vertex animation VTA); Caligari trueSpace (COB, SCN); 3D
// GameStudio's terrains (HMP).
bool IsZUpAsRead(const std::string& suffix)
{
    for (const char* zUp : {"blend", "smd", "vta", "cob", "scn", "hmp"})
        if (suffix == zUp)
            return true;
    return false;
}

DMatrix TurnToYUp(const aiScene& scene, const std::string& path)
{
    const std::string suffix = LowerSuffix(path);
    if (IsZUpAsRead(suffix))
        return ZUpToYUp(1);
    int up = 0;
    if (suffix == "fbx" && FbxSetting(scene, "UpAxis", &up) && up == kFbxAxisZ) {
        int sign = 1;
        FbxSetting(scene, "UpAxisSign", &sign);
        return ZUpToYUp(sign);
    }
    return DMatrix();
}

OffsetSpace OffsetSpaceOf(const std::string& path)
{
    const std::string suffix = LowerSuffix(path);
    return suffix == "gltf" || suffix == "glb" || suffix == "x" ? OffsetSpace::scene : OffsetSpace::meshNode;
}

bool LightAndCameraPositionsInNodeSpace(const std::string& path)
{
    return LowerSuffix(path) != "3ds";
}

ConeAngles ConeAnglesOf(const std::string& path)
{
    const std::string suffix = LowerSuffix(path);
    return suffix == "gltf" || suffix == "glb" ? ConeAngles::fromTheAxis : ConeAngles::atTheApex;
}

}  // namespace host
