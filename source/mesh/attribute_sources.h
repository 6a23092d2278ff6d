// Where preparation takes each vertex attribute from in the host's
// document, one entry per attribute (vertex_attributes.h): the dialog's
// option that asks for it, its values per triangle corner, and, for the
// vertices that are the copy's points, its values per point.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "prepared_mesh.h"
#include "vertex_attributes.h"

// What a source made of its stream.
enum class SourceOutcome {
    made,
    none,    // the document has nothing to give (said in a message): no stream
    failed,  // it could not be made (said in a message): the file is not whole
};

// A source fills the stream of its attribute into mesh.streams, from the
// working copy `copy`.
using StreamSource = SourceOutcome (*)(PolygonObject* copy, PreparedMesh& mesh, const ExportParameters& options);

struct AttributeSource {
    VertexAttribute attribute;
    // The dialog's check box that asks for the attribute.
    LONG ExportParameters::*option;
    // One value per triangle corner, or null for values that belong to the
    // points in every case (a pose's point offsets).
    StreamSource corners;
    // One value per point, or null. Where the options make the corners of a
    // point differ (hard edges), the values are made per corner all the same.
    StreamSource points;
    bool (*pointsDiffer)(const ExportParameters& options);
    // The values per point are made before the vertex split, which carries
    // them to the points it adds; else after it, for the points it leaves.
    bool pointsBeforeSplit;
};

// The sources in the attributes' order.
extern const AttributeSource kAttributeSources[kVertexAttributeCount];

// Whether `options` ask for the source's attribute.
inline bool Wanted(const AttributeSource& source, const ExportParameters& options)
{
    return options.*source.option != 0;
}
