// korvane-dat: shows, converts and creates settings files with the editor's
// own load and save code.
#include <cstdio>
#include <cstring>
#include <string>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tools/korvane-dat/config_json.h"
#include "tools/korvane-dat/scratch_device.h"

namespace {

const char kUsage[] = "usage: korvane-dat show FILE\n"
                      "       korvane-dat convert FILE OUT\n"
                      "       korvane-dat defaults OUT\n"
                      "\n"
                      "  show      load FILE as the editor does (from the defaults) and print\n"
                      "            {\"result\": 0|1, \"config\": {...}} as JSON; exit 0 when the\n"
                      "            load returned 1, else 1\n"
                      "  convert   load FILE, then write the result to OUT as the editor saves\n"
                      "            it (version 1205); exit 0 when the save returned 1\n"
                      "  defaults  write the default configuration to OUT; exit 0 when the save\n"
                      "            returned 1\n";

int Usage(FILE* out, int code) {
    std::fputs(kUsage, out);
    return code;
}

int Show(ScratchDevice& device, const std::string& file) {
    if (!PlaceSettingsFile(device, file))
        return 1;
    int result = LoadSettingsFile();
    std::string json =
        "{\"result\":" + std::to_string(result) + ",\"config\":" + ConfigJson() + "}\n";
    std::fwrite(json.data(), 1, json.size(), stdout);
    return result == 1 ? 0 : 1;
}

int Save(ScratchDevice& device, const std::string& out) {
    if (SaveSettingsFile() != 1) {
        std::fprintf(stderr, "korvane-dat: the settings file could not be written\n");
        return 1;
    }
    return TakeSettingsFile(device, out) ? 0 : 1;
}

int Convert(ScratchDevice& device, const std::string& file, const std::string& out) {
    if (!PlaceSettingsFile(device, file))
        return 1;
    if (LoadSettingsFile() != 1)
        std::fprintf(stderr, "korvane-dat: %s did not load completely; writing what was read\n",
                     file.c_str());
    return Save(device, out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return Usage(stdout, 0);
    if (argc < 2)
        return Usage(stderr, 2);
    std::string command = argv[1];
    bool wellFormed = (command == "show" && argc == 3) || (command == "convert" && argc == 4) ||
                      (command == "defaults" && argc == 3);
    if (!wellFormed)
        return Usage(stderr, 2);

    ScratchDevice device;
    int code = 1;
    if (CreateScratchDevice(device)) {
        ResetLauncherConfig();
        if (command == "show")
            code = Show(device, argv[2]);
        else if (command == "convert")
            code = Convert(device, argv[2], argv[3]);
        else
            code = Save(device, argv[2]);
    }
    RemoveScratchDevice(device);
    return code;
}
