// The page descriptors against the program's own templates: every control a
// page names is in its template and of the kind the page treats it as, and
// every page is destroyed once when its dialog closes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "resources/program_resources.h"
#include "settings/page_descriptor.h"
#include "win32/internal/dialog_template.h"
#include "win32/internal/module.h"

namespace {

HINSTANCE Program() {
    // The static is initialised on the first call only, so the program's resources are registered
    // once and both lookups in TemplateControls use the same module handle.
    static HINSTANCE module = kv::res::RegisterModule(kv::ProgramResourceBytes());
    return module;
}

// Control number to class name (upper case) of a page's template.
std::map<int, std::string> TemplateControls(int resource) {
    // Stays empty when the template is not found, has no bytes or does not parse; the caller
    // asserts that it is not empty, so each of these fails the test.
    std::map<int, std::string> controls;
    HRSRC found = FindResourceW(Program(), MAKEINTRESOURCEW(resource), RT_DIALOG);
    if (found == nullptr)
        return controls;
    auto bytes = kv::res::ResourceBytesAt(LockResource(LoadResource(Program(), found)));
    if (!bytes)
        return controls;
    auto parsed = kv::res::ParseDialogTemplate(*bytes);
    if (!parsed)
        return controls;
    for (const kv::res::DialogItem& item : parsed->items) {
        std::string name;
        // Only a to z are raised, so "msctls_updown32" becomes "MSCTLS_UPDOWN32" and compares
        // equal however the template spells it.
        for (char16_t c : item.className)
            name += (char)(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
        // If two items share a number, the later one replaces the earlier.
        controls[item.id] = name;
    }
    return controls;
}

TEST(PageTable, EveryControlAPageNamesIsInItsTemplateAsTheKindItIsUsedAs) {
    for (int i = 0; i < PageCount; i++) {
        const PageDescriptor& page = Pages[i];
        SCOPED_TRACE("page template " + std::to_string(page.resource));
        std::map<int, std::string> controls = TemplateControls(page.resource);
        ASSERT_FALSE(controls.empty());
        // A failed ASSERT_NE leaves only this lambda, before the end iterator would be read, and
        // the loops below go on to the remaining controls.
        auto expect = [&](int control, const char* kind) {
            auto it = controls.find(control);
            ASSERT_NE(it, controls.end()) << "control " << control << " is not in the template";
            EXPECT_EQ(it->second, kind) << "control " << control;
        };
        for (const PageValue& value : page.values)
            expect(value.control, value.kind == VALUE_CHECK ? "BUTTON" : "EDIT");
        for (const UpDownRange& range : page.ranges)
            expect(range.control, "MSCTLS_UPDOWN32");
        for (const ChooserButton& chooser : page.choosers) {
            expect(chooser.button, "BUTTON");
            expect(chooser.edit, "EDIT");
        }
        // Texts may sit on a control of any class, so only its presence is checked.
        for (const PageTable<ControlText>& texts : {page.textsFirst, page.texts})
            for (const ControlText& text : texts)
                EXPECT_TRUE(controls.count(text.control)) << "text of " << text.control;
    }
}

TEST(PageTable, EachDialogDestroysEveryPageOnceAndEachReadPageIsReadOnce) {
    // Closing positions must be unique within one dialog, read positions across all dialogs.
    std::map<PageKind, std::set<int>> closing;
    std::map<PageKind, int> pages;
    std::set<int> reads;
    for (int i = 0; i < PageCount; i++) {
        const PageDescriptor& page = Pages[i];
        pages[page.dialog]++;
        EXPECT_TRUE(closing[page.dialog].insert(page.closingPosition).second)
            << "closing position " << page.closingPosition << " twice";
        // Position 0 is exempt, so several pages may have it.
        if (page.readPosition != 0) {
            EXPECT_TRUE(reads.insert(page.readPosition).second)
                << "read position " << page.readPosition << " twice";
        }
    }
    for (auto [dialog, count] : pages) {
        // Positions 1 to the dialog's page count, so none is left alive.
        EXPECT_EQ(*closing[dialog].begin(), 1);
        EXPECT_EQ(*closing[dialog].rbegin(), count);
        // With the two checks above this leaves no gap or repeat: for three pages, positions 1, 2,
        // 4 fail on the maximum and 1, 3, 3 on the size of 2.
        EXPECT_EQ((int)closing[dialog].size(), count);
    }
}

} // namespace
