// Reading an object's placement and tracks from a scene file and giving
// them to the host object.
#include "scene_placement.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace host::scene {

namespace {

// A quaternion whose length is 1 to within this many units of double
// rounding is already normalised: it stays as written, so that a scene the
// host wrote reads back the same.
constexpr double kUnitLengthRounding = 4 * DBL_EPSILON;

// Scales a quaternion to unit length; a zero quaternion is refused.
bool NormaliseQuaternion(SceneReader& reader, std::array<double, 4>* quaternion)
{
    // Holds the sum of the squares until the root is taken. For (0, 0, 3, 4) the sum is 25 and the
    // length 5, which gives (0, 0, 0.6, 0.8).
    double length = 0;
    for (double component : *quaternion)
        length += component * component;
    length = std::sqrt(length);
    // Keeps the division below from dividing by zero. Components so small that their squares
    // underflow to 0, such as 1e-200, are refused too.
    if (length == 0)
        return reader.Fail("a zero quaternion gives no rotation");
    // Dividing by a length that is off from 1 by rounding alone would change the last bits of the
    // components at each save and load.
    if (std::abs(length - 1) <= kUnitLengthRounding)
        return true;
    for (double& component : *quaternion)
        component /= length;
    return true;
}

// The common way in for a static quaternion and for a key's value, so both are held to unit length
// by the same rule.
bool ReadUnitQuaternion(SceneReader& reader, json::value& value, std::array<double, 4>* quaternion)
{
    return reader.ReadReals(value, quaternion) && NormaliseQuaternion(reader, quaternion);
}

// One key: its frame and a value of `components` numbers (a unit
// quaternion when there are four, a plain number when there is one).
bool ReadKey(SceneReader& reader, json::value& value, std::size_t components, TrackKey* key)
{
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    // Both fields are required but may come in either order, so their presence is noted here and
    // checked after the loop.
    bool hasFrame = false, hasValue = false;
    bool ok = reader.ForEachField(object, kKeyFields, [&](std::size_t field, json::value& entry) {
        if (field == keyFrame) {
            hasFrame = true;
            return reader.ReadNumber(entry, &key->frame);
        }
        hasValue = true;
        if (components == 1)
            return reader.ReadReal(entry, &key->value[0]);
        if (components == 4) {
            // Read into a local, so that key->value receives the quaternion only after it has been
            // normalised.
            std::array<double, 4> quaternion{};
            if (!ReadUnitQuaternion(reader, entry, &quaternion))
                return false;
            key->value = quaternion;
            return true;
        }
        // Asks for exactly `components` numbers, the lower and upper count being equal; a
        // different count returned is a failure.
        return reader.ReadRealList(entry, key->value.data(), components, components) == components;
    });
    if (!ok)
        return false;
    if (!hasFrame)
        return reader.Fail("missing field \"frame\"");
    if (!hasValue)
        return reader.Fail("missing field \"value\"");
    return true;
}

}  // namespace

// Reads the keys in order and insists on rising frames, so the finished track is sorted and has no
// two keys at one frame. An empty array is accepted and leaves the track empty, which later code
// treats as no track.
bool ReadTrack(SceneReader& reader, json::value& value, std::size_t components, std::vector<TrackKey>* keys)
{
    SceneArray array;
    std::size_t count = 0;
    // Counts the elements first, so that the keys fit in one allocation instead of growing the
    // vector.
    if (!reader.ReadArray(value, &array) || !reader.CountElements(array, &count))
        return false;
    keys->reserve(count);
    return reader.ForEachElement(array, [&](json::value& element) {
        TrackKey key;
        if (!ReadKey(reader, element, components, &key))
            return false;
        // Equal frames are refused as well: with frames 0, 10, 10 the third key fails. The first
        // key has nothing to be compared with.
        if (!keys->empty() && !(key.frame > keys->back().frame)) {
            PathScope scope(reader.Path(), kKeyFields[keyFrame]);
            return reader.Fail("frame " + NumberText(key.frame) + " is not after the previous key's frame " +
                               NumberText(keys->back().frame));
        }
        keys->push_back(key);
        return true;
    });
}

// The static position is kept in the animation beside the tracks, as ApplyPlacement builds the
// object's matrix from there. The flag tells CheckPlacement that the field was given, whatever its
// value.
bool ReadPosition(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasPosition = true;
    return reader.ReadReals(value, &placement->animation.position);
}

// Three angles, kept apart from the quaternion; giving both is refused later in CheckPlacement,
// when the order of the fields no longer matters.
bool ReadRotation(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasRotation = true;
    return reader.ReadReals(value, &placement->animation.rotation);
}

// Also marks the rotation as a quaternion. That is not final: a rotation track with keys overrides
// the kind in ApplyPlacement.
bool ReadQuaternion(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasQuaternion = true;
    placement->animation.rotationKind = RotationKind::quaternion;
    return ReadUnitQuaternion(reader, value, &placement->animation.quaternion);
}

bool ReadScale(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasScale = true;
    return reader.ReadReals(value, &placement->animation.scale);
}

// Reads the four vectors in any order and insists on all of them, as a matrix with a part left at
// its default would be a different placement without notice.
bool ReadMatrix(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasMatrix = true;
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    // One bit for each field met. With "offset" and "y" given it is 1 | 4 = 5, and the loop below
    // then reports "x", whose bit 2 is the first one missing.
    std::uint32_t given = 0;
    bool ok = reader.ForEachField(object, kMatrixFields, [&](std::size_t field, json::value& entry) {
        given |= 1u << field;
        Matrix& m = placement->matrix;
        Vector* target = field == matrixOffset ? &m.off : field == matrixX ? &m.v1 : field == matrixY ? &m.v2 : &m.v3;
        return reader.ReadVector(entry, target);
    });
    if (!ok)
        return false;
    for (std::size_t field = 0; field < kMatrixFields.size(); ++field)
        if (!(given & (1u << field)))
            return reader.Fail("missing field \"" + std::string(kMatrixFields[field]) + "\" (a matrix is given whole)");
    return true;
}

// Position and scale have a track each; the two forms of rotation share one, so the form used is
// kept in quaternionTrack for ApplyPlacement. A "tracks" object without fields is accepted here.
bool ReadTracks(SceneReader& reader, json::value& value, Placement* placement)
{
    placement->hasTracks = true;
    json::object object;
    if (!reader.ReadObject(value, &object))
        return false;
    ObjectAnimation& animation = placement->animation;
    bool hasRotation = false, hasQuaternion = false;
    bool ok = reader.ForEachField(object, kTrackFields, [&](std::size_t field, json::value& entry) {
        switch (field) {
        case trackPosition: return ReadTrack(reader, entry, 3, &animation.positionTrack);
        case trackScale: return ReadTrack(reader, entry, 3, &animation.scaleTrack);
        default: break;
        }
        // Both rotation tracks fill the one rotation track: only one may be given.
        bool quaternion = field == trackQuaternion;
        // Each form looks at the flag of the other, so the error falls on whichever comes second
        // in the text.
        if (quaternion ? hasRotation : hasQuaternion)
            return reader.Fail(quaternion ? "a \"quaternion\" track excludes a \"rotation\" track"
                                          : "a \"rotation\" track excludes a \"quaternion\" track");
        (quaternion ? hasQuaternion : hasRotation) = true;
        // Four numbers a key for a quaternion, three for angles. Nothing in the keys themselves
        // tells the two apart.
        return ReadTrack(reader, entry, quaternion ? 4 : 3, &animation.rotationTrack);
    });
    placement->quaternionTrack = hasQuaternion;
    return ok;
}

// Checks which fields may stand together. It has to run after the whole object is read and before
// ApplyPlacement, which would otherwise silently prefer one of two conflicting fields.
bool CheckPlacement(SceneReader& reader, const Placement& placement)
{
    if (placement.hasMatrix) {
        // Picks the first conflicting field for the message; further ones are not named.
        const char* other = placement.hasPosition     ? "position"
                            : placement.hasRotation   ? "rotation"
                            : placement.hasQuaternion ? "quaternion"
                            : placement.hasScale      ? "scale"
                                                      : nullptr;
        if (other) {
            PathScope scope(reader.Path(), kObjectFields[objectMatrix]);
            return reader.Fail(std::string("\"matrix\" excludes \"") + other + "\"");
        }
        // The matrix is then the rest placement only, and the tracks must
        // give every component, as no static one is left to hold.
        const ObjectAnimation& animation = placement.animation;
        // A track given as an empty array counts as missing, and so does "tracks": {}, in which
        // all three are empty.
        if (placement.hasTracks &&
            (animation.positionTrack.empty() || animation.rotationTrack.empty() || animation.scaleTrack.empty())) {
            PathScope scope(reader.Path(), kObjectFields[objectTracks]);
            return reader.Fail("with \"matrix\", the tracks must give keys of position, rotation (or quaternion) "
                               "and scale");
        }
    }
    if (placement.hasRotation && placement.hasQuaternion) {
        PathScope scope(reader.Path(), "quaternion");
        return reader.Fail("\"quaternion\" excludes \"rotation\"");
    }
    return true;
}

// Takes the placement by value, so that the animation with its keys can be moved into the object
// rather than copied. Expects CheckPlacement to have passed.
void ApplyPlacement(Placement placement, BaseObject* object)
{
    ObjectAnimation& animation = placement.animation;
    // Sets the object's rest matrix from one source. The last branch also serves an object with no
    // placement fields, which gets the matrix of Placement's initial values.
    if (placement.hasMatrix)
        object->SetMl(placement.matrix);
    else if (placement.hasQuaternion)
        object->SetMl(MatrixFromQuaternion(animation.position, animation.quaternion, animation.scale));
    else
        object->SetMl(MatrixFromComponents(animation.position, animation.rotation, animation.scale));

    // A rotation track decides how rotations are evaluated; without one the
    // static rotation keeps the kind it was given in.
    if (!animation.rotationTrack.empty())
        animation.rotationKind = placement.quaternionTrack ? RotationKind::quaternion : RotationKind::euler;
    // An object without keys gets its matrix alone. Otherwise the animation goes over to the
    // object, with the static components beside the tracks, and the local one must not be used
    // afterwards.
    if (animation.HasTracks())
        object->SetAnimation(std::make_unique<ObjectAnimation>(std::move(animation)));
}

}  // namespace host::scene
