// Each case: the document exported once and written through to the disk,
// converted by both programs from the same file in turns (A B A B A B, so
// that a change in the machine's load falls on both), the medians of the
// figures and of their ratios pair by pair. OgreXMLConverter is left out
// where its memory (about eight times the XML) would exceed what the
// machine has, with the need it was left out for.
#include "converter_targets.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "report.h"

namespace bench {
namespace {

constexpr double kTimeGoal = 0.25;    // of OgreXMLConverter's time
constexpr double kMemoryGoal = 0.20;  // of its peak memory
constexpr int kBones = 20;
// OgreXMLConverter's peak memory per byte of XML, as measured on these
// grids (7.7 to 7.8).
constexpr double kOgreBytesPerXmlByte = 8;
constexpr int kPairs = 3;

struct Case {
    const char* label;
    bool share;
    int bones;
};

constexpr Case kCases[] = {
    {"unshared, no bones", false, 0},
    {"shared, no bones", true, 0},
    {"unshared, 20 bones", false, kBones},
    {"shared, 20 bones", true, kBones},
};

double AvailableBytes()
{
    std::ifstream info("/proc/meminfo");  // "MemAvailable:   22000000 kB"
    for (std::string line; std::getline(info, line);)
        if (line.rfind("MemAvailable:", 0) == 0)
            return std::stod(line.substr(line.find(':') + 1)) * 1024;
    return 0;
}

bool SameFiles(const std::string& a, const std::string& b)
{
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    std::vector<char> one(1 << 20), other(1 << 20);
    while (first && second) {
        first.read(one.data(), static_cast<std::streamsize>(one.size()));
        second.read(other.data(), static_cast<std::streamsize>(other.size()));
        if (first.gcount() != second.gcount() ||
            !std::equal(one.begin(), one.begin() + first.gcount(), other.begin()))
            return false;
    }
    return !first && !second;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Time and peak memory of each run, and their ratios pair by pair.
struct Runs {
    std::vector<double> seconds, megabytes, timeRatios, memoryRatios;
};

void ReportCase(const Case& c, const std::string& xml, const std::string& dir)
{
    const std::string name = std::string("12 convert, ") + c.label;
    const std::string ours = dir + "/convert.ours.mesh", theirs = dir + "/convert.ogre.mesh";
    const double xmlBytes = static_cast<double>(std::filesystem::file_size(xml));
    const bool ogreFits = kOgreBytesPerXmlByte * xmlBytes <= AvailableBytes();
    Runs our, their;
    for (int pair = 0; pair < kPairs; ++pair) {
        Measurement a = MeasureProgram({UMBRIX_CONVERT_PROGRAM, "-q", xml, ours});
        if (!a.ok) {
            Report(name, "failed", "", false);
            return;
        }
        our.seconds.push_back(a.seconds);
        our.megabytes.push_back(a.peakMegabytes);
        if (!ogreFits)
            continue;
        Measurement b = MeasureProgram({UMBRIX_OGRE_CONVERTER, "-q", "-log", dir + "/convert.ogre.log", xml, theirs});
        if (!b.ok) {
            Report(name + ": OgreXMLConverter", "failed", "", false);
            return;
        }
        their.seconds.push_back(b.seconds);
        their.megabytes.push_back(b.peakMegabytes);
        our.timeRatios.push_back(a.seconds / b.seconds);
        our.memoryRatios.push_back(a.peakMegabytes / b.peakMegabytes);
    }
    Report(name, Format("%.2f s", Median(our.seconds)), "", true);
    Report("  XML", Format("%.0f MB", xmlBytes / 1e6), "", true);
    Report("  umbrix-convert peak memory", Format("%.0f MB", Median(our.megabytes)), "", true);
    if (!ogreFits) {
        Report("  OgreXMLConverter not run: it needs about", Format("%.0f GB", kOgreBytesPerXmlByte * xmlBytes / 1e9),
               "", true);
        return;
    }
    Report("  OgreXMLConverter", Format("%.2f s", Median(their.seconds)), "", true);
    Report("  OgreXMLConverter peak memory", Format("%.0f MB", Median(their.megabytes)), "", true);
    const double time = Median(our.timeRatios), memory = Median(our.memoryRatios);
    Report("  time, umbrix-convert / OgreXMLConverter", Format("%.2f", time), "<= 0.25", time <= kTimeGoal);
    Report("  peak memory, umbrix-convert / OgreXMLConverter", Format("%.2f", memory), "<= 0.20",
           memory <= kMemoryGoal);
    const bool same = SameFiles(ours, theirs);
    Report("  the same bytes", same ? "yes" : "no", "the same", same);
}

}  // namespace

void ConverterTargets(const std::string& dir, bool quick, const MeshExport& exportMesh)
{
    const long triangles = quick ? 100000 : 1000000;
    const std::string exported = dir + "/convert.mesh.xml";
    for (const Case& c : kCases) {
        std::error_code ignored;
        if (!exportMesh(triangles, exported, c.bones, c.share).ok) {
            Report(std::string("12 convert, ") + c.label, "export failed", "", false);
            continue;
        }
        sync();  // neither converter pays for writing the document out
        ReportCase(c, exported, dir);
        for (const std::string& file :
             {exported, dir + "/convert.ours.mesh", dir + "/convert.ogre.mesh", dir + "/convert.ogre.log"})
            std::filesystem::remove(file, ignored);
    }
}

}  // namespace bench
