// The vertex colours of a working copy, per triangle corner from its first
// vertex colour tag, whose records the triangulation split with the
// polygons.
#include "vertex_colours.h"

#include <algorithm>
#include <limits>

#include "command/messages.h"
#include "smoothing.h"

bool CornerColours(PolygonObject* object, Vector** rgb, Real** alpha)
{
    *rgb = nullptr;
    *alpha = nullptr;
    auto* tag = static_cast<VertexColorTag*>(object->GetTag(Tvertexcolor));
    if (tag == nullptr) {
        MessageDialog(NoVertexColourTagText(object->GetName()));
        return false;
    }
    const LONG polygonCount = object->GetPolygonCount();
    if (polygonCount <= std::numeric_limits<LONG>::max() / kCornersPerTriangle) {
        const LONG corners = std::max<LONG>(kCornersPerTriangle * polygonCount, 1);
        *rgb = new (std::nothrow) Vector[corners];
        *alpha = GeAllocType<Real>(static_cast<std::size_t>(corners));
    }
    if (*rgb == nullptr || *alpha == nullptr) {
        delete[] *rgb;
        *rgb = nullptr;
        GeFree(*alpha);
        MessageDialog(ObjectOutOfMemoryText(object->GetName()));
        return false;
    }
    // Records the tag lacks stay black and transparent, as corners of no texture coordinate stay 0.
    const LONG recordCount = std::min(polygonCount, tag->GetDataCount());
    for (LONG i = 0; i < recordCount; ++i) {
        const VertexColorStruct record = tag->Get(i);
        const ColorA* corners[kCornersPerTriangle] = {&record.a, &record.b, &record.c};
        for (LONG c = 0; c < kCornersPerTriangle; ++c) {
            (*rgb)[kCornersPerTriangle * i + c] = Vector(corners[c]->r, corners[c]->g, corners[c]->b);
            (*alpha)[kCornersPerTriangle * i + c] = corners[c]->a;
        }
    }
    return true;
}
