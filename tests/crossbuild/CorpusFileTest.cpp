/*
 * Checks the corpus file and the comparison of renders. The fixture writes small renders to a
 * temporary file and reads them back, to show that the bits survive and that damaged files throw.
 * The other tests alter a copy of the same small render and check what compareRenders() measures
 * for one pair and how compareCorpora() counts passes and failures over whole builds, with a limit
 * of -120 dBFS.
 */
#include "CorpusFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace corpus {
namespace {

Rendered sample(const std::string& name, uint64_t inputHash = 42)
{
    Rendered r;
    r.name = name;
    r.inputHash = inputHash;
    // Values that a careless copy would alter: a negative zero, a NaN, and 1e-38f, which lies
    // below the smallest normal float (about 1.18e-38) and is lost where subnormals are flushed to
    // zero.
    r.left = {0.0f, -0.0f, 1.5f, -2.0f, std::nanf(""), 0.25f};
    r.right = {1e-38f, 2.0f, -1.0f, 0.5f, 0.125f, -0.75f};
    return r;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // memcmp rather than ==, under which a NaN differs from itself and -0.0f equals 0.0f.
    // Comparing the sizes first keeps memcmp inside both buffers.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

class CorpusFileTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test while that test is current, so the initializer can
    // use its name and two tests of one run get separate files.
    std::string path = (std::filesystem::temp_directory_path() /
                        ("corpus-file-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".f32"))
                           .string();
    void TearDown() override { std::remove(path.c_str()); }

    void writeFile(const std::vector<Rendered>& cases)
    {
        // The writer is told the number of cases before it gets the first one, so the count has to
        // match the write() calls that follow.
        CorpusWriter writer(path, static_cast<uint32_t>(cases.size()));
        for (const Rendered& r : cases) writer.write(r);
        writer.finish();
    }
};

TEST_F(CorpusFileTest, RoundTripKeepsEveryBitAndIsLittleEndian)
{
    // The second hash has a different value in each of its eight bytes, so a truncated or
    // reordered one cannot pass.
    const std::vector<Rendered> cases = {sample("a/one"), sample("b/two", 0x0123456789ABCDEFull)};
    writeFile(cases);
    const std::vector<Rendered> back = readCorpus(path);
    ASSERT_EQ(back.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(back[i].name, cases[i].name);
        EXPECT_EQ(back[i].inputHash, cases[i].inputHash);
        EXPECT_TRUE(sameBits(back[i].left, cases[i].left));
        EXPECT_TRUE(sameBits(back[i].right, cases[i].right));
    }
    // Header 8 + 4 + 4 bytes, name 4 + 5, frames 4, hash 8; then the
    // samples 0.0f and -0.0f, whose sign bit is in the fourth byte.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    unsigned char bytes[64];
    ASSERT_EQ(std::fread(bytes, 1, sizeof bytes, file), sizeof bytes);
    std::fclose(file);
    EXPECT_EQ(std::memcmp(bytes, "GWCORPUS\x01\0\0\0\x02\0\0\0\x05\0\0\0a/one\x06\0\0\0\x2a\0\0\0\0\0\0\0", 37), 0);
    EXPECT_EQ(std::memcmp(bytes + 37, "\0\0\0\0\0\0\0\x80", 8), 0);
}

TEST_F(CorpusFileTest, DamagedFilesAreRefused)
{
    writeFile({sample("x")});
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size - 1);
    EXPECT_THROW(readCorpus(path), std::runtime_error);
    writeFile({sample("x")});
    // A single byte after the last case counts as damage too, although all the data before it is
    // whole.
    std::FILE* file = std::fopen(path.c_str(), "ab");
    std::fputc(0, file);
    std::fclose(file);
    EXPECT_THROW(readCorpus(path), std::runtime_error);
    file = std::fopen(path.c_str(), "r+b");
    std::fputc('X', file);
    std::fclose(file);
    EXPECT_THROW(readCorpus(path), std::runtime_error);
    EXPECT_THROW(readCorpus(path + ".missing"), std::runtime_error);
}

TEST(CompareTest, ClassifiesEachKindOfDifference)
{
    struct Row {
        const char* what;
        void (*change)(Rendered&);
        bool pass;
        bool identical;
        double dbfs;  // NAN: not checked
    };
    // A change of 8.9e-7 is 20·log10(8.9e-7), about -121 dBFS, and passes; 1e-5 is -100 and fails.
    // A flipped zero sign is not identical but measures 0, hence -infinity, while a NaN on one
    // side only measures +infinity. A different input hash fails even though the samples are
    // identical.
    const Row rows[] = {
        {"nothing", [](Rendered&) {}, true, true, NAN},
        {"zero sign", [](Rendered& r) { r.left[0] = -0.0f; }, true, false, -INFINITY},
        {"one ulp below 2", [](Rendered& r) { r.left[3] = std::nextafter(-2.0f, 0.0f); }, true, false,
         20.0 * std::log10(std::ldexp(1.0, -23))},
        {"-121 dBFS", [](Rendered& r) { r.right[5] += 8.9e-7f; }, true, false, NAN},
        {"-100 dBFS", [](Rendered& r) { r.right[4] += 1e-5f; }, false, false, -100.0},
        {"NaN for a number", [](Rendered& r) { r.right[2] = std::nanf(""); }, false, false, INFINITY},
        {"number for a NaN", [](Rendered& r) { r.left[4] = 0.0f; }, false, false, INFINITY},
        {"another input", [](Rendered& r) { r.inputHash += 1; }, false, true, NAN},
        {"another name", [](Rendered& r) { r.name += "x"; }, false, false, NAN},
        {"shorter", [](Rendered& r) { r.right.pop_back(); }, false, false, NAN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Rendered other = sample("c");
        row.change(other);
        const Difference d = compareRenders(sample("c"), other);
        EXPECT_EQ(d.identical, row.identical);
        // Infinities are compared exactly, because subtracting two equal infinities gives NaN and
        // not 0.
        if (std::isinf(row.dbfs)) {
            EXPECT_EQ(toDbfs(d.maxAbs), row.dbfs);
        } else if (!std::isnan(row.dbfs)) {
            EXPECT_NEAR(toDbfs(d.maxAbs), row.dbfs, 0.01);
        }
        const Report report = compareCorpora({"ref", "other"}, {{sample("c")}, {other}}, -120.0);
        EXPECT_EQ(report.passed, row.pass ? 1 : 0);
        EXPECT_EQ(report.failed, row.pass ? 0 : 1);
    }
}

TEST(CompareTest, ReportsWhereTheLargestDifferenceLies)
{
    Rendered other = sample("c");
    // Floats just above 1.5 are 1.2e-7 apart, so the left change is rounded to that. The right one
    // is about eight times larger and has to win: channel 1, frame 3.
    other.left[2] += 1e-7f;
    other.right[3] += 1e-6f;
    const Difference d = compareRenders(sample("c"), other);
    EXPECT_EQ(d.channel, 1);
    EXPECT_EQ(d.frame, 3u);
    EXPECT_NEAR(d.maxAbs, 1e-6, 1e-7);
}

TEST(CompareTest, EveryBuildIsComparedAndMissingCasesFail)
{
    Rendered bad = sample("c");
    // 1.5f against 0.0f is a difference of 1.5, about +3.5 dBFS. Builds are measured against the
    // first one, so b passes and only c fails.
    bad.left[2] = 0.0f;
    const Report oneBad = compareCorpora({"a", "b", "c"}, {{sample("c")}, {sample("c")}, {bad}}, -120.0);
    EXPECT_EQ(oneBad.failed, 1);
    EXPECT_NEAR(oneBad.worstDbfs, 20.0 * std::log10(1.5), 1e-9);

    const Report shortRun =
        compareCorpora({"a", "b"}, {{sample("c"), sample("d")}, {sample("c")}}, -120.0);
    EXPECT_EQ(shortRun.passed, 1);
    EXPECT_EQ(shortRun.failed, 2);  // the count, and the case that only one side has
}

}  // namespace
}  // namespace corpus
