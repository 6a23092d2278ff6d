// The operation types by their names in the format; an unknown or missing
// one leaves the submesh a triangle list, as in OGRE.
#include "submesh_form.h"

#include <cstring>

#include "attribute_values.h"

namespace convert {
namespace {

// Turns a submesh's attributes into a SubmeshForm. The operation type is looked up in a table that
// pairs each spelling with OGRE's operation and with whether faces are read for it, so the two
// cannot drift apart. Both FormOf overloads run the same template, which gives an ElementView and
// an Element the same answer. The two flags are read whatever the operation is.
struct OperationSpelling {
    const char* text;
    Ogre::RenderOperation::OperationType operation;
    bool readFaces;
};

constexpr OperationSpelling kOperations[] = {
    {"triangle_list", Ogre::RenderOperation::OT_TRIANGLE_LIST, true},
    {"triangle_fan", Ogre::RenderOperation::OT_TRIANGLE_FAN, true},
    {"triangle_strip", Ogre::RenderOperation::OT_TRIANGLE_STRIP, true},
    {"line_strip", Ogre::RenderOperation::OT_LINE_STRIP, false},
    {"line_list", Ogre::RenderOperation::OT_LINE_LIST, false},
    {"point_list", Ogre::RenderOperation::OT_POINT_LIST, false},
    {"triangle_list_adj", Ogre::RenderOperation::OT_TRIANGLE_LIST_ADJ, true},
    {"triangle_strip_adj", Ogre::RenderOperation::OT_TRIANGLE_STRIP_ADJ, true},
    {"line_strip_adj", Ogre::RenderOperation::OT_LINE_STRIP_ADJ, false},
    {"line_list_adj", Ogre::RenderOperation::OT_LINE_LIST_ADJ, false},
};

template <class E>
SubmeshForm Form(const E& submesh)
{
    SubmeshForm form;
    // The match is exact and case-sensitive: "line_list" gives OT_LINE_LIST with readFaces false,
    // while "Line_List" matches no row and keeps the struct's defaults, a triangle list whose
    // faces are read.
    if (const char* operation = OptionalText(submesh, Name::operationtype)) {
        for (const OperationSpelling& spelling : kOperations) {
            if (std::strcmp(operation, spelling.text) == 0) {
                form.operation = spelling.operation;
                form.readFaces = spelling.readFaces;
            }
        }
    }
    form.useSharedVertices = Flag(submesh, Name::usesharedvertices);
    form.use32BitIndexes = Flag(submesh, Name::use32bitindexes);
    return form;
}

}  // namespace

SubmeshForm FormOf(const ElementView& submesh)
{
    return Form(submesh);
}

SubmeshForm FormOf(const Element& submesh)
{
    return Form(submesh);
}

}  // namespace convert
