// Writing a mesh file's poses.
#include "pose_writer.h"

#include "text/ogre_xml_text.h"

namespace {

// Writes one vertex as one empty element: its index, the offset in x, y, z, then the normal.
void WriteOffset(XmlOutputFile& out, const PoseVertex& moved)
{
    const PoseXmlText& text = PoseText();
    const Vector& d = moved.offset;
    const Vector& n = moved.normal;
    out.Write(text.offsetOpen, moved.vertex, text.offsetX, d.x, text.attributeY, d.y, text.attributeZ, d.z,
              text.normalX, n.x, text.normalY, n.y, text.normalZ, n.z, text.emptyElementEnd);
}

}  // namespace

// Reads `names` by pose index, so it needs an entry for each pose, in the order of `poses`.
void WritePoses(XmlOutputFile& out, const FilePoses& poses, const String* names)
{
    // Leaving before the opening tag keeps an empty block out of the file.
    if (poses.Count() == 0)
        return;
    const PoseXmlText& text = PoseText();
    out.Write(text.posesOpen);
    // Both loops ask Stopped() before each turn, so a stop also ends a long pose part way through
    // its vertices.
    for (LONG p = 0; p < poses.Count() && !out.Stopped(); ++p) {
        const FilePose& pose = poses[p];
        out.Write(text.poseOpen, pose.submesh, text.poseName, names[p], text.elementEnd);
        const PoseVertex* vertices = poses.Vertices(pose);
        for (LONG v = 0; v < pose.vertexCount && !out.Stopped(); ++v)
            WriteOffset(out, vertices[v]);
        out.Write(text.poseClose);
    }
    out.Write(text.posesClose);
}
