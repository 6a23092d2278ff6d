// The command's skeleton members: each a call into the skeleton room with
// the run's options.
#include "exporter.h"
#include "skeleton_file/skeleton_writer.h"
#include "mesh/weight_map_names.h"

WriteOutcome Umbrix::WriteSkeletonXMLFile(BaseObject* object, BaseDocument* doc, Filename* name)
{
    SkeletonFileResult result = WriteSkeletonFile(runParameters, object, doc, *name);
    writtenClips = result.clips;
    return result.outcome;
}

String* Umbrix::GetVertexMaps(SkeletonElement* element)
{
    return WeightMapNames(element);
}
