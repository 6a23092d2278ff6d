// Reads a skeleton document's events into a tree of the elements OGRE's
// XMLSkeletonSerializer looks at (bones, their hierarchy, animations with
// their keyframes, animation links), the first child of a name where it
// asks for one and every child where it walks them; the rest is skipped.
#pragma once

#include <cstdint>
#include <vector>

#include "element_tree.h"
#include "events.h"

namespace convert {

class SkeletonReader : public EventSink {
public:
    explicit SkeletonReader(ElementTree& tree) : tree_(tree) {}

    void Start(const ElementView& element) override;
    void End() override;
    void Text(std::uint64_t offset) override;

    // What an open element is to the reading.
    enum class Role : std::uint8_t {
        skip, root, bones, bone, rotation, hierarchy, animations, animation, tracks, track, keyframes, keyframe,
        links, leaf,
    };

private:
    struct Frame {
        Role role;
        std::uint32_t node;
    };
    std::vector<Frame> frames_;
    ElementTree& tree_;
};

}  // namespace convert
