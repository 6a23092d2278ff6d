// Documents: top-level objects, materials, takes, frame rate, length,
// the posing of objects at a time, the document's file name and the folders
// of the document's files.
#pragma once

#include <memory>
#include <string>

#include "c4d_baselist.h"
#include "c4d_basetime.h"
#include "c4d_file.h"
#include "c4d_material.h"
#include "c4d_object.h"
#include "c4d_take.h"

// Flags of AnimateObject.
constexpr LONG ANIMATE_QUICK = 4;

class BaseDocument {
public:
    C4D_HOST_ALLOCATED

    // A new, empty document the caller owns; null on failure.
    static BaseDocument* Alloc();
    // Releases the document with all its objects, materials and takes (and
    // the folder it keeps) and sets the pointer to null; null is allowed.
    static void Free(BaseDocument*& document);
    BaseDocument();
    ~BaseDocument();
    BaseDocument(const BaseDocument&) = delete;
    BaseDocument& operator=(const BaseDocument&) = delete;

    // The first top-level object and material, owned by the document (null: none).
    BaseObject* GetFirstObject() const;
    BaseMaterial* GetFirstMaterial() const;
    // The first take, owned by the document (null: the document has none).
    BaseTake* GetFirstTake() const;
    LONG GetFps() const { return fps_; }
    BaseTime GetMaxTime() const { return maxTime_; }

    // Poses `object` and every object below it at `time` from their tracks.
    void AnimateObject(BaseObject* object, const BaseTime& time, LONG flags);

    // The folder of the document's file, against which the relative file
    // names in the document (a bitmap shader's image) are resolved; empty
    // for a document that has no folder.
    Filename GetDocumentPath() const { return path_; }
    void SetDocumentPath(const Filename& path) { path_ = path; }
    // The name of the document's file, without its folder ("demo.json");
    // empty for a document that was not loaded from a file.
    Filename GetDocumentName() const { return name_; }
    void SetDocumentName(const Filename& name) { name_ = name; }

#ifdef C4D_HOST_SIDE
    // Host side.
    void SetFps(LONG fps) { fps_ = fps; }
    void SetMaxTime(const BaseTime& time) { maxTime_ = time; }
    // Appends a top-level object (parent null) or a child; the document owns it.
    void InsertObject(BaseObject* object, BaseObject* parent = nullptr);
    // Appends a material; the document owns it.
    void InsertMaterial(BaseMaterial* material);
    // The first material of that name, owned by the document, or null.
    BaseMaterial* FindMaterial(const String& name) const;
    // Appends a take; the document owns it.
    void InsertTake(BaseTake* take);
    // The folder the host keeps for the document's own files (the images
    // an imported file holds inside it): the document takes it over and
    // removes it, with the files in it, when it goes.
    void KeepFolder(std::string folder) { keptFolder_ = std::move(folder); }
    const std::string& GetKeptFolder() const { return keptFolder_; }
#endif

private:
    LONG fps_ = 30;
    BaseTime maxTime_;
    std::unique_ptr<GeListNode> objects_;    // holder of the top-level objects
    std::unique_ptr<GeListNode> materials_;  // holder of the materials
    std::unique_ptr<GeListNode> takes_;      // holder of the takes
    Filename path_;
    Filename name_;
    std::string keptFolder_;
};
