// The process-wide configuration, its defaults and the replacement of lists.
#include "config/launcher_config.h"

#include <cstdint>
#include <new>

#include "win32/device.h"

namespace {

// Holds the one configuration and owns the memory behind the groups' shortcut lists. Items and
// ItemCount are only a view of RecordBlocks: releasing a list clears the view and leaves the block
// for later use. A list changes either in place through ReplaceShortcutList, or through a draft
// that is filled aside and then installed or discarded. None of this takes a lock.
constexpr const char16_t* kGroupNames[GROUP_COUNT] = {
    u"Main", u"Tools", u"Comm", u"Games", u"Utils", u"Music", u"eBooks", u"Misc",
};

// Copying stops at TEXT_CAPACITY - 1 units, so the zeroed last unit still ends a text that had to
// be cut.
constexpr Text256 MakeText(const char16_t* s) {
    Text256 text{};
    for (int i = 0; s[i] != 0 && i < TEXT_CAPACITY - 1; ++i)
        text.chars[i] = s[i];
    return text;
}

constexpr GroupSettings DefaultGroup(int group) {
    GroupSettings g{};
    g.groupname = MakeText(kGroupNames[group]);
    g.groupcheck = 1;
    g.HMargin = 1;
    g.VMargin = 1;
    g.WinLeftMargin = 1;
    g.WinTopMargin = 1;
    g.WinRightMargin = 1;
    g.WinBottomMargin = 1;
    g.IconSize = 16;
    g.IconNameEnable = 0;
    g.IconNameWidth = 70;
    g.IconNameBottom = 0;
    g.IconNameHeight = 14;
    g.stretch_backbmp = 0;
    g.ImportPath = MakeText(u"\\Windows\\Start Menu");
    return g; // the bitmap files stay empty
}

constexpr LauncherConfiguration DefaultConfiguration() {
    LauncherConfiguration c{};
    c.LauncherHeight = 100;
    c.UneditedSetting = 2;
    c.ReverseArrows = 0;
    c.Language = 1;
    c.MenuBarEnable = 1;
    c.TabFixedWidth = 1;
    c.TabWidth = 35;
    c.TabBorder = 1;
    c.TabBorder3D = 0;
    c.TabExtendedLine = 1;
    c.MenuBarAtBottom = 0;
    c.SettingsIconEnable = 1;
    c.ArrowIconEnable = 1;
    c.MenuBarMargin = 0;
    c.TabWrapAround = 1;
    c.TapEmptyNextGroup = 1;
    c.ClearTypeEnable = 0;
    c.FontSize = 9;
    c.FontFace = MakeText(u"Tahoma");
    for (int g = 0; g < GROUP_COUNT; ++g)
        c.Groups[g] = DefaultGroup(g);
    return c; // no lists: every Items[g] nullptr, ItemCount[g] 0
}

} // namespace

// constinit has the defaults built at compile time, so code that runs during static initialization
// already sees them.
constinit LauncherConfiguration LauncherConfig = DefaultConfiguration();
int CurrentGroup = 0;
int HiRes = 1;
int MenuBarHeight = 20;
int FontHeight = 26;

namespace {

// The memory behind a group's list: capacity constructed records, of which
// the first ItemCount are the list while the group has a block.
struct RecordBlock {
    ShortcutItem* records = nullptr;
    // Kept apart from ItemCount, which may be smaller: a reused block can be larger than its list,
    // and a load that ends early lowers ItemCount.
    int capacity = 0;
};
RecordBlock RecordBlocks[GROUP_COUNT];

// Destroys all capacity records, not just those in the list, because the ones behind it are
// constructed too. Resetting the block makes a second call harmless.
void FreeRecordBlock(RecordBlock& block) {
    for (int i = 0; i < block.capacity; ++i)
        block.records[i].~ShortcutItem();
    if (block.records != nullptr)
        LocalFree(block.records);
    block = RecordBlock{};
}

// Whether a block of capacity records serves a list of count without
// holding much more than it needs.
bool Reusable(const RecordBlock& block, int count) {
    // A block of 100 serves lists of 50 to 100 records; for 49 the second test fails and a smaller
    // block is made. An empty block never serves a positive count.
    return block.capacity >= count && block.capacity / 2 <= count;
}

bool CreateRecordBlock(RecordBlock& block, int count) {
    // Keeps the byte count below from wrapping where size_t is 32 bits wide.
    if (static_cast<uint64_t>(count) > SIZE_MAX / sizeof(ShortcutItem))
        return false;
    void* memory = LocalAlloc(LMEM_FIXED, static_cast<size_t>(count) * sizeof(ShortcutItem));
    if (memory == nullptr)
        return false;
    block.records = static_cast<ShortcutItem*>(memory);
    // LocalAlloc returns raw memory, so each record must be constructed before anything assigns to
    // it or destroys it.
    for (int i = 0; i < count; ++i)
        new (&block.records[i]) ShortcutItem();
    block.capacity = count;
    return true;
}

} // namespace

void ReleaseShortcutList(int group) {
    if (group < 0 || group >= GROUP_COUNT)
        return;
    LauncherConfig.Items[group] = nullptr;
    LauncherConfig.ItemCount[group] = 0;
}

int ReplaceShortcutList(int group, int count) {
    if (group < 0 || group >= GROUP_COUNT)
        return 0;
    ReleaseShortcutList(group);
    RecordBlock& block = RecordBlocks[group];
    // Unlike ReleaseShortcutList, an empty replacement gives the memory back; a negative count
    // does so too but reports failure.
    if (count <= 0) {
        FreeRecordBlock(block);
        return count == 0 ? 1 : 0;
    }
    if (Reusable(block, count)) {
        // The same records, emptied: texts keep their room.
        for (int i = 0; i < count; ++i) {
            ShortcutItem& item = block.records[i];
            item.Name.Clear();
            item.FilePath.Clear();
            item.CommandLine.Clear();
            item.IconPath.Clear();
            item.IconIndex = 0;
            item.ListIndex = 0;
        }
    } else {
        // Freed before the new block is created, so the two never take up memory together; a draft
        // needs room for both.
        FreeRecordBlock(block);
        if (!CreateRecordBlock(block, count))
            return 0;
    }
    LauncherConfig.Items[group] = block.records;
    LauncherConfig.ItemCount[group] = count;
    return 1;
}

int DraftShortcutList(int count, ShortcutListDraft* draft) {
    *draft = ShortcutListDraft{};
    if (count < 0)
        return 0;
    RecordBlock block;
    if (count > 0 && !CreateRecordBlock(block, count))
        return 0;
    // RecordBlock has no destructor, so copying the pointer hands the records over to the draft.
    draft->records = block.records;
    draft->count = count;
    return 1;
}

void InstallShortcutList(int group, ShortcutListDraft* draft) {
    if (group < 0 || group >= GROUP_COUNT) {
        // A draft is used up even for a bad group, so the caller never has to discard it
        // afterwards.
        DiscardShortcutList(draft);
        return;
    }
    ReleaseShortcutList(group);
    FreeRecordBlock(RecordBlocks[group]);
    // The draft's count becomes the block's capacity, so it must still be the number of records
    // constructed; a lowered count would leave some undestroyed.
    RecordBlocks[group] = RecordBlock{draft->records, draft->count};
    LauncherConfig.Items[group] = draft->count > 0 ? draft->records : nullptr;
    LauncherConfig.ItemCount[group] = draft->count;
    *draft = ShortcutListDraft{};
}

void DiscardShortcutList(ShortcutListDraft* draft) {
    RecordBlock block{draft->records, draft->count};
    FreeRecordBlock(block);
    *draft = ShortcutListDraft{};
}

void ResetLauncherConfig() {
    for (int g = 0; g < GROUP_COUNT; ++g) {
        ReleaseShortcutList(g);
        // Releasing alone would keep the blocks, as the assignment below touches only the view.
        FreeRecordBlock(RecordBlocks[g]);
    }
    LauncherConfig = DefaultConfiguration();
    // These four values repeat the initializers at the top and must change together with them.
    CurrentGroup = 0;
    HiRes = 1;
    MenuBarHeight = 20;
    FontHeight = 26;
}
