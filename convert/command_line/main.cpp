// umbrix-convert: an OGRE XML mesh or skeleton to its binary file, as
// OgreXMLConverter makes it. Exit status 0 when the file was written, 1
// when it was not.
#include <cstdio>
#include <string>

#include "conversion.h"
#include "options.h"

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    std::optional<convert::Options> options = convert::ParseOptions(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "umbrix-convert: error: %s\n%s", error.c_str(), convert::Usage().c_str());
        return kNotWritten;
    }
    if (options->help) {
        std::fputs(convert::Usage().c_str(), stdout);
        return kWritten;
    }
    convert::ConversionOutcome outcome = convert::Convert(options->request);
    if (!options->quiet)
        for (const std::string& warning : outcome.warnings)
            std::fprintf(stderr, "umbrix-convert: warning: %s\n", warning.c_str());
    if (!outcome.written) {
        std::fprintf(stderr, "umbrix-convert: error: %s\n", outcome.error.c_str());
        return kNotWritten;
    }
    if (!options->quiet)
        std::printf("umbrix-convert: wrote %s (%s)\n", options->request.output.c_str(), outcome.summary.c_str());
    return kWritten;
}
