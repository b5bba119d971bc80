// Modules from .res images: a 32-byte empty record, then one record per
// resource (RESOURCEHEADER: sizes, type, name, language ...; data padded to 4).
#include <memory>

#include "platform/res/module_state.h"
#include "platform/res/res_reader.h"
#include "win32/device.h"
#include "win32/internal/module.h"
#include "win32/resource.h"

namespace kv::res {

namespace {

// Keeps the registered .res images in one process-wide list and answers look-ups over it.
// RegisterModule copies an image, parses its records into entries and hands out the Module's
// address as the handle; ModuleOf finds a handle again by searching the list, null standing for
// the program's instance. FindEntry chooses an entry by type, name and language. Entries' data are
// views into the module's own bytes, so spans and resource handles last only until
// UnregisterModule.
std::vector<std::unique_ptr<Module>>& Modules() {
    static std::vector<std::unique_ptr<Module>> modules;
    return modules;
}
HINSTANCE programInstance = nullptr;

// One record at the reader's cursor; false when it is malformed.
bool ReadRecord(ResReader& reader, std::span<const uint8_t> bytes, ResourceEntry& out,
                bool& empty) {
    size_t start = reader.offset();
    uint32_t dataSize = reader.U32();
    uint32_t headerSize = reader.U32();
    out.type = reader.NameOrNumber();
    out.name = reader.NameOrNumber();
    reader.Align4();
    reader.Skip(4); // DataVersion
    reader.U16();   // MemoryFlags
    out.language = reader.U16();
    reader.Skip(8); // Version, Characteristics
    if (!reader.ok())
        return false;
    // The header size counts from the record's start, both size fields included: with numbers for
    // type and name the fields read come to 32 bytes. A larger header is skipped over. Comparing
    // with the bytes left, rather than adding first, keeps a huge size from wrapping round.
    size_t headerRead = reader.offset() - start;
    if (headerSize < headerRead || headerSize > bytes.size() - start)
        return false;
    size_t dataStart = start + headerSize;
    if (dataSize > bytes.size() - dataStart)
        return false;
    out.data = bytes.subspan(dataStart, dataSize);
    empty = dataSize == 0 && out.type.isId() && out.type.id == 0;
    reader.Seek(dataStart + dataSize);
    // The last record may lack its padding, since the end of the bytes counts as aligned.
    reader.Align4();
    return reader.ok();
}

WCHAR FoldAscii(WCHAR c) {
    return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c;
}

} // namespace

bool NameMatches(const NameOrId& entry, LPCWSTR name) {
    // Must come before name[0] is read: such a name is a number, not an address. Null lands here
    // as 0 and matches nothing.
    if (IS_INTRESOURCE(name))
        return entry.isId() && entry.id == WORD(ULONG_PTR(name)) && entry.id != 0;
    if (name[0] == u'#') {
        uint32_t value = 0;
        int digits = 0;
        for (LPCWSTR p = name + 1; *p; ++p, ++digits) {
            // A sixth digit fails, so value stays within 99999 and cannot overflow; "#65536" is
            // then refused by the range check below.
            if (*p < u'0' || *p > u'9' || digits >= 5)
                return false;
            value = value * 10 + uint32_t(*p - u'0');
        }
        return digits > 0 && value <= 0xFFFF && entry.isId() && entry.id == value;
    }
    if (entry.isId())
        return false;
    size_t i = 0;
    for (; name[i]; ++i) {
        if (i >= entry.name.size() || FoldAscii(name[i]) != FoldAscii(entry.name[i]))
            return false;
    }
    // The entry's name must end here too: "AB" does not match "ABC".
    return i == entry.name.size();
}

HINSTANCE RegisterModule(std::span<const unsigned char> bytes) {
    auto module = std::make_unique<Module>();
    module->bytes.assign(bytes.begin(), bytes.end());
    // The views must be over the module's copy, not the caller's bytes. Moving the unique_ptr
    // later leaves the Module where it is, so views and handle stay valid.
    std::span<const uint8_t> own(module->bytes);
    ResReader reader(own);
    bool first = true;
    while (reader.remaining() > 0) {
        ResourceEntry entry;
        bool empty = false;
        // One malformed record rejects the whole image, and the half-built module is freed.
        if (!ReadRecord(reader, own, entry, empty))
            return nullptr;
        if (first && !empty)
            return nullptr; // a .res starts with the empty record
        first = false;
        if (!empty)
            module->entries.push_back(std::move(entry));
    }
    if (first)
        return nullptr;
    HINSTANCE handle = reinterpret_cast<HINSTANCE>(module.get());
    Modules().push_back(std::move(module));
    return handle;
}

namespace {
std::vector<void (*)(HINSTANCE)>& UnregisterWatchers() {
    static std::vector<void (*)(HINSTANCE)> watchers;
    return watchers;
}
} // namespace

void WhenModuleUnregistered(void (*forget)(HINSTANCE module)) {
    UnregisterWatchers().push_back(forget);
}

HINSTANCE ModuleHandleOf(HINSTANCE instance) {
    return reinterpret_cast<HINSTANCE>(const_cast<Module*>(ModuleOf(instance)));
}

std::span<const uint8_t> ResourceBytesOf(HRSRC resource) {
    return resource ? reinterpret_cast<const ResourceEntry*>(resource)->data
                    : std::span<const uint8_t>{};
}

LANGID ResourceLanguageOf(HRSRC resource) {
    return resource ? reinterpret_cast<const ResourceEntry*>(resource)->language : LANGID(0);
}

void UnregisterModule(HINSTANCE instance) {
    auto& modules = Modules();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if (reinterpret_cast<HINSTANCE>(it->get()) != instance)
            continue;
        // Menus and watchers are told while the module is still listed, so its handle still
        // resolves. A watcher must not register modules or watchers, which could invalidate the
        // iterators in use here.
        ForgetMenusOf(it->get());
        for (auto forget : UnregisterWatchers())
            forget(instance);
        if (programInstance == instance)
            programInstance = nullptr;
        modules.erase(it);
        return;
    }
}

HINSTANCE ProgramInstance() {
    return programInstance;
}
void SetProgramInstance(HINSTANCE instance) {
    programInstance = instance;
}

const Module* ModuleOf(HINSTANCE instance) {
    if (instance == nullptr)
        instance = programInstance;
    for (const auto& module : Modules()) {
        // Only addresses are compared, so an unknown handle is never dereferenced.
        if (reinterpret_cast<HINSTANCE>(module.get()) == instance)
            return module.get();
    }
    return nullptr;
}

const ResourceEntry* FindEntry(const Module& module, LPCWSTR name, LPCWSTR type, LANGID language) {
    if (name == nullptr || type == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Ranks of the choice, best first; the first of the name is the last.
    enum Rank { kAsked, kUserDefault, kNeutral, kFirst, kNone };
    LANGID user = 0;
    bool userKnown = false;
    const ResourceEntry* best = nullptr;
    Rank bestRank = kNone;
    bool typeSeen = false;
    for (const ResourceEntry& entry : module.entries) {
        if (!NameMatches(entry.type, type))
            continue;
        typeSeen = true;
        if (!NameMatches(entry.name, name))
            continue;
        if (!userKnown) {
            user = GetUserDefaultLangID();
            userKnown = true;
        }
        Rank rank = language != 0 && entry.language == language     ? kAsked
                    : entry.language == user                        ? kUserDefault
                    : PRIMARYLANGID(entry.language) == LANG_NEUTRAL ? kNeutral
                                                                    : kFirst;
        // Strictly less, so the earlier of equals stays. With 0x0407 asked and user default
        // 0x0409, entries 0x040C then 0x0409 rank kFirst, then kUserDefault, and the second wins.
        if (rank < bestRank) {
            best = &entry;
            bestRank = rank;
            if (rank == kAsked)
                break;
        }
    }
    if (best == nullptr)
        SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return best;
}

std::span<const uint8_t> ResourceData(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
    const Module* module = ModuleOf(instance);
    if (module == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return {};
    }
    const ResourceEntry* entry = FindEntry(*module, name, type);
    // An empty span can also be a resource of no length; only a failed search sets the last error.
    return entry ? entry->data : std::span<const uint8_t>{};
}

std::optional<std::span<const uint8_t>> ResourceBytesAt(const void* pointer) {
    auto address = reinterpret_cast<uintptr_t>(pointer);
    for (const auto& module : Modules()) {
        for (const ResourceEntry& entry : module->entries) {
            auto begin = reinterpret_cast<uintptr_t>(entry.data.data());
            // A pointer 40 bytes into a 100-byte resource gives the remaining 60; an empty
            // resource contains no address.
            if (address >= begin && address < begin + entry.data.size())
                return entry.data.subspan(address - begin);
        }
    }
    return std::nullopt;
}

} // namespace kv::res
