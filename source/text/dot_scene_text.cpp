// The one instance of the scene format's pieces.
#include "dot_scene_text.h"

const DotSceneXmlText& DotSceneText()
{
    static const DotSceneXmlText text;
    return text;
}
