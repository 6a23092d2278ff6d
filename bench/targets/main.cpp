// The speed and scale targets of Umbrix, each measured and printed beside
// its goal. Every measurement runs in a child process of its own, so that
// peak memory is that of the measured work alone.
//
//   umbrix_targets [--quick] [--dir DIR] [--only mesh|growth|skeleton|scene|all|view|bones|keys|convert]
//
// --quick runs the same measurements on a tenth of the sizes (a smoke run);
// --only runs one group of targets.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "break_request.h"
#include "c4d.h"
#include "dialog.h"
#include "dialog_model.h"
#include "exporter.h"
#include "host_ui.h"
#include "converter_targets.h"
#include "measure.h"
#include "report.h"
#include "scene_generator.h"
#include "skeleton_file/track_keyframes.h"

namespace {

// Answers the export dialog with "Export all objects" and OK, the directory
// selector with a fixed folder, and swallows message boxes.
class BenchUi : public host::HostUi {
public:
    explicit BenchUi(std::string folder) : folder_(std::move(folder)) {}
    void RunDialog(host::DialogModel& dialog) override
    {
        dialog.SetChecked(kGadgetExportAll, true);
        dialog.SetChecked(kGadgetExportSkeleton, false);
        dialog.SetChecked(kGadgetConvertXml, false);
        dialog.Press(kGadgetOk);
    }
    std::optional<std::string> SelectFile(const std::string&, LONG, const std::string&) override { return folder_; }
    void ShowMessage(const std::string& text) override { lastMessage = text; }
    void ShowConsole(const std::string&) override {}
    std::string lastMessage;

private:
    std::string folder_;
};

using bench::Format;
using bench::Report;

// Growth of the mesh export from 100 000 to 1 000 000 triangles.
constexpr double kUnsharedGrowth = 10.5;
constexpr double kSharedGrowth = 11;  // sharing's table grows past the caches

long VerticesAfterSplit(long triangles)
{
    return triangles / 2 * 2 * 3;
}

// Exports the generated quad mesh inside the host; the timed part is the
// plug-in's whole mesh export (triangulation, normals, split, UVs, writing).
// The target file is removed first: replacing an earlier file of a
// gigabyte is the file system's work, not the export's.
bench::Measurement ExportMesh(long triangles, const std::string& file, int bones = 4, bool share = false,
                              bool uv = true)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return bench::MeasureInChild([&]() -> double {
        BenchUi ui(".");
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeQuadMeshDocument(triangles, bones);
        Umbrix command;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportUV = uv ? 1 : 0;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.exportSkeleton = bones > 0 ? 1 : 0;
        command.runParameters.shareVertices = share ? 1 : 0;
        Filename name(file.c_str());
        double start = bench::Now();
        WriteOutcome outcome = command.WriteMeshXMLFile(document->GetFirstObject(), document.get(), &name);
        double seconds = bench::Now() - start;
        return outcome == WriteOutcome::written ? seconds : -1;
    });
}

// The fastest of three runs: the machine's other work only slows runs down.
bench::Measurement BestOfThree(const std::function<bench::Measurement(int run)>& measure)
{
    bench::Measurement best;
    for (int run = 0; run < 3; ++run) {
        bench::Measurement measured = measure(run);
        if (!measured.ok)
            return measured;
        if (!best.ok || measured.seconds < best.seconds)
            best = measured;
    }
    return best;
}

bench::Measurement BestExportMesh(long triangles, const std::string& file, bool share = false)
{
    return BestOfThree([&](int) { return ExportMesh(triangles, file, 4, share); });
}

// The vertex count of a written mesh file's first submesh, read up to its
// geometry line; -1 when there is none.
long VertexCountOf(const std::string& file)
{
    const std::string key = "<geometry vertexcount=\"";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr)
        return -1;
    std::string window;
    char block[1 << 16];
    long count = -1;
    for (std::size_t read; count < 0 && (read = std::fread(block, 1, sizeof block, in)) > 0;) {
        window.append(block, read);
        const std::size_t at = window.find(key);
        if (at != std::string::npos && window.find('"', at + key.size()) != std::string::npos)
            count = std::strtol(window.c_str() + at + key.size(), nullptr, 10);
        else if (window.size() > key.size())
            window.erase(0, window.size() - key.size());
    }
    std::fclose(in);
    return count;
}

// The same mesh with shared vertices, beside the figures without: the
// export, OgreXMLConverter making the binary mesh of its output, and the
// whole job of both, which sharing must bring to a quarter at most; and
// the whole job with umbrix-convert, which must halve it again.
void SharedVerticesTargets(const std::string& dir, long triangles, const bench::Measurement& unsharedExport,
                           const bench::Measurement& unsharedConversion, long unsharedVertices)
{
    const std::string file = dir + "/shared.mesh.xml", binary = dir + "/shared.mesh";
    const long small = triangles / 10;
    bench::Measurement smallRun = BestExportMesh(small, file, true);
    bench::Measurement run = BestExportMesh(triangles, file, true);
    bench::Measurement conversion =
        run.ok ? bench::MeasureProgram({UMBRIX_OGRE_CONVERTER, file, binary}) : bench::Measurement();
    if (!smallRun.ok || !run.ok || !conversion.ok || !unsharedConversion.ok) {
        Report("9 shared vertices", "failed", "<= 0.25 of the job", false);
        return;
    }
    Report("9 export " + std::to_string(triangles) + " triangles, shared vertices", Format("%.2f s", run.seconds),
           "", true);
    Report("  the same without sharing", Format("%.2f s", unsharedExport.seconds), "", true);
    const double growth = run.seconds / smallRun.seconds;
    Report("  growth " + std::to_string(small) + " -> " + std::to_string(triangles) + " triangles, shared",
           Format("%.2fx", growth), Format("<= %.1fx", kSharedGrowth), growth <= kSharedGrowth);
    Report("  vertices written, shared", Format("%.0f", static_cast<double>(VertexCountOf(file))), "", true);
    Report("  vertices written without sharing", Format("%.0f", static_cast<double>(unsharedVertices)), "", true);
    Report("  output, shared", Format("%.0f MB", static_cast<double>(std::filesystem::file_size(file)) / 1e6), "",
           true);
    Report("  OgreXMLConverter on the shared output", Format("%.2f s", conversion.seconds), "", true);
    Report("  OgreXMLConverter peak memory, shared", Format("%.0f MB", conversion.peakMegabytes), "", true);
    Report("  OgreXMLConverter without sharing", Format("%.2f s", unsharedConversion.seconds), "", true);
    Report("  OgreXMLConverter peak memory without sharing", Format("%.0f MB", unsharedConversion.peakMegabytes),
           "", true);
    const double job = run.seconds + conversion.seconds;
    const double unsharedJob = unsharedExport.seconds + unsharedConversion.seconds;
    Report("  whole job (export, conversion) shared / not", Format("%.2f", job / unsharedJob), "<= 0.25",
           job <= 0.25 * unsharedJob);
    bench::Measurement ours = bench::MeasureProgram({UMBRIX_CONVERT_PROGRAM, "-q", file, binary});
    if (ours.ok) {
        const double ourJob = run.seconds + ours.seconds;
        Report("  umbrix-convert on the shared output", Format("%.2f s", ours.seconds), "", true);
        Report("  whole job with umbrix-convert / OgreXMLConverter", Format("%.2f", ourJob / job), "<= 0.5",
               ourJob <= 0.5 * job);
    } else {
        Report("  umbrix-convert on the shared output", "failed", "<= 0.5 of the job", false);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    std::filesystem::remove(binary, ignored);
}

// The export's growth alone, without and with shared vertices: the same
// rows as the mesh group's, without OgreXMLConverter's long runs.
void GrowthTargets(const std::string& dir, bool quick)
{
    const long big = quick ? 100000 : 1000000, small = big / 10;
    const std::string file = dir + "/growth.mesh.xml";
    for (bool share : {false, true}) {
        bench::Measurement smallRun = BestExportMesh(small, file, share);
        bench::Measurement bigRun = BestExportMesh(big, file, share);
        const std::string what = "2 growth " + std::to_string(small) + " -> " + std::to_string(big) + " triangles" +
                                 (share ? ", shared" : "");
        const double goal = share ? kSharedGrowth : kUnsharedGrowth;
        if (!smallRun.ok || !bigRun.ok) {
            Report(what, "failed", Format("<= %.1fx", goal), false);
            continue;
        }
        Report(share ? "  export, shared" : "  export", Format("%.3f s", smallRun.seconds) + " / " +
               Format("%.3f s", bigRun.seconds), "", true);
        const double growth = bigRun.seconds / smallRun.seconds;
        Report(what, Format("%.2fx", growth), Format("<= %.1fx", goal), growth <= goal);
    }
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

void MeshTargets(const std::string& dir, bool quick)
{
    long big = quick ? 100000 : 1000000, small = big / 10;
    std::string file = dir + "/scan.mesh.xml";
    // The export without bones first: written while the kernel still
    // writes the gigabyte of the big export back, it took twice as long.
    const std::string plainFile = dir + "/plain.mesh.xml";
    bench::Measurement plainRun = BestOfThree([&](int) { return ExportMesh(big, plainFile, 0); });
    std::error_code ignored;
    std::filesystem::remove(plainFile, ignored);
    bench::Measurement smallRun = BestExportMesh(small, file);
    bench::Measurement bigRun = BestExportMesh(big, file);
    if (!smallRun.ok || !bigRun.ok) {
        Report("1 mesh export", "failed", "", false);
        return;
    }
    double rate = static_cast<double>(VerticesAfterSplit(big)) / bigRun.seconds;
    Report("1 export " + std::to_string(big) + " triangles, 4 bones", Format("%.2f M vert/s", rate / 1e6),
           ">= 1.5 M/s", rate >= 1.5e6);
    Report("  output", Format("%.0f MB", static_cast<double>(std::filesystem::file_size(file)) / 1e6), "", true);
    if (plainRun.ok) {
        double plainRate = static_cast<double>(VerticesAfterSplit(big)) / plainRun.seconds;
        Report("  the same without bones", Format("%.2f M vert/s", plainRate / 1e6), "", true);
    }

    std::string binary = dir + "/scan.mesh", back = dir + "/scan.back.mesh.xml";
    bench::Measurement toBinary = bench::MeasureProgram({UMBRIX_OGRE_CONVERTER, file, binary});
    bench::Measurement ogre = bench::MeasureProgram({UMBRIX_OGRE_CONVERTER, binary, back});
    if (toBinary.ok && ogre.ok) {
        double ogreRate = static_cast<double>(VerticesAfterSplit(big)) / ogre.seconds;
        Report("  OgreXMLConverter writing the same as XML", Format("%.2f M vert/s", ogreRate / 1e6), "", true);
        Report("  OgreXMLConverter peak memory", Format("%.0f MB", ogre.peakMegabytes), "", true);
        Report("  ratio to OgreXMLConverter", Format("%.1fx", rate / ogreRate), ">= 8x", rate / ogreRate >= 8);
    } else {
        Report("  OgreXMLConverter comparison", "failed", ">= 8x", false);
    }
    std::filesystem::remove(binary, ignored);
    std::filesystem::remove(back, ignored);

    double growth = bigRun.seconds / smallRun.seconds;
    Report("2 growth " + std::to_string(small) + " -> " + std::to_string(big) + " triangles",
           Format("%.2fx", growth), Format("<= %.1fx", kUnsharedGrowth), growth <= kUnsharedGrowth);
    Report("3 peak memory of the export", Format("%.0f MB", bigRun.peakMegabytes), "<= 1024 MB",
           bigRun.peakMegabytes <= 1024);
    SharedVerticesTargets(dir, big, bigRun, toBinary, VertexCountOf(file));
    std::filesystem::remove(file, ignored);
}

// The keyframe pool of a long animation, beyond the default sample bound:
// 20 million keyframes (100 bones moving on each of 200 000 frames)
// appended one by one. No append waits for the pool to move what it holds
// (which would keep Ctrl-C waiting too), and the pool takes little more
// memory than its keyframes.
void KeyframePoolTarget(bool quick)
{
    const LONG keyframes = quick ? 2000000 : 20000000;
    bench::Measurement baseline = bench::MeasureInChild([] { return 0.0; });
    bench::Measurement run = bench::MeasureInChild([&]() -> double {
        KeyframePool<Matrix> pool;
        PooledKeyframe<Matrix> key{0, Matrix(), kNoKeyframe};
        double longest = 0;
        for (LONG k = 0; k < keyframes; ++k) {
            key.frame = static_cast<Real>(k);
            const double start = bench::Now();
            if (!pool.Append(key))
                return -1;
            longest = std::max(longest, bench::Now() - start);
        }
        return pool.Count() == keyframes ? longest : -1;
    });
    const std::string what = "14 keyframe pool of " + std::to_string(keyframes) + " keyframes, longest append";
    if (!run.ok || !baseline.ok) {
        Report(what, "failed", "< 0.01 s", false);
        return;
    }
    Report(what, Format("%.4f s", run.seconds), "< 0.01 s", run.seconds < 0.01);
    const double megabytes = static_cast<double>(keyframes) * sizeof(PooledKeyframe<Matrix>) / (1024.0 * 1024.0);
    const double share = (run.peakMegabytes - baseline.peakMegabytes) / megabytes;
    Report("  peak memory / the keyframes' own", Format("%.2fx", share), "<= 1.1x", share <= 1.1);
}

void SkeletonTarget(const std::string& dir, bool quick)
{
    int bones = 100, frames = quick ? 100 : 1000;
    bench::Measurement run = bench::MeasureInChild([&]() -> double {
        BenchUi ui(".");
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeBoneChainDocument(bones, frames);
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.startFrame = 0;
        command.runParameters.endFrame = static_cast<Real>(frames);
        Filename name((dir + "/rig.skeleton.xml").c_str());
        double start = bench::Now();
        WriteOutcome outcome = command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
        double seconds = bench::Now() - start;
        return outcome == WriteOutcome::written ? seconds : -1;
    });
    Report("4 skeleton " + std::to_string(bones) + " bones x " + std::to_string(frames) + " frames",
           run.ok ? Format("%.3f s", run.seconds) : "failed", "< 1 s", run.ok && run.seconds < 1);
}

// Asks for a break as Ctrl-C does, while the skeleton writer samples (its
// status bar at half way) or while it writes (its file's first progress),
// and notes when.
class BreakingUi : public BenchUi {
public:
    explicit BreakingUi(bool whileWriting) : BenchUi("."), whileWriting_(whileWriting) {}
    void Status(const std::string&, LONG percent) override
    {
        if (!whileWriting_ && percent >= 50)
            AskToStop();
    }
    void FileProgress(const std::string&, std::uint64_t, bool done) override
    {
        if (whileWriting_ && !done)
            AskToStop();
    }
    double askedAt = -1;

private:
    void AskToStop()
    {
        if (askedAt >= 0)
            return;
        askedAt = bench::Now();
        host::RequestBreak();
    }
    bool whileWriting_;
};

// The seconds from the break to the skeleton writer's return, on a
// skeleton of every bone moving on every frame.
bench::Measurement BreakAnswer(int bones, int frames, bool whileWriting, const std::string& file)
{
    return bench::MeasureInChild([&]() -> double {
        BreakingUi ui(whileWriting);
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeSiblingBonesDocument(bones, frames);
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.endFrame = static_cast<Real>(frames);
        Filename name(file.c_str());
        WriteOutcome outcome = command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
        double seconds = bench::Now() - ui.askedAt;
        return outcome == WriteOutcome::failed && ui.askedAt >= 0 ? seconds : -1;
    });
}

// Ctrl-C ends the skeleton writer within a second wherever it is.
void BreakTargets(const std::string& dir, bool quick)
{
    const int bones = 1000, frames = quick ? 2000 : 20000;
    Report("12 Ctrl-C in a skeleton of " + std::to_string(bones) + " bones x " + std::to_string(frames) + " frames",
           "", "", true);
    for (bool whileWriting : {false, true}) {
        bench::Measurement run = BreakAnswer(bones, frames, whileWriting, dir + "/stopped.skeleton.xml");
        Report(whileWriting ? "  answered while it writes" : "  answered while it samples",
               run.ok ? Format("%.3f s", run.seconds) : "failed", "< 1 s", run.ok && run.seconds < 1);
    }
}

void SceneLoadingTarget(const std::string& dir, bool quick)
{
    std::string file = dir + "/scene.json";
    long triangles = quick ? 100000 : 1000000;
    bench::MeasureInChild([&]() -> double {
        std::string text = bench::MakeQuadMeshSceneText(triangles);
        std::FILE* out = std::fopen(file.c_str(), "wb");
        bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
        if (out)
            ok = std::fclose(out) == 0 && ok;
        return ok ? 0 : -1;
    });
    double megabytes = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    bench::Measurement baseline = bench::MeasureInChild([] { return 0.0; });
    bench::Measurement run = bench::MeasureInChild([&]() -> double {
        std::string error;
        double start = bench::Now();
        host::DocumentPtr document = host::LoadSceneFile(file, &error);
        double seconds = bench::Now() - start;
        if (!document)
            std::fprintf(stderr, "%s\n", error.c_str());
        return document ? seconds : -1;
    });
    if (!run.ok) {
        Report("5 scene loading", "failed", ">= 200 MB/s", false);
        return;
    }
    double rate = megabytes / run.seconds;
    double memory = (run.peakMegabytes - baseline.peakMegabytes) / megabytes;
    Report("5 scene loading (" + Format("%.0f MB", megabytes) + ")", Format("%.0f MB/s", rate), ">= 200 MB/s",
           rate >= 200);
    Report("  peak memory / file size", Format("%.2fx", memory), "< 3x", memory < 3);
    std::filesystem::remove(file);
}

bench::Measurement ExportAll(int objects, const std::string& dir)
{
    return bench::MeasureInChild([&]() -> double {
        BenchUi ui(dir);
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeManyObjectsDocument(objects);
        Umbrix command;
        double start = bench::Now();
        Bool result = command.Execute(document.get());
        double seconds = bench::Now() - start;
        return result ? seconds : -1;
    });
}

// Each run into a fresh directory, so that what the file system keeps from
// an earlier run does not count.
bench::Measurement BestExportAll(int objects, const std::string& dir)
{
    return BestOfThree([&](int run) {
        std::string folder = dir + "/all" + std::to_string(run);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        bench::Measurement measured = ExportAll(objects, folder);
        std::filesystem::remove_all(folder);
        return measured;
    });
}

void ExportAllTarget(const std::string& dir, bool quick)
{
    int big = quick ? 1000 : 10000, small = big / 10;
    bench::Measurement smallRun = BestExportAll(small, dir);
    bench::Measurement bigRun = BestExportAll(big, dir);
    if (!smallRun.ok || !bigRun.ok) {
        Report("6 export-all", "failed", "", false);
        return;
    }
    double growth = bigRun.seconds / smallRun.seconds;
    Report("6 export-all " + std::to_string(small) + " -> " + std::to_string(big) + " objects",
           Format("%.2fx", growth), "<= 11x (linear)", growth <= 11);
    Report("  export-all of " + std::to_string(big) + " objects", Format("%.2f s", bigRun.seconds), "", true);
}

// The skinned quad mesh and its skeleton (4 bones, a short animation) as
// binary OGRE files: NAME.mesh and NAME.skeleton in `dir`.
bool WriteSkinnedMesh(long triangles, const std::string& dir, const std::string& name)
{
    std::string mesh = dir + "/" + name + ".mesh.xml", skeleton = dir + "/" + name + ".skeleton.xml";
    bench::Measurement written = bench::MeasureInChild([&]() -> double {
        BenchUi ui(".");
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeQuadMeshDocument(triangles, 4);
        Umbrix command;
        command.runParameters.exportNormals = 1;
        command.runParameters.exportUV = 1;
        command.runParameters.includeMaterialName = 1;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.endFrame = 10;
        Filename meshName(mesh.c_str()), skeletonName(skeleton.c_str());
        bool ok = command.WriteMeshXMLFile(document->GetFirstObject(), document.get(), &meshName) ==
                      WriteOutcome::written &&
                  command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &skeletonName) ==
                      WriteOutcome::written;
        return ok ? 0 : -1;
    });
    bool converted = written.ok && bench::MeasureProgram({UMBRIX_OGRE_CONVERTER, skeleton}).ok &&
                     bench::MeasureProgram({UMBRIX_OGRE_CONVERTER, mesh}).ok;
    std::filesystem::remove(mesh);
    std::filesystem::remove(skeleton);
    return converted;
}

// umbrix-view's whole run on the big mesh: its own Xvfb, OGRE, the bind
// pose and 7 skinned frames in software GL, the sheet written.
void ViewTarget(const std::string& dir, bool quick)
{
    long triangles = quick ? 100000 : 1000000;
    std::string name = "render", sheet = dir + "/render.png";
    if (!WriteSkinnedMesh(triangles, dir, name)) {
        Report("7 umbrix-view sheet", "failed", "< 60 s", false);
        return;
    }
    bench::Measurement run = bench::MeasureProgram({UMBRIX_VIEW_PROGRAM, dir + "/" + name + ".mesh", "-o", sheet});
    Report("7 umbrix-view sheet, " + std::to_string(triangles) + " triangles",
           run.ok ? Format("%.1f s", run.seconds) : "failed", "< 60 s", run.ok && run.seconds < 60);
    if (run.ok)
        Report("  umbrix-view peak memory", Format("%.0f MB", run.peakMegabytes), "", true);
    std::error_code ignored;
    for (const char* file : {"/render.mesh", "/render.skeleton", "/render.png"})
        std::filesystem::remove(dir + file, ignored);
}

constexpr int kManyBonesFrames = 10;
constexpr double kLinearGrowth = 11;  // per tenfold of the bones
constexpr long kWeightedMeshTriangles = 128;

// How the generated bones hang below the rig: side by side, or each below
// the one before.
enum class BoneLayout { siblings, chain };

host::DocumentPtr MakeBonesDocument(int bones, BoneLayout layout)
{
    return layout == BoneLayout::chain ? bench::MakeBoneChainDocument(bones, kManyBonesFrames)
                                       : bench::MakeSiblingBonesDocument(bones, kManyBonesFrames);
}

// The bone after `bone` in the rig's depth-first order.
BaseObject* NextBone(BaseObject* bone, BoneLayout layout)
{
    return layout == BoneLayout::chain ? bone->GetDown() : bone->GetNext();
}

// The host posing `bones` bones at each of 10 frames with every bone's
// matrix read at each, as a skeleton export asks it to.
bench::Measurement PoseBones(int bones, BoneLayout layout)
{
    return bench::MeasureInChild([&]() -> double {
        host::DocumentPtr document = MakeBonesDocument(bones, layout);
        BaseObject* rig = document->GetFirstObject();
        const Real fps = static_cast<Real>(document->GetFps());
        double start = bench::Now();
        Real sum = 0;
        for (int f = 0; f <= kManyBonesFrames; ++f) {
            document->AnimateObject(rig, BaseTime(static_cast<Real>(f), fps), ANIMATE_QUICK);
            for (BaseObject* bone = rig->GetDown(); bone != nullptr; bone = NextBone(bone, layout))
                sum += bone->GetMl().off.y;
        }
        double seconds = bench::Now() - start;
        return sum > 0 ? seconds : -1;
    });
}

// The plug-in's skeleton export of `bones` bones over 11 frames (0 to 10),
// into `file`: the tree, the frames posed once each for all bones, every
// track written.
bench::Measurement ExportBones(int bones, BoneLayout layout, const std::string& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    bench::Measurement run = bench::MeasureInChild([&]() -> double {
        BenchUi ui(".");
        host::SetHostUi(&ui);
        host::DocumentPtr document = MakeBonesDocument(bones, layout);
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.startFrame = 0;
        command.runParameters.endFrame = static_cast<Real>(kManyBonesFrames);
        Filename name(file.c_str());
        double start = bench::Now();
        WriteOutcome outcome = command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
        double seconds = bench::Now() - start;
        return outcome == WriteOutcome::written ? seconds : -1;
    });
    std::filesystem::remove(file, ignored);
    return run;
}

// The figure of each size (the fastest of three runs) and the growth per
// tenfold, held to kLinearGrowth when `goal` is set.
void ReportGrowth(const std::string& what, const std::vector<int>& sizes, bool goal,
                  const std::function<bench::Measurement(int size)>& measure)
{
    const std::string goalText = goal ? "<= 11x (linear)" : "";
    std::vector<bench::Measurement> runs;
    for (int size : sizes) {
        runs.push_back(BestOfThree([&](int) { return measure(size); }));
        if (!runs.back().ok) {
            Report(what, "failed", goalText, false);
            return;
        }
        Report("  " + what + ", " + std::to_string(size) + " bones", Format("%.3f s", runs.back().seconds), "", true);
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        double growth = runs[i].seconds / runs[i - 1].seconds;
        Report(what + " " + std::to_string(sizes[i - 1]) + " -> " + std::to_string(sizes[i]) + " bones",
               Format("%.2fx", growth), goalText, growth <= kLinearGrowth);
    }
}

// Bones at 10 frames, side by side and in one chain: the skeleton export,
// and the export of a mesh weighted by sibling bones, grow linearly in the
// bones. The host's posing is shown beside: its work per bone is constant,
// and it fetches each bone's keys ahead of posing it, so its figure stays
// nearly linear once the bones' tracks no longer fit the processor's caches.
void ManyBonesTargets(const std::string& dir, bool quick)
{
    std::vector<int> sizes = quick ? std::vector<int>{100, 1000, 10000} : std::vector<int>{1000, 10000, 100000};
    ReportGrowth("8 host posing", sizes, false, [](int bones) { return PoseBones(bones, BoneLayout::siblings); });
    ReportGrowth("8 host posing a chain", sizes, false, [](int bones) { return PoseBones(bones, BoneLayout::chain); });
    const std::string file = dir + "/bones.skeleton.xml";
    ReportGrowth("10 skeleton export", sizes, true,
                 [&](int bones) { return ExportBones(bones, BoneLayout::siblings, file); });
    ReportGrowth("10 skeleton export of a chain", sizes, true,
                 [&](int bones) { return ExportBones(bones, BoneLayout::chain, file); });
    // A small mesh weighted by every bone: each bone's vertex maps are
    // found by name among all the mesh's maps. Without UVs: the UV split
    // grows every map by each point it adds, which is the host's work.
    const std::string meshFile = dir + "/weighted.mesh.xml";
    ReportGrowth("11 mesh export weighted by", sizes, true, [&](int bones) {
        return ExportMesh(kWeightedMeshTriangles, meshFile, bones, false, false);
    });
    std::error_code ignored;
    std::filesystem::remove(meshFile, ignored);
}

constexpr int kReducedBones = 100;
constexpr Real kReductionTolerance = 0.001f;

// The plug-in's skeleton export of the smooth creature (all its frames),
// with "Reduce keyframes" or without, into `file`.
bench::Measurement ExportCreature(int frames, bool reduce, const std::string& file)
{
    return bench::MeasureInChild([&]() -> double {
        BenchUi ui(".");
        host::SetHostUi(&ui);
        host::DocumentPtr document = bench::MakeSmoothRigDocument(kReducedBones, frames);
        Umbrix command;
        command.runParameters.exportSkeleton = 1;
        command.runParameters.animationName = "anim";
        command.runParameters.endFrame = static_cast<Real>(frames);
        command.runParameters.reduceKeys = reduce ? 1 : 0;
        command.runParameters.reduceTolerance = kReductionTolerance;
        Filename name(file.c_str());
        double start = bench::Now();
        WriteOutcome outcome = command.WriteSkeletonXMLFile(document->GetFirstObject(), document.get(), &name);
        double seconds = bench::Now() - start;
        return outcome == WriteOutcome::written ? seconds : -1;
    });
}

// The keyframes of a written skeleton file.
long KeyframeCount(const std::string& file)
{
    const std::string key = "<keyframe ";
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr)
        return -1;
    long count = 0;
    std::string window;
    char block[1 << 16];
    for (std::size_t read; (read = std::fread(block, 1, sizeof block, in)) > 0;) {
        window.append(block, read);
        for (std::size_t at = window.find(key); at != std::string::npos; at = window.find(key, at + key.size()))
            ++count;
        window.erase(0, window.size() > key.size() ? window.size() - key.size() + 1 : 0);
    }
    std::fclose(in);
    return count;
}

// "Reduce keyframes" on 100 bones of smooth motion: the keys it keeps, its
// cost beside the export without it, and its growth with the frames.
void ReductionTargets(const std::string& dir, bool quick)
{
    const int frames = quick ? 1000 : 10000, fewer = frames / 10;
    const std::string plainFile = dir + "/creature.skeleton.xml", reducedFile = dir + "/reduced.skeleton.xml";
    bench::Measurement plain = BestOfThree([&](int) { return ExportCreature(frames, false, plainFile); });
    bench::Measurement reduced = BestOfThree([&](int) { return ExportCreature(frames, true, reducedFile); });
    bench::Measurement reducedFewer = BestOfThree([&](int) { return ExportCreature(fewer, true, reducedFile); });
    const std::string what = "13 reduced keys, " + std::to_string(kReducedBones) + " bones x " +
                             std::to_string(frames) + " frames";
    if (!plain.ok || !reduced.ok || !reducedFewer.ok) {
        Report(what, "failed", "<= 0.2", false);
        return;
    }
    // The reduced file of all the frames, written last.
    bench::Measurement last = ExportCreature(frames, true, reducedFile);
    const long all = KeyframeCount(plainFile), kept = last.ok ? KeyframeCount(reducedFile) : -1;
    const double share = all > 0 && kept >= 0 ? static_cast<double>(kept) / static_cast<double>(all) : 1;
    Report(what + ", kept", Format("%.3f", share), "<= 0.2", share <= 0.2);
    Report("  keyframes written, reduced", Format("%.0f", static_cast<double>(kept)), "", true);
    Report("  keyframes written without", Format("%.0f", static_cast<double>(all)), "", true);
    Report("  export without reduction", Format("%.2f s", plain.seconds), "", true);
    Report("  export with reduction", Format("%.2f s", reduced.seconds), "", true);
    const double cost = reduced.seconds / plain.seconds;
    Report("  with / without", Format("%.2fx", cost), "<= 2x", cost <= 2);
    const double growth = reduced.seconds / reducedFewer.seconds;
    Report("  growth " + std::to_string(fewer) + " -> " + std::to_string(frames) + " frames, reduced",
           Format("%.2fx", growth), "<= 11x (linear)", growth <= kLinearGrowth);
    std::error_code ignored;
    std::filesystem::remove(plainFile, ignored);
    std::filesystem::remove(reducedFile, ignored);
}

}  // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string only;
    std::string dir = std::filesystem::temp_directory_path().string() + "/umbrix-targets";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc)
            dir = argv[++i];
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: umbrix_targets [--quick] [--dir DIR] "
                         "[--only mesh|growth|skeleton|scene|all|view|bones|keys|convert]\n");
            return 2;
        }
    }
    std::filesystem::create_directories(dir);
    // The programs measured run in scratch folders of their own: their
    // files are named from here by absolute paths.
    dir = std::filesystem::absolute(dir).string();
    std::printf("%-46s %-16s %-14s %s\n", "target", "figure", "goal", "");
    auto wanted = [&](const char* group) { return only.empty() || only == group; };
    if (wanted("mesh"))
        MeshTargets(dir, quick);
    if (only == "growth")
        GrowthTargets(dir, quick);
    if (wanted("skeleton")) {
        SkeletonTarget(dir, quick);
        BreakTargets(dir, quick);
        KeyframePoolTarget(quick);
    }
    if (wanted("scene"))
        SceneLoadingTarget(dir, quick);
    if (wanted("all"))
        ExportAllTarget(dir, quick);
    if (wanted("view"))
        ViewTarget(dir, quick);
    if (wanted("bones"))
        ManyBonesTargets(dir, quick);
    if (wanted("keys"))
        ReductionTargets(dir, quick);
    if (wanted("convert"))
        bench::ConverterTargets(dir, quick, [](long triangles, const std::string& file, int bones, bool share) {
            return ExportMesh(triangles, file, bones, share);
        });
    const int missed = bench::MissedTargets();
    std::printf("%d target(s) missed\n", missed);
    return missed == 0 ? 0 : 1;
}
