// LoadMenuW: RT_MENU in its standard form (MENUHEADER, then items; popups
// nest, MF_END marks the last item of each level). Menus are loaded once per
// resource and live as long as the program.
#include <map>
#include <memory>

#include "platform/res/module_state.h"
#include "platform/res/res_reader.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace kv::res {

namespace {

constexpr UINT kPopup = 0x10;
constexpr UINT kEnd = 0x80;
// The top level is depth 0, so nine levels are read and a tenth fails; this bounds the recursion
// on nested data.
constexpr int kMaxDepth = 8;

// Reads one level up to and including its kEnd item; a popup's own level follows its text directly
// and is read by recursion.
bool ReadItems(ResReader& reader, std::vector<MenuItem>& out, int depth) {
    if (depth > kMaxDepth)
        return false;
    for (;;) {
        MenuItem item;
        UINT flags = reader.U16();
        if (!(flags & kPopup))
            item.id = reader.U16();
        item.text = reader.String();
        if (!reader.ok())
            return false;
        // kEnd only closes the list and is not stored; the local flags keep it for the test after
        // the popup's children.
        item.flags = flags & ~kEnd;
        if ((flags & kPopup) && !ReadItems(reader, item.items, depth + 1))
            return false;
        out.push_back(std::move(item));
        if (flags & kEnd)
            return true;
    }
}

using MenuKey = std::pair<const Module*, const ResourceEntry*>;

// The address of a Menu is its HMENU, so each is held by pointer and stays put.
std::map<MenuKey, std::unique_ptr<Menu>>& LoadedMenus() {
    static std::map<MenuKey, std::unique_ptr<Menu>> menus;
    return menus;
}

} // namespace

// The key holds the module's address, which a later module may get again, so old entries must go.
void ForgetMenusOf(const Module* module) {
    std::erase_if(LoadedMenus(), [&](const auto& loaded) { return loaded.first.first == module; });
}

const Menu* MenuOf(HMENU menu) {
    for (const auto& [entry, loaded] : LoadedMenus()) {
        if (reinterpret_cast<HMENU>(loaded.get()) == menu)
            return loaded.get();
    }
    return nullptr;
}

} // namespace kv::res

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    const kv::res::Module* module = kv::res::ModuleOf(instance);
    if (module == nullptr)
        return nullptr;
    const kv::res::ResourceEntry* entry = kv::res::FindEntry(*module, name, RT_MENU);
    if (entry == nullptr)
        return nullptr;
    auto& menus = kv::res::LoadedMenus();
    kv::res::MenuKey key{module, entry};
    auto found = menus.find(key);
    if (found != menus.end())
        return reinterpret_cast<HMENU>(found->second.get());
    kv::res::ResReader reader(entry->data);
    uint16_t version = reader.U16();
    uint16_t headerSize = reader.U16();
    auto menu = std::make_unique<kv::res::Menu>();
    // The header size counts the bytes after these two words: with 4, the items start at offset 8.
    bool valid = reader.ok() && version == 0 && reader.Skip(headerSize);
    // No bytes after the header make an empty menu; ReadItems needs at least one item.
    if (valid && reader.remaining() > 0)
        valid = kv::res::ReadItems(reader, menu->items, 0);
    if (!valid) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    HMENU handle = reinterpret_cast<HMENU>(menu.get());
    menus[key] = std::move(menu);
    return handle;
}
