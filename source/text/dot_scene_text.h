// The literal text of OGRE's scene format (DotScene, `.scene`), as pieces
// that the scene writer joins with names and numbers.
#pragma once

#include "ogre_xml_text.h"

// The scene file's first line: a file that does not start with it is
// someone else's, which a new export never replaces.
constexpr char kSceneFileMark[] = "<!-- Written by Umbrix. A new export replaces this file. -->";

// The names of an unnamed light's and camera's node.
constexpr char kUnnamedLightName[] = "Light";
constexpr char kUnnamedCameraName[] = "Camera";

// The pieces of the .scene text, in the order of OGRE's format: a node's
// position, rotation and scale, then what hangs on it (entity, light,
// camera); a light's colours, then its spot cone, then its attenuation.
struct DotSceneXmlText {
    Piece mark = MakePiece(kSceneFileMark);
    Piece sceneOpen = MakePiece("\n<scene formatVersion=\"1.1\">\n");
    Piece nodesOpen = MakePiece("\t<nodes>\n");
    Piece nodeOpen = MakePiece("\t\t<node name=\"");
    Piece positionOpen = MakePiece("\t\t\t<position x=\"");
    Piece rotationOpen = MakePiece("\t\t\t<rotation qw=\"");
    Piece rotationX = MakePiece("\" qx=\"");
    Piece rotationY = MakePiece("\" qy=\"");
    Piece rotationZ = MakePiece("\" qz=\"");
    Piece scaleOpen = MakePiece("\t\t\t<scale x=\"");
    Piece entityOpen = MakePiece("\t\t\t<entity name=\"");
    Piece entityMesh = MakePiece("\" meshFile=\"");
    Piece lightOpen = MakePiece("\t\t\t<light name=\"");
    Piece lightType = MakePiece("\" type=\"");
    Piece lightShadows = MakePiece("\" castShadows=\"");
    Piece diffuseOpen = MakePiece("\t\t\t\t<colourDiffuse r=\"");
    Piece specularOpen = MakePiece("\t\t\t\t<colourSpecular r=\"");
    Piece spotOpen = MakePiece("\t\t\t\t<lightRange inner=\"");
    Piece spotOuter = MakePiece("\" outer=\"");
    Piece spotFalloff = MakePiece("\" falloff=\"");
    Piece attenuationOpen = MakePiece("\t\t\t\t<lightAttenuation range=\"");
    Piece attenuationConstant = MakePiece("\" constant=\"");
    Piece attenuationLinear = MakePiece("\" linear=\"");
    Piece attenuationQuadratic = MakePiece("\" quadratic=\"");
    Piece lightClose = MakePiece("\t\t\t</light>\n");
    Piece cameraOpen = MakePiece("\t\t\t<camera name=\"");
    Piece cameraFov = MakePiece("\" fov=\"");
    Piece cameraAspect = MakePiece("\" aspectRatio=\"");
    Piece cameraProjection = MakePiece("\" projectionType=\"perspective\">\n");
    Piece clippingOpen = MakePiece("\t\t\t\t<clipping near=\"");
    Piece clippingFar = MakePiece("\" far=\"");
    Piece cameraClose = MakePiece("\t\t\t</camera>\n");
    Piece nodeClose = MakePiece("\t\t</node>\n");
    Piece nodesClose = MakePiece("\t</nodes>\n");
    Piece sceneClose = MakePiece("</scene>\n");
    // The light types OGRE knows.
    Piece pointLight = MakePiece("point");
    Piece spotLight = MakePiece("spot");
    Piece directionalLight = MakePiece("directional");
    Piece flagTrue = MakePiece("true");
    Piece flagFalse = MakePiece("false");
    // Shared between elements.
    Piece attributeY = MakePiece("\" y=\"");
    Piece attributeZ = MakePiece("\" z=\"");
    Piece attributeG = MakePiece("\" g=\"");
    Piece attributeB = MakePiece("\" b=\"");
    Piece elementEnd = MakePiece("\">\n");
    Piece emptyElementEnd = MakePiece("\" />\n");
};
const DotSceneXmlText& DotSceneText();
