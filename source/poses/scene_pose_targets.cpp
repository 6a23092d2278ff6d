// Finding the poses' targets in the scene and naming the poses.
#include "scene_pose_targets.h"

#include <memory>
#include <new>

#include "text/ogre_xml_text.h"
#include "text/unique_names.h"

bool ScenePoseTargets(const FilePoses& poses, const SubmeshSources& sources, PoseTargetRefs* targets)
{
    // A source's poses stand together, in target order.
    LONG listed = -1;
    PoseTargetRefs ofSource;
    for (LONG p = 0; p < poses.Count(); ++p) {
        const FilePose& pose = poses[p];
        if (pose.source != listed) {
            ofSource.Clear();
            if (!ListPoseTargets(sources[pose.source].object, &ofSource))
                return false;
            listed = pose.source;
        }
        // The copy had the object's targets: the host clones a tag whole.
        if (pose.target >= ofSource.Count() || !targets->Append(ofSource[pose.target]))
            return false;
    }
    return true;
}

String* PoseNames(const PoseTargetRefs& targets)
{
    const auto room = static_cast<std::size_t>(targets.Count() > 0 ? targets.Count() : 1);
    std::unique_ptr<String[]> own(new (std::nothrow) String[room]);
    std::unique_ptr<String[]> written(new (std::nothrow) String[room]);
    if (own == nullptr || written == nullptr)
        return nullptr;
    for (LONG p = 0; p < targets.Count(); ++p)
        own[p] = targets[p].Morph()->GetName();
    return UniqueNames(own.get(), targets.Count(), kNumberedPosePrefix, written.get()) ? written.release() : nullptr;
}
