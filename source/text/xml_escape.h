// The one XML attribute escaper of both writers.
#pragma once

#include "c4d.h"

// `value` made safe inside a double-quoted XML attribute whose text ends
// up as a name in OGRE's binary files: & < > " become entity references
// and a tab a character reference; the other control characters (which
// XML attributes turn into spaces, and which would end a name in OGRE's
// binary files) become U+FFFD, and so does every byte that is not part of
// well-formed UTF-8 (a Latin-1 name, say), which would leave the file no
// XML. Other text passes unchanged. False when there was no memory for a
// long value.
bool EscapeXmlAttribute(const String& value, String* escaped);
