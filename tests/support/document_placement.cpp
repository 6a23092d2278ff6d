// The document's placements and boxes, computed in doubles from the host's
// matrices and points.
#include "document_placement.h"

#include <functional>

#include "c4d.h"

namespace testing_support {

namespace {

// The expected placements and boxes are worked out straight from the document, so that a test can
// hold them against OGRE's. Walk carries a placement down an object tree, Placed applies a matrix
// to a point, and DocumentWorldBox uses both to box an object in its own space and then once more
// in the world. WorldRestPlacement supplies the matrix for that second step by climbing to the top
// of the document.
Ogre::Vector3 Placed(const Matrix& m, const Vector& p)
{
    // The sum is formed in doubles and rounded to float once, at the end. Each call takes one
    // coordinate of the offset and of the three axes.
    auto axis = [&](double off, double x, double y, double z) {
        return static_cast<float>(off + x * p.x + y * p.y + z * p.z);
    };
    return Ogre::Vector3(axis(m.off.x, m.v1.x, m.v2.x, m.v3.x), axis(m.off.y, m.v1.y, m.v2.y, m.v3.y),
                         axis(m.off.z, m.v1.z, m.v2.z, m.v3.z));
}

// Calls visit(object, placement in the exported object) for the object
// and everything below it.
void Walk(const BaseObject* object, const Matrix& placement,
          const std::function<void(const BaseObject*, const Matrix&)>& visit)
{
    visit(object, placement);
    // A child's own matrix is multiplied on the right, so it applies to a point before those of
    // its parents. Siblings of the starting object are not visited.
    for (const BaseObject* child = object->GetDown(); child != nullptr; child = child->GetNext())
        Walk(child, placement * child->GetStaticMl(), visit);
}

}  // namespace

Matrix WorldRestPlacement(const BaseObject* object)
{
    Matrix product = object->GetStaticMl();
    // Parents go on the left: for an object O in G in R the product becomes G * O, then R * G * O.
    for (const BaseObject* up = object->GetUp(); up != nullptr; up = up->GetUp())
        product = up->GetStaticMl() * product;
    return product;
}

Ogre::AxisAlignedBox DocumentWorldBox(const BaseObject* exported)
{
    Ogre::AxisAlignedBox local;
    // The walk starts at the default matrix, not at the object's own, which comes in only with the
    // world placement.
    Walk(exported, Matrix(), [&](const BaseObject* object, const Matrix& placement) {
        if (object->GetType() != Opolygon)
            return;
        const auto* polygons = static_cast<const PolygonObject*>(object);
        const Vector* points = polygons->GetPointR();
        for (LONG i = 0; i < polygons->GetPolygonCount(); ++i) {
            const CPolygon& polygon = polygons->GetPolygonR()[i];
            for (LONG corner : {polygon.a, polygon.b, polygon.c, polygon.d})
                local.merge(Placed(placement, points[corner]));
        }
    });
    Ogre::AxisAlignedBox world;
    const Matrix placement = WorldRestPlacement(exported);
    for (const Ogre::Vector3& corner : local.getAllCorners())
        world.merge(Placed(placement, Vector(corner.x, corner.y, corner.z)));
    return world;
}

BaseObject* ObjectNamed(BaseDocument& document, const std::string& name, LONG type)
{
    // Depth first: an object is tested before those below it, and these before its next sibling.
    std::function<BaseObject*(BaseObject*)> find = [&](BaseObject* object) -> BaseObject* {
        for (; object != nullptr; object = object->GetNext()) {
            if (object->GetName().Utf8() == name && (type == 0 || object->GetType() == type))
                return object;
            if (BaseObject* below = find(object->GetDown()))
                return below;
        }
        return nullptr;
    };
    return find(document.GetFirstObject());
}

}  // namespace testing_support
