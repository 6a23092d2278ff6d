// The invariant checks of exported OGRE XML files, on libxml2's reading
// (the parser behind xmllint --noout), and the line comparison.
#include "export_checks.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace testing_support {

namespace {

// Exported mesh, skeleton, material script and scene files are checked against rules that OGRE's
// readers depend on, and every breach is collected as a line of text. Mesh and skeleton checks
// walk libxml2's tree through Children, Child and a Reader, which notes malformed attributes and
// lets the check go on. Scene checks use the XmlElement tree that ReadXml copies out of libxml2,
// while scripts are read line by line. ExportProblems joins the skeleton and mesh checks, passing
// the bone count from one to the other. FirstDifference is separate and compares two texts by
// line.
constexpr long kSixteenBitVertices = 65536;

// Frees the whole tree at once, so a node pointer taken from a Document is valid only while that
// Document lives.
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Parses a file strictly: no network, no entity expansion from outside,
// no error printing (problems are collected instead). libxml2's limits on
// the length of a text or name are lifted: OGRE's reader has none, so a
// long name is no fault of the file.
Document Parse(const std::string& path, std::vector<std::string>& problems)
{
    Document document(xmlReadFile(path.c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE));
    if (!document) {
        // The error or its message can be null, in which case the problem is reported without a
        // detail.
        const xmlError* error = xmlGetLastError();
        problems.push_back(path + ": not well-formed XML" +
                           (error != nullptr && error->message != nullptr ? std::string(": ") + error->message : ""));
    }
    return document;
}

// The node type is tested first because the whitespace and comments between elements are nodes of
// the same list.
bool Is(const xmlNode* node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Finds direct children only, in file order. A null parent gives an empty list, so calls can be
// chained: Children(Child(mesh, "poses"), "pose") is simply empty for a mesh without poses.
std::vector<const xmlNode*> Children(const xmlNode* parent, const char* name)
{
    std::vector<const xmlNode*> found;
    for (const xmlNode* child = parent != nullptr ? parent->children : nullptr; child != nullptr; child = child->next)
        if (Is(child, name))
            found.push_back(child);
    return found;
}

const xmlNode* Child(const xmlNode* parent, const char* name)
{
    std::vector<const xmlNode*> found = Children(parent, name);
    return found.empty() ? nullptr : found.front();
}

std::optional<std::string> Attribute(const xmlNode* node, const char* name)
{
    // xmlGetProp returns a copy that the caller owns, so it is freed here once its text is in the
    // string.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr)
        return std::nullopt;
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// Reads whole-number and real attributes, collecting a problem for each
// missing or malformed one.
class Reader {
public:
    // Keeps a reference to the caller's list, which must outlive the reader; `where` is put in
    // front of every problem.
    Reader(std::string where, std::vector<std::string>& problems) : where_(std::move(where)), problems_(problems) {}

    long Integer(const xmlNode* node, const char* name)
    {
        std::optional<std::string> text = Attribute(node, name);
        char* end = nullptr;
        long value = text ? std::strtol(text->c_str(), &end, 10) : 0;
        // The whole text must be used up: for "12a" the end pointer stops at the a. Empty text
        // needs its own test, because there the end pointer is at the terminator from the start. A
        // missing attribute yields 0, and the short circuit keeps the null end pointer from being
        // read.
        if (!text || text->empty() || *end != '\0')
            Problem(std::string("attribute ") + name + " is not a whole number");
        return value;
    }

    double Number(const xmlNode* node, const char* name)
    {
        std::optional<std::string> text = Attribute(node, name);
        char* end = nullptr;
        double value = text ? std::strtod(text->c_str(), &end) : 0;
        // The same test as for whole numbers, but exponents and fractions are accepted, as in
        // "1.5e-3".
        if (!text || text->empty() || *end != '\0')
            Problem(std::string("attribute ") + name + " is not a number");
        return value;
    }

    std::string Text(const xmlNode* node, const char* name)
    {
        std::optional<std::string> text = Attribute(node, name);
        if (!text)
            Problem(std::string("attribute ") + name + " is missing");
        return text.value_or("");
    }

    void Problem(const std::string& what) { problems_.push_back(where_ + ": " + what); }

private:
    std::string where_;
    std::vector<std::string>& problems_;
};

void CheckFaces(const xmlNode* submesh, long vertexCount, Reader& reader)
{
    const xmlNode* faces = Child(submesh, "faces");
    if (faces == nullptr) {
        reader.Problem("no faces element");
        return;
    }
    std::vector<const xmlNode*> list = Children(faces, "face");
    // The written count is checked against the elements really there, and the corners are checked
    // either way.
    if (reader.Integer(faces, "count") != static_cast<long>(list.size()))
        reader.Problem("faces count differs from the face elements");
    for (const xmlNode* face : list)
        for (const char* corner : {"v1", "v2", "v3"}) {
            long index = reader.Integer(face, corner);
            // Indices start at 0, so a vertex count of 4 allows 0 to 3.
            if (index < 0 || index >= vertexCount)
                reader.Problem(std::string("face index ") + std::to_string(index) + " not below the vertex count " +
                               std::to_string(vertexCount));
        }
}

// Returns the vertex count as written in the file, which the face, bone and pose checks then use
// as their limit. Without a geometry element it is 0, so any face index is then reported as well.
long CheckGeometry(const xmlNode* submesh, Reader& reader)
{
    const xmlNode* geometry = Child(submesh, "geometry");
    if (geometry == nullptr) {
        reader.Problem("no geometry element");
        return 0;
    }
    long vertexCount = reader.Integer(geometry, "vertexcount");
    const std::vector<const xmlNode*> buffers = Children(geometry, "vertexbuffer");
    if (buffers.empty())
        reader.Problem("no vertexbuffer element");
    // A geometry may spread its vertex data over several buffers, and each of them must describe
    // all the vertices.
    for (const xmlNode* buffer : buffers) {
        const long vertices = static_cast<long>(Children(buffer, "vertex").size());
        if (vertices != vertexCount)
            reader.Problem("vertexcount " + std::to_string(vertexCount) + " differs from the " +
                           std::to_string(vertices) + " vertex elements of a vertex buffer");
    }
    // A submesh without the attribute counts as using 16-bit indices.
    bool wide = Attribute(submesh, "use32bitindexes").value_or("false") == "true";
    // Exactly 65536 vertices still fit, as their highest index is 65535; one more needs the wide
    // indices.
    if (vertexCount > kSixteenBitVertices && !wide)
        reader.Problem("more vertices than 16-bit indices address, but use32bitindexes is not true");
    return vertexCount;
}

void CheckBoneAssignments(const xmlNode* submesh, long vertexCount, std::optional<int> boneCount, Reader& reader)
{
    for (const xmlNode* block : Children(submesh, "boneassignments"))
        for (const xmlNode* assignment : Children(block, "vertexboneassignment")) {
            long vertex = reader.Integer(assignment, "vertexindex");
            long bone = reader.Integer(assignment, "boneindex");
            // The weight is read only to report a missing or malformed one; its value is not
            // judged.
            reader.Number(assignment, "weight");
            if (vertex < 0 || vertex >= vertexCount)
                reader.Problem("bone assignment of vertex " + std::to_string(vertex) + ", which does not exist");
            // Without a bone count only negative indices can be refused, since the upper limit is
            // not known.
            if (bone < 0 || (boneCount && bone >= *boneCount))
                reader.Problem("bone assignment to bone " + std::to_string(bone) + ", which does not exist");
        }
}

void CheckTracks(const xmlNode* animation, const std::set<std::string>& bones, Reader& reader)
{
    const double length = reader.Number(animation, "length");
    for (const xmlNode* track : Children(Child(animation, "tracks"), "track")) {
        std::string bone = reader.Text(track, "bone");
        if (bones.count(bone) == 0)
            reader.Problem("track of bone " + bone + ", which does not exist");
        // Starting below 0 lets a first keyframe at time 0 pass the test for increasing times. A
        // first time of -0.5 passes that test too and is caught by the range test after it.
        double previous = -1;
        for (const xmlNode* keyframe : Children(Child(track, "keyframes"), "keyframe")) {
            double time = reader.Number(keyframe, "time");
            if (time <= previous)
                reader.Problem("keyframe times of track " + bone + " do not increase");
            if (time < 0 || time > length)
                reader.Problem("keyframe time " + std::to_string(time) + " outside the animation");
            previous = time;
        }
    }
}

// Poses: each of an existing submesh, its offsets of that submesh's
// vertices, each vertex once, and the poses of one name once.
void CheckPoses(const xmlNode* mesh, const std::vector<long>& vertexCounts, std::vector<long>* poseSubmeshes,
                Reader& reader)
{
    std::set<std::string> names;
    for (const xmlNode* pose : Children(Child(mesh, "poses"), "pose")) {
        const long submesh = reader.Integer(pose, "index");
        // Recorded before the pose is judged, faulty or not, so that a position in the list stays
        // equal to the pose index used by the keyframes.
        poseSubmeshes->push_back(submesh);
        if (reader.Text(pose, "target") != "submesh" || submesh < 0 ||
            submesh >= static_cast<long>(vertexCounts.size())) {
            reader.Problem("a pose of submesh " + std::to_string(submesh) + ", which does not exist");
            // The offsets cannot be checked without a valid submesh, as its number indexes
            // vertexCounts below.
            continue;
        }
        if (!names.insert(reader.Text(pose, "name")).second)
            reader.Problem("two poses share the name " + reader.Text(pose, "name"));
        std::set<long> vertices;
        for (const xmlNode* offset : Children(pose, "poseoffset")) {
            const long vertex = reader.Integer(offset, "index");
            for (const char* component : {"x", "y", "z"})
                reader.Number(offset, component);
            // The insert comes last in the chain, so only vertices within range are remembered,
            // and it fails for one seen before in this pose.
            if (vertex < 0 || vertex >= vertexCounts[static_cast<std::size_t>(submesh)] || !vertices.insert(vertex).second)
                reader.Problem("a pose offset of vertex " + std::to_string(vertex) + " of submesh " +
                               std::to_string(submesh) + ", twice or beyond its vertices");
        }
    }
}

// Pose animations: a track per submesh, its keyframes' times increasing
// within the animation, each naming poses of its own submesh.
void CheckPoseAnimations(const xmlNode* mesh, const std::vector<long>& poseSubmeshes, Reader& reader)
{
    std::set<std::string> animations;
    for (const xmlNode* animation : Children(Child(mesh, "animations"), "animation")) {
        if (!animations.insert(reader.Text(animation, "name")).second)
            reader.Problem("two animations share a name");
        const double length = reader.Number(animation, "length");
        // Begins empty for each animation, so a submesh may have one track in every animation but
        // not two in the same one.
        std::set<long> submeshes;
        for (const xmlNode* track : Children(Child(animation, "tracks"), "track")) {
            const long submesh = reader.Integer(track, "index");
            // A track that is not of poses is reported without claiming its submesh, so a proper
            // pose track after it is not taken for a second one.
            if (reader.Text(track, "type") != "pose" || !submeshes.insert(submesh).second)
                reader.Problem("a second track, or one not of poses, of submesh " + std::to_string(submesh));
            double previous = -1;
            for (const xmlNode* keyframe : Children(Child(track, "keyframes"), "keyframe")) {
                const double time = reader.Number(keyframe, "time");
                if (time <= previous || time < 0 || time > length)
                    reader.Problem("pose keyframe time " + std::to_string(time) + " not after the last one, or outside the animation");
                previous = time;
                for (const xmlNode* reference : Children(keyframe, "poseref")) {
                    const long pose = reader.Integer(reference, "poseindex");
                    reader.Number(reference, "influence");
                    // The range test guards the lookup. If poseSubmeshes is 0, 0, 1, a track of
                    // submesh 0 may name poses 0 and 1; pose 2 belongs to submesh 1 and is
                    // reported.
                    if (pose < 0 || pose >= static_cast<long>(poseSubmeshes.size()) ||
                        poseSubmeshes[static_cast<std::size_t>(pose)] != submesh)
                        reader.Problem("a keyframe of submesh " + std::to_string(submesh) + " names pose " +
                                       std::to_string(pose) + ", which is none of its poses");
                }
            }
        }
    }
}

}  // namespace

// An empty result means that no problem was found. Parsing failures and a wrong root end the check
// early, while later problems are collected side by side.
std::vector<std::string> MeshProblems(const std::string& meshPath, std::optional<int> boneCount)
{
    std::vector<std::string> problems;
    Document document = Parse(meshPath, problems);
    if (!document)
        return problems;
    const xmlNode* mesh = xmlDocGetRootElement(document.get());
    if (mesh == nullptr || !Is(mesh, "mesh")) {
        problems.push_back(meshPath + ": the root is not a mesh element");
        return problems;
    }
    const xmlNode* submeshes = Child(mesh, "submeshes");
    if (submeshes == nullptr)
        problems.push_back(meshPath + ": no submeshes element");
    // Submeshes are numbered from 0 in file order, the same numbering that poses and pose tracks
    // use to refer to them.
    int number = 0;
    std::vector<long> vertexCounts;
    for (const xmlNode* submesh : Children(submeshes, "submesh")) {
        Reader reader(meshPath + ": submesh " + std::to_string(number++), problems);
        long vertexCount = CheckGeometry(submesh, reader);
        CheckFaces(submesh, vertexCount, reader);
        CheckBoneAssignments(submesh, vertexCount, boneCount, reader);
        // One entry for every submesh, even a faulty one, so that the position in the list is the
        // submesh number.
        vertexCounts.push_back(vertexCount);
    }
    Reader reader(meshPath, problems);
    std::vector<long> poseSubmeshes;
    // Must follow the loop over the submeshes, whose vertex counts it needs, and come before the
    // animations, which need the submesh of each pose.
    CheckPoses(mesh, vertexCounts, &poseSubmeshes, reader);
    CheckPoseAnimations(mesh, poseSubmeshes, reader);
    return problems;
}

std::vector<std::string> SkeletonProblems(const std::string& skeletonPath)
{
    std::vector<std::string> problems;
    Document document = Parse(skeletonPath, problems);
    if (!document)
        return problems;
    const xmlNode* skeleton = xmlDocGetRootElement(document.get());
    if (skeleton == nullptr || !Is(skeleton, "skeleton")) {
        problems.push_back(skeletonPath + ": the root is not a skeleton element");
        return problems;
    }
    Reader reader(skeletonPath, problems);
    std::set<std::string> names;
    // Moves on by one for each bone whatever id was read, so a single wrong id is reported once,
    // while a skipped id is reported for every bone after it.
    long expectedId = 0;
    for (const xmlNode* bone : Children(Child(skeleton, "bones"), "bone")) {
        if (reader.Integer(bone, "id") != expectedId++)
            reader.Problem("bone ids are not 0, 1, 2, ... in order");
        if (!names.insert(reader.Text(bone, "name")).second)
            reader.Problem("two bones share a name");
    }
    // The names were gathered from all bones first, so a parent may stand later in the file than
    // its child.
    for (const xmlNode* parent : Children(Child(skeleton, "bonehierarchy"), "boneparent"))
        for (const char* role : {"bone", "parent"})
            if (names.count(reader.Text(parent, role)) == 0)
                reader.Problem(std::string("boneparent names a ") + role + " that does not exist");
    std::set<std::string> animations;
    for (const xmlNode* animation : Children(Child(skeleton, "animations"), "animation")) {
        if (!animations.insert(reader.Text(animation, "name")).second)
            reader.Problem("two animations share a name");
        CheckTracks(animation, names, reader);
    }
    return problems;
}

namespace {

constexpr char kScriptMark[] = "// Written by Umbrix.";
constexpr char kTextureKeyword[] = "texture ";

// A word of a script line as OGRE reads it: bare, or quoted with \" inside.
std::string ScriptWordRead(const std::string& word)
{
    if (word.size() < 2 || word.front() != '"' || word.back() != '"')
        return word;
    std::string read;
    // Runs between the outer quotes. For the word "a\"b" the backslash is skipped and the quote
    // after it kept, which gives a"b. A backslash right before the closing quote has nothing left
    // to escape and stays as it is.
    for (std::size_t at = 1; at + 1 < word.size(); ++at) {
        if (word[at] == '\\' && at + 2 < word.size())
            ++at;
        read += word[at];
    }
    return read;
}

}  // namespace

// The image names are added to `images` in file order, repeats included; pass null to check only
// the mark.
std::vector<std::string> ScriptProblems(const std::string& scriptPath, std::vector<std::string>* images)
{
    std::ifstream file(scriptPath, std::ios::binary);
    if (!file)
        return {scriptPath + ": cannot be read"};
    std::vector<std::string> problems;
    std::string line;
    // Only the beginning of the line has to match, so more text may follow the mark.
    if (!std::getline(file, line) || line.rfind(kScriptMark, 0) != 0)
        problems.push_back(scriptPath + ": does not start with the exporter's mark");
    while (std::getline(file, line)) {
        const std::size_t start = line.find_first_not_of('\t');
        // The array's size includes its terminator, hence the minus 1. The keyword ends in a
        // space, which keeps texture_unit lines from matching.
        if (start == std::string::npos || line.compare(start, sizeof kTextureKeyword - 1, kTextureKeyword) != 0)
            continue;
        if (images != nullptr)
            images->push_back(ScriptWordRead(line.substr(start + sizeof kTextureKeyword - 1)));
    }
    return problems;
}

namespace {

constexpr char kSceneMark[] = "<!-- Written by Umbrix.";
// The elements of a node, in the order OGRE's DotScene form has them.
const char* const kNodeParts[] = {"position", "rotation", "scale", "entity", "light", "camera"};
const char* const kLightTypes[] = {"point", "spot", "directional"};
// A written quaternion's length may be off 1 by float rounding.
constexpr double kUnitNoise = 1e-6;

// Gives a part's rank in the required order, or -1 for an element that does not belong in a node.
int NodePartOrder(const std::string& name)
{
    for (int i = 0; i < static_cast<int>(std::size(kNodeParts)); ++i)
        if (name == kNodeParts[i])
            return i;
    return -1;
}

// The names are shared by all nodes of the scene, so a name must be unique in the whole file, but
// per kind: a light and an entity may have the same one.
void CheckNode(const XmlElement& node, const std::string& where, std::map<std::string, std::set<std::string>>& names,
               std::vector<std::string>& problems)
{
    auto claim = [&](const std::string& kind, const std::string& name) {
        if (!names[kind].insert(name).second)
            problems.push_back(where + ": a second " + kind + " named \"" + name + "\"");
    };
    claim("node", node.Text("name"));
    int last = -1;
    for (const XmlElement& part : node.children) {
        const int order = NodePartOrder(part.name);
        // With entity at rank 3 and scale at 2, a scale after an entity is out of place. Equal
        // ranks pass, so a part may be repeated.
        if (order < 0 || order < last)
            problems.push_back(where + ": <" + part.name + "> out of place");
        last = std::max(last, order);
        if (part.name == "rotation") {
            double squares = 0;
            for (const char* component : {"qw", "qx", "qy", "qz"})
                squares += part.Number(component) * part.Number(component);
            // Written as a negated "within the limit" because a missing component reads as NaN,
            // and every comparison with NaN is false; a plain "greater than" would let it through.
            if (!(std::fabs(std::sqrt(squares) - 1) <= kUnitNoise))
                problems.push_back(where + ": the rotation is no unit quaternion");
        }
        if (part.name == "entity" && part.Text("meshFile").empty())
            problems.push_back(where + ": an entity without its mesh");
        if (part.name == "light" && std::find(std::begin(kLightTypes), std::end(kLightTypes), part.Text("type")) ==
                                        std::end(kLightTypes))
            problems.push_back(where + ": a light of no type OGRE knows");
        if (part.name == "entity" || part.name == "light" || part.name == "camera")
            claim(part.name, part.Text("name"));
    }
}

}  // namespace

std::vector<std::string> SceneProblems(const std::string& scenePath)
{
    std::vector<std::string> problems;
    std::ifstream file(scenePath, std::ios::binary);
    std::string line;
    // The mark is a comment ahead of the tree that ReadXml returns, so it has to be looked for in
    // the raw first line.
    if (!file || !std::getline(file, line) || line.rfind(kSceneMark, 0) != 0)
        problems.push_back(scenePath + ": does not start with the exporter's mark");
    const std::optional<XmlElement> scene = ReadXml(scenePath);
    // This one problem replaces any found so far, since a file that cannot be parsed has nothing
    // more to check.
    if (!scene)
        return {scenePath + ": not well-formed XML"};
    if (scene->name != "scene" || scene->Text("formatVersion") != "1.1")
        problems.push_back(scenePath + ": no <scene formatVersion=\"1.1\">");
    if (scene->children.size() != 1 || scene->children[0].name != "nodes") {
        problems.push_back(scenePath + ": not one <nodes>");
        return problems;
    }
    std::map<std::string, std::set<std::string>> names;
    for (const XmlElement& node : scene->children[0].children) {
        const std::string where = scenePath + ": node \"" + node.Text("name") + "\"";
        if (node.name != "node")
            problems.push_back(scenePath + ": <" + node.name + "> among the nodes");
        else
            CheckNode(node, where, names, problems);
    }
    return problems;
}

// Returns -1 for a file that cannot be parsed, which sets it apart from a readable one without
// bones, which gives 0.
int SkeletonBoneCount(const std::string& skeletonPath)
{
    std::vector<std::string> problems;
    Document document = Parse(skeletonPath, problems);
    if (!document)
        return -1;
    return static_cast<int>(Children(Child(xmlDocGetRootElement(document.get()), "bones"), "bone").size());
}

// The skeleton's problems come first in the list, followed by those of the mesh checked against
// that skeleton's number of bones.
std::vector<std::string> ExportProblems(const std::string& meshPath, const std::string& skeletonPath)
{
    std::vector<std::string> problems = SkeletonProblems(skeletonPath);
    std::vector<std::string> meshProblems = MeshProblems(meshPath, SkeletonBoneCount(skeletonPath));
    problems.insert(problems.end(), meshProblems.begin(), meshProblems.end());
    return problems;
}

namespace {

// Copies names, attributes and child elements into plain values, so the result does not depend on
// the libxml2 document. Text between the tags and comments are dropped.
XmlElement Convert(const xmlNode* node)
{
    XmlElement element;
    element.name = reinterpret_cast<const char*>(node->name);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        const char* name = reinterpret_cast<const char*>(attribute->name);
        element.attributes[name] = Attribute(node, name).value_or("");
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            element.children.push_back(Convert(child));
    return element;
}

// Lists matches in file order and also looks inside an element that matched, so nested ones of the
// same name are found too.
void Collect(const XmlElement& element, const std::string& name, std::vector<const XmlElement*>& found)
{
    for (const XmlElement& child : element.children) {
        if (child.name == name)
            found.push_back(&child);
        Collect(child, name, found);
    }
}

}  // namespace

// The element itself is not among the results. The pointers lead into its children, so they hold
// only as long as this element lives and is not changed.
std::vector<const XmlElement*> XmlElement::All(const std::string& elementName) const
{
    std::vector<const XmlElement*> found;
    Collect(*this, elementName, found);
    return found;
}

// A missing attribute gives NaN, which fails any range test. Text that does not start with a
// number gives 0 instead, as strtod does.
double XmlElement::Number(const std::string& attribute) const
{
    auto found = attributes.find(attribute);
    return found == attributes.end() ? std::nan("") : std::strtod(found->second.c_str(), nullptr);
}

// A missing attribute and an empty one look the same here; look in `attributes` to tell them
// apart.
std::string XmlElement::Text(const std::string& attribute) const
{
    auto found = attributes.find(attribute);
    return found == attributes.end() ? std::string() : found->second;
}

std::optional<XmlElement> ReadXml(const std::string& path)
{
    std::vector<std::string> problems;
    Document document = Parse(path, problems);
    if (!document || xmlDocGetRootElement(document.get()) == nullptr)
        return std::nullopt;
    // The copy is complete before the document is freed on return.
    return Convert(xmlDocGetRootElement(document.get()));
}

std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual)
        return "";
    std::istringstream left(expected), right(actual);
    std::string a, b;
    for (int line = 1;; ++line) {
        bool moreLeft = static_cast<bool>(std::getline(left, a));
        bool moreRight = static_cast<bool>(std::getline(right, b));
        // Reached when all lines matched though the texts are unequal: "a" and "a\n" both read as
        // the single line a.
        if (!moreLeft && !moreRight)
            return "the texts differ only in their final newline";
        if (!moreLeft || !moreRight || a != b)
            return "line " + std::to_string(line) + ":\n  expected: " + (moreLeft ? a : "<end>") +
                   "\n  actual:   " + (moreRight ? b : "<end>");
    }
}

}  // namespace testing_support
