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

// Plays the user's part from parsed options. RunDialog has Answer put each given option into the
// dialog, then presses OK or Cancel; file selectors opened on the way come back through
// SelectFile, which tells them apart by the locating flags and the mode. The first failure is kept
// in error_ and ends the answering, and the caller reads it afterwards through Error. Messages go
// to standard output, notes and progress to standard error, and the progress line is cleared
// before other text is printed.
constexpr const char* kExportAllLabel = "Export all objects";
constexpr const char* kColoursLabel = "Export vertex colours";
constexpr const char* kLocateUpgraderLabel = "Locate mesh upgrader...";
constexpr const char* kShareVerticesLabel = "Share identical vertices";
constexpr const char* kLocateConverterLabel = "Locate converter...";
constexpr const char* kOkLabel = "OK";
constexpr const char* kCancelLabel = "Cancel";

// JSON quoting keeps a name that holds quotes or line breaks readable as one piece on one line.
std::string Quoted(const std::string& text)
{
    return JsonString(text);
}

std::string ListChoices(const host::Gadget* combo)
{
    // The combo box may be null here, as callers pass on what FindAfterLabel found.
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
    // DisabledReason explains only why a gadget is off, so for other results its words would
    // mislead.
    if (result == host::ActionResult::disabled)
        reason += DisabledReason(dialog, label);
    return reason;
}

// "Export all takes" refused as disabled while the skeleton or the poses
// are on: the document has no takes.
bool WithoutTakes(const host::DialogModel& dialog, const char* label, host::ActionResult result)
{
    // Both sides are character pointers, so this compares addresses: the caller has to pass
    // kAllTakesLabel itself, as the table in Answer does, not another string with the same text.
    return label == kAllTakesLabel && result == host::ActionResult::disabled && SamplesAnimation(dialog);
}

bool IsDirectory(const std::string& path)
{
    // With the error_code overload a path that cannot be examined counts as no directory instead
    // of throwing.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Something other than a regular file or a directory: a device, a FIFO, a socket.
bool IsSpecialFile(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // The status is that of a link's target, so a link to a device counts as special. A path that
    // does not exist yet does not, which lets the name of a new file through.
    return !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
           !std::filesystem::is_directory(status);
}

// The folder a file path lies in ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.mesh" the slash is at 0 and the part before it is empty, so the root is named
    // outright; "out/a.mesh" gives "out".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `path` taken from `folder` when it is relative.
std::string AbsolutePath(const std::string& folder, const std::string& path)
{
    // An empty path stays empty instead of becoming the folder itself. "bin/tool" taken from
    // "/work" becomes "/work/bin/tool", and from "/" it becomes "/bin/tool" without a doubled
    // slash.
    if (path.empty() || path.front() == '/')
        return path;
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + path;
}

}  // namespace

CommandLineUi::CommandLineUi(const DialogAnswers& answers, std::optional<std::string> output,
                             std::string workingFolder)
    : answers_(answers), output_(std::move(output)), workingFolder_(std::move(workingFolder))
{
    // The two streams are tested apart because either can be redirected alone: with standard
    // output sent to a file, progress still shows on the terminal while the file gets the text
    // unaltered.
    if (isatty(STDERR_FILENO))
        progress_ = std::make_unique<ProgressLine>(stderr);
    stdoutIsTerminal_ = isatty(STDOUT_FILENO) != 0;
}

CommandLineUi::~CommandLineUi() = default;

void CommandLineUi::Fail(std::string reason)
{
    // The first reason wins. A selector that fails during a button press records the precise
    // cause, and a refusal reported after the press must not replace it.
    if (!error_)
        error_ = std::move(reason);
}

void CommandLineUi::RunDialog(host::DialogModel& dialog)
{
    // An error kept from earlier also stops a later dialog from being answered, since error_ is
    // not reset.
    if (error_ || !Answer(dialog))
        return;
    const char* finalButton = answers_.cancel ? kCancelLabel : kOkLabel;
    const host::Gadget* button = FindLabelled(dialog, host::GadgetKind::button, finalButton);
    if (button == nullptr) {
        Fail(std::string("the dialog has no \"") + finalButton + "\" button");
        return;
    }
    // Tested before the press so that the user learns which objects can be chosen instead of
    // getting a bare refusal. Cancel needs no object and skips this.
    if (!answers_.cancel && !button->enabled) {
        const host::Gadget* combo = FindAfterLabel(dialog, host::GadgetKind::comboBox, kObjectsLabel);
        Fail("\"OK\" is disabled: choose an object with --object NAME or export all with --all; " +
             ListChoices(combo));
        return;
    }
    // Read before the press, while the dialog still holds the answers, as is the range for the
    // note below. A cancelled dialog counts as no conversion, whatever the check box says, and
    // gets no note.
    conversionAsked_ = !answers_.cancel && IsChecked(dialog, kConvertLabel);
    if (std::optional<std::string> reset = RangeResetNote(dialog); reset && !answers_.cancel)
        Note(*reset);
    host::ActionResult pressed = dialog.Press(button->id);
    if (pressed != host::ActionResult::done)
        Fail(Refused(answers_.cancel ? "--cancel" : "OK", finalButton, pressed));
}

// Applies the answers in a fixed order: object, check boxes, animation name, numbers, mesh
// version, programs. Check boxes precede the fields they enable, which would otherwise be refused
// as disabled. An option that was not given leaves the dialog's own value alone. Returns false at
// the first answer that fails, with the reason in error_; answers applied before it stay in the
// dialog.
bool CommandLineUi::Answer(host::DialogModel& dialog)
{
    if (answers_.object) {
        const host::Gadget* combo = FindAfterLabel(dialog, host::GadgetKind::comboBox, kObjectsLabel);
        // The name has to match an entry exactly, and of several objects with one name the first
        // is taken. A missing combo box also ends in a null entry, so past the check below combo
        // is not null.
        const host::ComboEntry* entry = FindEntry(combo, *answers_.object);
        if (entry == nullptr) {
            Fail("--object: no object named " +
                 Quoted(host::ShortenedForDisplay(*answers_.object, host::kShownNameBytes)) + "; " +
                 ListChoices(combo));
            return false;
        }
        host::ActionResult chosen = dialog.ChooseEntry(combo->id, entry->value);
        if (chosen != host::ActionResult::done) {
            Fail(Refused("--object", kObjectsLabel, chosen));
            return false;
        }
        // SaveTarget names the default file after this; without --object it stays empty.
        chosenObject_ = entry->label;
    }

    // The value refers to the optional in answers_, which keeps an option that was not given
    // (skipped) apart from one given as false (the box is switched off).
    struct CheckAnswer {
        const char* option;
        const char* label;
        const std::optional<bool>& value;
    };
    // Rows are applied from top to bottom, so a box that enables others has to stand above them:
    // --uv before --all-uv-sets, --normals before --hard-edges, --skeleton before --bone-names,
    // --material before --material-scripts, and --convert before --scene, --tangents and
    // --edge-lists. A new dependent option belongs below what it depends on.
    const CheckAnswer checks[] = {
        {"--all", kExportAllLabel, answers_.exportAll},
        {"--uv", kUvLabel, answers_.uv},
        {"--all-uv-sets", kAllUvSetsLabel, answers_.allUvSets},
        {"--share-vertices", kShareVerticesLabel, answers_.shareVertices},
        {"--normals", kNormalsLabel, answers_.normals},
        {"--hard-edges", kHardEdgesLabel, answers_.hardEdges},
        {"--colours", kColoursLabel, answers_.colours},
        {"--skeleton", kSkeletonLabel, answers_.skeleton},
        {"--bone-names", kBoneNamesLabel, answers_.boneNames},
        {"--poses", kPosesLabel, answers_.poses},
        {"--all-takes", kAllTakesLabel, answers_.allTakes},
        {"--source-keys", kSourceKeysLabel, answers_.sourceKeys},
        {"--reduce-keys", kReduceKeysLabel, answers_.reduceKeys},
        {"--material", kMaterialLabel, answers_.material},
        {"--material-scripts", kMaterialScriptsLabel, answers_.materialScripts},
        {"--convert", kConvertLabel, answers_.convert},
        {"--scene", kSceneFileLabel, answers_.sceneFile},
        {"--tangents", kTangentsLabel, answers_.tangents},
        {"--edge-lists", kEdgeListsLabel, answers_.edgeLists},
    };
    for (const CheckAnswer& check : checks) {
        if (!check.value)
            continue;
        // A missing box is turned into noSuchGadget, so it takes the same way out as a refusal by
        // the dialog.
        const host::Gadget* box = FindLabelled(dialog, host::GadgetKind::checkBox, check.label);
        host::ActionResult set =
            box != nullptr ? dialog.SetChecked(box->id, *check.value) : host::ActionResult::noSuchGadget;
        // Has to come before the general refusal below. Without takes, asking for all of them only
        // earns a note, and asking for not all of them is already fulfilled, so neither ends the
        // run. With skeleton and poses both off this does not apply, and the option is refused
        // with its reason.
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
        const host::Gadget* field = FindAfterLabel(dialog, host::GadgetKind::editText, kAnimationLabel);
        host::ActionResult typed =
            field != nullptr ? dialog.TypeText(field->id, *answers_.animation) : host::ActionResult::noSuchGadget;
        if (typed != host::ActionResult::done) {
            Fail(RefusedWithReason(dialog, "--animation", kAnimationLabel, typed));
            return false;
        }
    }

    struct NumberAnswer {
        const char* option;
        const char* label;
        const std::optional<double>& value;
    };
    // --reduce-keys stands in both tables: its check box is set above, and a tolerance, if there
    // is one, is typed here.
    const NumberAnswer numbers[] = {{"--start", kStartLabel, answers_.startFrame},
                                    {"--end", kEndLabel, answers_.endFrame},
                                    {"--reduce-keys", kToleranceLabel, answers_.reduceTolerance},
                                    {"--lod", kLodLabel, answers_.lodLevels}};
    for (const NumberAnswer& number : numbers) {
        if (!number.value)
            continue;
        const host::Gadget* field = FindAfterLabel(dialog, host::GadgetKind::editNumber, number.label);
        host::ActionResult typed =
            field != nullptr ? dialog.TypeNumber(field->id, *number.value) : host::ActionResult::noSuchGadget;
        // This result can only come from TypeNumber, as a missing field gives noSuchGadget, so
        // field is not null where its limits are read.
        if (typed == host::ActionResult::outOfRange) {
            std::ostringstream reason;
            // With the default six digits, 100.00001 would print as 100 and seem to lie within a
            // limit of 100.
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

    // The programs come last, so an answer refused earlier ends the run before any program is
    // located.
    if (answers_.converter && !PressLocate(dialog, "--converter", kLocateConverterLabel, &locatingConverter_))
        return false;
    if (answers_.upgrader && !PressLocate(dialog, "--upgrader", kLocateUpgraderLabel, &locatingUpgrader_))
        return false;
    return true;
}

bool CommandLineUi::ChooseMeshVersion(host::DialogModel& dialog)
{
    // Without its label, the first combo box would be the objects'.
    const host::Gadget* combo = FindLabelled(dialog, host::GadgetKind::staticText, kMeshVersionLabel) != nullptr
                                    ? FindAfterLabel(dialog, host::GadgetKind::comboBox, kMeshVersionLabel)
                                    : nullptr;
    const host::ComboEntry* entry = FindEntry(combo, *answers_.meshVersion);
    if (entry == nullptr) {
        std::string versions;
        // The conditional yields a vector by value, which lives as long as the loop, so a missing
        // combo box is walked as an empty list.
        for (const host::ComboEntry& listed : combo != nullptr ? combo->entries : std::vector<host::ComboEntry>())
            versions += (versions.empty() ? "" : ", ") + listed.label;
        Fail("--mesh-version: no version " + Quoted(*answers_.meshVersion) + "; the versions are " + versions);
        return false;
    }
    host::ActionResult chosen = dialog.ChooseEntry(combo->id, entry->value);
    if (chosen != host::ActionResult::done) {
        Fail(RefusedWithReason(dialog, "--mesh-version", kMeshVersionLabel, chosen));
        return false;
    }
    return true;
}

bool CommandLineUi::PressLocate(host::DialogModel& dialog, const char* option, const char* label, bool* locating)
{
    const host::Gadget* locate = FindLabelled(dialog, host::GadgetKind::button, label);
    *locating = true;
    // The flag is on only during the press, so it marks just the selector opened from inside it.
    // Left on, it would make the later save selector return the program's path.
    host::ActionResult pressed = locate != nullptr ? dialog.Press(locate->id) : host::ActionResult::noSuchGadget;
    *locating = false;
    if (pressed != host::ActionResult::done) {
        Fail(Refused(option, label, pressed));
        return false;
    }
    // The press can succeed although the program was turned down: ProgramTarget then returned no
    // file and kept the reason, so error_ decides.
    return !error_;
}

// The locating flags are tested before the mode, so a selector opened by a locate button gets its
// program whatever mode it asks for. Title and current path play no part in the answer.
std::optional<std::string> CommandLineUi::SelectFile(const std::string&, LONG mode, const std::string&)
{
    if (locatingConverter_)
        return ProgramTarget("--converter", *answers_.converter);
    if (locatingUpgrader_)
        return ProgramTarget("--upgrader", *answers_.upgrader);
    if (mode == kSelectSave)
        return SaveTarget();
    if (mode == kSelectDirectory)
        return DirectoryTarget();
    // Any other selector is left without a choice, and no error is kept for it.
    return std::nullopt;
}

// A file selector only returns a file in an existing folder; -o naming a
// folder means the object's name in it, as the default does.
std::optional<std::string> CommandLineUi::SaveTarget()
{
    if (!output_)
        return DefaultTargetFile(workingFolder_, chosenObject_);
    // The folder test has to come first: an existing folder would pass both checks below and be
    // returned as if it were the file.
    if (IsDirectory(*output_))
        return DefaultTargetFile(*output_, chosenObject_);
    // The export would write beside it, under a name of its own (/dev/null.mesh.xml).
    if (IsSpecialFile(*output_)) {
        Fail("-o: " + Quoted(*output_) + " is neither a regular file nor a directory");
        return std::nullopt;
    }
    // Only the folder has to exist, not the file. For -o new/a.mesh the folder "new" is checked
    // and not created here; a bare "a.mesh" checks ".".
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
    // An empty text means that the program can be run; otherwise it is the reason for the message.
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
    // Unlike SaveTarget, this does not fall back to the parent folder: a file or a name not yet
    // there is an error.
    if (!IsDirectory(*output_)) {
        Fail("-o: " + Quoted(*output_) + " is not an existing directory (export all writes into one)");
        return std::nullopt;
    }
    return *output_;
}

void CommandLineUi::PrintLine(const std::string& text)
{
    // The progress line on standard error may share the terminal with this text, which would
    // otherwise be printed onto the end of it.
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
    // Without a terminal the progress calls do nothing, so a redirected standard error gets no
    // progress lines from here.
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
    // Notes stay off standard output, where scripts read the messages. The text is passed as an
    // argument, not as the format, so a percent sign in a name prints as it is.
    std::fprintf(stderr, "umbrix: %s\n", text.c_str());
}

void CommandLineUi::Status(const std::string& text, LONG percent)
{
    if (progress_)
        progress_->Status(text, percent);
}

}  // namespace app
