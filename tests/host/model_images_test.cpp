// Images a model names, found as people expect and never beyond: by the
// name in any letter case, by the base name in the model's folder and
// below it and its parent's other folders, nothing above the parent and
// nothing that is not an image; and which bytes start an image.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "image_signature.h"
#include "model_images.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

struct HeadCase {
    const char* what;
    std::string head;
    bool image;
};

TEST(ImageSignature, KnowsImagesByTheirFirstBytes)
{
    const std::string tga = std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x40\0\x40\0\x20\x28", 18);
    const std::vector<HeadCase> cases = {
        {"PNG", testing_support::ImageBytes(), true},
        {"JPEG", "\xff\xd8\xff\xe0\0\x10JFIF", true},
        {"GIF", "GIF89a\1\0\1\0", true},
        {"BMP", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18), true},
        {"TIFF", std::string("II*\0\x08\0\0\0", 8), true},
        {"DDS", "DDS \x7c\0\0\0", true},
        {"TGA, true colour", tga, true},
        {"text beginning with BM", "BMW service notes, 2021\n", false},
        {"a password file", "root:$6$salt$hash:19000:0:99999:7:::\n", false},
        {"a private key", "-----BEGIN OPENSSH PRIVATE KEY-----\n", false},
        {"a program", "\x7f" "ELF\2\1\1\0\0\0\0\0\0\0\0\0", false},
        {"TGA of an unknown image type", std::string("\0\0\7\0\0\0\0\0\0\0\0\0\x40\0\x40\0\x20\x28", 18), false},
        {"TGA without a width", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\0\0\x40\0\x20\x28", 18), false},
        {"nothing", "", false},
    };
    for (const HeadCase& c : cases)
        EXPECT_EQ(host::StartsAsImage(c.head), c.image) << c.what;
}

TEST(ImageSignature, ReadsOnlyRegularFiles)
{
    TempDir dir;
    WriteFile(dir / "skin.png", testing_support::ImageBytes());
    ASSERT_EQ(mkfifo((dir / "fifo.png").c_str(), 0600), 0);  // no writer: reading it would block
    mkdir((dir / "folder.png").c_str(), 0755);
    EXPECT_TRUE(host::IsImageFile(dir / "skin.png"));
    EXPECT_FALSE(host::IsImageFile(dir / "fifo.png"));
    EXPECT_FALSE(host::IsImageFile(dir / "folder.png"));
    EXPECT_FALSE(host::IsImageFile(dir / "missing.png"));
}

// top/secret.png            an image above the model's parent
// top/art/private.txt       not an image, beside the model's folder
// top/art/textures/Skin.png
// top/art/textures/wood.png (not an image)
// top/art/OBJ/earthCylindric.jpg
// top/art/OBJ/maps/deep/Grain.png
// top/art/OBJ/.hidden/hidden.png
// top/art/OBJ/wood.png      the model's folder: top/art/OBJ
class ModelImageSearch : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* folder : {"art", "art/textures", "art/OBJ", "art/OBJ/maps", "art/OBJ/maps/deep",
                                   "art/OBJ/.hidden"})
            mkdir((top / folder).c_str(), 0755);
        for (const char* image : {"secret.png", "art/textures/Skin.png", "art/OBJ/earthCylindric.jpg",
                                  "art/OBJ/maps/deep/Grain.png", "art/OBJ/.hidden/hidden.png", "art/OBJ/wood.png"})
            WriteFile(top / image, testing_support::ImageBytes());
        WriteFile(top / "art/private.txt", "the combination is 1234\n");
        WriteFile(top / "art/textures/wood.png", "not an image\n");
    }

    TempDir top;
};

TEST_F(ModelImageSearch, FindsTheNameInAnyCaseOrTheBaseNameNearbyAndNothingBeyond)
{
    host::ModelImages images(top / "art/OBJ");
    struct Case {
        std::string name;
        std::string found;  // below `top`; "" for none
    };
    const std::vector<Case> cases = {
        {"EarthCylindric.jpg", "art/OBJ/earthCylindric.jpg"},      // the name in another letter case
        {"./maps/DEEP/grain.png", "art/OBJ/maps/deep/Grain.png"},  // every part of it
        {"../Textures/skin.png", "art/textures/Skin.png"},         // the parent's folder, as named
        {"skin.png", "art/textures/Skin.png"},                     // the base name, in the parent's folders
        {"Grain.png", "art/OBJ/maps/deep/Grain.png"},              // the base name, below the model's folder
        {"C:/Users/artist/Maps/skin.png", "art/textures/Skin.png"},  // another machine's path: its base name
        {"/home/artist/skin.png", "art/textures/Skin.png"},
        {"wood.png", "art/OBJ/wood.png"},  // the nearest image of the name
        {"../textures/wood.png", "art/OBJ/wood.png"},  // not an image as named: the image by its base name
        {"../../secret.png", ""},                      // above the model's parent
        {top / "secret.png", ""},                      // an absolute path there
        {"../private.txt", ""},                        // not an image
        {"/etc/passwd", ""},
        {"hidden.png", ""},  // hidden folders are not searched
        {"..", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(images.Find(c.name), c.found.empty() ? "" : top / c.found) << c.name;
}

}  // namespace
