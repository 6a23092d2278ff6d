// ogre_load_check FOLDER [MESH...]: loads what the exporter wrote the way an
// OGRE application does, through OGRE's resource manager over FOLDER: every
// material script is parsed, every texture its materials use is loaded (a
// texture manager without a render system, whose textures decode their
// image with OGRE's image codecs), and each MESH (a binary .mesh in FOLDER)
// is loaded with its skeleton, its submeshes taking their materials.
//
// Prints, one per line and tab-separated:
//   error     <what OGRE logged as an error, or an exception>
//   material  <name>
//   pass      <material> <diffuse r g b a> <specular r g b a> <shininess> <transparent 0|1> <depth write 0|1>
//   texture   <material> <file> <width>x<height>
//   submesh   <mesh> <index> <material> <exists|missing>
// Names and messages are written with \\, \t and \n for a backslash, tab
// and newline. Exit status 0 when nothing went wrong, 1 when something did, 2 when OGRE
// could not be set up.
#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "report_fields.h"

namespace {

constexpr const char* kGroup = "Umbrix";

// Records everything logged as an error.
class ErrorRecorder : public Ogre::LogListener {
public:
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel level, bool, const Ogre::String&,
                       bool&) override
    {
        if (level == Ogre::LML_CRITICAL)
            errors.push_back(message);
    }
    std::vector<std::string> errors;
};

// A texture that holds nothing for a GPU: loading it decodes its image.
class DecodedTexture : public Ogre::Texture {
public:
    using Ogre::Texture::Texture;

protected:
    void prepareImpl() override {}
    void unprepareImpl() override {}
    void loadImpl() override
    {
        Ogre::Image image;
        image.load(mName, mGroup);
        mWidth = image.getWidth();
        mHeight = image.getHeight();
    }
    void createInternalResourcesImpl() override {}
    void freeInternalResourcesImpl() override {}
};

class DecodingTextureManager : public Ogre::TextureManager {
public:
    Ogre::PixelFormat getNativeFormat(Ogre::TextureType, Ogre::PixelFormat format, int) override { return format; }
    bool isHardwareFilteringSupported(Ogre::TextureType, Ogre::PixelFormat, int, bool) override { return false; }

protected:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle, const Ogre::String& group,
                               bool isManual, Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList*) override
    {
        return OGRE_NEW DecodedTexture(this, name, handle, group, isManual, loader);
    }
};

std::string Rgba(const Ogre::ColourValue& colour)
{
    std::ostringstream text;
    text << colour.r << ' ' << colour.g << ' ' << colour.b << ' ' << colour.a;
    return text.str();
}

void ReportMaterial(const Ogre::MaterialPtr& material, ErrorRecorder& recorder)
{
    const std::string name = Field(material->getName());
    std::cout << "material\t" << name << '\n';
    for (Ogre::Technique* technique : material->getTechniques()) {
        for (Ogre::Pass* pass : technique->getPasses()) {
            std::cout << "pass\t" << name << '\t' << Rgba(pass->getDiffuse()) << '\t'
                      << Rgba(pass->getSpecular()) << '\t' << pass->getShininess() << '\t' << pass->isTransparent()
                      << '\t' << pass->getDepthWriteEnabled() << '\n';
            for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                try {
                    const Ogre::TexturePtr& texture = unit->_getTexturePtr();
                    texture->load();
                    std::cout << "texture\t" << name << '\t' << Field(unit->getTextureName()) << '\t'
                              << texture->getWidth() << 'x' << texture->getHeight() << '\n';
                } catch (const Ogre::Exception& e) {
                    recorder.errors.push_back(e.getDescription());
                }
            }
        }
    }
}

void ReportMesh(const std::string& name, ErrorRecorder& recorder)
{
    try {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(name, kGroup);
        for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
            const std::string& material = mesh->getSubMesh(i)->getMaterialName();
            bool exists = Ogre::MaterialManager::getSingleton().resourceExists(material, kGroup);
            if (!exists)
                recorder.errors.push_back("submesh " + std::to_string(i) + " of " + name + ": no material \"" +
                                          material + "\"");
            std::cout << "submesh\t" << Field(name) << '\t' << i << '\t' << Field(material) << '\t'
                      << (exists ? "exists" : "missing") << '\n';
        }
    } catch (const Ogre::Exception& e) {
        recorder.errors.push_back(e.getDescription());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: ogre_load_check FOLDER [MESH...]\n";
        return 2;
    }
    ErrorRecorder recorder;
    auto logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("ogre_load_check", true, false, true)->addListener(&recorder);
    int status = 0;
    {
        Ogre::Root root("", "", "");
        std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
        std::unique_ptr<DecodingTextureManager> textures;
        try {
            root.loadPlugin(std::string(OGRE_PLUGIN_DIR) + "/Codec_STBI");
            buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
            textures = std::make_unique<DecodingTextureManager>();
            Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
            groups.addResourceLocation(argv[1], "FileSystem", kGroup);
            groups.initialiseResourceGroup(kGroup);
        } catch (const Ogre::Exception& e) {
            recorder.errors.push_back(e.getDescription());
        }
        if (textures) {
            Ogre::ResourceManager::ResourceMapIterator materials =
                Ogre::MaterialManager::getSingleton().getResourceIterator();
            while (materials.hasMoreElements()) {
                Ogre::MaterialPtr material = Ogre::static_pointer_cast<Ogre::Material>(materials.getNext());
                if (material->getGroup() == kGroup)
                    ReportMaterial(material, recorder);
            }
            for (int i = 2; i < argc; ++i)
                ReportMesh(argv[i], recorder);
            Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kGroup);
        } else if (!recorder.errors.empty()) {
            status = 2;
        }
        for (const std::string& error : recorder.errors)
            std::cout << "error\t" << Field(error) << '\n';
        if (status == 0 && !recorder.errors.empty())
            status = 1;
        textures.reset();
        buffers.reset();
    }
    logs.reset();
    return status;
}
