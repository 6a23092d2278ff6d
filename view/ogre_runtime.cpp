// Starting and ending OGRE for umbrix-view.
#include "ogre_runtime.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>

#include <Ogre.h>
#include <OgreWorkQueue.h>

namespace view {

namespace {

// The fixed-function render system: it draws every material, with or
// without shaders, where GL3Plus would need a shader for each.
constexpr char kRenderSystemPlugin[] = UMBRIX_OGRE_PLUGIN_DIR "/RenderSystem_GL";
constexpr char kRenderSystemName[] = "OpenGL Rendering Subsystem";
// Reads the textures and writes the PNG sheet. FreeImage rather than OGRE's
// stb_image codec: that one frees its PNG encoding's malloc'ed memory with
// delete[] (OGRE 1.12.10), which AddressSanitizer rightly stops.
constexpr char kImageCodecPlugin[] = UMBRIX_OGRE_PLUGIN_DIR "/Codec_FreeImage";
constexpr char kLogName[] = "umbrix-view";
constexpr unsigned int kContextWindowSize = 16;

// OGRE's work queue without threads of its own: nothing here loads in the
// background, and OGRE 1.12's queue loses the wake-up of a thread that is
// not yet waiting when it shuts down, so that Root's end would wait for
// that thread forever (an input refused just after OGRE started hung so).
// The queue starts with the first window; until then its count can change.
void KeepWorkQueueUnthreaded(Ogre::Root& root)
{
    if (auto* queue = dynamic_cast<Ogre::DefaultWorkQueueBase*>(root.getWorkQueue()))
        queue->setWorkerThreadCount(0);
}

// OGRE unloads its plug-ins when it ends and Mesa its GL driver when the
// display closes; a leak report at exit could not name them. In sanitizer
// builds every library loaded by now stays until the program exits.
void KeepLibrariesForLeakReports()
{
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> libraries;
    dl_iterate_phdr(
        [](dl_phdr_info* library, std::size_t, void* names) {
            if (library->dlpi_name && *library->dlpi_name)
                static_cast<std::vector<std::string>*>(names)->push_back(library->dlpi_name);
            return 0;
        },
        &libraries);
    for (const std::string& library : libraries)
        dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

void LogRelay::messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool, const Ogre::String&,
                             bool&)
{
    if (verbose_)
        std::fprintf(stderr, "OGRE: %s\n", message.c_str());
    if (channel_ >= 0 && std::this_thread::get_id() == loader_) {
        std::string line = message + "\n";
        // One write a line, so a line is whole however the program dies;
        // a failed write loses only the note of the last line.
        [[maybe_unused]] ssize_t ignored = write(channel_, line.data(), line.size());
    }
    if (level == Ogre::LML_CRITICAL)
        errors_.push_back(message);
}

std::unique_ptr<OgreRuntime> OgreRuntime::Start(bool verbose, int logChannel, std::string* error)
{
    std::unique_ptr<OgreRuntime> runtime(new OgreRuntime(verbose, logChannel));
    try {
        // A log of our own before Root, so Root makes no Ogre.log file; it
        // writes no file and prints nothing itself: the relay decides.
        runtime->logs_ = std::make_unique<Ogre::LogManager>();
        Ogre::Log* log = runtime->logs_->createLog(kLogName, true, false, true);
        log->addListener(&runtime->relay_);
        // No plugins.cfg, ogre.cfg or log file is read or written.
        runtime->root_ = std::make_unique<Ogre::Root>("", "", "");
        runtime->root_->loadPlugin(kRenderSystemPlugin);
        runtime->root_->loadPlugin(kImageCodecPlugin);
        Ogre::RenderSystem* renderer = runtime->root_->getRenderSystemByName(kRenderSystemName);
        if (!renderer) {
            *error = std::string("OGRE has no ") + kRenderSystemName;
            return nullptr;
        }
        runtime->root_->setRenderSystem(renderer);
        runtime->root_->initialise(false);
        KeepWorkQueueUnthreaded(*runtime->root_);
        Ogre::NameValuePairList windowOptions{{"hidden", "true"}, {"vsync", "false"}};
        runtime->root_->createRenderWindow(kLogName, kContextWindowSize, kContextWindowSize, false, &windowOptions);
        runtime->scene_ = runtime->root_->createSceneManager();
        KeepLibrariesForLeakReports();
    } catch (const Ogre::Exception& failure) {
        *error = failure.getDescription();
        return nullptr;
    }
    return runtime;
}

OgreRuntime::OgreRuntime(bool verbose, int logChannel) : relay_(verbose, logChannel) {}

OgreRuntime::~OgreRuntime()
{
    root_.reset();
    if (logs_)
        logs_->getDefaultLog()->removeListener(&relay_);
    logs_.reset();
}

}  // namespace view
