// Writing the material scripts of a run and copying their images.
#include "material_scripts.h"

#include <algorithm>
#include <new>

#include "files/file_reading.h"
#include "files/given_up_file.h"
#include "files/own_files.h"
#include "material_script.h"
#include "command/messages.h"
#include "text/ogre_script_text.h"
#include "script_definitions.h"
#include "command/target_names.h"
#include "lists/text_bytes.h"
#include "texture_copy.h"

namespace {

// Writes a material script for a mesh file and remembers which materials the folder's scripts
// define, so that a name another script holds is not written again. Write turns a lack of memory
// into a given-up file and leaves the work to WriteScript, which reduces the materials to distinct
// names, surveys a folder that is not the one last surveyed, chooses a file name, copies images
// and writes. The lists scripts_, scriptOfFile_ and definers_ are tied together by index, so
// Survey empties them together and Remember updates them together.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A material of the mesh with its name in OGRE.
struct NamedMaterial {
    BaseMaterial* material;
    std::string name;
    bool vertexColours;
};

// The named materials of the list, each OGRE name once, in order; one
// whose submeshes carry colours in any of them takes the colours.
std::vector<NamedMaterial> DistinctMaterials(const MeshMaterial* materials, LONG count)
{
    std::vector<NamedMaterial> distinct;
    for (LONG i = 0; i < count; ++i) {
        BaseMaterial* material = materials[i].material;
        if (material == nullptr)
            continue;
        String ogreName;
        if (!OgreMaterialName(material->GetName(), &ogreName))
            throw std::bad_alloc();
        std::string name = BytesOf(ogreName);
        // BytesOf gives an empty text when memory runs out, so an empty result from a name with
        // content means that and not a nameless material.
        if (name.empty() && ogreName.Content())
            throw std::bad_alloc();
        if (name.empty())
            continue;
        bool seen = false;
        for (NamedMaterial& earlier : distinct)
            if (earlier.name == name) {
                // Entries false and then true end as true for the one OGRE material they share;
                // the first BaseMaterial stays.
                earlier.vertexColours = earlier.vertexColours || materials[i].vertexColours;
                seen = true;
            }
        if (!seen)
            distinct.push_back({material, std::move(name), materials[i].vertexColours});
    }
    return distinct;
}

// The material's entry of the script, its image copied into `folder`
// when there is one (said in a message when it cannot be).
ScriptMaterial Entry(BaseDocument* document, const NamedMaterial& named, const Filename& folder,
                     SpecialFiles& special)
{
    ScriptMaterial entry{named.name, LookOf(named.material), std::string()};
    if (!entry.look.texture.Content())
        return entry;
    TextureCopy copy = CopyTexture(document, entry.look.texture, folder, special);
    switch (copy.result) {
    case TextureCopyResult::copied:
        // Only a copied image gets a texture unit; otherwise textureFile stays empty and
        // AppendPass uses the material's plain colour.
        entry.textureFile = BytesOf(copy.fileName);
        break;
    case TextureCopyResult::notFound:
        MessageDialog(TextureNotFoundText(named.material->GetName(), entry.look.texture));
        break;
    case TextureCopyResult::notCopied:
        MessageDialog(TextureNotCopiedText(named.material->GetName(), entry.look.texture));
        break;
    }
    return entry;
}

WriteOutcome WriteText(const Filename& name, const std::string& text)
{
    BaseFile* file = BaseFile::Alloc();
    if (file == nullptr)
        return GiveUpFile(name, NotEnoughMemoryText(name));
    bool written = file->Open(name, GE_WRITE, FILEDIALOG_ANY, GeGetByteOrder()) &&
                   file->WriteBytes(text.data(), static_cast<LONG>(text.size()));
    if (!written)
        file->Abandon();
    // Close stands first so that it runs after a failed write too; its own failure also makes the
    // outcome failed.
    written = file->Close() && written;
    BaseFile::Free(file);
    return written ? WriteOutcome::written : WriteOutcome::failed;
}

}  // namespace

WriteOutcome MaterialScripts::Write(BaseDocument* document, const Filename& meshFile, const MeshMaterial* materials,
                                    LONG count)
{
    try {
        return WriteScript(document, meshFile, materials, count);
    } catch (const std::bad_alloc&) {
        // DistinctMaterials throws the same exception where a call reports a lack of memory by its
        // result, so both kinds of shortage end here.
        return GiveUpFile(MaterialScriptName(meshFile, 0), NotEnoughMemoryText(MaterialScriptName(meshFile, 0)));
    }
}

WriteOutcome MaterialScripts::WriteScript(BaseDocument* document, const Filename& meshFile,
                                          const MeshMaterial* materials, LONG count)
{
    const std::vector<NamedMaterial> distinct = DistinctMaterials(materials, count);
    if (distinct.empty())
        return WriteOutcome::skipped;
    const Filename folder = meshFile.GetDirectory();
    // The script's own name, which a script that is not written is noted by.
    const Filename named = MaterialScriptName(meshFile, 0);
    // One survey serves successive mesh files in the same folder, since Remember adds the scripts
    // written after it. A failed survey leaves surveyed_ false, so the next call reads the folder
    // again.
    if (!surveyed_ || folder.GetString() != folder_.GetString()) {
        // Without all the folder's scripts read, a material written now
        // might be one that they define already.
        Filename unread;
        if (!Survey(folder, &unread))
            return GiveUpFile(named, unread.Content() ? UnreadScriptText(unread, named) : NotEnoughMemoryText(named));
    }

    const LONG number = ChooseScript(meshFile);
    if (number < 0)
        return GiveUpFile(named, NoScriptNameText(named, MaterialScriptName(meshFile, kMostNumberedFiles)));
    const Filename script = MaterialScriptName(meshFile, number);
    if (number > 0)
        MessageDialog(ForeignScriptText(named, script));

    const std::string file = BytesOf(script.GetFile().GetString());
    std::vector<ScriptMaterial> entries;
    // A material that only this file defines is written again, because the file is replaced whole
    // and would lose it. One defined in another script is left to that script, and its image is
    // not copied. When all are left out, the script still gets its mark line.
    for (const NamedMaterial& named : distinct)
        if (!DefinedElsewhere(named.name, file)) {
            entries.push_back(Entry(document, named, folder, specialFiles_));
            entries.back().vertexColours = named.vertexColours;
        }

    WriteOutcome outcome = WriteText(script, MaterialScriptText(entries.data(), entries.size()));
    // Remembered only after a full write, so that a script that failed does not keep later mesh
    // files from writing the same materials.
    if (outcome == WriteOutcome::written) {
        Script written{file, true, {}};
        for (const ScriptMaterial& entry : entries)
            written.materials.push_back(entry.name);
        Remember(std::move(written));
    }
    return outcome;
}

bool MaterialScripts::Survey(const Filename& folder, Filename* unread)
{
    folder_ = folder;
    // Stays false until the folder is read to its end, so that an exception on the way also leads
    // to a new survey.
    surveyed_ = false;
    scripts_.clear();
    scriptOfFile_.clear();
    definers_.clear();
    BrowseFiles* browser = BrowseFiles::Alloc();
    if (browser == nullptr)
        return false;
    // A mesh file named without a folder lies in the current one.
    const Filename listed = folder.Content() ? folder : Filename(".");
    browser->Init(listed);
    bool read = true;
    while (read && browser->GetNext()) {
        Script script;
        script.file = BytesOf(browser->GetFilename().GetString());
        if (browser->IsDir() || !EndsWith(script.file, kMaterialScriptSuffix))
            continue;
        // A FIFO, device or socket is someone else's and defines nothing
        // OGRE reads; it is never opened (a FIFO would block the reader).
        if (!browser->IsFile()) {
            Remember(std::move(script));
            continue;
        }
        std::string text;
        const Filename path = listed + browser->GetFilename();
        read = ReadWholeFile(path, &text);
        if (!read) {
            *unread = path;
            break;
        }
        // Scripts without the mark are parsed as well: their materials count as defined, though
        // the files are not replaced.
        script.ours = StartsWithMark(text, kMaterialScriptMark);
        script.materials = DefinedMaterials(text.data(), text.size());
        Remember(std::move(script));
    }
    BrowseFiles::Free(browser);
    surveyed_ = read;
    return read;
}

LONG MaterialScripts::ChooseScript(const Filename& meshFile) const
{
    return FirstWritableNumber([&](LONG number) {
        const Filename candidate = MaterialScriptName(meshFile, number);
        const Script* known = Find(BytesOf(candidate.GetFile().GetString()));
        // A name the survey met can be used only if that script is ours. One it did not meet may
        // still belong to a folder, which the survey skips, so the disk is asked. With number 0
        // foreign and number 1 ours, the result is 1.
        return known != nullptr ? known->ours : !GeFExist(candidate, 1);
    });
}

const MaterialScripts::Script* MaterialScripts::Find(const std::string& file) const
{
    auto found = scriptOfFile_.find(file);
    return found == scriptOfFile_.end() ? nullptr : &scripts_[found->second];
}

bool MaterialScripts::DefinedElsewhere(const std::string& material, const std::string& file) const
{
    auto found = definers_.find(material);
    if (found == definers_.end())
        return false;
    for (std::size_t script : found->second)
        if (scripts_[script].file != file)
            return true;
    return false;
}

// Adds a script, or replaces the one of the same file name under its old index, so that the
// indices held in definers_ for other scripts stay right.
void MaterialScripts::Remember(Script script)
{
    auto known = scriptOfFile_.find(script.file);
    std::size_t index = scripts_.size();
    if (known != scriptOfFile_.end()) {
        index = known->second;
        // The old links go first, or a material that the rewritten file dropped would still count
        // as defined there. For index 2, a list of 0, 2, 5 becomes 0, 5.
        for (const std::string& material : scripts_[index].materials) {
            std::vector<std::size_t>& scripts = definers_[material];
            scripts.erase(std::remove(scripts.begin(), scripts.end(), index), scripts.end());
        }
    }
    for (const std::string& material : script.materials)
        definers_[material].push_back(index);
    scriptOfFile_[script.file] = index;
    if (index == scripts_.size())
        scripts_.push_back(std::move(script));
    else
        scripts_[index] = std::move(script);
}
