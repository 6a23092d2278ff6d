// The terminal's file selector: a path prompt under the selector's title
// that starts with the name it was opened on, or in the current directory,
// and completes paths with Tab; the converter's selector offers the
// converters it knows of.
#pragma once

#include <optional>
#include <string>

#include "c4d_types.h"
#include "curses_screen.h"

namespace app {

// The selector that asks for the XML converter takes only a program that
// can run, and starts with a converter (see InitialPath).
constexpr const char* kConverterSelectorTitle = "Select the XML converter";

struct PathRequest {
    std::string title;
    LONG mode = 0;            // 0 open, 1 save, 2 directory, 3 program (path_completion.h)
    std::string current;      // the name the selector was opened on, or empty
    std::string nameInFolder; // save: the file a chosen folder stands for, or empty
};

// The path a person chose, or nullopt when they cancelled with Esc. In a
// save selector a folder stands for `nameInFolder` inside it.
std::optional<std::string> PromptForPath(CursesScreen& screen, const PathRequest& request);

// The selector's mode for the host's `mode` and `title`: the converter's
// selector asks for a program.
LONG SelectorMode(const std::string& title, LONG mode);

// What the prompt starts with: the name it was opened on (the converter
// remembered before); else for the converter's selector the first converter
// it offers (offered_converters.h: OgreXMLConverter as the build was set up
// to find it, the CMake setting UMBRIX_OGRE_CONVERTER, or on PATH; else
// umbrix-convert beside this program); else the current directory with a
// '/'. The converter's selector lists what it offers under the path, each
// labelled, and Up and Down put one after the other into the path.
std::string InitialPath(const std::string& title, const std::string& current);

}  // namespace app
