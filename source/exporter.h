// The Umbrix command: the export pipeline from the host's scene to OGRE XML.
//
// One export run (Execute, exporter.cpp):
//   dialog (dialog.cpp) -> target file or directory -> per object:
//   mesh file (mesh_writer.cpp) -> converter -> skeleton file
//   (skeleton_writer.cpp) -> converter -> closing message.
//
// The mesh writer works on a working copy of each polygon object, prepared
// in this order (mesh_preparation.cpp):
//   TriangulateObject -> CalculateNormals -> PrepareObjectForUVExport
//   -> GetUVData -> GetMaterialName,
// and takes the bone assignments from the object's bone tree (skeleton.cpp)
// and each bone's weight maps (GetVertexMaps, bone_weights.cpp).
// Both writers compose their lines in XmlOutputFile's write-combining
// buffer (xml_output_file.cpp), which hands them to the host's file in blocks;
// WriteString carries texts larger than that buffer.
#pragma once

#include "ExportParameters.h"
#include "c4d.h"
#include "skeleton.h"
#include "write_outcome.h"

constexpr LONG UMBRIX_PLUGIN_ID = 1019493;

class Umbrix : public CommandData {
public:
    Umbrix() = default;
    // Releases split notes that no writer took; `normals` is null between runs.
    ~Umbrix() override { GeFree(splitSources); }

    Bool Execute(BaseDocument* doc) override;
    LONG GetState(BaseDocument* doc) override;

    // Target selectors: a new Filename owned by the caller, or null.
    Filename* SelectFilename();
    Filename* SelectPath();

    // Mesh preparation of a working copy.
    LONG TriangulateObject(BaseDocument* doc, BaseObject* object);
    // False when the normal array could not be allocated (said in a message).
    bool CalculateNormals(PolygonObject* object);
    bool PrepareObjectForUVExport(PolygonObject* object);
    Vector* GetUVData(PolygonObject* object);
    String GetMaterialName(BaseObject* object);

    // Writers.
    // False when the text did not reach the file (no buffer for it, or the
    // file refused the write).
    static Bool WriteString(const String& text, BaseFile* file);
    WriteOutcome WriteMeshXMLFile(BaseObject* object, BaseDocument* doc, Filename* name);
    WriteOutcome WriteSkeletonXMLFile(BaseObject* object, BaseDocument* doc, Filename* name);

    // The six weight-map names of a bone's restriction tag (an array the
    // caller releases with delete[]), or null without a restriction tag.
    String* GetVertexMaps(SkeletonElement* element);

    ExportParameters runParameters;
    Vector* normals = nullptr;
    // Entries in `normals`: it covers every point index of the working copy.
    LONG normalCount = 0;
    // For each point that PrepareObjectForUVExport added (from index
    // splitFirst on), the point it copies; null when there was no memory to
    // note them. The writer reuses the copied point's text. Released with
    // the normals.
    LONG* splitSources = nullptr;
    LONG splitFirst = 0;
    LONG splitCount = 0;

private:
    void ExportAll(BaseDocument* doc);
    Bool ExportSingle(BaseDocument* doc);
};
