// The fields of the OGRE check tools' report lines: a name or message kept
// on its line and field, with \\, \t and \n for a backslash, tab and newline.
#pragma once

#include <string>

inline std::string Field(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}
