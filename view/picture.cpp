// Encoding a picture as PNG through Ogre::Image.
#include "picture.h"

#include <Ogre.h>

namespace view {

bool EncodePng(const Picture& picture, std::string* png, std::string* error)
{
    try {
        // The sheet is opaque: written without its alpha channel.
        Ogre::Image argb;
        argb.loadDynamicImage(reinterpret_cast<Ogre::uchar*>(const_cast<std::uint32_t*>(picture.pixels.data())),
                              picture.width, picture.height, 1, Ogre::PF_A8R8G8B8);
        Ogre::Image rgb(Ogre::PF_BYTE_RGB, picture.width, picture.height);
        Ogre::PixelUtil::bulkPixelConversion(argb.getPixelBox(), rgb.getPixelBox());
        *png = rgb.encode("png")->getAsString();
    } catch (const Ogre::Exception& failure) {
        *error = "cannot encode the sheet as PNG: " + failure.getDescription();
        return false;
    }
    return true;
}

}  // namespace view
