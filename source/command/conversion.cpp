// Running the converter on a written file through the host's launcher, and
// the message that reports it.
#include "conversion.h"

#include "messages.h"

namespace {

// What the conversion step did with one written file.
enum class Conversion { off, noConverter, converted, failed };

// Converts one file if the options ask for it, and shows no outcome message itself; its callers
// choose what to say. `mesh` is used only for a mesh file.
Conversion Convert(const ExportParameters& options, const Filename& file, FileKind kind, const WrittenMesh& mesh)
{
    // Tested before the path, so a missing converter doesn't matter while conversion is off.
    if (options.convertXML == 0)
        return Conversion::off;
    if (!options.converterPath.Content())
        return Conversion::noConverter;
    const bool made = kind == FileKind::mesh ? MakeBinaryMesh(options, file, mesh) : MakeBinarySkeleton(options, file);
    return made ? Conversion::converted : Conversion::failed;
}

String ConversionError(const Filename& file, FileKind kind)
{
    return kind == FileKind::mesh ? MeshConversionErrorText(file) : SkeletonConversionErrorText(file);
}

}  // namespace

bool ReportMesh(const ExportParameters& options, const Filename& file, const WrittenMesh& mesh, bool scriptFailed)
{
    const Conversion conversion = Convert(options, file, FileKind::mesh, mesh);
    switch (conversion) {
    case Conversion::off:
    case Conversion::converted:
        // With conversion off the written XML is itself the success. A failed material script
        // holds the message back but doesn't change the return value.
        if (!scriptFailed)
            MessageDialog(String(kObjectExportedText));
        break;
    case Conversion::noConverter:
        MessageDialog(String(kNoConverterText));
        break;
    case Conversion::failed:
        MessageDialog(ConversionError(file, FileKind::mesh));
        break;
    }
    // False with conversion off too, even though success was reported: no binary file was made.
    return conversion == Conversion::converted;
}

void ReportSkeleton(const ExportParameters& options, const Filename& file, const String& clips)
{
    // The empty WrittenMesh only fills the parameter, which Convert doesn't read for a skeleton.
    switch (Convert(options, file, FileKind::skeleton, WrittenMesh())) {
    case Conversion::off:
    case Conversion::converted:
        MessageDialog(options.exportAllTakes ? SkeletonExportedText(clips) : String(kSkeletonExportedText));
        break;
    // Silent here, whereas ReportMesh does tell of a missing converter.
    case Conversion::noConverter:
        break;
    case Conversion::failed:
        MessageDialog(ConversionError(file, FileKind::skeleton));
        break;
    }
}

bool ConvertQuietly(const ExportParameters& options, const Filename& file, FileKind kind, const WrittenMesh& mesh)
{
    const Conversion conversion = Convert(options, file, kind, mesh);
    if (conversion == Conversion::failed)
        MessageDialog(ConversionError(file, kind));
    // False stands for off, no converter and failed alike; of these only the failure gets a
    // message.
    return conversion == Conversion::converted;
}
