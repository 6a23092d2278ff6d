// Whether a file is an image, by its first bytes (its magic numbers): the
// only files the host hands out as a material's texture to copy, so that a
// model or scene naming another file (a password file, a private key) by
// its path cannot have it copied into an export.
#pragma once

#include <string>
#include <string_view>

namespace host {

// True when `head`, a file's first bytes, starts as an image file of a
// format OGRE reads does: PNG, JPEG, GIF, BMP, TIFF, DDS, KTX, PVR, ASTC,
// PSD, Radiance HDR, OpenEXR, WebP, ICO, PNM, or TGA (which has no magic
// number: its header's fields must all be valid).
bool StartsAsImage(std::string_view head);

// True when `path` is a regular file that starts as an image. A FIFO or
// device is never opened for reading to the end.
bool IsImageFile(const std::string& path);

}  // namespace host
