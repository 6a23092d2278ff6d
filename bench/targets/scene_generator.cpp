// Generated documents and scene files for the benchmarks.
#include "scene_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "c4d.h"
#include "object_animation.h"

namespace bench {

namespace {

// Builds benchmark input from sizes alone, without random state, so that repeated runs measure the
// same data. Grid fixes how points are numbered, and the mesh, its weights and the scene text rely
// on that one numbering. The documents are put together from shared pieces: grid objects, bones
// tied to a vertex map by name, and animation tracks with a key per frame. Some stress mesh size,
// others the depth of a hierarchy, the number of siblings or the number of objects. The scene text
// is written directly as JSON, without building a document first.
struct Grid {
    long columns = 1;
    long rows = 1;
    long Points() const { return (columns + 1) * (rows + 1); }
    long Quads() const { return columns * rows; }
    // Row by row, with one point more than there are columns: with 22 columns, Index(0, 1) is 23.
    long Index(long column, long row) const { return row * (columns + 1) + column; }
};

// Finds a nearly square grid of about the wanted size, two triangles to a quad. Rounding down can
// leave it a little smaller: 1000 triangles ask for 500 quads, giving 22 columns and 22 rows, so
// 484 quads or 968 triangles. Requests below 2 still get one quad.
Grid GridFor(long triangles)
{
    Grid grid;
    long quads = std::max(1L, triangles / 2);
    grid.columns = std::max(1L, static_cast<long>(std::sqrt(static_cast<double>(quads))));
    grid.rows = std::max(1L, quads / grid.columns);
    return grid;
}

// A deterministic jitter in [-0.5, 0.5), so that no two points share a
// coordinate, as in a scanned surface.
Real Jitter(long column, long row, unsigned salt)
{
    // The salt gives the x, y and height of one point different offsets. The arithmetic is
    // unsigned, so overflow wraps and the result is repeatable.
    std::uint32_t hash = static_cast<std::uint32_t>(column) * 73856093u ^ static_cast<std::uint32_t>(row) * 19349663u ^
                         salt * 83492791u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    // The low 24 bits over 2^24 give a value from 0 to just under 1, which is then centred on
    // zero.
    return static_cast<Real>(hash & 0xffffff) / static_cast<Real>(0x1000000) - 0.5f;
}

// Points lie 0.01 apart and move by at most 0.15 of a cell either way. Neighbours therefore stay
// at least 0.7 of a cell apart and keep their order, so the quads do not fold over.
Vector ScannedPoint(long column, long row)
{
    Real x = (static_cast<Real>(column) + 0.3f * Jitter(column, row, 1)) * 0.01f;
    Real y = (static_cast<Real>(row) + 0.3f * Jitter(column, row, 2)) * 0.01f;
    return Vector(x, y, std::sin(x * 7.0f + y * 3.0f) * 0.2f + 0.01f * Jitter(column, row, 3));
}

// Texture coordinates follow the surface: the same for every corner on a point.
Vector UvOf(const Grid& grid, long column, long row)
{
    // Dividing by the grid's unjittered size puts column 11 of 22 at about 0.5. Border points can
    // fall slightly outside 0 to 1 because of the jitter.
    Vector p = ScannedPoint(column, row);
    return Vector(p.x / (0.01f * static_cast<Real>(grid.columns)), p.y / (0.01f * static_cast<Real>(grid.rows)), 0);
}

PolygonObject* MakeGridObject(const Grid& grid, const char* name)
{
    PolygonObject* object = PolygonObject::Alloc(static_cast<LONG>(grid.Points()), 0);
    object->SetName(name);
    Vector* points = object->GetPointW();
    for (long row = 0; row <= grid.rows; ++row)
        for (long column = 0; column <= grid.columns; ++column)
            points[grid.Index(column, row)] = ScannedPoint(column, row);

    std::vector<CPolygon> polygons;
    polygons.reserve(static_cast<std::size_t>(grid.Quads()));
    UVWTag* uvw = UVWTag::Alloc(static_cast<LONG>(grid.Quads()));
    LONG polygon = 0;
    for (long row = 0; row < grid.rows; ++row) {
        for (long column = 0; column < grid.columns; ++column) {
            // Corners go around the quad, not row by row: with 22 columns the first quad is 0, 1,
            // 24, 23. The texture coordinates below must follow the same corner order, and
            // `polygon` must advance in step with the list.
            polygons.emplace_back(static_cast<LONG>(grid.Index(column, row)),
                                  static_cast<LONG>(grid.Index(column + 1, row)),
                                  static_cast<LONG>(grid.Index(column + 1, row + 1)),
                                  static_cast<LONG>(grid.Index(column, row + 1)));
            uvw->Set(polygon++, UVWStruct{UvOf(grid, column, row), UvOf(grid, column + 1, row),
                                          UvOf(grid, column + 1, row + 1), UvOf(grid, column, row + 1)});
        }
    }
    object->SetPolygons(std::move(polygons));
    object->InsertTag(uvw);
    return object;
}

// The restriction tag holds the name of a vertex map, so a caller that wants the bone to move
// points must give the map's tag exactly this name.
BaseObject* MakeBone(const std::string& name, const std::string& weightMap)
{
    BaseObject* bone = BaseObject::Alloc(Obone);
    bone->SetName(name.c_str());
    BaseTag* restriction = BaseTag::Alloc(Trestriction);
    restriction->GetDataInstance()->SetString(RESTRICTION_NAME_FIRST, weightMap.c_str());
    bone->InsertTag(restriction);
    return bone;
}

}  // namespace

// Makes one textured grid with `bones` sibling bones below it, each with its own vertex map over
// all the points. With zero bones it is a plain static mesh.
host::DocumentPtr MakeQuadMeshDocument(long triangles, int bones)
{
    host::DocumentPtr document(BaseDocument::Alloc());
    BaseMaterial* material = BaseMaterial::Alloc();
    material->SetName("Stone");
    document->InsertMaterial(material);

    Grid grid = GridFor(triangles);
    PolygonObject* object = MakeGridObject(grid, "Scan");
    TextureTag* texture = TextureTag::Alloc();
    texture->SetMaterial(material);
    object->InsertTag(texture);
    document->InsertObject(object);

    for (int b = 0; b < bones; ++b) {
        std::string map = "Weight" + std::to_string(b);
        VertexMapTag* weights = VertexMapTag::Alloc(object->GetPointCount());
        weights->SetName(map.c_str());
        // Each bone owns a band of columns and blends into its neighbours
        // near the band's borders, as a skinned mesh does.
        Real* values = static_cast<Real*>(weights->GetDataAddressW());
        for (long row = 0; row <= grid.rows; ++row)
            for (long column = 0; column <= grid.columns; ++column) {
                // `t` is the point's place across the mesh measured in bands, running from about 0
                // to `bones`.
                double t = ScannedPoint(column, row).x / (0.01 * static_cast<double>(grid.columns)) * bones;
                // The weight is full over the middle half of the band, 0.5 at its border and 0 a
                // quarter band beyond. Neighbours add up to 1 across a shared border: at t = 0.9
                // bone 0 gets 0.7 and bone 1 gets 0.3.
                double weight = 1.5 - std::fabs(t - b - 0.5) * 2;
                values[grid.Index(column, row)] = static_cast<Real>(std::clamp(weight, 0.0, 1.0));
            }
        object->InsertTag(weights);
        document->InsertObject(MakeBone("Bone" + std::to_string(b), map), object);
    }
    return document;
}

namespace {

// A document of `frames` frames at 30 per second with one polygon object.
host::DocumentPtr MakeRigDocument(int frames)
{
    host::DocumentPtr document(BaseDocument::Alloc());
    LONG fps = 30;
    document->SetFps(fps);
    // The length is in seconds: 300 frames at 30 per second make 10.
    document->SetMaxTime(BaseTime(static_cast<Real>(frames) / static_cast<Real>(fps)));
    document->InsertObject(MakeGridObject(GridFor(2), "Rig"));
    return document;
}

// Bone number `b`, turning and moving on every frame.
BaseObject* MakeAnimatedBone(int b, int frames)
{
    BaseObject* bone = MakeBone("Bone" + std::to_string(b), "");
    auto animation = std::make_unique<ObjectAnimation>();
    animation->position = {0, 1, 0};
    // The end frame is included, so a track holds frames + 1 keys, in ascending order.
    for (int f = 0; f <= frames; ++f) {
        host::TrackKey key;
        key.frame = f;
        key.value = {0.01 * std::sin(0.05 * f + b), 0.02 * std::cos(0.03 * f), 0.01 * b, 0};
        animation->rotationTrack.push_back(key);
        host::TrackKey move;
        move.frame = f;
        // Starts at the bone's resting position (0, 1, 0) and rises slowly, reaching 1.1 at frame
        // 100.
        move.value = {0, 1 + 0.001 * f, 0, 0};
        animation->positionTrack.push_back(move);
    }
    bone->SetAnimation(std::move(animation));
    return bone;
}

}  // namespace

// Hangs each bone below the one before, so the hierarchy is as deep as there are bones and a
// bone's global position depends on all those above it.
host::DocumentPtr MakeBoneChainDocument(int bones, int frames)
{
    host::DocumentPtr document = MakeRigDocument(frames);
    BaseObject* parent = document->GetFirstObject();
    for (int b = 0; b < bones; ++b) {
        BaseObject* bone = MakeAnimatedBone(b, frames);
        document->InsertObject(bone, parent);
        parent = bone;
    }
    return document;
}

// Uses the same bones as MakeBoneChainDocument but puts them all directly below the rig, so the
// two documents differ in depth and not in the number of keys.
host::DocumentPtr MakeSiblingBonesDocument(int bones, int frames)
{
    host::DocumentPtr document = MakeRigDocument(frames);
    BaseObject* rig = document->GetFirstObject();
    for (int b = 0; b < bones; ++b)
        document->InsertObject(MakeAnimatedBone(b, frames), rig);
    return document;
}

namespace {

// Bones are numbered through all chains: bone 23 is in chain 2 (23 / 10), at place 3 (23 % 10).
constexpr int kChainLength = 10;
constexpr double kPi = 3.14159265358979;
// Each bone of a chain this much shorter than the one above it, as a limb
// ends in a hand and fingers.
constexpr double kChainShrink = 0.75;
// The turns: periods in frames from the shortest on, and the swing in radians.
constexpr int kShortestPeriod = 90;
constexpr int kPeriodSpread = 120;
constexpr double kSwing = 0.3;

// The length starts again at 1 with each chain: bones 0, 1 and 2 are 1, 0.75 and 0.5625 long, and
// bone 10 is 1 again.
double BoneLength(int b)
{
    return std::pow(kChainShrink, b % kChainLength);
}

// The rest height of bone `b`'s joint in its chain.
double JointHeight(int b)
{
    // Adds the lengths of the bones above in the same chain. For bone 12 these are bones 10 and
    // 11, giving 1 + 0.75 = 1.75; a chain's top bone gets 0.
    double height = 0;
    for (int above = b - b % kChainLength; above < b; ++above)
        height += BoneLength(above);
    return height;
}

// A quad around the middle of bone `b` of the creature, at rest.
void AddBoneQuad(int b, std::vector<Vector>* points, std::vector<CPolygon>* polygons)
{
    // The integer division is meant: chains stand 1 apart along x. The quad lies level at half the
    // bone's length, and at most 0.6 wide it does not reach the next chain.
    const double x = b / kChainLength, y = JointHeight(b) + 0.5 * BoneLength(b), half = 0.3 * BoneLength(b);
    // Taken before the corners are added. Four points per bone, in bone order, is what lets
    // MakeSmoothRigDocument find bone b's points at 4 * b.
    const LONG first = static_cast<LONG>(points->size());
    for (const auto& corner : {std::pair<double, double>{-half, -half}, {half, -half}, {half, half}, {-half, half}})
        points->emplace_back(static_cast<Real>(x + corner.first), static_cast<Real>(y),
                             static_cast<Real>(corner.second));
    polygons->emplace_back(first, first + 1, first + 2, first + 3);
}

// Bone `b`'s turn at `frame`: heading and pitch, each a sine of its own
// period (3 to 7 seconds at 30 frames per second) and phase.
ObjectAnimation::TrackKey SmoothTurn(int b, int frame)
{
    // 37 and 53 share no factor with 120, so 120 bones in a row get 120 different periods from
    // each. Bone 5 has 90 + 65 = 155 and 90 + 25 = 115 frames.
    const double period1 = kShortestPeriod + (b * 37) % kPeriodSpread;
    const double period2 = kShortestPeriod + (b * 53) % kPeriodSpread;
    host::TrackKey key;
    key.frame = frame;
    key.value = {kSwing * std::sin(2 * kPi * frame / period1 + b),
                 0.7 * kSwing * std::sin(2 * kPi * frame / period2 + 2 * b), 0, 0};
    return key;
}

}  // namespace

// Builds a creature of chains of up to ten bones, in which each bone carries its own quad rigidly.
// `frames` must not be negative, as the rest pose is read from the first key.
host::DocumentPtr MakeSmoothRigDocument(int bones, int frames)
{
    host::DocumentPtr document(BaseDocument::Alloc());
    document->SetFps(30);
    document->SetMaxTime(BaseTime(static_cast<Real>(frames), 30));
    std::vector<Vector> points;
    std::vector<CPolygon> polygons;
    for (int b = 0; b < bones; ++b)
        AddBoneQuad(b, &points, &polygons);
    PolygonObject* body = PolygonObject::Alloc(static_cast<LONG>(points.size()), 0);
    body->SetName("Creature");
    std::copy(points.begin(), points.end(), body->GetPointW());
    body->SetPolygons(std::move(polygons));
    document->InsertObject(body);
    BaseObject* parent = nullptr;
    for (int b = 0; b < bones; ++b) {
        const std::string map = "Weight" + std::to_string(b);
        VertexMapTag* weights = VertexMapTag::Alloc(body->GetPointCount());
        weights->SetName(map.c_str());
        Real* values = static_cast<Real*>(weights->GetDataAddressW());
        // Bone b fully owns the four points that AddBoneQuad added for it, with no blending
        // between bones.
        for (int corner = 0; corner < 4; ++corner)
            values[4 * b + corner] = 1;
        body->InsertTag(weights);
        BaseObject* bone = MakeBone("Bone" + std::to_string(b), map);
        auto animation = std::make_unique<ObjectAnimation>();
        const bool chainTop = b % kChainLength == 0;
        // Positions are relative to the parent: a chain's top stands at its chain's x, and any
        // other bone sits at the end of the one above. Summed down a chain these offsets equal
        // JointHeight, so quads and joints line up.
        animation->position = {chainTop ? static_cast<double>(b / kChainLength) : 0.0,
                               chainTop ? 0.0 : BoneLength(b - 1), 0};
        for (int f = 0; f <= frames; ++f)
            animation->rotationTrack.push_back(SmoothTurn(b, f));
        const auto& first = animation->rotationTrack.front().value;
        // Resting in the pose of frame 0 keeps the bone's own matrix in agreement with its track.
        // The matrix has to be computed before the animation is moved into the bone.
        animation->rotation = {first[0], first[1], 0};
        bone->SetMl(host::MatrixFromComponents(animation->position, animation->rotation, animation->scale));
        bone->SetAnimation(std::move(animation));
        // A chain's top goes below the body, which also ends the previous chain. Bone 0 is such a
        // top, so the null `parent` is not used.
        document->InsertObject(bone, chainTop ? body : parent);
        parent = bone;
    }
    return document;
}

// Spreads the geometry over many objects of a single quad, so that the cost per object outweighs
// the cost per point.
host::DocumentPtr MakeManyObjectsDocument(int objects)
{
    host::DocumentPtr document(BaseDocument::Alloc());
    for (int i = 0; i < objects; ++i)
        document->InsertObject(MakeGridObject(GridFor(2), ("Prop" + std::to_string(i)).c_str()));
    return document;
}

// Writes a flat grid without jitter, numbered by Grid::Index like the generated objects.
std::string MakeQuadMeshSceneText(long triangles)
{
    Grid grid = GridFor(triangles);
    std::string text;
    text.reserve(static_cast<std::size_t>(grid.Quads()) * 120);
    text += "{\"fps\": 30, \"length\": 1, \"materials\": [{\"name\": \"Stone\"}], \"objects\": [\n";
    text += "{\"type\": \"polygon\", \"name\": \"Scan\", \"points\": [";
    for (long row = 0; row <= grid.rows; ++row)
        for (long column = 0; column <= grid.columns; ++column) {
            if (row || column)
                text += ',';
            text += '[' + std::to_string(column * 0.01) + ',' + std::to_string(row * 0.01) + ",0.5]";
        }
    text += "],\n\"polygons\": [";
    // Collected in the same loop as the polygons, one entry for each, but kept apart because the
    // uvw tag comes after the polygon list in the text.
    std::string uv;
    uv.reserve(static_cast<std::size_t>(grid.Quads()) * 40);
    for (long row = 0; row < grid.rows; ++row)
        for (long column = 0; column < grid.columns; ++column) {
            if (row || column) {
                text += ',';
                uv += ',';
            }
            text += '[' + std::to_string(grid.Index(column, row)) + ',' + std::to_string(grid.Index(column + 1, row)) +
                    ',' + std::to_string(grid.Index(column + 1, row + 1)) + ',' +
                    std::to_string(grid.Index(column, row + 1)) + ']';
            // Each quad spans the whole texture, so corners that share a point carry different
            // coordinates, unlike those from UvOf.
            uv += "[[0,0],[1,0],[1,1],[0,1]]";
        }
    text += "],\n\"tags\": [{\"type\": \"uvw\", \"uv\": [" + uv + "]}, {\"type\": \"texture\", \"material\": \"Stone\"}]}\n]}\n";
    return text;
}

}  // namespace bench
