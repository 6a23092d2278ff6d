// The framing of the sheet's camera and the layout of its ground grid.
#include "framing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace view {

namespace {

constexpr int kCentringRounds = 3;
constexpr Ogre::Real kNearShareOfDistance = 0.02f;
constexpr Ogre::Real kFarRadii = 4;           // beyond the target, room for the grid
constexpr Ogre::Real kGridCellsAcross = 5;   // about this many cells over the bounds
constexpr Ogre::Real kGridReach = 1;          // the grid's half width, in bounds widths
constexpr Ogre::Real kPointSize = 1e-3f;      // a point's bounds are made this big

struct ViewAxes {
    Ogre::Vector3 right, up, back;  // back: from the target towards the camera
};

ViewAxes Axes()
{
    Ogre::Real elevation = Ogre::Radian(kViewElevation).valueRadians();
    return {Ogre::Vector3::UNIT_X, Ogre::Vector3(0, std::cos(elevation), -std::sin(elevation)),
            Ogre::Vector3(0, std::sin(elevation), std::cos(elevation))};
}

Ogre::Real HalfViewTangent()
{
    return std::tan(Ogre::Radian(kFieldOfView).valueRadians() / 2);
}

// The distance from `centre` at which every corner fits kFrameFill.
Ogre::Real FittingDistance(const std::array<Ogre::Vector3, 8>& corners, const Ogre::Vector3& centre,
                           const ViewAxes& axes)
{
    Ogre::Real reach = HalfViewTangent() * static_cast<Ogre::Real>(kFrameFill);
    Ogre::Real distance = 0;
    for (const Ogre::Vector3& corner : corners) {
        Ogre::Vector3 offset = corner - centre;
        Ogre::Real depth = offset.dotProduct(axes.back);
        Ogre::Real side = std::max(std::fabs(offset.dotProduct(axes.right)), std::fabs(offset.dotProduct(axes.up)));
        distance = std::max(distance, depth + side / reach);
    }
    return distance;
}

// How far the corners' picture is off the picture's centre, in world units
// at the target's depth, along the right and up axes.
Ogre::Vector2 PictureOffset(const std::array<Ogre::Vector3, 8>& corners, const Ogre::Vector3& target,
                            Ogre::Real distance, const ViewAxes& axes)
{
    Ogre::Vector2 low(1e30f, 1e30f), high(-1e30f, -1e30f);
    for (const Ogre::Vector3& corner : corners) {
        Ogre::Vector3 offset = corner - target;
        Ogre::Real depth = distance - offset.dotProduct(axes.back);
        Ogre::Vector2 projected(offset.dotProduct(axes.right) / depth, offset.dotProduct(axes.up) / depth);
        low.makeFloor(projected);
        high.makeCeil(projected);
    }
    return (low + high) / 2 * distance;
}

// The step of 1, 2 or 5 times a power of ten nearest to `rough`.
Ogre::Real NiceSpacing(Ogre::Real rough)
{
    Ogre::Real power = std::pow(10.0f, std::floor(std::log10(rough)));
    Ogre::Real best = power;
    for (Ogre::Real step : {2.0f, 5.0f, 10.0f})
        if (std::fabs(std::log(step * power / rough)) < std::fabs(std::log(best / rough)))
            best = step * power;
    return best;
}

}  // namespace

Ogre::AxisAlignedBox FrameableBounds(const Ogre::AxisAlignedBox& bounds)
{
    if (bounds.isNull() || bounds.isInfinite())
        return Ogre::AxisAlignedBox(Ogre::Vector3(-0.5f), Ogre::Vector3(0.5f));
    Ogre::Vector3 extent = bounds.getSize();
    Ogre::Real size = std::max({extent.x, extent.y, extent.z});
    if (size > 0)
        return bounds;
    Ogre::Vector3 centre = bounds.getCenter();
    return Ogre::AxisAlignedBox(centre - kPointSize / 2, centre + kPointSize / 2);
}

CameraView FrameBounds(const Ogre::AxisAlignedBox& bounds)
{
    Ogre::AxisAlignedBox box = FrameableBounds(bounds);
    const ViewAxes axes = Axes();
    const std::array<Ogre::Vector3, 8> corners = box.getAllCorners();
    Ogre::Vector3 target = box.getCenter();
    Ogre::Real distance = FittingDistance(corners, target, axes);
    // Perspective draws the near side bigger: move the view until the
    // picture of the bounds is centred, then fit it again.
    for (int round = 0; round < kCentringRounds; ++round) {
        Ogre::Vector2 offset = PictureOffset(corners, target, distance, axes);
        target += axes.right * offset.x + axes.up * offset.y;
        distance = FittingDistance(corners, target, axes);
    }
    CameraView view;
    view.target = target;
    view.position = target + axes.back * distance;
    // In double: the squares of a large box's sides overflow a float.
    Ogre::Vector3 half = box.getHalfSize();
    Ogre::Real radius = static_cast<Ogre::Real>(std::sqrt(static_cast<double>(half.x) * half.x +
                                                          static_cast<double>(half.y) * half.y +
                                                          static_cast<double>(half.z) * half.z));
    view.nearClip = distance * kNearShareOfDistance;
    view.farClip = distance + kFarRadii * radius;
    return view;
}

bool CanRender(const CameraView& view)
{
    auto finite = [](const Ogre::Vector3& point) {
        return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
    };
    return finite(view.position) && finite(view.target) && std::isfinite(view.farClip) && view.nearClip > 0 &&
           view.farClip > view.nearClip && view.position != view.target;
}

GroundGrid GridUnder(const Ogre::AxisAlignedBox& bounds)
{
    Ogre::AxisAlignedBox box = FrameableBounds(bounds);
    Ogre::Vector3 size = box.getSize();
    Ogre::Real across = std::max(size.x, size.z);
    if (across <= 0)
        across = size.y;
    GroundGrid grid;
    grid.spacing = NiceSpacing(across / kGridCellsAcross);
    grid.height = box.getMinimum().y;
    Ogre::Vector3 centre = box.getCenter();
    grid.centre = Ogre::Vector3(std::round(centre.x / grid.spacing) * grid.spacing, grid.height,
                                std::round(centre.z / grid.spacing) * grid.spacing);
    grid.halfLines = static_cast<int>(std::ceil(across * kGridReach / grid.spacing)) + 1;
    return grid;
}

}  // namespace view
