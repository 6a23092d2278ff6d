// Disjoint triangles laid out in rows.
#include "triangle_soup.h"

#include <utility>
#include <vector>

namespace testing_support {

// Lays the points out row by row, then joins each consecutive three into a triangle that shares no
// point with another. With rowLength 4, point 5 lands at (1, 1, 0). Six points give triangles
// starting at 0 and 3; reversed winding makes the first (0, 2, 1).
host::DocumentPtr TriangleSoup(LONG points, LONG rowLength, SoupWinding winding)
{
    host::DocumentPtr doc(BaseDocument::Alloc());
    PolygonObject* object = PolygonObject::Alloc(points, points / 3);
    object->SetName("Soup");
    Vector* positions = object->GetPointW();
    for (LONG i = 0; i < points; ++i)
        positions[i] = Vector(static_cast<Real>(i % rowLength), static_cast<Real>(i / rowLength), 0);
    std::vector<CPolygon> triangles;
    for (LONG i = 0; i + 2 < points; i += 3) {
        if (winding == SoupWinding::ascending)
            triangles.emplace_back(i, i + 1, i + 2);
        else
            triangles.emplace_back(i, i + 2, i + 1);
    }
    object->SetPolygons(std::move(triangles));
    doc->InsertObject(object);
    return doc;
}

}  // namespace testing_support
