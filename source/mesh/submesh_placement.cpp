// Placement of a submesh: positions by the matrix, normals (per point or
// per corner) by the inverse transpose of its axes, winding by the sign of
// its determinant.
#include "submesh_placement.h"

#include <cmath>
#include <utility>

#include "smoothing.h"
#include "vector3d.h"

namespace {

using common::Cross;
using common::Dot;
using common::Scaled;
using common::ToDouble;
using common::Vec3d;

// The inverse transpose of the axes up to a positive factor, which the
// renormalising takes out: its columns are the cross products of the axes,
// turned round with the determinant's sign. Unlike a real inverse it has no
// singular case to fail on.
class NormalTurn {
public:
    explicit NormalTurn(const Matrix& m)
    {
        const Vec3d x = ToDouble(m.v1), y = ToDouble(m.v2), z = ToDouble(m.v3);
        determinant_ = Dot(x, Cross(y, z));
        const double sign = determinant_ < 0 ? -1 : 1;
        columns_[0] = Scaled(Cross(y, z), sign);
        columns_[1] = Scaled(Cross(z, x), sign);
        columns_[2] = Scaled(Cross(x, y), sign);
    }

    bool Mirrors() const { return determinant_ < 0; }

    // The turned normal, of length 1; (0, 0, 0) stays (0, 0, 0).
    Vector operator()(const Vector& n) const
    {
        const Vec3d t{columns_[0].x * n.x + columns_[1].x * n.y + columns_[2].x * n.z,
                      columns_[0].y * n.x + columns_[1].y * n.y + columns_[2].y * n.z,
                      columns_[0].z * n.x + columns_[1].z * n.y + columns_[2].z * n.z};
        return common::UnitVector<Vector>(t);
    }

private:
    Vec3d columns_[3];
    double determinant_ = 0;
};

// A point moved by the matrix, in double precision.
Vector Placed(const Matrix& m, const Vector& p)
{
    auto axis = [&](Real offset, Real x, Real y, Real z) {
        return static_cast<Real>(static_cast<double>(offset) + static_cast<double>(x) * p.x +
                                 static_cast<double>(y) * p.y + static_cast<double>(z) * p.z);
    };
    return Vector(axis(m.off.x, m.v1.x, m.v2.x, m.v3.x), axis(m.off.y, m.v1.y, m.v2.y, m.v3.y),
                  axis(m.off.z, m.v1.z, m.v2.z, m.v3.z));
}

// A direction moved by the matrix's axes alone, in double precision.
Vector Moved(const Matrix& m, const Vector& d)
{
    Matrix axes = m;
    axes.off = Vector();
    return Placed(axes, d);
}

}  // namespace

void PlaceSubmesh(PolygonObject* object, PreparedMesh& mesh, const Matrix& placement)
{
    Vector* points = object->GetPointW();
    const LONG pointCount = object->GetPointCount();
    for (LONG i = 0; i < pointCount; ++i)
        points[i] = Placed(placement, points[i]);

    const NormalTurn turn(placement);
    for (LONG s = 0; s < mesh.streams.Count(); ++s) {
        AttributeStream& stream = mesh.streams[s];
        if (stream.Entry().turnsWithPlacement)
            for (LONG i = 0; i < stream.count; ++i)
                stream.values[i] = turn(stream.values[i]);
        if (stream.Entry().movesWithPlacement)
            for (LONG i = 0; i < stream.count; ++i)
                stream.values[i] = Moved(placement, stream.values[i]);
    }

    if (!turn.Mirrors())
        return;
    // Corners b and c change places, with what each corner carries.
    CPolygon* polygons = object->GetPolygonW();
    const LONG polygonCount = object->GetPolygonCount();
    for (LONG i = 0; i < polygonCount; ++i) {
        std::swap(polygons[i].b, polygons[i].c);
        polygons[i].d = polygons[i].c;
    }
    for (LONG s = 0; s < mesh.streams.Count(); ++s) {
        AttributeStream& stream = mesh.streams[s];
        if (stream.rate != StreamRate::perCorner)
            continue;
        for (LONG i = 0; i < polygonCount; ++i) {
            std::swap(stream.values[kCornersPerTriangle * i + 1], stream.values[kCornersPerTriangle * i + 2]);
            if (stream.fourth != nullptr)
                std::swap(stream.fourth[kCornersPerTriangle * i + 1], stream.fourth[kCornersPerTriangle * i + 2]);
        }
    }
}
