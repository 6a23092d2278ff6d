// The document read in chunks on worker threads gives the events of the
// document read whole by one parser, wherever the cuts fall (inside
// comments, CDATA, attribute values holding '>', elements that open and
// close across cuts, a prolog longer than a chunk), and the same refusal
// where the document is malformed.
#include <gtest/gtest.h>

#include <sstream>

#include "document_reader.h"
#include "mapped_file.h"
#include "read_error.h"
#include "test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Writes every event down as a line of text.
class Transcript : public convert::EventSink {
public:
    void Start(const convert::ElementView& element) override
    {
        lines_ << "<" << element.Spelling() << " @" << element.Offset();
        for (const convert::Attribute& attribute : element)
            lines_ << " " << convert::NameSpelling(attribute.name) << "=" << element.Text(attribute) << "#"
                   << static_cast<int>(attribute.number.form) << ":" << attribute.number.value;
        lines_ << "\n";
    }
    void End() override { lines_ << ">\n"; }
    void Text(std::uint64_t offset) override { lines_ << "text @" << offset << "\n"; }
    std::string Lines() const { return lines_.str(); }

private:
    std::ostringstream lines_;
};

std::string Read(const std::string& path, const convert::ReadingPlan& plan)
{
    convert::MappedFile file;
    std::string error;
    EXPECT_TRUE(file.Open(path, &error)) << error;
    Transcript transcript;
    try {
        convert::ReadDocument(file, transcript, plan);
    } catch (const convert::ReadError& refusal) {
        // What came before a refusal counts for nothing.
        return "refused at " + std::to_string(refusal.Offset()) + ": " + refusal.what();
    }
    return transcript.Lines();
}

std::string Vertices(int count)
{
    std::string text;
    for (int v = 0; v < count; ++v)
        text += "<vertex><position x=\"" + std::to_string(v) + "\" y=\"-0.5\" z=\"1e3\"/><normal x=\"0\" y=\"0\" "
                "z=\"1\"/></vertex>\n";
    return text;
}

TEST(DocumentReader, ChunksGiveTheEventsOfTheWholeDocument)
{
    const std::string documents[] = {
        // bulk runs, nested elements opening and closing across cuts
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mesh><submeshes><submesh material=\"a &amp; b\"><faces count=\"40\">" +
            [] {
                std::string faces;
                for (int f = 0; f < 40; ++f)
                    faces += "<face v1=\"" + std::to_string(f) + "\" v2=\"010\" v3=\"0x1F\"/>\n";
                return faces;
            }() +
            "</faces><geometry vertexcount=\"30\"><vertexbuffer positions=\"true\" normals=\"true\">\n" + Vertices(30) +
            "</vertexbuffer></geometry></submesh></submeshes></mesh>\n",
        // markup whose text looks like tags, and a '>' in an attribute value
        "<!-- a long prolog: <vertex/> </vertex> > -->\n<mesh name=\"a > b\">" + Vertices(5) +
            "<!-- </vertex><vertex> -->" + Vertices(5) + "<?pi <vertex/> ?>" + Vertices(5) + "</mesh>",
        // text and CDATA, which the readers refuse where they matter
        "<mesh><faces>" + Vertices(4) + "words <![CDATA[ <face/> ]]>" + Vertices(4) + "</faces></mesh>",
        // malformed: an element closed by another name halfway through
        "<mesh>" + Vertices(20) + "</vertex>" + Vertices(20) + "</mesh>",
        // malformed: cut off
        "<mesh>" + Vertices(20),
    };
    TempDir dir;
    const std::string path = dir / "document.xml";
    for (const std::string& document : documents) {
        SCOPED_TRACE(document.substr(0, 60));
        WriteFile(path, document);
        const std::string whole = Read(path, convert::ReadingPlan{document.size() + 1, 0});
        for (std::size_t chunkBytes : {1, 7, 31, 64, 200}) {
            SCOPED_TRACE(chunkBytes);
            EXPECT_EQ(Read(path, convert::ReadingPlan{chunkBytes, 3}), whole);
        }
    }
}

TEST(DocumentReader, AnEncodingOtherThanUtf8IsReadByTheDocumentsParserAlone)
{
    TempDir dir;
    const std::string path = dir / "latin1.xml";
    WriteFile(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<mesh>" + Vertices(10) + "<name v=\"\xe9t\xe9\"/>" +
                        Vertices(10) + "</mesh>");
    const std::string whole = Read(path, convert::ReadingPlan{1 << 20, 0});
    EXPECT_NE(whole.find("v=\xc3\xa9t\xc3\xa9"), std::string::npos) << "Latin-1 read as Latin-1";
    EXPECT_EQ(Read(path, convert::ReadingPlan{16, 3}), whole);
}

}  // namespace
