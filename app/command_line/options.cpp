// The command line of the host program `umbrix`.
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <vector>

#include "document_bounds.h"

namespace app {

namespace {

// Reads the whole text as one finite double and reports success; on refusal *value keeps its old
// content. strtod sets the grammar: leading blanks, a sign, a fraction and an exponent are
// accepted, so "1e2" gives 100. "12x" is refused because parsing stops at the x, and "inf" and
// "nan" are refused by the isfinite test. Range limits are left to the setters in Values(), which
// add tests such as n > 0.
bool ParseNumber(const std::string& text, double* value)
{
    // On an empty string strtod converts nothing, returns 0 and leaves end on the terminator, so
    // the test below would take "" for a valid 0. Text of blanks alone needs no such check: there
    // end stays on the first blank.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtod and strtol set errno on a range error but never clear it, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    double parsed = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// The whole-number counterpart of ParseNumber, with both bounds inclusive. Base 10 is fixed, so
// "010" is 10, while "0x10", "1.5" and "1e3" are refused at the first character that is not a
// digit. *value is written only on success.
bool ParseInteger(const std::string& text, long minimum, long maximum, long* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text.c_str(), &end, 10);
    // The errno test matters even with the range test beside it: strtol clamps an overflowing
    // number to the limit of long, and that clamped value would pass where maximum is itself the
    // largest long, as it is for --max-samples.
    if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum)
        return false;
    *value = parsed;
    return true;
}

// The frame rates an import takes, as the host bounds them.
std::string FpsRange()
{
    // Built from the same constant that bounds --fps in Values(), and used by both the refusal
    // message and the help text, so the three agree when the constant changes. The lower bound 1
    // is written out here and again in that setter.
    return "1 to " + std::to_string(host::kMaxFps);
}

// What a value option takes, where its refusal should say more than the
// value.
std::string ValueForm(const std::string& option)
{
    // The text starts with a blank because ParseOptions appends it directly after the closing
    // quote of the refused value: --fps 0 gives: invalid value for --fps: "0" (frames per second:
    // a whole number from 1 to ...).
    if (option == "--fps")
        return " (frames per second: a whole number from " + FpsRange() + ")";
    if (option == "--max-samples")
        return " (a whole number of at least 1)";
    // An empty string leaves the message ending at the quoted value, so an option without an entry
    // here still gets a complete refusal.
    return "";
}

using FlagSetter = std::function<void(Options&)>;
using ValueSetter = std::function<bool(Options&, const std::string&)>;

// The options that stand alone, keyed by their exact spelling. The dialog answers are optionals,
// so a setter turns "not mentioned" into an explicit true or false, and leaving an option out
// differs from giving its --no- form. Setters run in command line order, so the last of a pair
// wins: --uv --no-uv leaves false. An option that takes a value belongs in Values() instead;
// ParseOptions looks here first, so a name in both maps would never get its value.
const std::map<std::string, FlagSetter>& Flags()
{
    // Built once, on the first call, and shared by later ones. ParseOptions relies on that: it
    // compares an iterator from one call with end() from another, which is valid only because both
    // calls return the same map.
    static const std::map<std::string, FlagSetter> flags = {
        {"--all", [](Options& o) { o.answers.exportAll = true; }},
        {"--no-all", [](Options& o) { o.answers.exportAll = false; }},
        {"--uv", [](Options& o) { o.answers.uv = true; }},
        {"--no-uv", [](Options& o) { o.answers.uv = false; }},
        {"--all-uv-sets", [](Options& o) { o.answers.allUvSets = true; }},
        {"--no-all-uv-sets", [](Options& o) { o.answers.allUvSets = false; }},
        {"--colours", [](Options& o) { o.answers.colours = true; }},
        {"--no-colours", [](Options& o) { o.answers.colours = false; }},
        {"--share-vertices", [](Options& o) { o.answers.shareVertices = true; }},
        {"--no-share-vertices", [](Options& o) { o.answers.shareVertices = false; }},
        {"--normals", [](Options& o) { o.answers.normals = true; }},
        {"--no-normals", [](Options& o) { o.answers.normals = false; }},
        {"--hard-edges", [](Options& o) { o.answers.hardEdges = true; }},
        {"--no-hard-edges", [](Options& o) { o.answers.hardEdges = false; }},
        {"--skeleton", [](Options& o) { o.answers.skeleton = true; }},
        {"--no-skeleton", [](Options& o) { o.answers.skeleton = false; }},
        {"--bone-names", [](Options& o) { o.answers.boneNames = true; }},
        {"--no-bone-names", [](Options& o) { o.answers.boneNames = false; }},
        {"--poses", [](Options& o) { o.answers.poses = true; }},
        {"--no-poses", [](Options& o) { o.answers.poses = false; }},
        {"--all-takes", [](Options& o) { o.answers.allTakes = true; }},
        {"--no-all-takes", [](Options& o) { o.answers.allTakes = false; }},
        {"--source-keys", [](Options& o) { o.answers.sourceKeys = true; }},
        {"--no-source-keys", [](Options& o) { o.answers.sourceKeys = false; }},
        {"--no-reduce-keys",
         [](Options& o) {
             // The opposite, --reduce-keys, takes a tolerance and so stands in Values(); the two
             // together keep the switch and the tolerance consistent.
             o.answers.reduceKeys = false;
             // Drops a tolerance given earlier on the line: --reduce-keys 0.01 --no-reduce-keys
             // ends with false and no tolerance, while the reverse order ends with true and 0.01.
             o.answers.reduceTolerance.reset();
         }},
        {"--material", [](Options& o) { o.answers.material = true; }},
        {"--no-material", [](Options& o) { o.answers.material = false; }},
        {"--material-scripts", [](Options& o) { o.answers.materialScripts = true; }},
        {"--no-material-scripts", [](Options& o) { o.answers.materialScripts = false; }},
        {"--convert", [](Options& o) { o.answers.convert = true; }},
        {"--no-convert", [](Options& o) { o.answers.convert = false; }},
        {"--scene", [](Options& o) { o.answers.sceneFile = true; }},
        {"--no-scene", [](Options& o) { o.answers.sceneFile = false; }},
        {"--tangents", [](Options& o) { o.answers.tangents = true; }},
        {"--no-tangents", [](Options& o) { o.answers.tangents = false; }},
        {"--edge-lists", [](Options& o) { o.answers.edgeLists = true; }},
        {"--no-edge-lists", [](Options& o) { o.answers.edgeLists = false; }},
        {"--cancel", [](Options& o) { o.answers.cancel = true; }},
        {"--list", [](Options& o) { o.list = true; }},
        {"--interactive", [](Options& o) { o.interactive = true; }},
        {"-i", [](Options& o) { o.interactive = true; }},
        {"--preview", [](Options& o) { o.preview = true; }},
        {"--help", [](Options& o) { o.help = true; }},
        {"-h", [](Options& o) { o.help = true; }},
    };
    return flags;
}

// The options that consume the next argument. A setter returns false to refuse the text, and
// ParseOptions then builds the message. The numeric setters share one form: parse, test the range,
// then store inside a comma expression that yields true, so && keeps a refused number out of the
// options. The text setters store first, and those for paths such as --output then refuse an empty
// string, so a field may already be changed when the parse fails.
const std::map<std::string, ValueSetter>& Values()
{
    // Like the map in Flags(), one shared instance, so iterators from separate calls can be
    // compared. The short and long spellings of an option are separate entries that write the same
    // field: -o a --output b leaves b.
    static const std::map<std::string, ValueSetter> values = {
        {"--object", [](Options& o, const std::string& v) { o.answers.object = v; return true; }},
        {"--animation", [](Options& o, const std::string& v) { o.answers.animation = v; return true; }},
        {"--converter", [](Options& o, const std::string& v) { o.answers.converter = v; return true; }},
        {"--upgrader", [](Options& o, const std::string& v) { o.answers.upgrader = v; return true; }},
        {"--mesh-version", [](Options& o, const std::string& v) { o.answers.meshVersion = v; return true; }},
        {"--lod",
         [](Options& o, const std::string& v) {
             long n = 0;
             // Parsed as a whole number although the field is a double, so "2.5" and "-1" are
             // refused and "3" is stored as 3.0.
             return ParseInteger(v, 0, std::numeric_limits<int>::max(), &n) &&
                    (o.answers.lodLevels = static_cast<double>(n), true);
         }},
        {"--start",
         [](Options& o, const std::string& v) {
             double n = 0;
             // Negative and fractional frames are accepted. Start and end are stored independently
             // and not compared with each other here, so they may come in either order on the
             // command line.
             return ParseNumber(v, &n) && (o.answers.startFrame = n, true);
         }},
        {"--end",
         [](Options& o, const std::string& v) {
             double n = 0;
             return ParseNumber(v, &n) && (o.answers.endFrame = n, true);
         }},
        {"--reduce-keys",
         [](Options& o, const std::string& v) {
             double n = 0;
             // One option fills two fields: giving a tolerance also switches the reduction on.
             // Both assignments sit behind the parse, so an unreadable tolerance leaves the switch
             // as it was.
             return ParseNumber(v, &n) && (o.answers.reduceKeys = true, o.answers.reduceTolerance = n, true);
         }},
        {"-o", [](Options& o, const std::string& v) { o.output = v; return !v.empty(); }},
        {"--output", [](Options& o, const std::string& v) { o.output = v; return !v.empty(); }},
        {"--take", [](Options& o, const std::string& v) { o.take = v; return true; }},
        {"--fps",
         [](Options& o, const std::string& v) {
             long n = 0;
             // The narrowing to int happens only after the range test has passed, so an oversized
             // number is refused instead of being cut down to some other rate.
             return ParseInteger(v, 1, host::kMaxFps, &n) && (o.fps = static_cast<int>(n), true);
         }},
        {"--import-timeout",
         [](Options& o, const std::string& v) {
             double n = 0;
             // Zero is refused along with negative numbers, but a fraction such as 0.5 is a valid
             // limit. When the option is absent the field stays empty, which lets its reader tell
             // "no limit given" from a number.
             return ParseNumber(v, &n) && n > 0 && (o.importTimeout = n, true);
         }},
        {"--max-samples",
         [](Options& o, const std::string& v) {
             long n = 0;
             // With the largest long as maximum, the only upper limit is what the type holds;
             // longer digit strings are caught by the errno test in ParseInteger.
             return ParseInteger(v, 1, std::numeric_limits<long>::max(), &n) && (o.maxSamples = n, true);
         }},
        {"--plugins", [](Options& o, const std::string& v) { o.pluginsFolder = v; return !v.empty(); }},
        {"--command", [](Options& o, const std::string& v) { o.command = v; return true; }},
        {"--plugin-home", [](Options& o, const std::string& v) { o.pluginHome = v; return !v.empty(); }},
        {"--transcript", [](Options& o, const std::string& v) { o.transcript = v; return !v.empty(); }},
        {"--converter-timeout",
         [](Options& o, const std::string& v) {
             double n = 0;
             return ParseNumber(v, &n) && n > 0 && (o.converterTimeout = n, true);
         }},
        {"--lock-timeout",
         [](Options& o, const std::string& v) {
             double n = 0;
             // Unlike the import and converter time limits, zero is allowed here; only negative
             // numbers are refused.
             return ParseNumber(v, &n) && n >= 0 && (o.lockTimeout = n, true);
         }},
    };
    return values;
}

}  // namespace

// Walks the arguments once from left to right, trying each as a flag, then as an option with a
// value, then as the scene. It stops at the first error, and settings made by earlier arguments
// stay in *options, so a caller should not use them after false. *error is written only on
// failure. --help merely sets its field, so a bad option after it still fails the parse.
// Combinations, such as --all-uv-sets without --uv, are not checked here.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error)
{
    // Skips the program name, which requires argc to be at least 1; with 0 the range would begin
    // past its end.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string& arg = args[at];
        // The match is on the whole argument, so joined forms such as --fps=30 or -ih are found in
        // neither map and end as unknown options.
        if (auto flag = Flags().find(arg); flag != Flags().end()) {
            flag->second(*options);
            continue;
        }
        if (auto value = Values().find(arg); value != Values().end()) {
            // Tested before the index moves on, so an option at the end of the line gets its own
            // message instead of a read past the last argument.
            if (at + 1 >= args.size()) {
                *error = arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like. That is what makes --start -5
            // work, and it also means that --take --list asks for a take named "--list". Advancing
            // the index keeps the loop from reading the value again as an option; arg still refers
            // to the option's name, which the message below needs.
            const std::string& text = args[++at];
            if (!value->second(*options, text)) {
                *error = "invalid value for " + arg + ": \"" + text + "\"" + ValueForm(arg);
                return false;
            }
            continue;
        }
        // Reached only when both maps have missed. A lone "-" or "--" is refused as well, so a
        // scene file whose name starts with a dash has to be written with a path, such as
        // ./-a.json. An empty argument does not count as an option and goes on to be the scene.
        if (!arg.empty() && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        }
        // Tests whether a scene was stored, not whether its text is empty, so even an empty first
        // argument makes a second one an error. Options may stand before, between or after without
        // affecting this.
        if (options->scene) {
            *error = "more than one scene: \"" + *options->scene + "\" and \"" + arg + "\"";
            return false;
        }
        options->scene = arg;
    }
    return true;
}

// Returns text owned by the function; callers must not free it, and the pointer stays usable after
// the call.
const char* UsageText()
{
    // Assembled at run time because two numbers come from host constants: the frame rate range and
    // the default sample limit. The other defaults in the text, such as 30 frames per second, 60
    // seconds for the lock or the command "Umbrix", are plain words that must be edited by hand
    // when the code behind them changes. The same goes for the option names: nothing ties this
    // list to Flags() and Values(), so a new option needs an entry in both places.
    static const std::string text =
           std::string("usage: umbrix [SCENE] [OPTIONS]\n"
           "\n"
           "Loads SCENE (.json, or a format that assimp imports; without it the demo\n"
           "document) and runs a menu command of the loaded plug-ins on it.\n"
           "\n"
           "Scene:\n"
           "  --take NAME             import only the animation NAME (default: every\n"
           "                          animation, one take each)\n"
           "  --fps N                 frame rate of an imported document, ") + FpsRange() + "\n"
           "                          (default 30)\n"
           "  --import-timeout S      refuse an import that takes longer than S seconds\n"
           "                          (default: 30, and 10 more for each MiB of the file\n"
           "                          and the files it names, at most 600)\n"
           "  --max-samples N         refuse a document, native or imported, whose animation\n"
           "                          has more than N samples (frames and key times\n"
           "                          between frames x animated objects; default " +
           std::to_string(host::kDefaultMaxSamples) + ")\n"
           "\n"
           "Export dialog (applied in this order, then OK is pressed):\n"
           "  --object NAME           choose the first object entry labelled NAME\n"
           "  --all / --no-all        \"Export all objects\"\n"
           "  --uv / --no-uv          \"Export UV coordinates\" (initially off)\n"
           "  --all-uv-sets / --no-all-uv-sets  \"Export every UV set\" (initially off;\n"
           "                          only with \"Export UV coordinates\"): each UVW tag of\n"
           "                          an object, in tag order, as texture coordinate sets\n"
           "                          0, 1, ...\n"
           "  --share-vertices / --no-share-vertices  \"Share identical vertices\"\n"
           "                          (initially off): one vertex for each distinct\n"
           "                          position, normal, UV and weights\n"
           "  --normals / --no-normals  \"Export normals\" (initially on)\n"
           "  --hard-edges / --no-hard-edges  \"Keep hard edges\" (initially off; only\n"
           "                          with \"Export normals\"): normals follow the\n"
           "                          object's normal tag or phong angle\n"
           "  --colours / --no-colours  \"Export vertex colours\" (initially off): each\n"
           "                          vertex's diffuse colour from the vertex colour tag\n"
           "  --skeleton / --no-skeleton  \"Export skeleton\" (initially on)\n"
           "  --bone-names / --no-bone-names  \"Keep bone names\" (initially off; only\n"
           "                          with \"Export skeleton\"): bones under their own\n"
           "                          names instead of Bone0, Bone1, ...\n"
           "  --poses / --no-poses    \"Export poses\" (initially off): each morph target\n"
           "                          (pose morph tag) an OGRE pose of its submesh, and\n"
           "                          the targets' weights, sampled like the skeleton, a\n"
           "                          pose animation in the mesh file\n"
           "  --all-takes / --no-all-takes  \"Export all takes\": one animation per take\n"
           "                          of the document instead of --animation, --start,\n"
           "                          --end (initially off; only with takes, and a\n"
           "                          skeleton or poses)\n"
           "  --source-keys / --no-source-keys  \"Keys at the source's keys\" (initially\n"
           "                          off; only with a skeleton or poses): besides every\n"
           "                          frame, a keyframe at each time the document's tracks\n"
           "                          of the bones (or pose weights) key, so that OGRE\n"
           "                          plays the file's own poses at the file's own times\n"
           "  --reduce-keys TOL / --no-reduce-keys  \"Reduce keyframes\" with the tolerance\n"
           "                          TOL (0 to 1, a fraction of the diagonal of the\n"
           "                          object's box at rest; initially off; only with a\n"
           "                          skeleton or poses): a keyframe is left out where OGRE's\n"
           "                          interpolation of its neighbours keeps every vertex\n"
           "                          within TOL of it at every frame\n"
           "  --material / --no-material  \"Include material name\" (initially off)\n"
           "  --material-scripts / --no-material-scripts  \"Write material scripts\"\n"
           "                          (initially on; only with \"Include material name\")\n"
           "  --convert / --no-convert  \"Convert XML files\" (initially on)\n"
           "  --scene / --no-scene    \"Write a scene file\" (initially off; only with\n"
           "                          \"Convert XML files\"): an OGRE .scene beside the\n"
           "                          meshes that places them as the document does, with\n"
           "                          its lights and cameras (export-all: DOCUMENT.scene;\n"
           "                          one object: NAME.scene)\n"
           "  Made in the binary mesh by OGRE's tools (only with \"Convert XML files\";\n"
           "  umbrix-convert as the converter does it itself, else OgreMeshUpgrader, and\n"
           "  umbrix-convert beside umbrix on a mesh without material names):\n"
           "  --tangents / --no-tangents  \"Export tangents\" (initially off; only with\n"
           "                          \"Export UV coordinates\" and \"Export normals\"): 4\n"
           "                          components, the last one the handedness; a mesh\n"
           "                          without UV coordinates goes without\n"
           "  --lod N                 \"LOD levels\" N (0 to 8, initially 0): generated levels\n"
           "                          of lower detail after the full one, each with fewer\n"
           "                          triangles, down to about a fifth at the last, at\n"
           "                          distances that grow with the mesh's size\n"
           "  --edge-lists / --no-edge-lists  \"Build edge lists\" (initially off), for\n"
           "                          stencil shadows\n"
           "  --mesh-version V        \"Mesh version\" V: 1.10 (the newest, initially), 1.8,\n"
           "                          1.7, 1.4 or 1.0, for older engines; a skeleton in the\n"
           "                          matching format (1.0 before 1.8) where umbrix-convert\n"
           "                          converts\n"
           "  --animation NAME        the animation name\n"
           "  --start N, --end N      the start and end frame\n"
           "  --converter PATH        locate the XML converter at PATH (an executable file;\n"
           "                          anything else is refused and not remembered):\n"
           "                          OgreXMLConverter, or umbrix-convert beside umbrix,\n"
           "                          which writes the same files, faster\n"
           "  --upgrader PATH         locate OgreMeshUpgrader at PATH (\"Locate mesh\n"
           "                          upgrader...\"), used when it is neither beside the\n"
           "                          converter nor on the search path\n"
           "  --cancel                press Cancel instead of OK\n"
           "\n"
           "Selectors and the host:\n"
           "  -o, --output PATH       the file or directory to export to; a directory in\n"
           "                          single-object mode means the object's name in it\n"
           "                          (default: the current directory, and in single-object\n"
           "                          mode the chosen object's name in it)\n"
           "  --plugin-home DIR       the plug-in's folder for its preferences file (made\n"
           "                          when missing)\n"
           "  -i, --interactive       answer in the terminal\n"
           "  --transcript FILE       write every host event as a JSON line to FILE\n"
           "  --converter-timeout S   stop a converter that runs longer than S seconds\n"
           "  --lock-timeout S        wait at most S seconds (default 60) for another run\n"
           "                          that exports into the same folder; then give up\n"
           "                          with status 2\n"
           "  --preview               after the export, render a sheet of every converted\n"
           "                          mesh with umbrix-view (NAME.png beside NAME.mesh)\n"
           "\n"
           "Plug-ins:\n"
           "  --plugins DIR           load the plug-ins in DIR (default: beside the program)\n"
           "  --command NAME          run the command NAME (default \"Umbrix\")\n"
           "  --list                  print the registered commands and run none\n"
           "  -h, --help              this text\n"
           "\n"
           "Exit status:\n"
           "  0  the command ran and returned 1, and the host saw no failure\n"
           "  1  the command returned 0 (cancelled, nothing to export)\n"
           "  2  the command did not run (usage error, scene or plug-ins not loaded,\n"
           "     the target folder still in use by another run after --lock-timeout)\n"
           "  3  the command ran and returned 1, but the host saw a failure: a file it\n"
           "     could not write or that the command gave up, or a converter that could\n"
           "     not start, failed, was stopped by the time limit or wrote nothing, or\n"
           "     conversion asked for with no converter located; standard error then\n"
           "     lists each failure in one line: the file, what failed, the converter's\n"
           "     own error line and where its log was kept\n"
           "  130  interrupted by Ctrl-C; the files finished before it are whole\n";
    // The pointer outlives the call only because the string is static and never modified; with an
    // ordinary local it would dangle on return.
    return text.c_str();
}

}  // namespace app
