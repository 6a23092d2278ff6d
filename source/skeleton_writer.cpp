// The .skeleton.xml writer: the bones below an object with their bind
// pose (their rest placement), their hierarchy and one animation sampled
// frame by frame.
#include <algorithm>
#include <cmath>
#include <memory>

#include "exporter.h"
#include "messages.h"
#include "xml_escape.h"
#include "xml_output_file.h"

namespace {

Vector Normalised(const Vector& v)
{
    return v / Len(v);
}

// The rotation part of a matrix, each axis scaled to length 1.
Matrix RotationOf(const Matrix& m)
{
    Matrix rotation;
    rotation.v1 = Normalised(m.v1);
    rotation.v2 = Normalised(m.v2);
    rotation.v3 = Normalised(m.v3);
    return rotation;
}

struct AxisAngle {
    Vector axis;
    Real angle = 0;
};

AxisAngle RotAxisOf(const Matrix& m)
{
    AxisAngle rotation;
    MatrixToRotAxis(m, &rotation.axis, &rotation.angle);
    return rotation;
}

// OGRE turns a bone by its bind orientation first and then by the
// keyframe's, so a keyframe carries the turn from the bind pose R to C:
// transpose(R) * C with both rotations normalised. Each entry is a dot
// product of an axis of R with an axis of C, so C equal to R gives an
// exactly symmetric matrix, which is no turn at all.
AxisAngle KeyframeRotation(const Matrix& reference, const Matrix& current)
{
    const Matrix r = RotationOf(reference);
    const Matrix c = RotationOf(current);
    Matrix turn;
    turn.v1 = Vector(r.v1 * c.v1, r.v2 * c.v1, r.v3 * c.v1);
    turn.v2 = Vector(r.v1 * c.v2, r.v2 * c.v2, r.v3 * c.v2);
    turn.v3 = Vector(r.v1 * c.v3, r.v2 * c.v3, r.v3 * c.v3);
    return RotAxisOf(turn);
}

// Writes one skeleton file for one call of WriteSkeletonXMLFile.
class SkeletonFileWriter {
public:
    SkeletonFileWriter(const ExportParameters& options, BaseObject* object, BaseDocument* doc, Skeleton& skeleton,
                       XmlOutputFile& out)
        : options_(options),
          object_(object),
          doc_(doc),
          skeleton_(skeleton),
          out_(out),
          text_(SkeletonText()),
          fps_(static_cast<Real>(doc->GetFps())),
          start_(options.startFrame, fps_),
          end_(options.endFrame, fps_)
    {
    }

    void WriteBones();
    void WriteHierarchy();
    // False when the animation's name could not be escaped for lack of memory.
    bool WriteAnimation();

private:
    struct Keyframe {
        Real frame = 0;
        Matrix matrix;
    };

    BaseObject* Bone(LONG index);
    Matrix BoneMatrixAt(LONG index, Real frame);
    void ShowProgress(LONG index, LONG frame) const;
    void WriteTrack(LONG index);
    void WriteKeyframe(const Keyframe& key, const Matrix& reference);

    const ExportParameters& options_;
    BaseObject* object_;
    BaseDocument* doc_;
    Skeleton& skeleton_;
    XmlOutputFile& out_;
    const SkeletonXmlText& text_;
    Real fps_;
    BaseTime start_;
    BaseTime end_;
    // The last keyframe's matrix; kept from track to track.
    Matrix last_;
};

BaseObject* SkeletonFileWriter::Bone(LONG index)
{
    skeleton_.ToIndex(index);
    return skeleton_.GetCurrentSkeletonElement()->GetBone();
}

// The status bar over every bone's frames, bone after bone.
void SkeletonFileWriter::ShowProgress(LONG index, LONG frame) const
{
    // As WriteTrack counts them: from the start frame's whole part to the end frame.
    const double first = static_cast<double>(static_cast<LONG>(options_.startFrame));
    const double frames = std::max(1.0, std::floor(static_cast<double>(options_.endFrame)) - first + 1);
    const double done = static_cast<double>(index) * frames + (static_cast<double>(frame) - first);
    const double all = frames * static_cast<double>(skeleton_.GetSkeletonElementNumber());
    StatusSetBar(all > 0 ? static_cast<LONG>(100 * done / all) : 0);
}

// Poses the whole object at `frame` and reads the bone's local matrix.
Matrix SkeletonFileWriter::BoneMatrixAt(LONG index, Real frame)
{
    BaseObject* bone = Bone(index);
    doc_->AnimateObject(object_, BaseTime(frame, fps_), ANIMATE_QUICK);
    return bone->GetMl();
}

// The bind pose is each bone's rest placement, the one the mesh's points
// are bound in, so OGRE skins the unposed mesh right at every frame.
void SkeletonFileWriter::WriteBones()
{
    out_.Write(text_.skeletonOpen);
    out_.Write(text_.bonesOpen);
    for (LONG i = 0; i < skeleton_.GetSkeletonElementNumber(); ++i) {
        const Matrix bind = Bone(i)->GetStaticMl();
        const AxisAngle rotation = RotAxisOf(bind);
        out_.Write(text_.boneOpen, i, text_.boneName, i, text_.elementEnd);
        out_.Write(text_.bonePositionOpen, bind.off.x, text_.attributeY, bind.off.y,
                   text_.attributeZ, bind.off.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationOpen, rotation.angle, text_.elementEnd);
        out_.Write(text_.boneAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
                   text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationClose);
        out_.Write(text_.boneClose);
    }
    out_.Write(text_.bonesClose);
}

void SkeletonFileWriter::WriteHierarchy()
{
    out_.Write(text_.hierarchyOpen);
    for (LONG i = 0; i < skeleton_.GetSkeletonElementNumber(); ++i) {
        skeleton_.ToIndex(i);
        const SkeletonElement* parent = skeleton_.GetCurrentSkeletonElement()->GetParentSkeletonElement();
        if (parent != nullptr)
            out_.Write(text_.parentOpen, i, text_.parentOf, parent->GetIndex(),
                       text_.emptyElementEnd);
    }
    out_.Write(text_.hierarchyClose);
}

bool SkeletonFileWriter::WriteAnimation()
{
    String name;
    if (!EscapeXmlAttribute(options_.animationName, &name))
        return false;
    out_.Write(text_.animationsOpen);
    out_.Write(text_.animationOpen, name, text_.animationLength, end_.Get() - start_.Get(),
               text_.elementEnd);
    out_.Write(text_.tracksOpen);
    for (LONG i = 0; i < skeleton_.GetSkeletonElementNumber(); ++i)
        WriteTrack(i);
    out_.Write(text_.tracksClose);
    out_.Write(text_.animationClose);
    out_.Write(text_.animationsClose);
    out_.Write(text_.skeletonClose);
    return true;
}

// A keyframe at the start frame and wherever the bone's matrix differs
// from the last keyframe's, each relative to the bind pose, so that OGRE's
// bind * keyframe is the sampled matrix. OGRE interpolates between
// keyframes and from the last one back to the first, so a rest between
// keyframes also ends with a keyframe at its last frame: before the next
// change, and at the end of a track that moved.
void SkeletonFileWriter::WriteTrack(LONG index)
{
    const Matrix reference = Bone(index)->GetStaticMl();
    out_.Write(text_.trackOpen, index, text_.elementEnd);
    out_.Write(text_.keyframesOpen);

    LONG written = 0;
    bool resting = false;
    Keyframe rest;
    for (LONG f = static_cast<LONG>(options_.startFrame); static_cast<Real>(f) <= options_.endFrame; ++f) {
        if (GeTestBreak())
            return;  // the file is given up when finished
        ShowProgress(index, f);
        const Real frame = static_cast<Real>(f);
        const Matrix current = BoneMatrixAt(index, frame);
        if (current == last_ && frame != options_.startFrame) {
            resting = true;
            rest = Keyframe{frame, current};
            continue;
        }
        if (resting && written > 0)
            WriteKeyframe(rest, reference);
        WriteKeyframe(Keyframe{frame, current}, reference);
        ++written;
        resting = false;
        last_ = current;
    }
    if (resting && written > 1)
        WriteKeyframe(rest, reference);

    out_.Write(text_.keyframesClose);
    out_.Write(text_.trackClose);
}

void SkeletonFileWriter::WriteKeyframe(const Keyframe& key, const Matrix& reference)
{
    const Real time = BaseTime(key.frame, fps_).Get() - start_.Get();
    const Vector translation = key.matrix.off - reference.off;
    const AxisAngle rotation = KeyframeRotation(reference, key.matrix);
    out_.Write(text_.keyframeOpen, time, text_.elementEnd);
    out_.Write(text_.translateOpen, translation.x, text_.attributeY, translation.y,
               text_.attributeZ, translation.z, text_.emptyElementEnd);
    out_.Write(text_.rotateOpen, rotation.angle, text_.elementEnd);
    out_.Write(text_.keyAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
               text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
    out_.Write(text_.rotateClose);
    out_.Write(text_.keyframeClose);
}

}  // namespace

WriteOutcome Umbrix::WriteSkeletonXMLFile(BaseObject* object, BaseDocument* doc, Filename* name)
{
    std::unique_ptr<Skeleton> skeleton(new (std::nothrow) Skeleton(object));
    if (skeleton == nullptr || !skeleton->IsComplete()) {
        MessageDialog(NotEnoughMemoryText(*name));
        return WriteOutcome::failed;
    }
    if (skeleton->GetFirstSkeletonElement() == nullptr)
        return WriteOutcome::skipped;

    XmlOutputFile out(&Umbrix::WriteString);
    if (!out.Open(*name))
        return WriteOutcome::failed;
    SkeletonFileWriter writer(runParameters, object, doc, *skeleton, out);
    writer.WriteBones();
    writer.WriteHierarchy();
    if (!writer.WriteAnimation()) {
        MessageDialog(NotEnoughMemoryText(*name));
        out.MarkIncomplete();
    }
    return out.Finish(object->GetName());
}
