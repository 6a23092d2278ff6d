// The builders of the plug-in's texts around names.
#include "messages.h"

String NotEnoughMemoryText(const Filename& file)
{
    return String("There is not enough memory to write \"") + file.GetString() + String("\".");
}
