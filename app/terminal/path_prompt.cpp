// The terminal's file selector.
#include "path_prompt.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "line_editor.h"
#include "path_completion.h"
#include "default_target.h"

namespace app {

namespace {

constexpr int kPromptColumns = 72;
constexpr int kNarrowest = 30;
// Rows of candidates listed below the path at most.
constexpr int kCandidateRows = 8;
// Border, the path row, the note row and the border.
constexpr int kFrameRows = 4;
constexpr int kFrameColumns = 4;
constexpr const char* kPathLabel = "Path: ";
constexpr const char* kPromptHint = "Tab completes  Enter accepts  Esc cancels";
constexpr const char* kConverterPath = UMBRIX_OGRE_CONVERTER;

// The converter to offer first, or empty when there is none.
std::string OfferedConverter()
{
    std::error_code error;
    if (std::filesystem::is_regular_file(kConverterPath, error) && access(kConverterPath, X_OK) == 0)
        return kConverterPath;
    return FindOnPath(std::filesystem::path(kConverterPath).filename().string());
}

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

class PathPrompt {
public:
    PathPrompt(CursesScreen& screen, const PathRequest& request)
        : screen_(screen), title_(request.title), mode_(request.mode), nameInFolder_(request.nameInFolder),
          editor_(InitialPath(request.title, request.current))
    {
    }

    std::optional<std::string> Run()
    {
        CursesScreen::Layer layer(screen_, [this](ScreenSize* need) { return Paint(need); }, kPromptHint);
        for (;;) {
            screen_.Redraw();
            int key = screen_.ReadKey();
            if (key == KEY_RESIZE)
                continue;
            if (key == kEscapeKey)
                return std::nullopt;
            if (key == kTabKey) {
                Complete();
            } else if (IsEnterKey(key)) {
                std::string problem;
                std::optional<std::string> chosen = CheckSelection(Chosen(), mode_, &problem);
                if (chosen)
                    return chosen;
                screen_.SetStatus(problem);
            } else if (editor_.HandleKey(key)) {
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
        std::error_code error;
        if (mode_ == kSelectSave && !nameInFolder_.empty() && !typed.empty() &&
            std::filesystem::is_directory(typed, error))
            return DefaultTargetFile(typed, nameInFolder_);
        return typed;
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
        return std::min<int>(width, static_cast<int>(longest) + 2);
    }
    int CandidatesPerRow(int width) const { return std::max(1, width / std::max(1, CandidateCell(width))); }
    int CandidateRows(int width) const
    {
        int perRow = CandidatesPerRow(width);
        int needed = (static_cast<int>(candidates_.size()) + perRow - 1) / perRow;
        return std::min(kCandidateRows, needed);
    }

    bool Paint(ScreenSize* need)
    {
        int width = std::clamp(screen_.Columns(), kNarrowest, kPromptColumns);
        width = std::max(width, static_cast<int>(title_.size()) + kFrameColumns);
        int height = kFrameRows + CandidateRows(width - kFrameColumns);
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
        std::string visible = editor_.Visible(static_cast<std::size_t>(inside - label), &caret);
        DrawField(top + 1, left + 2 + label, inside - label, visible, A_UNDERLINE);
        DrawField(top + 2, left + 2, inside, ModeNote(mode_), A_DIM);
        DrawCandidates(top + 3, left + 2, inside);
        screen_.PlaceCursor(top + 1, left + 2 + label + static_cast<int>(caret));
        return true;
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
    LineEditor editor_;
    std::vector<std::string> candidates_;
};

}  // namespace

LONG SelectorMode(const std::string& title, LONG mode)
{
    return mode == kSelectOpen && title == kConverterSelectorTitle ? kSelectProgram : mode;
}

std::string InitialPath(const std::string& title, const std::string& current)
{
    if (!current.empty())
        return current;
    if (title == kConverterSelectorTitle) {
        std::string converter = OfferedConverter();
        if (!converter.empty())
            return converter;
    }
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        return "";
    return folder == "/" ? folder : folder + "/";
}

std::optional<std::string> PromptForPath(CursesScreen& screen, const PathRequest& request)
{
    return PathPrompt(screen, request).Run();
}

}  // namespace app
