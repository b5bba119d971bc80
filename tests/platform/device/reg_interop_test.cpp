// Registry files of another tool: exports of Wine 8's regedit and the
// hand-written files it imported, kept outside the repository (see
// KV_INTEROP_DIR). Each is read, compared with what a second reader or Wine
// found in it, and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/device/registry_tree.h"
#include "tests/platform/device/genuine_reg.h"
#include "win32/device.h"
#include "win32/internal/utf8.h"

using namespace kv::device;
using kv::ToUtf8;
using namespace kv::test;

namespace {

std::string InteropDir() {
    const char* set = std::getenv("KV_INTEROP_DIR");
    return set != nullptr && set[0] != 0 ? set : KV_INTEROP_DIR_DEFAULT;
}

class Interop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(InteropDir()))
            GTEST_SKIP() << "no registry files of other tools in " << InteropDir()
                         << " (set KV_INTEROP_DIR to the folder that holds them)";
    }

    static std::string File(const std::string& name) {
        std::string path = InteropDir() + "/" + name;
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.good()) << "cannot read " << path;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static GenuineKeys Parsed(const std::string& bytes, RegTree* tree) {
        std::string error;
        EXPECT_TRUE(ParseRegText(bytes, tree, &error)) << error;
        return KeysOf(*tree);
    }
};

// The text of a UTF-16LE file in UTF-8 with LF line ends.
std::string Utf8Lines(const std::string& file) {
    std::u16string text;
    for (size_t i = 2; i + 1 < file.size(); i += 2) {
        char16_t c = static_cast<char16_t>(BYTE(file[i]) | BYTE(file[i + 1]) << 8);
        if (c != u'\r')
            text += c;
    }
    return ToUtf8(text.c_str());
}

void Replace(std::string* text, const std::string& from, const std::string& to) {
    size_t at = text->find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text->replace(at, from.size(), to);
}

// Values sorted by name (Wine keeps them sorted; the device keeps the file's order).
GenuineKeys Sorted(GenuineKeys keys) {
    for (auto& [path, values] : keys) {
        std::sort(values.begin(), values.end(),
                  [](const GenuineValue& a, const GenuineValue& b) { return a.name < b.name; });
    }
    return keys;
}

GenuineKeys Below(const GenuineKeys& keys, const std::u16string& path) {
    GenuineKeys out;
    for (const auto& entry : keys) {
        if (entry.first == path || entry.first.rfind(path + u'\\', 0) == 0)
            out.insert(entry);
    }
    return out;
}

GenuineValue* ValueOf(GenuineKeys* keys, const std::u16string& path, const std::u16string& name) {
    for (GenuineValue& v : (*keys)[path]) {
        if (v.name == name)
            return &v;
    }
    ADD_FAILURE() << ToUtf8(name.c_str()) << " not found";
    return nullptr;
}

std::vector<BYTE> Wide(const std::u16string& s) {
    std::vector<BYTE> out;
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

} // namespace

TEST_F(Interop, WineExportsAreReadAndWrittenBackAsWineWroteThem) {
    // Wine writes strings with CR or LF as "a\rb"; the device writes them as
    // hex(1), which every regedit reads back byte for byte.
    const std::pair<const char*, const char*> strings[] = {
        {"\"sz_cr\"=\"a\\rb\"", "\"sz_cr\"=hex(1):61,00,0d,00,62,00,00,00"},
        {"\"sz_newline\"=\"a\\nb\"", "\"sz_newline\"=hex(1):61,00,0a,00,62,00,00,00"},
    };
    struct Case {
        const char* file;
        const char* parents; // keys above the export's first key, which the device writes
    } cases[] = {
        {"HKEY_CURRENT_USER-wine.reg", ""},
        {"edge-wine.reg", "[HKEY_CURRENT_USER]\n\n[HKEY_CURRENT_USER\\Software]\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string wine = File(c.file);
        GenuineFile genuine = ReadGenuine(wine);
        ASSERT_TRUE(genuine.ok) << genuine.error;
        EXPECT_LE(genuine.widestHexLine, 80u);
        RegTree tree;
        GenuineKeys ours = Parsed(wine, &tree);
        EXPECT_EQ(WithoutBareParents(ours), WithoutBareParents(genuine.keys))
            << Describe(WithoutBareParents(ours));

        std::string expected = Utf8Lines(wine);
        for (const auto& [from, to] : strings)
            Replace(&expected, from, to);
        const std::string header = "Windows Registry Editor Version 5.00\n\n";
        expected.insert(header.size(), c.parents);
        std::string written = FormatRegText(tree);
        EXPECT_EQ(written, DeviceRegFile(expected));
        if (written != DeviceRegFile(expected)) {
            std::string lines = Utf8Lines(written);
            size_t at =
                std::mismatch(lines.begin(), lines.end(), expected.begin()).first - lines.begin();
            ADD_FAILURE() << "first difference at\n"
                          << lines.substr(at - std::min<size_t>(at, 80), 160) << "\nwanted\n"
                          << expected.substr(at - std::min<size_t>(at, 80), 160);
        }
    }
}

TEST_F(Interop, Regedit4IsReadAsWineReadsIt) {
    RegTree tree;
    GenuineKeys ours = Parsed(File("regedit4-ansi.reg"), &tree);
    GenuineFile wine = ReadGenuine(File("regedit4-ansi.wine-v5.reg"));
    ASSERT_TRUE(wine.ok) << wine.error;
    EXPECT_EQ(Sorted(WithoutBareParents(ours)), Sorted(WithoutBareParents(wine.keys)))
        << Describe(ours);

    const std::u16string key = u"HKEY_CURRENT_USER\\Software\\SampleR4";
    GenuineValue* ansi = ValueOf(&ours, key, u"ansi");
    ASSERT_NE(ansi, nullptr);
    EXPECT_EQ(ansi->data, Wide(std::u16string(u"café £\0", 7)));
    GenuineValue* expand = ValueOf(&ours, key, u"expand");
    ASSERT_NE(expand, nullptr);
    EXPECT_EQ(expand->type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(expand->data, Wide(std::u16string(u"%SystemRoot%\\a\0", 15)));
    EXPECT_EQ(ours.count(key + u"\\Café"), 1u);

    // What the device writes of it, a genuine reader reads as Wine did.
    GenuineFile written = ReadGenuine(FormatRegText(tree));
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(Sorted(WithoutBareParents(written.keys)), Sorted(WithoutBareParents(wine.keys)));
}

TEST_F(Interop, TheHandWrittenSourceReadsAsWineImportedItSaveWhatWinesExportLost) {
    const std::u16string key = u"HKEY_CURRENT_USER\\Software\\SampleEdge";
    RegTree tree;
    GenuineKeys ours = Below(Parsed(File("edge-src.reg"), &tree), key);
    GenuineFile wine = ReadGenuine(File("edge-wine.reg"));
    ASSERT_TRUE(wine.ok) << wine.error;

    // Wine exports a REG_SZ as text up to its first NUL: the bytes after it,
    // or a missing terminator, are lost. The device keeps them.
    struct Lost {
        const char16_t* name;
        std::vector<BYTE> source; // as the source file gives them, and the device keeps
        std::vector<BYTE> wine;   // as Wine's export gives them
    } lost[] = {
        {u"sz_no_nul", Wide(u"ab"), Wide(std::u16string(u"ab\0", 3))},
        {u"sz_inner_nul", Wide(std::u16string(u"a\0b\0", 4)), Wide(std::u16string(u"a\0", 2))},
    };
    for (const Lost& l : lost) {
        SCOPED_TRACE(ToUtf8(l.name));
        GenuineValue* v = ValueOf(&ours, key, l.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(v->data, l.source);
        v->data = l.wine;
    }
    EXPECT_EQ(Sorted(WithoutBareParents(ours)), Sorted(WithoutBareParents(wine.keys)))
        << Describe(Sorted(ours)) << "\nWine:\n"
        << Describe(Sorted(wine.keys));
}
