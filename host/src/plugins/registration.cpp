// Registration of menu commands, with the decoding of their icon, and the
// default behaviour of a command's virtual operations.
#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "c4d_plugin.h"
#include "memory/no_throw.h"
#include "plugin_host.h"

namespace {

// The folder inside a plug-in's folder that holds its icons.
constexpr const char* kResourceFolder = "res";
// Icons are small; anything larger is refused rather than decoded.
constexpr std::uint32_t kMaxIconSide = 4096;
constexpr std::size_t kMaxIconBytes = std::size_t{kMaxIconSide} * kMaxIconSide * 4;

struct IconImage {
    int width = 0;
    int height = 0;
};

// libtiff's complaints are kept for the reason, never printed.
int KeepTiffMessage(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    auto* message = static_cast<std::string*>(userData);
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    // The first error is kept and later ones are dropped, so the reason names what went wrong
    // first.
    if (message->empty())
        *message = (module != nullptr ? std::string(module) + ": " : std::string()) + text;
    return 1;  // handled: libtiff's global handlers stay silent
}

int IgnoreTiffWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

// Decodes the whole image as RGBA; false with the reason when it cannot.
bool DecodeIcon(const std::string& path, IconImage* icon, std::string* reason)
{
    std::string message;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        *reason = "out of memory";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepTiffMessage, &message);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreTiffWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxIconBytes));
    TIFF* tiff = TIFFOpenExt(path.c_str(), "r", options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        *reason = "the icon " + path + " cannot be read" + (message.empty() ? "" : ": " + message);
        return false;
    }
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    bool sized = width > 0 && height > 0 && width <= kMaxIconSide && height <= kMaxIconSide;
    bool decoded = false;
    if (sized) {
        std::vector<std::uint32_t> raster;
        if (host::WithoutThrowing([&] { raster.resize(std::size_t{width} * height); }))
            decoded = TIFFReadRGBAImage(tiff, width, height, raster.data(), 0) != 0;
    }
    TIFFClose(tiff);
    if (!sized) {
        *reason = "the icon " + path + " has an unusable size " + std::to_string(width) + " x " +
                  std::to_string(height);
        return false;
    }
    if (!decoded) {
        *reason = "the icon " + path + " cannot be decoded" + (message.empty() ? "" : ": " + message);
        return false;
    }
    icon->width = static_cast<int>(width);
    icon->height = static_cast<int>(height);
    return true;
}

}  // namespace

Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon, const String& help,
                           CommandData* data)
{
    host::PluginHost* pluginHost = host::PluginHost::Current();
    if (pluginHost == nullptr)
        return 0;
    if (data == nullptr) {
        pluginHost->ReportRegistrationFailure("no command object for \"" + name.Utf8() + "\"");
        return 0;
    }
    for (const host::RegisteredCommand& command : pluginHost->Commands()) {
        if (command.id == id) {
            pluginHost->ReportRegistrationFailure("the ID " + std::to_string(id) + " is taken by \"" +
                                                  command.name + "\"");
            return 0;
        }
    }
    host::RegisteredCommand command;
    command.id = id;
    command.name = name.Utf8();
    command.help = help.Utf8();
    command.info = info;
    command.pluginFolder = host::CurrentPluginFolder();
    if (icon.Content()) {
        std::string path = command.pluginFolder + "/" + kResourceFolder + "/" + icon.Utf8();
        IconImage image;
        std::string reason;
        if (!DecodeIcon(path, &image, &reason)) {
            pluginHost->ReportRegistrationFailure(reason);
            return 0;
        }
        command.iconWidth = image.width;
        command.iconHeight = image.height;
    }
    command.data = data;
    pluginHost->AddCommand(std::move(command));
    return 1;
}

Bool CommandData::Execute(BaseDocument* /*doc*/)
{
    return 0;
}

Bool CommandData::ExecuteSubID(BaseDocument* /*doc*/, LONG /*subId*/)
{
    return 0;
}

// A command that does not override this is reported as enabled whatever the document.
LONG CommandData::GetState(BaseDocument* /*doc*/)
{
    return CMD_ENABLED;
}

Bool CommandData::GetSubContainer(BaseDocument* /*doc*/, BaseContainer& /*submenu*/)
{
    return 0;
}

Bool CommandData::RestoreLayout(void* /*secret*/)
{
    return 0;
}

String CommandData::GetScriptName()
{
    return String();
}

Bool CommandData::Message(LONG /*type*/, void* /*data*/)
{
    return 0;
}
