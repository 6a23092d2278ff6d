// Vector arithmetic in double precision, for the host's and the plug-in's
// float vectors: what a product of floats would lose (cross products of a
// matrix's axes, a length before it is taken apart) is computed in doubles.
// Works on any type with members x, y and z.
#pragma once

#include <cmath>

namespace common {

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

template <typename V>
Vec3d ToDouble(const V& v)
{
    return {v.x, v.y, v.z};
}

inline Vec3d Cross(const Vec3d& u, const Vec3d& v)
{
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

inline double Dot(const Vec3d& u, const Vec3d& v)
{
    return u.x * v.x + u.y * v.y + u.z * v.z;
}

inline Vec3d Scaled(const Vec3d& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

inline Vec3d operator+(const Vec3d& a, const Vec3d& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline Vec3d operator-(const Vec3d& a, const Vec3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline double Length(const Vec3d& v)
{
    return std::sqrt(Dot(v, v));
}

// `v` of length 1 as a float vector V; (0, 0, 0) when its length is 0 or
// not finite.
template <typename V>
V UnitVector(const Vec3d& v)
{
    using Component = decltype(V().x);
    const double length = std::sqrt(Dot(v, v));
    if (length == 0 || !std::isfinite(length))
        return V();
    return V(static_cast<Component>(v.x / length), static_cast<Component>(v.y / length),
             static_cast<Component>(v.z / length));
}

}  // namespace common
