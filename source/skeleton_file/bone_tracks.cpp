// The bones' matrices as the take sampler reads them, frame by frame, each
// placed as the file writes it.
#include "bone_tracks.h"

#include <algorithm>

#include "bone_pose.h"

bool BoneTracks::Prepare()
{
    scaled_ = GeAllocType<bool>(static_cast<std::size_t>(std::max<LONG>(count_, 1)));
    if (scaled_ == nullptr)
        return false;
    for (LONG i = 0; i < count_; ++i)
        scaled_[i] = HasScale(bones_[i].Bind());
    return true;
}

Matrix BoneTracks::Sampled(LONG bone)
{
    const Matrix current = placement_.Place(bone, bones_[bone].Posed());
    if (!scaled_[bone] && HasScale(current))
        scaled_[bone] = true;
    return current;
}
