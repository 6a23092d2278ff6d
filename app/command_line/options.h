// The command line of the host program `umbrix`.
#pragma once

#include <optional>
#include <string>

namespace app {

// What the command line answers in the export dialog, applied in this order.
struct DialogAnswers {
    std::optional<std::string> object;
    std::optional<bool> exportAll;
    std::optional<bool> uv;
    std::optional<bool> allUvSets;
    std::optional<bool> shareVertices;
    std::optional<bool> normals;
    std::optional<bool> hardEdges;
    std::optional<bool> colours;
    std::optional<bool> skeleton;
    std::optional<bool> boneNames;
    std::optional<bool> poses;
    std::optional<bool> allTakes;
    std::optional<bool> sourceKeys;
    std::optional<bool> reduceKeys;
    std::optional<double> reduceTolerance;  // typed after "Reduce keyframes" is set on
    std::optional<bool> material;
    std::optional<bool> materialScripts;
    std::optional<bool> convert;
    std::optional<bool> sceneFile;
    std::optional<bool> tangents;
    std::optional<double> lodLevels;
    std::optional<bool> edgeLists;
    std::optional<std::string> meshVersion;
    std::optional<std::string> animation;
    std::optional<double> startFrame;
    std::optional<double> endFrame;
    std::optional<std::string> converter;
    std::optional<std::string> upgrader;
    bool cancel = false;
};

struct Options {
    std::optional<std::string> scene;
    std::string take;
    std::optional<int> fps;
    std::optional<double> importTimeout;
    std::optional<long> maxSamples;
    std::optional<std::string> pluginsFolder;
    std::string command = "Umbrix";
    bool list = false;
    bool interactive = false;
    bool help = false;
    std::optional<std::string> pluginHome;
    std::optional<std::string> transcript;
    std::optional<double> converterTimeout;
    std::optional<double> lockTimeout;  // how long to wait for another run's lock on the target folder
    std::optional<std::string> output;
    bool preview = false;  // umbrix-view's sheet of every converted mesh after the export
    DialogAnswers answers;
};

// Parses argv[1..]; false with the reason in `error` on a usage error.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

// The text of --help.
const char* UsageText();

}  // namespace app
