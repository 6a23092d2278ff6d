// The host's person when nobody sits at a terminal: answers the dialog,
// the file selectors and the message boxes from the command line.
#include "command_line_ui.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <limits>
#include <sstream>

#include "dialog_gadgets.h"
#include "dialog_model.h"
#include "dialog_notes.h"
#include "display_text.h"
#include "json_text.h"
#include "path_completion.h"
#include "default_target.h"
#include "standard_output.h"
#include "terminal_text.h"

namespace app {

namespace {

const char* const LABEL_OBJECTS = "Object(s) to export";
const char* const LABEL_EXPORT_ALL = "Export all objects";
const char* const LABEL_UV = kUvLabel;
const char* const LABEL_ALL_UV_SETS = kAllUvSetsLabel;
const char* const LABEL_COLOURS = "Export vertex colours";
const char* const LABEL_TANGENTS = kTangentsLabel;
const char* const LABEL_LOD = kLodLabel;
const char* const LABEL_EDGE_LISTS = kEdgeListsLabel;
const char* const LABEL_MESH_VERSION = kMeshVersionLabel;
const char* const LABEL_LOCATE_UPGRADER = "Locate mesh upgrader...";
const char* const LABEL_SHARE_VERTICES = "Share identical vertices";
const char* const LABEL_NORMALS = kNormalsLabel;
const char* const LABEL_HARD_EDGES = kHardEdgesLabel;
const char* const LABEL_SKELETON = kSkeletonLabel;
const char* const LABEL_BONE_NAMES = kBoneNamesLabel;
const char* const LABEL_POSES = kPosesLabel;
const char* const LABEL_ALL_TAKES = kAllTakesLabel;
const char* const LABEL_SOURCE_KEYS = kSourceKeysLabel;
const char* const LABEL_REDUCE_KEYS = kReduceKeysLabel;
const char* const LABEL_TOLERANCE = kToleranceLabel;
const char* const LABEL_MATERIAL = kMaterialLabel;
const char* const LABEL_MATERIAL_SCRIPTS = kMaterialScriptsLabel;
const char* const LABEL_CONVERT = kConvertLabel;
const char* const LABEL_SCENE_FILE = kSceneFileLabel;
const char* const LABEL_ANIMATION = kAnimationLabel;
const char* const LABEL_START = kStartLabel;
const char* const LABEL_END = kEndLabel;
const char* const LABEL_LOCATE = "Locate converter...";
const char* const LABEL_OK = "OK";
const char* const LABEL_CANCEL = "Cancel";

constexpr LONG SELECT_SAVE = 1;
constexpr LONG SELECT_DIRECTORY = 2;

std::string Quoted(const std::string& text)
{
    return JsonString(text);
}

std::string ListChoices(const host::Gadget* combo)
{
    if (combo == nullptr || combo->entries.empty())
        return "the dialog lists no objects";
    std::ostringstream list;
    list << "the objects are";
    for (std::size_t i = 0; i < combo->entries.size(); ++i)
        list << (i == 0 ? " " : ", ")
             << Quoted(host::ShortenedForDisplay(combo->entries[i].label, host::kShownNameBytes));
    return list.str();
}

std::string Refused(const std::string& option, const std::string& label, host::ActionResult result)
{
    return option + ": \"" + label + "\" refused the answer: " + host::Describe(result);
}

// The refusal of an answer, with why the gadget is disabled where it is.
std::string RefusedWithReason(const host::DialogModel& dialog, const std::string& option, const char* label,
                              host::ActionResult result)
{
    std::string reason = Refused(option, label, result);
    if (result == host::ActionResult::disabled)
        reason += DisabledReason(dialog, label);
    return reason;
}

// "Export all takes" refused as disabled while the skeleton or the poses
// are on: the document has no takes.
bool WithoutTakes(const host::DialogModel& dialog, const char* label, host::ActionResult result)
{
    return label == LABEL_ALL_TAKES && result == host::ActionResult::disabled && SamplesAnimation(dialog);
}

bool IsDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Something other than a regular file or a directory: a device, a FIFO, a socket.
bool IsSpecialFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

// The folder a file path lies in ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `path` taken from `folder` when it is relative.
std::string AbsolutePath(const std::string& folder, const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + path;
}

}  // namespace

CommandLineUi::CommandLineUi(const DialogAnswers& answers, std::optional<std::string> output,
                             std::string workingFolder)
    : answers_(answers), output_(std::move(output)), workingFolder_(std::move(workingFolder))
{
    if (isatty(STDERR_FILENO))
        progress_ = std::make_unique<ProgressLine>(stderr);
    stdoutIsTerminal_ = isatty(STDOUT_FILENO) != 0;
}

CommandLineUi::~CommandLineUi() = default;

void CommandLineUi::Fail(std::string reason)
{
    if (!error_)
        error_ = std::move(reason);
}

void CommandLineUi::RunDialog(host::DialogModel& dialog)
{
    if (error_ || !Answer(dialog))
        return;
    const char* finalButton = answers_.cancel ? LABEL_CANCEL : LABEL_OK;
    const host::Gadget* button = FindLabelled(dialog, host::GadgetKind::button, finalButton);
    if (button == nullptr) {
        Fail(std::string("the dialog has no \"") + finalButton + "\" button");
        return;
    }
    if (!answers_.cancel && !button->enabled) {
        const host::Gadget* combo = FindAfterLabel(dialog, host::GadgetKind::comboBox, LABEL_OBJECTS);
        Fail("\"OK\" is disabled: choose an object with --object NAME or export all with --all; " +
             ListChoices(combo));
        return;
    }
    conversionAsked_ = !answers_.cancel && IsChecked(dialog, LABEL_CONVERT);
    if (std::optional<std::string> reset = RangeResetNote(dialog); reset && !answers_.cancel)
        Note(*reset);
    host::ActionResult pressed = dialog.Press(button->id);
    if (pressed != host::ActionResult::done)
        Fail(Refused(answers_.cancel ? "--cancel" : "OK", finalButton, pressed));
}

bool CommandLineUi::Answer(host::DialogModel& dialog)
{
    if (answers_.object) {
        const host::Gadget* combo = FindAfterLabel(dialog, host::GadgetKind::comboBox, LABEL_OBJECTS);
        const host::ComboEntry* entry = FindEntry(combo, *answers_.object);
        if (entry == nullptr) {
            Fail("--object: no object named " +
                 Quoted(host::ShortenedForDisplay(*answers_.object, host::kShownNameBytes)) + "; " +
                 ListChoices(combo));
            return false;
        }
        host::ActionResult chosen = dialog.ChooseEntry(combo->id, entry->value);
        if (chosen != host::ActionResult::done) {
            Fail(Refused("--object", LABEL_OBJECTS, chosen));
            return false;
        }
        chosenObject_ = entry->label;
    }

    struct CheckAnswer {
        const char* option;
        const char* label;
        const std::optional<bool>& value;
    };
    const CheckAnswer checks[] = {
        {"--all", LABEL_EXPORT_ALL, answers_.exportAll},
        {"--uv", LABEL_UV, answers_.uv},
        {"--all-uv-sets", LABEL_ALL_UV_SETS, answers_.allUvSets},
        {"--share-vertices", LABEL_SHARE_VERTICES, answers_.shareVertices},
        {"--normals", LABEL_NORMALS, answers_.normals},
        {"--hard-edges", LABEL_HARD_EDGES, answers_.hardEdges},
        {"--colours", LABEL_COLOURS, answers_.colours},
        {"--skeleton", LABEL_SKELETON, answers_.skeleton},
        {"--bone-names", LABEL_BONE_NAMES, answers_.boneNames},
        {"--poses", LABEL_POSES, answers_.poses},
        {"--all-takes", LABEL_ALL_TAKES, answers_.allTakes},
        {"--source-keys", LABEL_SOURCE_KEYS, answers_.sourceKeys},
        {"--reduce-keys", LABEL_REDUCE_KEYS, answers_.reduceKeys},
        {"--material", LABEL_MATERIAL, answers_.material},
        {"--material-scripts", LABEL_MATERIAL_SCRIPTS, answers_.materialScripts},
        {"--convert", LABEL_CONVERT, answers_.convert},
        {"--scene", LABEL_SCENE_FILE, answers_.sceneFile},
        {"--tangents", LABEL_TANGENTS, answers_.tangents},
        {"--edge-lists", LABEL_EDGE_LISTS, answers_.edgeLists},
    };
    for (const CheckAnswer& check : checks) {
        if (!check.value)
            continue;
        const host::Gadget* box = FindLabelled(dialog, host::GadgetKind::checkBox, check.label);
        host::ActionResult set =
            box != nullptr ? dialog.SetChecked(box->id, *check.value) : host::ActionResult::noSuchGadget;
        if (WithoutTakes(dialog, check.label, set)) {
            if (*check.value)
                Note("--all-takes: the document has no takes; the export goes on with its one animation");
            continue;
        }
        if (set != host::ActionResult::done) {
            Fail(RefusedWithReason(dialog, check.option, check.label, set));
            return false;
        }
    }

    if (answers_.animation) {
        const host::Gadget* field = FindAfterLabel(dialog, host::GadgetKind::editText, LABEL_ANIMATION);
        host::ActionResult typed =
            field != nullptr ? dialog.TypeText(field->id, *answers_.animation) : host::ActionResult::noSuchGadget;
        if (typed != host::ActionResult::done) {
            Fail(RefusedWithReason(dialog, "--animation", LABEL_ANIMATION, typed));
            return false;
        }
    }

    struct NumberAnswer {
        const char* option;
        const char* label;
        const std::optional<double>& value;
    };
    const NumberAnswer numbers[] = {{"--start", LABEL_START, answers_.startFrame},
                                    {"--end", LABEL_END, answers_.endFrame},
                                    {"--reduce-keys", LABEL_TOLERANCE, answers_.reduceTolerance},
                                    {"--lod", LABEL_LOD, answers_.lodLevels}};
    for (const NumberAnswer& number : numbers) {
        if (!number.value)
            continue;
        const host::Gadget* field = FindAfterLabel(dialog, host::GadgetKind::editNumber, number.label);
        host::ActionResult typed =
            field != nullptr ? dialog.TypeNumber(field->id, *number.value) : host::ActionResult::noSuchGadget;
        if (typed == host::ActionResult::outOfRange) {
            std::ostringstream reason;
            reason << std::setprecision(std::numeric_limits<double>::digits10) << number.option << ": "
                   << *number.value << " is outside the range " << field->minimum << " to " << field->maximum
                   << " of \"" << number.label << "\"";
            Fail(reason.str());
            return false;
        }
        if (typed != host::ActionResult::done) {
            Fail(RefusedWithReason(dialog, number.option, number.label, typed));
            return false;
        }
    }

    if (answers_.meshVersion && !ChooseMeshVersion(dialog))
        return false;

    if (answers_.converter && !PressLocate(dialog, "--converter", LABEL_LOCATE, &locatingConverter_))
        return false;
    if (answers_.upgrader && !PressLocate(dialog, "--upgrader", LABEL_LOCATE_UPGRADER, &locatingUpgrader_))
        return false;
    return true;
}

bool CommandLineUi::ChooseMeshVersion(host::DialogModel& dialog)
{
    // Without its label, the first combo box would be the objects'.
    const host::Gadget* combo = FindLabelled(dialog, host::GadgetKind::staticText, LABEL_MESH_VERSION) != nullptr
                                    ? FindAfterLabel(dialog, host::GadgetKind::comboBox, LABEL_MESH_VERSION)
                                    : nullptr;
    const host::ComboEntry* entry = FindEntry(combo, *answers_.meshVersion);
    if (entry == nullptr) {
        std::string versions;
        for (const host::ComboEntry& listed : combo != nullptr ? combo->entries : std::vector<host::ComboEntry>())
            versions += (versions.empty() ? "" : ", ") + listed.label;
        Fail("--mesh-version: no version " + Quoted(*answers_.meshVersion) + "; the versions are " + versions);
        return false;
    }
    host::ActionResult chosen = dialog.ChooseEntry(combo->id, entry->value);
    if (chosen != host::ActionResult::done) {
        Fail(RefusedWithReason(dialog, "--mesh-version", LABEL_MESH_VERSION, chosen));
        return false;
    }
    return true;
}

bool CommandLineUi::PressLocate(host::DialogModel& dialog, const char* option, const char* label, bool* locating)
{
    const host::Gadget* locate = FindLabelled(dialog, host::GadgetKind::button, label);
    *locating = true;
    host::ActionResult pressed = locate != nullptr ? dialog.Press(locate->id) : host::ActionResult::noSuchGadget;
    *locating = false;
    if (pressed != host::ActionResult::done) {
        Fail(Refused(option, label, pressed));
        return false;
    }
    return !error_;
}

std::optional<std::string> CommandLineUi::SelectFile(const std::string&, LONG mode, const std::string&)
{
    if (locatingConverter_)
        return ProgramTarget("--converter", *answers_.converter);
    if (locatingUpgrader_)
        return ProgramTarget("--upgrader", *answers_.upgrader);
    if (mode == SELECT_SAVE)
        return SaveTarget();
    if (mode == SELECT_DIRECTORY)
        return DirectoryTarget();
    return std::nullopt;
}

// A file selector only returns a file in an existing folder; -o naming a
// folder means the object's name in it, as the default does.
std::optional<std::string> CommandLineUi::SaveTarget()
{
    if (!output_)
        return DefaultTargetFile(workingFolder_, chosenObject_);
    if (IsDirectory(*output_))
        return DefaultTargetFile(*output_, chosenObject_);
    // The export would write beside it, under a name of its own (/dev/null.mesh.xml).
    if (IsSpecialFile(*output_)) {
        Fail("-o: " + Quoted(*output_) + " is neither a regular file nor a directory");
        return std::nullopt;
    }
    std::string folder = FolderOf(*output_);
    if (!IsDirectory(folder)) {
        Fail("-o: the folder " + Quoted(folder) + " of " + Quoted(*output_) + " does not exist");
        return std::nullopt;
    }
    return *output_;
}

// A file selector answers with a full path; the converter's and the
// upgrader's are kept in the preferences, so a relative one would break
// runs from elsewhere. A
// program that cannot run is refused, so it is not remembered either.
std::optional<std::string> CommandLineUi::ProgramTarget(const char* option, const std::string& path)
{
    std::string program = AbsolutePath(workingFolder_, path);
    std::string problem = ProgramProblem(program);
    if (!problem.empty()) {
        Fail(std::string(option) + ": cannot run " + Quoted(program) + ": " + problem + "; nothing was remembered");
        return std::nullopt;
    }
    return program;
}

// A directory selector only returns an existing directory.
std::optional<std::string> CommandLineUi::DirectoryTarget()
{
    if (!output_)
        return workingFolder_;
    if (!IsDirectory(*output_)) {
        Fail("-o: " + Quoted(*output_) + " is not an existing directory (export all writes into one)");
        return std::nullopt;
    }
    return *output_;
}

void CommandLineUi::PrintLine(const std::string& text)
{
    if (progress_)
        progress_->Clear();
    // Scripts read the text as it is; a terminal gets its controls shown.
    WriteStandardOutput((stdoutIsTerminal_ ? TerminalSafe(text) : text) + "\n");
}

void CommandLineUi::ShowMessage(const std::string& text)
{
    PrintLine(text);
}

void CommandLineUi::ShowConsole(const std::string& line)
{
    PrintLine(line);
}

void CommandLineUi::FileProgress(const std::string& path, std::uint64_t bytes, bool done)
{
    if (progress_)
        progress_->File(path, bytes, done);
}

void CommandLineUi::ProgramProgress(const std::string& program, const std::string& argument, double seconds,
                                    bool done)
{
    if (progress_)
        progress_->Program(program, argument, seconds, done);
}

void CommandLineUi::Note(const std::string& text)
{
    if (progress_)
        progress_->Clear();
    std::fprintf(stderr, "umbrix: %s\n", text.c_str());
}

void CommandLineUi::Status(const std::string& text, LONG percent)
{
    if (progress_)
        progress_->Status(text, percent);
}

}  // namespace app
