// Where the image a model file names lies, as people expect of models
// that come from other machines and other tools: the name as the file
// gives it, relative to the model's folder, in any letter case
// (`EarthCylindric.jpg` for `earthCylindric.jpg`); else its base name in
// the model's folder, its subfolders and the subfolders of its parent
// (`../textures`, `../OBJ`; not when that parent is the file system's
// root). Nothing above the model's parent folder is looked at, and an
// absolute name (from another machine) counts only by its base name. Only
// image files (image_signature.h) are found.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace host {

class ModelImages {
public:
    // `modelFolder`: the absolute folder of the model file.
    explicit ModelImages(std::string modelFolder);

    // The absolute path of the image `name` ('/'-separated) stands for; ""
    // when there is none.
    std::string Find(const std::string& name);

private:
    std::string AsNamed(const std::string& name) const;
    std::string ByBaseName(const std::string& base);
    void Index();
    void IndexBelow(const std::string& root, const std::string& skipped);

    std::string folder_;
    bool indexed_ = false;
    std::size_t folders_ = 0;  // folders indexed
    // The files below the folders searched by their base name in lower
    // case, nearest first.
    std::map<std::string, std::vector<std::string>> files_;
};

}  // namespace host
