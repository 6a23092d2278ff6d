// The material scripts of one export run. Beside each mesh file goes
// NAME.material, defining the distinct materials its submeshes name, with
// their images copied into the same folder.
//
// OGRE refuses a material that two scripts of one folder define (it stops
// reading the folder's scripts there), so a material is defined only where
// no other script in the folder defines it yet: the scripts there are read
// once per run, and every script written is added to what is known. A
// script that does not start with the exporter's mark is someone else's and
// is never replaced: the mesh's script then takes the next numbered name
// (NAME-1.material, ...), which is said in a message; so is a FIFO, device
// or socket of that name, which is never opened, nor is one at an image's
// name (the copy is numbered as for a file of other bytes). A script of
// the folder that cannot be read leaves what the folder defines unknown:
// no script is written there then.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "c4d.h"
#include "mesh_material.h"
#include "files/special_files.h"
#include "files/write_outcome.h"

class MaterialScripts {
public:

    // Writes the script beside `meshFile` for `materials` (count of them,
    // in submesh order; repeats and unnamed ones are passed over; a
    // material whose submesh's vertices carry colours takes them in its
    // pass, material_script.h). An image
    // that cannot be found or copied is said in a message naming material
    // and file, and the script goes without its texture unit. Skipped when
    // no material has a name; failed when the script did not reach the disk
    // (the person has been told why).
    WriteOutcome Write(BaseDocument* document, const Filename& meshFile, const MeshMaterial* materials, LONG count);

private:
    // A script in the folder: its file name, whether it is the exporter's,
    // and the materials it defines.
    struct Script {
        std::string file;
        bool ours = false;
        std::vector<std::string> materials;
    };

    WriteOutcome WriteScript(BaseDocument* document, const Filename& meshFile, const MeshMaterial* materials,
                             LONG count);
    // Reads the folder's scripts; false, with the script's name in
    // `unread` when one could not be read, when they are not all known.
    bool Survey(const Filename& folder, Filename* unread);
    // The script to write for `meshFile`: its number (0 for NAME.material),
    // or -1 when every numbered name is taken by someone else's file.
    LONG ChooseScript(const Filename& meshFile) const;
    const Script* Find(const std::string& file) const;
    bool DefinedElsewhere(const std::string& material, const std::string& file) const;
    // Adds the script, or replaces what is known of it.
    void Remember(Script script);

    Filename folder_;
    bool surveyed_ = false;
    std::vector<Script> scripts_;
    std::unordered_map<std::string, std::size_t> scriptOfFile_;
    // For each material, the scripts that define it.
    std::unordered_map<std::string, std::vector<std::size_t>> definers_;
    // The FIFOs, devices and sockets among the images and their copies.
    SpecialFiles specialFiles_;
};
