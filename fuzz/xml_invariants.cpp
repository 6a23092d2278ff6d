// Checks of written mesh and skeleton files with libxml2.
#include "xml_invariants.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <string>

namespace fuzzing {

namespace {

// Parses a written file into a libxml2 tree, walks it and returns the first problem found, or an
// empty string. Mesh files are checked submesh by submesh against the declared vertex count,
// skeleton files track by track for the order of their keyframes. The Document owns the tree
// during a check; the node pointers passed between the helpers point into it and must not outlive
// it.
struct Document {
    xmlDocPtr doc;
    // A failed parse leaves doc null, which callers test first; libxml2 itself prints nothing. The
    // huge option lifts the parser's size limits, so a large file is not refused for its size.
    explicit Document(const std::string& path) : doc(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE)) {}
    ~Document() { xmlFreeDoc(doc); }
};

bool Named(xmlNodePtr node, const char* name)
{
    // The type is tested first because text between elements also appears among the children.
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

// A missing attribute gives -1, which the range checks refuse as an index. xmlGetProp returns a
// copy, so it is freed here.
long Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    long number = value ? std::strtol(reinterpret_cast<const char*>(value), nullptr, 10) : -1;
    xmlFree(value);
    return number;
}

double RealAttribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    double number = value ? std::strtod(reinterpret_cast<const char*>(value), nullptr) : -1;
    xmlFree(value);
    return number;
}

xmlNodePtr Child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (Named(child, name))
            return child;
    return nullptr;
}

std::string CheckSubmesh(xmlNodePtr submesh)
{
    xmlNodePtr geometry = Child(submesh, "geometry");
    xmlNodePtr faces = Child(submesh, "faces");
    if (!geometry || !faces)
        return "submesh without faces or geometry";
    long vertices = Attribute(geometry, "vertexcount");
    for (xmlNodePtr face = faces->children; face; face = face->next) {
        if (!Named(face, "face"))
            continue;
        for (const char* corner : {"v1", "v2", "v3"}) {
            long index = Attribute(face, corner);
            // With a vertex count of 4, indices 0 to 3 pass; 4 fails, and so does a missing
            // corner, read as -1.
            if (index < 0 || index >= vertices)
                return std::string("face index ") + std::to_string(index) + " not below vertex count " +
                       std::to_string(vertices);
        }
    }
    // Bone assignments are optional, unlike faces and geometry.
    if (xmlNodePtr assignments = Child(submesh, "boneassignments"))
        for (xmlNodePtr a = assignments->children; a; a = a->next)
            if (Named(a, "vertexboneassignment") &&
                (Attribute(a, "vertexindex") < 0 || Attribute(a, "vertexindex") >= vertices))
                return "bone assignment of a vertex that does not exist";
    return {};
}

}  // namespace

std::string CheckMeshFile(const std::string& path)
{
    Document file(path);
    if (!file.doc)
        return "not well-formed XML";
    xmlNodePtr root = xmlDocGetRootElement(file.doc);
    if (!root || !Named(root, "mesh"))
        return "no mesh element";
    xmlNodePtr submeshes = Child(root, "submeshes");
    if (!submeshes)
        return "no submeshes element";
    for (xmlNodePtr submesh = submeshes->children; submesh; submesh = submesh->next)
        if (Named(submesh, "submesh")) {
            std::string problem = CheckSubmesh(submesh);
            if (!problem.empty())
                return problem;
        }
    return {};
}

std::string CheckSkeletonFile(const std::string& path)
{
    Document file(path);
    if (!file.doc)
        return "not well-formed XML";
    xmlNodePtr root = xmlDocGetRootElement(file.doc);
    if (!root || !Named(root, "skeleton"))
        return "no skeleton element";
    xmlNodePtr animations = Child(root, "animations");
    // Only the first animation is looked at; a skeleton without one passes.
    xmlNodePtr animation = animations ? Child(animations, "animation") : nullptr;
    xmlNodePtr tracks = animation ? Child(animation, "tracks") : nullptr;
    if (!tracks)
        return {};
    for (xmlNodePtr track = tracks->children; track; track = track->next) {
        xmlNodePtr keyframes = Named(track, "track") ? Child(track, "keyframes") : nullptr;
        if (!keyframes)
            continue;
        // Starts afresh for each track, below zero so that a first key at time 0 passes.
        double last = -1;
        for (xmlNodePtr key = keyframes->children; key; key = key->next) {
            if (!Named(key, "keyframe"))
                continue;
            double time = RealAttribute(key, "time");
            // Written as a negation so that a time that is not a number fails too. Times 0, 0.5,
            // 0.5 fail at the third key.
            if (!(time > last))
                return "keyframe times not increasing";
            last = time;
        }
    }
    return {};
}

}  // namespace fuzzing
