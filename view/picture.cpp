// Writing a picture as PNG through Ogre::Image.
#include "picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <Ogre.h>

namespace view {

namespace {

// Writes `size` bytes to a new temporary file beside `path` (its name in
// `temporary`), with the permissions a new file gets.
bool WriteTemporary(const std::string& path, const void* data, std::size_t size, std::string* temporary,
                    std::string* error)
{
    // mkstemp overwrites the six X's in place, so it needs a writable string. Staying in the
    // target's folder keeps the later rename within one file system.
    std::string pattern = path + ".XXXXXX";
    int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    *temporary = pattern;
    // The mask can only be read by setting it, so it is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file for its owner only; a mask of 022 gives 0644 here.
    fchmod(descriptor, 0666 & ~mask);
    std::FILE* out = fdopen(descriptor, "wb");
    bool written = out && std::fwrite(data, 1, size, out) == size;
    int writeErrno = errno;
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here. If
    // fwrite already failed, its errno is kept.
    if (out && std::fclose(out) != 0 && written) {
        written = false;
        writeErrno = errno;
    } else if (!out) {
        // A failed fdopen leaves the descriptor open; otherwise fclose has closed it.
        close(descriptor);
    }
    if (!written) {
        std::remove(temporary->c_str());
        *error = "cannot write " + path + ": " + std::strerror(writeErrno);
    }
    return written;
}

}  // namespace

// The target path is touched only by the final rename, so a failure before it leaves an earlier
// sheet intact.
bool WritePicture(const Picture& picture, const std::string& path, std::string* error)
{
    std::string encoded;
    try {
        // The sheet is opaque: written without its alpha channel.
        Ogre::Image argb;
        // The image uses the picture's pixels in place, without owning them; the cast only
        // satisfies the signature, as they are just read.
        argb.loadDynamicImage(reinterpret_cast<Ogre::uchar*>(const_cast<std::uint32_t*>(picture.pixels.data())),
                              picture.width, picture.height, 1, Ogre::PF_A8R8G8B8);
        Ogre::Image rgb(Ogre::PF_BYTE_RGB, picture.width, picture.height);
        Ogre::PixelUtil::bulkPixelConversion(argb.getPixelBox(), rgb.getPixelBox());
        encoded = rgb.encode("png")->getAsString();
    } catch (const Ogre::Exception& failure) {
        *error = "cannot encode the sheet as PNG: " + failure.getDescription();
        return false;
    }
    std::string temporary;
    if (!WriteTemporary(path, encoded.data(), encoded.size(), &temporary, error))
        return false;
    // Rename replaces an existing file in one step, so a reader never meets half a sheet.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace view
