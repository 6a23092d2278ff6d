// The one instance of each format's pieces.
#include "ogre_xml_text.h"

const MeshXmlText& MeshText()
{
    static const MeshXmlText text;
    return text;
}

const PoseXmlText& PoseText()
{
    static const PoseXmlText text;
    return text;
}

const SkeletonXmlText& SkeletonText()
{
    static const SkeletonXmlText text;
    return text;
}
