// The PE resource reader: both optional-header formats and any machine,
// directory order, ids and names, data by id and by position, and files
// that are cut or whose offsets point anywhere.
#include <gtest/gtest.h>

#include "platform/image/decoders.h"
#include "platform/image/pe_resources.h"
#include "tests/support/image_fixtures.h"

namespace {

using kv::image::kRtGroupIcon;
using kv::image::kRtIcon;
using kv::image::PeResources;
using kv::test::Bytes;
using kv::test::IconGroupSpec;

std::vector<IconGroupSpec> ThreeGroups() {
    return {
        {0, {{kv::test::TestPattern(16, 16, 16), 4}}, u"MAINICON"},
        {101,
         {{kv::test::TestPattern(16, 16, 2), 1}, {kv::test::TestPattern(32, 32, 300), 32}},
         u""},
        {100, {{kv::test::TestPattern(32, 32, 200, 1), 8}}, u""},
    };
}

TEST(PeResources, ListsGroupsInDirectoryOrderForEveryFormat) {
    const std::pair<uint16_t, bool> formats[] = {
        {kv::test::kMachineArm, false},  {kv::test::kMachineThumb, false},
        {kv::test::kMachineI386, false}, {kv::test::kMachineAmd64, true},
        {kv::test::kMachineArm64, true}, {0x0166 /* MIPS */, false},
    };
    for (auto [machine, plus] : formats) {
        SCOPED_TRACE("machine " + std::to_string(machine));
        Bytes file = kv::test::PeFile(ThreeGroups(), {machine, plus, false});
        auto pe = PeResources::Read(file);
        ASSERT_TRUE(pe);
        EXPECT_EQ(pe->machine(), machine);
        EXPECT_EQ(pe->isPe32Plus(), plus);
        auto groups = pe->List(kRtGroupIcon);
        ASSERT_EQ(groups.size(), 3u);
        EXPECT_TRUE(groups[0].named);
        EXPECT_EQ(groups[0].name, u"MAINICON");
        EXPECT_FALSE(groups[1].named);
        EXPECT_EQ(groups[1].id, 101);
        EXPECT_EQ(groups[2].id, 100);
        EXPECT_EQ(pe->List(kRtIcon).size(), 4u);
        EXPECT_TRUE(pe->List(5).empty());
    }
}

TEST(PeResources, GroupDataLeadsToItsImages) {
    Bytes file = kv::test::PeFile(ThreeGroups());
    auto pe = PeResources::Read(file);
    ASSERT_TRUE(pe);
    auto group = pe->Find(kRtGroupIcon, 101);
    ASSERT_TRUE(group);
    auto entries = kv::image::ParseIconGroup(*group);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].id, 2);
    EXPECT_EQ((*entries)[1].id, 3);
    auto image = pe->Find(kRtIcon, (*entries)[1].id);
    ASSERT_TRUE(image);
    auto pixels = kv::image::DecodeIconImage(*image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->pixels, kv::test::TestPattern(32, 32, 300).pixels);

    // By position: the named group first, then in directory order.
    auto first = pe->FindNth(kRtGroupIcon, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ((*kv::image::ParseIconGroup(*first))[0].id, 1);
    auto third = pe->FindNth(kRtGroupIcon, 2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->data(), pe->Find(kRtGroupIcon, 100)->data());
    EXPECT_FALSE(pe->FindNth(kRtGroupIcon, 3));
    EXPECT_FALSE(pe->Find(kRtGroupIcon, 102));
    EXPECT_FALSE(pe->Find(kRtIcon, 0));
}

// A file read in two pieces, its headers and the section that holds its
// resources, gives what the whole file gives; without that section the
// resources lie outside what was read.
TEST(PeResources, TheHeadersAndTheResourceSectionSuffice) {
    Bytes file = kv::test::PeFile(ThreeGroups());
    auto whole = PeResources::Read(file);
    auto range = PeResources::ResourceSection(file);
    ASSERT_TRUE(whole && range);
    ASSERT_LE(range->first + range->second, file.size());
    ASSERT_GT(range->first, 0u);
    std::span<const uint8_t> bytes(file);
    std::span<const uint8_t> head = bytes.first(range->first);
    std::span<const uint8_t> section = bytes.subspan(range->first, range->second);
    EXPECT_FALSE(PeResources::ResourceSection(bytes.first(0x40))) << "headers cut";
    EXPECT_EQ(PeResources::ResourceSection(head), range) << "found from the headers alone";
    auto pieces = PeResources::Read(head, range->first, section);
    ASSERT_TRUE(pieces);
    ASSERT_EQ(pieces->List(kRtGroupIcon).size(), whole->List(kRtGroupIcon).size());
    for (size_t i = 0; i < whole->List(kRtGroupIcon).size(); ++i) {
        auto a = whole->FindNth(kRtGroupIcon, i), b = pieces->FindNth(kRtGroupIcon, i);
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(std::equal(a->begin(), a->end(), b->begin(), b->end()));
    }
    for (uint16_t id = 1; id <= 4; ++id) {
        auto a = whole->Find(kRtIcon, id), b = pieces->Find(kRtIcon, id);
        ASSERT_TRUE(a && b) << id;
        EXPECT_TRUE(std::equal(a->begin(), a->end(), b->begin(), b->end()));
    }
    auto headOnly = PeResources::Read(head);
    ASSERT_TRUE(headOnly);
    EXPECT_TRUE(headOnly->List(kRtGroupIcon).empty());
    EXPECT_FALSE(headOnly->Find(kRtIcon, 1));
    // A section shorter than the headers say: what it holds, nothing past it.
    auto cut = PeResources::Read(head, range->first, section.first(section.size() / 2));
    ASSERT_TRUE(cut);
    for (uint16_t id = 1; id <= 4; ++id) {
        if (auto data = cut->Find(kRtIcon, id)) {
            EXPECT_TRUE(std::equal(data->begin(), data->end(), whole->Find(kRtIcon, id)->begin()));
        }
    }
}

TEST(PeResources, ProgramWithoutResources) {
    Bytes file = kv::test::PeFile({});
    auto pe = PeResources::Read(file);
    ASSERT_TRUE(pe);
    EXPECT_TRUE(pe->List(kRtGroupIcon).empty());
    EXPECT_FALSE(pe->FindNth(kRtGroupIcon, 0));
}

TEST(PeResources, NotPeFilesAreRefused) {
    Bytes good = kv::test::PeFile(ThreeGroups());
    auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"MZ only", {'M', 'Z'}},
        {"no MZ", with(0, {'Z', 'M'})},
        {"PE offset past the end", with(0x3C, {0, 0, 0, 0x10})},
        {"no PE signature", with(0x80, {'P', 'F'})},
        {"unknown optional magic", with(0x98, {0x07, 0x01})},
        {"optional header cut", with(0x94, {1, 0})},
        {"section table past the end", with(0x86, {0xFF, 0xFF})},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PeResources::Read(bytes));
    }
}

// Cutting a program anywhere never reads outside it: the headers fail, or
// the resources that are cut off are not found.
TEST(PeResources, CutFilesAreReadSafely) {
    Bytes good = kv::test::PeFile(ThreeGroups());
    for (size_t length = 0; length < good.size(); length += 7) {
        Bytes cut(good.begin(), good.begin() + long(length));
        auto pe = PeResources::Read(cut);
        if (!pe)
            continue;
        for (size_t n = 0; n < 4; ++n)
            if (auto data = pe->FindNth(kRtGroupIcon, n)) {
                EXPECT_GE(data->data(), cut.data());
                EXPECT_LE(data->data() + data->size(), cut.data() + cut.size());
            }
    }
}

// Every directory field replaced by a value that points to the directory
// itself, far outside, or at odd places: the walk stays inside the file
// and ends (three levels at most, no following of loops).
TEST(PeResources, HostileDirectoryOffsets) {
    Bytes good = kv::test::PeFile(ThreeGroups());
    auto pe = PeResources::Read(good);
    ASSERT_TRUE(pe);
    size_t tree = 0x400; // the resource section's file offset in the fixture
    const uint32_t values[] = {0, 0x80000000u, 0x80000010u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x10};
    for (size_t at = tree; at < tree + 0x120; at += 4)
        for (uint32_t v : values) {
            Bytes b = good;
            for (int i = 0; i < 4; ++i)
                b[at + size_t(i)] = uint8_t(v >> (8 * i));
            auto hostile = PeResources::Read(b);
            ASSERT_TRUE(hostile);
            for (uint16_t type : {kRtGroupIcon, kRtIcon}) {
                auto names = hostile->List(type);
                for (size_t n = 0; n < names.size() + 1; ++n)
                    if (auto data = hostile->FindNth(type, n)) {
                        EXPECT_GE(data->data(), b.data());
                        EXPECT_LE(data->data() + data->size(), b.data() + b.size());
                    }
            }
        }
}

} // namespace
