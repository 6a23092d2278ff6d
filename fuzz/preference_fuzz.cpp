// Fuzzes the preferences file: the host's BaseFile::ReadString and the
// export dialog that reads the converter location from it at creation.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "dialog.h"
#include "host_ui.h"
#include "plugin_host.h"
#include "scratch_folder.h"

namespace {

// Each input is written byte for byte as the preferences file in a scratch folder that also serves
// as the plug-in home. It is then read twice: directly through a BaseFile, and by creating and
// deleting an ExporterDialog. The host gets a user interface that answers nothing, so no run waits
// for a person.
class QuietUi : public host::HostUi {
public:
    void RunDialog(host::DialogModel&) override {}
    std::optional<std::string> SelectFile(const std::string&, LONG, const std::string&) override
    {
        return std::nullopt;
    }
    void ShowMessage(const std::string&) override {}
    void ShowConsole(const std::string&) override {}
};

std::string Folder()
{
    return fuzzing::ScratchFolder("preference");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Static, so the pointer given to the host stays valid after this call returns.
    static QuietUi ui;
    host::SetHostUi(&ui);
    host::SetPluginHomeOverride(Folder());
    std::string path = Folder() + "/preferences.txt";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    // Closing flushes the buffered bytes, which the reads below need to find in the file.
    std::fclose(out);

    BaseFile* file = BaseFile::Alloc();
    String text("unchanged");
    file->Open(Filename(path.c_str()), GE_READ, FILEDIALOG_NONE, GeGetByteOrder());
    if (!file->ReadString(&text) && !(text == String("unchanged")))
        __builtin_trap();  // a failed read leaves the string as it was
    file->Close();
    BaseFile::Free(file);

    BaseDocument* document = BaseDocument::Alloc();
    ExporterDialog* dialog = new (std::nothrow) ExporterDialog(document);
    // The dialog was given the document, so it goes first.
    delete dialog;
    BaseDocument::Free(document);
    return 0;
}
