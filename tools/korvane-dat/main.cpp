// korvane-dat: shows, converts, builds and creates settings files with the
// editor's own load and save code, on host files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tools/korvane-dat/config_from_json.h"
#include "tools/korvane-dat/config_json.h"
#include "tools/korvane-dat/host_files.h"
#include "win32/internal/file_faults.h"
#include "win32/internal/program_name.h"
#include "win32/internal/regular_file.h"
#include "win32/internal/utf8.h"

namespace {

// The largest JSON that build reads: several times what show prints for the
// largest file the editor holds.
const uint64_t kJsonLimit = uint64_t{1} << 30;
const char kJsonLimitText[] = "1 GiB, the most build reads";

const char kUsage[] = "usage: korvane-dat show FILE\n"
                      "       korvane-dat convert FILE OUT\n"
                      "       korvane-dat build JSON OUT\n"
                      "       korvane-dat defaults OUT\n"
                      "       korvane-dat --version\n"
                      "\n"
                      "  show      load FILE as the editor does (from the defaults) and print\n"
                      "            {\"result\": 0|1, \"config\": {...}} as JSON; exit 0 when the\n"
                      "            load returned 1, else 1, naming the first line the load\n"
                      "            split or shortened, if any\n"
                      "  convert   load FILE, then write the result to OUT as the editor saves\n"
                      "            it (version 1205); exit 0 when the save succeeded\n"
                      "  build     write OUT from JSON in the form that show prints (\"result\"\n"
                      "            may be left out; every other field must be there; at most\n"
                      "            1 GiB); a fault is named on stderr, exit 1, and nothing is\n"
                      "            written\n"
                      "  defaults  write the default configuration to OUT\n"
                      "\n"
                      "OUT is replaced whole: a reader finds the old file or the new one;\n"
                      "it keeps its permissions, and a read-only OUT is refused.\n"
                      "A FILE that memory cannot hold whole is an error (exit 1, nothing\n"
                      "printed or written).\n"
                      "\n"
                      "exit status: 0 done; 1 failed, OUT as it was (the reason on stderr);\n"
                      "2 wrong use; 3 OUT written, but its folder could not be synced, so a\n"
                      "crash may still bring the old OUT back (a warning on stderr)\n";

// The exit status of a write of OUT.
int WriteExit(int written) {
    // The output codes cannot serve as exit statuses themselves: OUTPUT_WRITTEN is 1 but must exit
    // 0, and OUTPUT_UNSYNCED is 2, which as a status means wrong use, so it becomes 3.
    if (written == OUTPUT_WRITTEN)
        return 0;
    return written == OUTPUT_UNSYNCED ? 3 : 1;
}

int Usage(FILE* out, int code) {
    std::fputs(kUsage, out);
    return code;
}

// Loads FILE into LauncherConfig; the load's result, or -1 when FILE cannot
// be read, or not held whole for want of memory (the reason is then on
// stderr): what was read then is not FILE, and nothing is made of it.
int Load(const std::string& file) {
    // The loader streams FILE and bounds what it holds of it.
    FILE* input = OpenInput(file, kv::device::kAnySize, "");
    if (input == nullptr)
        return -1;
    int result = LoadSettingsStream(input);
    bool failed = InputFailed(input, file);
    std::fclose(input);
    if (!failed && SettingsLoadShortfall() != NO_LOAD_SHORTFALL) {
        std::fprintf(stderr, "korvane-dat: cannot read %s whole: %s\n", file.c_str(),
                     std::strerror(ENOMEM));
        failed = true;
    }
    return failed ? -1 : result;
}

// Says that FILE did not load whole, and the first line the load split or
// shortened, if it did; then what follows (as "; writing what was read").
void SayIncomplete(const std::string& file, const char* then) {
    SettingsLineCut cut = SettingsLoadCut();
    std::string why;
    if (cut.kind != LINE_NOT_CUT)
        why = " (line " + std::to_string(cut.line) + " " +
              kv::ToUtf8(SettingsLineCutText(cut.kind)) + ")";
    std::fprintf(stderr, "korvane-dat: %s did not load completely%s%s\n", file.c_str(), why.c_str(),
                 then);
}

int Show(const std::string& file) {
    int result = Load(file);
    if (result < 0)
        return 1;
    if (result != 1)
        SayIncomplete(file, "");
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::string head = "{\"result\":" + std::to_string(result) + ",\"config\":";
    bool written = std::fputs(head.c_str(), stdout) >= 0 && WriteConfigJson(stdout) &&
                   std::fputs("}\n", stdout) >= 0 && std::fflush(stdout) == 0;
    if (!written) {
        std::fprintf(stderr, "korvane-dat: cannot write the JSON: %s\n", std::strerror(errno));
        return 1;
    }
    return result == 1 ? 0 : 1;
}

int Convert(const std::string& file, const std::string& out) {
    int result = Load(file);
    if (result < 0)
        return 1;
    if (result != 1)
        SayIncomplete(file, "; writing what was read");
    return WriteExit(WriteSettingsOutput(out));
}

// Reads JSON whole into text; false, with the reason on stderr, when it
// cannot be had.
bool ReadJson(const std::string& json, std::vector<char>* text) {
    FILE* input = OpenInput(json, kJsonLimit, kJsonLimitText);
    if (input == nullptr)
        return false;
    bool held = true;
    try {
        char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, input)) > 0)
            text->insert(text->end(), chunk, chunk + got);
    } catch (const std::bad_alloc&) {
        held = false;
    }
    bool failed = InputFailed(input, json);
    std::fclose(input);
    if (!failed && !held)
        std::fprintf(stderr, "korvane-dat: cannot read %s whole: %s\n", json.c_str(),
                     std::strerror(ENOMEM));
    return !failed && held;
}

int Build(const std::string& json, const std::string& out) {
    std::vector<char> text;
    if (!ReadJson(json, &text))
        return 1;
    std::string error, notes;
    bool built = false;
    try {
        built = ConfigFromJson(text.data(), text.size(), &error, &notes);
    } catch (const std::bad_alloc&) {
        error = " " + std::string(std::strerror(ENOMEM));
    }
    if (!built) {
        std::fprintf(stderr, "korvane-dat: %s:%s\n", json.c_str(), error.c_str());
        return 1;
    }
    if (!notes.empty())
        std::fprintf(stderr, "korvane-dat: warning: %s: %s\n", json.c_str(), notes.c_str());
    return WriteExit(WriteSettingsOutput(out));
}

} // namespace

int main(int argc, char** argv) {
    kv::SetProgramName("korvane-dat");
    // The tests' --fail-file STEP:N:ERROR (not in the usage) may come first.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fail-file") != 0) {
            args.push_back(argv[i]);
            continue;
        }
        if (i + 1 >= argc || !kv::device::InjectFileFault(argv[i + 1])) {
            std::fputs("korvane-dat: --fail-file takes STEP:N:ERROR (write, sync or rename; N "
                       "from 1; an errno name or number)\n",
                       stderr);
            return 2;
        }
        ++i;
    }
    size_t count = args.size();
    if (count == 1 && (args[0] == "--help" || args[0] == "-h"))
        return Usage(stdout, 0);
    if (count == 1 && args[0] == "--version") {
        std::printf("korvane-dat %s\n", KV_VERSION);
        return 0;
    }
    if (count < 1)
        return Usage(stderr, 2);
    const std::string& command = args[0];
    bool wellFormed = (command == "show" && count == 2) || (command == "convert" && count == 3) ||
                      (command == "build" && count == 3) || (command == "defaults" && count == 2);
    if (!wellFormed)
        return Usage(stderr, 2);

    ResetLauncherConfig();
    if (command == "show")
        return Show(args[1]);
    if (command == "convert")
        return Convert(args[1], args[2]);
    if (command == "build")
        return Build(args[1], args[2]);
    return WriteExit(WriteSettingsOutput(args[1]));
}
