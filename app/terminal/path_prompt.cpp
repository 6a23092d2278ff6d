// The terminal's file selector; the converter's offers the converters it
// knows of, Up and Down going through them.
#include "path_prompt.h"

#include <algorithm>
#include <filesystem>

#include "line_editor.h"
#include "offered_converters.h"
#include "path_completion.h"
#include "default_target.h"

namespace app {

namespace {

// Runs a prompt in which a person edits one path, redrawing before each key is read. The prompt
// takes the keys it knows first and passes the rest to the line editor. What is painted comes from
// the editor's text, the offered converters and the candidates of the last completion, so an
// action changes those and leaves drawing to the next pass. Enter ends the loop only when
// CheckSelection accepts the path; otherwise its reason becomes the status and editing goes on.
constexpr int kPromptColumns = 72;
constexpr int kNarrowest = 30;
// Rows of candidates listed below the path at most.
constexpr int kCandidateRows = 8;
// Border, the path row, the note row and the border.
constexpr int kFrameRows = 4;
// A border and a blank column on each side, which is why Paint starts its fields at left + 2.
constexpr int kFrameColumns = 4;
constexpr const char* kPathLabel = "Path: ";
constexpr const char* kPromptHint = "Tab completes  Enter accepts  Esc cancels";
constexpr const char* kConverterHint = "Up/Down offered converters  Tab completes  Enter accepts  Esc cancels";
// The offered converter the path names, and the others.
constexpr const char* kOfferedMark = "> ";
// As long as kOfferedMark, so neither the labels nor the width of the box shift when the mark
// moves to another line.
constexpr const char* kOtherMark = "  ";

std::string ModeNote(LONG mode)
{
    switch (mode) {
    case kSelectDirectory:
        return "Choose a directory";
    case kSelectSave:
        return "Name the file to write";
    case kSelectProgram:
        return "Choose the program to run";
    default:
        return "Choose a file to open";
    }
}

// Holds references to the request's title and nameInFolder, so the request must outlive the
// prompt.
class PathPrompt {
public:
    PathPrompt(CursesScreen& screen, const PathRequest& request)
        : screen_(screen), title_(request.title), mode_(request.mode), nameInFolder_(request.nameInFolder),
          offered_(request.title == kConverterSelectorTitle ? OfferedConverters(request.current)
                                                            : std::vector<OfferedConverter>()),
          editor_(InitialPath(request.title, request.current))
    {
    }

    std::optional<std::string> Run()
    {
        // The paint callback captures this, so the layer is local to Run and is gone before the
        // prompt is.
        CursesScreen::Layer layer(screen_, [this](ScreenSize* need) { return Paint(need); },
                                  offered_.empty() ? kPromptHint : kConverterHint);
        for (;;) {
            screen_.Redraw();
            int key = screen_.ReadKey();
            // A resize needs no work of its own: the Redraw at the top of the loop lays the box
            // out for the new size.
            if (key == KEY_RESIZE)
                continue;
            if (key == kEscapeKey)
                return std::nullopt;
            if (key == kTabKey) {
                Complete();
            } else if ((key == KEY_UP || key == KEY_DOWN) && !offered_.empty()) {
                // The arrows come here only when there are offers; otherwise they go on to the
                // line editor like other keys.
                Offer(key == KEY_DOWN ? 1 : -1);
            } else if (IsEnterKey(key)) {
                std::string problem;
                std::optional<std::string> chosen = CheckSelection(Chosen(), mode_, &problem);
                if (chosen)
                    return chosen;
                screen_.SetStatus(problem);
            } else if (editor_.HandleKey(key)) {
                // The candidates were found for the text before this key, so they are dropped.
                candidates_.clear();
            }
        }
    }

private:
    // What the typed path stands for: in a save selector, a folder means
    // the file named for the object inside it.
    std::string Chosen() const
    {
        std::string typed = editor_.Text();
        // With an error code, a path that cannot be examined counts as no folder instead of
        // throwing.
        std::error_code error;
        if (mode_ == kSelectSave && !nameInFolder_.empty() && !typed.empty() &&
            std::filesystem::is_directory(typed, error))
            return DefaultTargetFile(typed, nameInFolder_);
        return typed;
    }

    // The offered converter after (or before) the one the path names.
    void Offer(int step)
    {
        const int count = static_cast<int>(offered_.size());
        const int at = OfferedIndex();
        // When the path names no offer, Down starts at the first and Up at the last. Otherwise the
        // step wraps around: with 3 offers, Up from 0 gives (-1 + 3) % 3 = 2. The count must not
        // be zero, which Run ensures before calling.
        const int next = at < 0 ? (step > 0 ? 0 : count - 1) : ((at + step) % count + count) % count;
        editor_.Reset(offered_[static_cast<std::size_t>(next)].path);
        candidates_.clear();
    }
    // Compares the whole text exactly, so editing one letter of an offered path gives -1 and
    // removes the mark.
    int OfferedIndex() const
    {
        for (std::size_t i = 0; i < offered_.size(); ++i)
            if (offered_[i].path == editor_.Text())
                return static_cast<int>(i);
        return -1;
    }

    void Complete()
    {
        Completion completion = CompletePath(editor_.Text(), mode_ == kSelectDirectory);
        editor_.Reset(completion.text);
        candidates_ = completion.candidates;
        if (!completion.matched)
            screen_.SetStatus(mode_ == kSelectDirectory ? "No matching directory" : "No match");
    }

    // Candidates go side by side in cells as wide as the longest.
    int CandidateCell(int width) const
    {
        std::size_t longest = 0;
        for (const std::string& name : candidates_)
            longest = std::max(longest, name.size());
        // Two columns separate neighbours. With a longest name of 10 and a width of 68, a cell is
        // 12 wide and 5 fit in a row.
        return std::min<int>(width, static_cast<int>(longest) + 2);
    }
    int CandidatesPerRow(int width) const { return std::max(1, width / std::max(1, CandidateCell(width))); }
    int CandidateRows(int width) const
    {
        int perRow = CandidatesPerRow(width);
        // Rounds up: 12 candidates at 5 per row need (12 + 4) / 5 = 3 rows, and none need 0.
        int needed = (static_cast<int>(candidates_.size()) + perRow - 1) / perRow;
        return std::min(kCandidateRows, needed);
    }

    bool Paint(ScreenSize* need)
    {
        // As wide as the offered converters' lines, where the screen allows.
        int widest = kPromptColumns;
        for (std::size_t i = 0; i < offered_.size(); ++i)
            widest = std::max(widest, static_cast<int>(OfferedLine(i).size()) + kFrameColumns);
        // A screen of 50 columns gives a width of 50. One of 20 gives 30, which the check below
        // then turns down as too wide.
        int width = std::clamp(screen_.Columns(), kNarrowest, widest);
        width = std::max(width, static_cast<int>(title_.size()) + kFrameColumns);
        int height = kFrameRows + static_cast<int>(offered_.size()) + CandidateRows(width - kFrameColumns);
        // When the box does not fit, the size it needs is reported and nothing is drawn.
        if (width > screen_.Columns() || height > screen_.ContentRows()) {
            *need = {width, height + 1};
            return false;
        }
        int top = (screen_.ContentRows() - height) / 2;
        int left = (screen_.Columns() - width) / 2;
        int inside = width - kFrameColumns;
        DrawBox(top, left, height, width, title_);

        int label = static_cast<int>(std::string(kPathLabel).size());
        DrawField(top + 1, left + 2, label, kPathLabel, A_BOLD);
        std::size_t caret = 0;
        // The editor returns the part of the path that fits the field and sets caret, which is
        // added to the field's start when the cursor is placed.
        std::string visible = editor_.Visible(static_cast<std::size_t>(inside - label), &caret);
        DrawField(top + 1, left + 2 + label, inside - label, visible, A_UNDERLINE);
        DrawField(top + 2, left + 2, inside, ModeNote(mode_), A_DIM);
        DrawOffered(top + 3, left + 2, inside);
        // The candidates start below the offered lines, matching the order in which height added
        // them up.
        DrawCandidates(top + 3 + static_cast<int>(offered_.size()), left + 2, inside);
        screen_.PlaceCursor(top + 1, left + 2 + label + static_cast<int>(caret));
        return true;
    }

    // An offered converter, what it is and where, marked when the path names it.
    std::string OfferedLine(std::size_t i) const
    {
        const bool marked = static_cast<int>(i) == OfferedIndex();
        return std::string(marked ? kOfferedMark : kOtherMark) + offered_[i].label + ": " + offered_[i].path;
    }
    void DrawOffered(int row, int column, int width)
    {
        for (std::size_t i = 0; i < offered_.size(); ++i)
            DrawField(row + static_cast<int>(i), column, width, OfferedLine(i),
                      static_cast<int>(i) == OfferedIndex() ? A_BOLD : A_NORMAL);
    }

    // The candidates in columns, as many as the rows hold.
    void DrawCandidates(int row, int column, int width)
    {
        if (candidates_.empty())
            return;
        int cell = CandidateCell(width);
        int perRow = CandidatesPerRow(width);
        int rows = CandidateRows(width);
        std::size_t room = static_cast<std::size_t>(rows * perRow);
        bool more = candidates_.size() > room;
        // When not all fit, the last cell is given up for the count: with 8 rows of 5 and 50
        // candidates, 39 are shown, then "+11 more". A non-empty list has at least one row, so
        // room - 1 cannot go below zero.
        std::size_t shown = more ? room - 1 : candidates_.size();
        for (std::size_t i = 0; i < shown; ++i)
            DrawField(row + static_cast<int>(i) / perRow, column + static_cast<int>(i) % perRow * cell, cell,
                      candidates_[i], A_NORMAL);
        if (more)
            DrawField(row + static_cast<int>(shown) / perRow, column + static_cast<int>(shown) % perRow * cell,
                      cell, "+" + std::to_string(candidates_.size() - shown) + " more", A_DIM);
    }

    CursesScreen& screen_;
    const std::string& title_;
    LONG mode_;
    const std::string& nameInFolder_;
    std::vector<OfferedConverter> offered_;
    LineEditor editor_;
    std::vector<std::string> candidates_;
};

}  // namespace

// Only an open selector is turned into a program selector; other modes keep their meaning even
// under the converter's title.
LONG SelectorMode(const std::string& title, LONG mode)
{
    return mode == kSelectOpen && title == kConverterSelectorTitle ? kSelectProgram : mode;
}

std::string InitialPath(const std::string& title, const std::string& current)
{
    if (!current.empty())
        return current;
    if (title == kConverterSelectorTitle) {
        const std::vector<OfferedConverter> offered = OfferedConverters(current);
        if (!offered.empty())
            return offered.front().path;
    }
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        return "";
    // The root already ends in '/'. Other folders get one, so that completion looks inside the
    // folder and not for its name.
    return folder == "/" ? folder : folder + "/";
}

std::optional<std::string> PromptForPath(CursesScreen& screen, const PathRequest& request)
{
    // The temporary prompt lives until Run returns, within the lifetime of the request it refers
    // to.
    return PathPrompt(screen, request).Run();
}

}  // namespace app
