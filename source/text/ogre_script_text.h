// Names in OGRE's material scripts: the name a document material has in
// OGRE, and that name as one word of a script.
//
// OGRE's script reader takes a word bare up to a blank, brace or colon; a
// quoted word may hold anything, a quote written \" inside it. It drops a
// backslash before any character and keeps it only before a character that
// is neither a backslash nor a quote, so a backslash that is followed by
// another, by a quote or by the closing quote cannot be written at all.
#pragma once

#include <string>

#include "c4d.h"

// The name OGRE gives the material `name` in both the mesh and its script:
// control characters but the tab become U+FFFD, as in the mesh file (OGRE's
// binary mesh ends a name at a newline), and so does every byte that the
// mesh file's rule for ill-formed text replaces (common/utf8.h); and when
// some backslash of the name cannot be written in a script, every
// backslash becomes a slash. Every other name stays as it is. False when
// there was no memory for it.
bool OgreMaterialName(const String& name, String* ogreName);

// `text` (UTF-8) as one word of a script: bare when it is made of letters,
// digits, '_', '-', '.' and, after its first character, '/'; otherwise in
// double quotes. The text is one that OgreMaterialName returns, or a file
// name without backslashes.
std::string ScriptWord(const std::string& text);
