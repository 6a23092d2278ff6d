// Written bone names: own names kept, empty ones numbered, repeats made
// unique by suffixes that never take another bone's own name, escaping
// before comparing, and no names without memory.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "skeleton_file/bone_names.h"
#include "c4d.h"
#include "fault_injection.h"

namespace {

// Takes plain UTF-8 strings through the host's String and back, so that a case can be written and
// compared as text. The output array is made as long as the input, since UniqueBoneNames is given
// one count for both. A refused call is recorded as a failure but does not stop the test here.
std::vector<std::string> Written(const std::vector<std::string>& own)
{
    std::vector<String> names;
    for (const std::string& name : own)
        names.push_back(String::FromUtf8(name));
    std::vector<String> written(names.size());
    EXPECT_TRUE(UniqueBoneNames(names.data(), static_cast<LONG>(names.size()), written.data()));
    std::vector<std::string> result;
    for (const String& name : written)
        result.push_back(name.Utf8());
    return result;
}

struct NamesCase {
    const char* what;
    std::vector<std::string> own;
    std::vector<std::string> written;
};

// googletest finds this overload by its name and prints a failing case by its description instead
// of dumping the bytes of the struct.
void PrintTo(const NamesCase& names, std::ostream* out) { *out << names.what; }

// Own names are set aside before suffixes are given out. In A_2, A, A, A_2 the second A would
// become A_2, which is an own name, so it moves on to A_3, and the second A_2 takes a suffix after
// its own and becomes A_2_2. In the last case two different control characters both turn into
// U+FFFD, so the names clash only once they are escaped.
const NamesCase kNamesCases[] = {
    {"distinct names stay", {"Hip", "Spine", "Head"}, {"Hip", "Spine", "Head"}},
    {"repeats count up", {"Arm", "Arm", "Leg", "Arm"}, {"Arm", "Arm_2", "Leg", "Arm_3"}},
    {"a suffix never takes a later bone's own name", {"A", "A", "A_2"}, {"A", "A_3", "A_2"}},
    {"a repeat of a suffixed name", {"A_2", "A", "A", "A_2"}, {"A_2", "A", "A_3", "A_2_2"}},
    {"empty names take the numbered form", {"", "Hand", ""}, {"Bone0", "Hand", "Bone2"}},
    {"an own name like a numbered one comes first", {"", "Bone0"}, {"Bone0", "Bone0_2"}},
    {"names are escaped", {"a&b", "\"R\" <1>"}, {"a&amp;b", "&quot;R&quot; &lt;1&gt;"}},
    {"names that escape alike are one", {"x\x01", "x\x02"}, {"x\xEF\xBF\xBD", "x\xEF\xBF\xBD_2"}},
};

class BoneNames : public testing::TestWithParam<NamesCase> {};

TEST_P(BoneNames, AreWrittenUnique)
{
    EXPECT_EQ(Written(GetParam().own), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Cases, BoneNames, testing::ValuesIn(kNamesCases),
                         [](const testing::TestParamInfo<NamesCase>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores. The cast is needed because isalnum
                             // is undefined for a negative char.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(ManyBonesOfOneName, GetEverySuffixOnce)
{
    // The bone at index n would get Joint_(n+1), so index 6 would get Joint_7. Index 10 owns that
    // name, so indices 6 to 9 move up to Joint_8 to Joint_11, and from index 11 on the numbers
    // agree again, up to Joint_3000 at index 2999.
    std::vector<std::string> own(3000, "Joint");
    own[10] = "Joint_7";
    std::vector<std::string> written = Written(own);
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), own.size());
    EXPECT_EQ(written[10], "Joint_7");
    EXPECT_EQ(written[6], "Joint_8") << "Joint_7 is a bone's own name";
    EXPECT_EQ(written.back(), "Joint_3000");
}

TEST(BoneNamesWithoutMemory, AreNotMade)
{
    const std::vector<String> names(40, String("Arm"));
    std::vector<String> written(names.size());
    host::ResetFaults();
    ASSERT_TRUE(UniqueBoneNames(names.data(), static_cast<LONG>(names.size()), written.data()));
    // The undisturbed run tells how many allocations one call makes. The loop then fails the
    // first, the second and so on to the last, so each place where memory can run out has to
    // answer false.
    const std::uint64_t allocations = host::Count(host::Fault::allocation);
    for (std::uint64_t n = 1; n <= allocations; ++n) {
        host::ResetFaults();
        host::FailNth(host::Fault::allocation, n);
        EXPECT_FALSE(UniqueBoneNames(names.data(), static_cast<LONG>(names.size()), written.data())) << n;
    }
    // Takes the last armed fault away again, so that it does not reach a test that runs later in
    // the same process.
    host::ResetFaults();
}

}  // namespace
