// The .skeleton.xml writer: the bones of the exported object's mesh file,
// numbered or under their own names, with their bind pose (their rest
// placement in their tree parent), their hierarchy and one animation
// sampled frame by frame, with OGRE's scale for the bones that have one.
#include <algorithm>
#include <cmath>
#include <memory>

#include "bone_names.h"
#include "bone_pose.h"
#include "exporter.h"
#include "messages.h"
#include "xml_escape.h"
#include "xml_output_file.h"

namespace {

// What the writer knows of one bone before it writes: its object, how it is
// placed in its tree parent, and whether it carries a scale.
struct BoneEntry {
    C4D_HOST_ALLOCATED

    BaseObject* bone = nullptr;
    // The rest placement of the objects between the bone and its tree
    // parent (Skeleton::PlacementAbove); only with `placed`.
    Matrix above;
    bool placed = false;
    // The bind pose or some sampled frame has a scale other than 1.
    bool scaled = false;
};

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
    ~SkeletonFileWriter()
    {
        delete[] bones_;
        delete[] names_;
    }
    SkeletonFileWriter(const SkeletonFileWriter&) = delete;
    SkeletonFileWriter& operator=(const SkeletonFileWriter&) = delete;

    // Finds each bone's placement, scale and, with keepBoneNames, its
    // name; false without memory.
    bool Prepare();
    void WriteBones();
    void WriteHierarchy();
    // False when the animation's name could not be escaped for lack of memory.
    bool WriteAnimation();

private:
    struct Keyframe {
        Real frame = 0;
        Matrix matrix;
    };

    LONG BoneCount() const { return skeleton_.GetSkeletonElementNumber(); }
    // The bone's local matrix `local` as the file places it in its parent.
    Matrix InParent(LONG index, const Matrix& local) const;
    Matrix Bind(LONG index) const { return InParent(index, bones_[index].bone->GetStaticMl()); }
    // The bone's matrix as posed by the last evaluation.
    Matrix Posed(LONG index) const { return InParent(index, bones_[index].bone->GetMl()); }
    void Evaluate(Real frame);
    bool NameBones();
    // The bone's name in the file: its own, made unique, with keepBoneNames;
    // else Bone0, Bone1, ...
    void WriteName(LONG index);
    void ShowProgress(LONG index, Real frame) const;
    void FindScaledBones();
    void WriteTrack(LONG index);
    void WriteKeyframe(LONG index, const Keyframe& key, const Matrix& bind);
    template <typename Frames>
    void ForEachFrame(Frames visit) const;

    const ExportParameters& options_;
    BaseObject* object_;
    BaseDocument* doc_;
    Skeleton& skeleton_;
    XmlOutputFile& out_;
    const SkeletonXmlText& text_;
    Real fps_;
    BaseTime start_;
    BaseTime end_;
    BoneEntry* bones_ = nullptr;
    // Escaped and unique, by bone number; null for the numbered names.
    String* names_ = nullptr;
    // The last keyframe's matrix; kept from track to track.
    Matrix last_;
};

Matrix SkeletonFileWriter::InParent(LONG index, const Matrix& local) const
{
    const BoneEntry& entry = bones_[index];
    return entry.placed ? entry.above * local : local;
}

// Poses the whole object, every bone below it included, at `frame`.
void SkeletonFileWriter::Evaluate(Real frame)
{
    doc_->AnimateObject(object_, BaseTime(frame, fps_), ANIMATE_QUICK);
}

// The sampled frames: from the start frame cut to a whole number, while not
// past the end frame. A break asked for ends the frames; the file is given
// up when finished.
template <typename Frames>
void SkeletonFileWriter::ForEachFrame(Frames visit) const
{
    for (LONG f = static_cast<LONG>(options_.startFrame); static_cast<Real>(f) <= options_.endFrame; ++f) {
        if (GeTestBreak())
            return;
        visit(static_cast<Real>(f));
    }
}

// The status bar over every bone's frames, bone after bone.
void SkeletonFileWriter::ShowProgress(LONG index, Real frame) const
{
    // As ForEachFrame counts them: from the start frame's whole part to the end frame.
    const double first = static_cast<double>(static_cast<LONG>(options_.startFrame));
    const double frames = std::max(1.0, std::floor(static_cast<double>(options_.endFrame)) - first + 1);
    const double done = static_cast<double>(index) * frames + (static_cast<double>(frame) - first);
    const double all = frames * static_cast<double>(BoneCount());
    StatusSetBar(all > 0 ? static_cast<LONG>(100 * done / all) : 0);
}

bool SkeletonFileWriter::Prepare()
{
    bones_ = new (std::nothrow) BoneEntry[static_cast<std::size_t>(BoneCount())];
    if (bones_ == nullptr)
        return false;
    for (const SkeletonElement* element = skeleton_.GetFirstSkeletonElement(); element != nullptr;
         element = skeleton_.NextInNumbering(element)) {
        const LONG i = element->GetIndex();
        bones_[i].bone = element->GetBone();
        bones_[i].placed = skeleton_.PlacementAbove(element, &bones_[i].above);
    }
    FindScaledBones();
    return !options_.keepBoneNames || NameBones();
}

bool SkeletonFileWriter::NameBones()
{
    const LONG count = BoneCount();
    String* own = new (std::nothrow) String[static_cast<std::size_t>(std::max<LONG>(count, 1))];
    names_ = new (std::nothrow) String[static_cast<std::size_t>(std::max<LONG>(count, 1))];
    bool named = own != nullptr && names_ != nullptr;
    for (LONG i = 0; named && i < count; ++i)
        own[i] = bones_[i].bone->GetName();
    named = named && UniqueBoneNames(own, count, names_);
    delete[] own;
    return named;
}

void SkeletonFileWriter::WriteName(LONG index)
{
    if (names_ != nullptr)
        out_.Write(names_[index]);
    else
        out_.Write(text_.numberedBone, index);
}

// Whether a bone carries a scale is known only after every frame, and it is
// written from the bind pose on: one pass over the frames first, all bones
// at once.
void SkeletonFileWriter::FindScaledBones()
{
    LONG unscaled = 0;
    for (LONG i = 0; i < BoneCount(); ++i) {
        bones_[i].scaled = HasScale(Bind(i));
        unscaled += bones_[i].scaled ? 0 : 1;
    }
    ForEachFrame([&](Real frame) {
        if (unscaled == 0)
            return;
        Evaluate(frame);
        for (LONG i = 0; i < BoneCount(); ++i)
            if (!bones_[i].scaled && HasScale(Posed(i))) {
                bones_[i].scaled = true;
                --unscaled;
            }
    });
}

// The bind pose is each bone's rest placement, the one the mesh's points
// are bound in, so OGRE skins the unposed mesh right at every frame.
void SkeletonFileWriter::WriteBones()
{
    out_.Write(text_.skeletonOpen);
    out_.Write(text_.bonesOpen);
    for (LONG i = 0; i < BoneCount(); ++i) {
        const Matrix bind = Bind(i);
        const AxisAngle rotation = BindRotation(bind);
        out_.Write(text_.boneOpen, i, text_.boneName);
        WriteName(i);
        out_.Write(text_.elementEnd);
        out_.Write(text_.bonePositionOpen, bind.off.x, text_.attributeY, bind.off.y,
                   text_.attributeZ, bind.off.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationOpen, rotation.angle, text_.elementEnd);
        out_.Write(text_.boneAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
                   text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
        out_.Write(text_.boneRotationClose);
        if (bones_[i].scaled) {
            const Vector scale = ScaleOf(bind);
            out_.Write(text_.boneScaleOpen, scale.x, text_.attributeY, scale.y, text_.attributeZ, scale.z,
                       text_.emptyElementEnd);
        }
        out_.Write(text_.boneClose);
    }
    out_.Write(text_.bonesClose);
}

void SkeletonFileWriter::WriteHierarchy()
{
    out_.Write(text_.hierarchyOpen);
    for (LONG i = 0; i < BoneCount(); ++i) {
        skeleton_.ToIndex(i);
        const SkeletonElement* parent = skeleton_.GetCurrentSkeletonElement()->GetParentSkeletonElement();
        if (parent == nullptr)
            continue;
        out_.Write(text_.parentOpen);
        WriteName(i);
        out_.Write(text_.parentOf);
        WriteName(parent->GetIndex());
        out_.Write(text_.emptyElementEnd);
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
    for (LONG i = 0; i < BoneCount(); ++i)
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
    const Matrix bind = Bind(index);
    out_.Write(text_.trackOpen);
    WriteName(index);
    out_.Write(text_.elementEnd);
    out_.Write(text_.keyframesOpen);

    LONG written = 0;
    bool resting = false;
    Keyframe rest;
    ForEachFrame([&](Real frame) {
        ShowProgress(index, frame);
        Evaluate(frame);
        const Matrix current = Posed(index);
        if (current == last_ && frame != options_.startFrame) {
            resting = true;
            rest = Keyframe{frame, current};
            return;
        }
        if (resting && written > 0)
            WriteKeyframe(index, rest, bind);
        WriteKeyframe(index, Keyframe{frame, current}, bind);
        ++written;
        resting = false;
        last_ = current;
    });
    if (resting && written > 1)
        WriteKeyframe(index, rest, bind);

    out_.Write(text_.keyframesClose);
    out_.Write(text_.trackClose);
}

void SkeletonFileWriter::WriteKeyframe(LONG index, const Keyframe& key, const Matrix& bind)
{
    const Real time = BaseTime(key.frame, fps_).Get() - start_.Get();
    const Vector translation = key.matrix.off - bind.off;
    const AxisAngle rotation = KeyframeRotation(bind, key.matrix);
    out_.Write(text_.keyframeOpen, time, text_.elementEnd);
    out_.Write(text_.translateOpen, translation.x, text_.attributeY, translation.y,
               text_.attributeZ, translation.z, text_.emptyElementEnd);
    out_.Write(text_.rotateOpen, rotation.angle, text_.elementEnd);
    out_.Write(text_.keyAxisOpen, rotation.axis.x, text_.attributeY, rotation.axis.y,
               text_.attributeZ, rotation.axis.z, text_.emptyElementEnd);
    out_.Write(text_.rotateClose);
    if (bones_[index].scaled) {
        const Vector scale = KeyframeScale(bind, key.matrix);
        out_.Write(text_.keyScaleOpen, scale.x, text_.attributeY, scale.y, text_.attributeZ, scale.z,
                   text_.emptyElementEnd);
    }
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
    SkeletonFileWriter writer(runParameters, object, doc, *skeleton, out);
    if (!writer.Prepare()) {
        MessageDialog(NotEnoughMemoryText(*name));
        return WriteOutcome::failed;
    }
    if (!out.Open(*name))
        return WriteOutcome::failed;
    writer.WriteBones();
    writer.WriteHierarchy();
    if (!writer.WriteAnimation()) {
        MessageDialog(NotEnoughMemoryText(*name));
        out.MarkIncomplete();
    }
    return out.Finish(object->GetName());
}
