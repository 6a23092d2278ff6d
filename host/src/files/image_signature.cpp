// Image files by their magic numbers; TGA by a header whose every field
// holds a value the format allows.
#include "image_signature.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// Enough for every signature below and a TGA header.
constexpr std::size_t kHeadBytes = 64;
constexpr std::size_t kTgaHeaderBytes = 18;

struct Signature {
    std::size_t offset;
    std::string_view bytes;
};

using namespace std::string_view_literals;

const Signature kSignatures[] = {
    {0, "\x89PNG\r\n\x1a\n"sv},
    {0, "\xff\xd8\xff"sv},                         // JPEG
    {0, "GIF87a"sv},
    {0, "GIF89a"sv},
    {0, "II*\0"sv},                                // TIFF, little-endian
    {0, "MM\0*"sv},                                // TIFF, big-endian
    {0, "DDS "sv},
    {0, "\xabKTX 11\xbb"sv},
    {0, "\xabKTX 20\xbb"sv},
    {0, "PVR\x03"sv},                              // PVR version 3
    {44, "PVR!"sv},                                // PVR version 2: the tag after the header's fields
    {0, "\x13\xab\xa1\x5c"sv},                     // ASTC
    {0, "8BPS"sv},                                 // Photoshop
    {0, "#?RADIANCE"sv},
    {0, "#?RGBE"sv},
    {0, "v/1\x01"sv},                              // OpenEXR
};

bool HasSignature(std::string_view head)
{
    for (const Signature& signature : kSignatures)
        if (head.size() >= signature.offset + signature.bytes.size() &&
            head.substr(signature.offset, signature.bytes.size()) == signature.bytes)
            return true;
    return false;
}

unsigned Byte(std::string_view head, std::size_t at)
{
    return static_cast<unsigned char>(head[at]);
}

// "BM" and the size of one of the known info headers after the file header.
bool IsBmp(std::string_view head)
{
    if (head.size() < 18 || head.substr(0, 2) != "BM")
        return false;
    const unsigned info = Byte(head, 14) | Byte(head, 15) << 8 | Byte(head, 16) << 16 | Byte(head, 17) << 24;
    for (unsigned known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        if (info == known)
            return true;
    return false;
}

// Reserved 0, type 1 (icon), at least one image.
bool IsIco(std::string_view head)
{
    return head.size() >= 6 && head.substr(0, 4) == std::string_view("\0\0\1\0", 4) &&
           (Byte(head, 4) | Byte(head, 5) << 8) > 0;
}

// "RIFF", a size, "WEBP".
bool IsWebp(std::string_view head)
{
    return head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP";
}

// "P1" to "P7" and a white-space character.
bool IsPnm(std::string_view head)
{
    return head.size() >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7' &&
           (head[2] == ' ' || head[2] == '\n' || head[2] == '\r' || head[2] == '\t');
}

// TGA's header: a colour map type of 0 or 1, an image type of 1 to 3 or 9
// to 11 (colour-mapped, true-colour, grey; raw or run-length), a colour map
// that the map type asks for or none, a width and height of at least 1, a
// pixel depth of 8, 15, 16, 24 or 32 and the two reserved descriptor bits
// clear.
bool IsTga(std::string_view head)
{
    if (head.size() < kTgaHeaderBytes)
        return false;
    const unsigned mapType = Byte(head, 1), imageType = Byte(head, 2);
    const unsigned mapLength = Byte(head, 5) | Byte(head, 6) << 8, mapDepth = Byte(head, 7);
    const unsigned width = Byte(head, 12) | Byte(head, 13) << 8, height = Byte(head, 14) | Byte(head, 15) << 8;
    const unsigned depth = Byte(head, 16), descriptor = Byte(head, 17);
    const bool typeKnown = (imageType >= 1 && imageType <= 3) || (imageType >= 9 && imageType <= 11);
    const bool mapped = imageType == 1 || imageType == 9;
    const bool mapValid = mapType == 0 ? !mapped && mapLength == 0
                                       : mapType == 1 && mapLength > 0 &&
                                             (mapDepth == 15 || mapDepth == 16 || mapDepth == 24 || mapDepth == 32);
    const bool depthValid = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return typeKnown && mapValid && width > 0 && height > 0 && depthValid && (descriptor & 0xC0) == 0;
}

}  // namespace

bool StartsAsImage(std::string_view head)
{
    return HasSignature(head) || IsBmp(head) || IsIco(head) || IsWebp(head) || IsPnm(head) || IsTga(head);
}

bool IsImageFile(const std::string& path)
{
    // Not blocking, so that a FIFO is refused instead of waited on.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info {};
    char head[kHeadBytes];
    std::size_t got = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (got < sizeof head) {
            const ssize_t n = read(fd, head + got, sizeof head - got);
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else if (n == 0 || errno != EINTR)
                break;
        }
    }
    close(fd);
    return StartsAsImage(std::string_view(head, got));
}

}  // namespace host
