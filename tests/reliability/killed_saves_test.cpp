// Saves killed at random moments: the editor's OK of a large settings file,
// killed with SIGKILL again and again, always leaves exactly the old or the
// new file, and the next save removes what the killed ones left beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include <sys/inotify.h>

#include "config/launcher_config.h"
#include "config/settings_file.h"
#include "tests/reliability/program_processes.h"
#include "tests/support/temp_device.h"
#include "win32/internal/replace_file.h"

using namespace std::chrono_literals;

namespace kv::test {
namespace {

// Group 0 small (the editor opens on it), the other seven large: about 2 MB.
void WriteLargeSettings(const TempDevice& device) {
    ResetLauncherConfig();
    ASSERT_EQ(ReplaceShortcutList(0, 2), 1);
    LauncherConfig.Items[0][0].Name = u"A";
    LauncherConfig.Items[0][1].Name = u"B";
    for (int g = 1; g < GROUP_COUNT; ++g) {
        ASSERT_EQ(ReplaceShortcutList(g, 500), 1);
        for (int i = 0; i < 500; ++i) {
            std::u16string n = U16(std::to_string(g * 1000 + i));
            ShortcutItem& item = LauncherConfig.Items[g][i];
            item.Name = (n + std::u16string(80, u'n')).c_str();
            item.FilePath = (u"\\Program Files\\" + n + std::u16string(80, u'f')).c_str();
            item.CommandLine = std::u16string(80, u'c').c_str();
            item.IconPath = (u"\\Windows\\" + n + u".dll").c_str();
            item.IconIndex = i;
        }
    }
    device.MakeFolder("\\Windows");
    ASSERT_EQ(SaveSettingsFile(), 1);
}

std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (kv::device::IsReplacementTempName(name, "Korvane.dat"))
            names.push_back(name);
    }
    return names;
}

// Devices side by side, so that the kills take a few seconds in all.
const int kDevices = 5;
const int kRounds = 20;

using Clock = std::chrono::steady_clock;

// Watches the devices' \Windows folders for the save's temporary file: its
// creation (the save begins) and its rename over the file (the save ends).
class SaveWatch {
  public:
    explicit SaveWatch(const std::vector<std::string>& folders) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(fd_, 0);
        for (const std::string& folder : folders)
            watches_.push_back(inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_FROM));
    }
    ~SaveWatch() { close(fd_); }

    struct Event {
        int device;
        bool begins; // false: renamed over the file
    };
    std::vector<Event> Take() {
        std::vector<Event> events;
        alignas(inotify_event) char buffer[8192];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(at);
                at += sizeof(inotify_event) + e->len;
                int device =
                    int(std::find(watches_.begin(), watches_.end(), e->wd) - watches_.begin());
                if (e->len > 0 && kv::device::IsReplacementTempName(e->name, "Korvane.dat"))
                    events.push_back({device, (e->mask & IN_CREATE) != 0});
            }
        }
        return events;
    }

  private:
    int fd_ = -1;
    std::vector<int> watches_;
};

TEST(KilledSaves, TheEditorsOkKilledAtRandomDuringTheSaveLeavesTheOldOrTheNewFile) {
    std::vector<std::unique_ptr<TempDevice>> devices;
    for (int d = 0; d < kDevices; ++d)
        devices.push_back(std::make_unique<TempDevice>());
    devices[0]->Remount();
    WriteLargeSettings(*devices[0]);
    const std::string old = Slurp(devices[0]->Host("\\Windows\\Korvane.dat"));
    ASSERT_GT(old.size(), 2000000u);
    ScratchFolder scratch;
    std::string script = scratch / "steps";
    // Selects all of group 0, deletes it, OK.
    Spit(script, "tap 1036\ntap 1004\nanswer yes\ntap 1\n");
    std::vector<std::string> hosts, folders;
    std::vector<std::vector<std::string>> args;
    for (const auto& device : devices) {
        hosts.push_back(device->Host("\\Windows\\Korvane.dat"));
        folders.push_back(device->Dir() + "/root/Windows");
        std::filesystem::create_directories(folders.back());
        args.push_back({"--device", device->Dir(), "--script", script});
    }
    SaveWatch watch(folders);
    auto startAll = [&] {
        std::vector<pid_t> pids;
        for (int d = 0; d < kDevices; ++d) {
            Spit(hosts[d], old);
            pids.push_back(StartProgram(args[d], scratch / ("err" + std::to_string(d))));
        }
        return pids;
    };

    // A round without kills: the new file, and how long a save takes.
    std::vector<Clock::time_point> began(kDevices);
    std::vector<Clock::duration> took;
    watch.Take();
    {
        std::vector<pid_t> pids = startAll();
        auto deadline = Clock::now() + 30s;
        for (int left = kDevices; left > 0 && Clock::now() < deadline;) {
            for (auto e : watch.Take()) {
                if (e.begins)
                    began[e.device] = Clock::now();
                else
                    took.push_back(Clock::now() - began[e.device]), --left;
            }
            std::this_thread::sleep_for(100us);
        }
        for (pid_t pid : pids)
            ASSERT_EQ(WaitForExit(pid, 30s), 0);
        ASSERT_EQ(took.size(), size_t(kDevices)) << "a save was not seen to end";
    }
    const std::string fresh = Slurp(hosts[0]);
    ASSERT_NE(fresh, old);
    std::sort(took.begin(), took.end());
    auto save = std::chrono::duration_cast<std::chrono::microseconds>(took[took.size() / 2]);

    // Each kill comes at a random moment of its save.
    std::mt19937 random(20261224);
    std::uniform_int_distribution<long> moment(0, save.count());
    int keptOld = 0, madeNew = 0, other = 0, killed = 0, midSave = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<pid_t> pids = startAll();
        std::vector<Clock::time_point> killAt(kDevices, Clock::time_point::max());
        std::vector<bool> done(kDevices, false);
        auto deadline = Clock::now() + 20s;
        for (int left = kDevices; left > 0 && Clock::now() < deadline;) {
            for (auto e : watch.Take()) {
                if (e.begins && killAt[e.device] == Clock::time_point::max())
                    killAt[e.device] = Clock::now() + std::chrono::microseconds(moment(random));
            }
            for (int d = 0; d < kDevices; ++d) {
                if (!done[d] && Clock::now() >= killAt[d]) {
                    KillAndReap(pids[d]);
                    done[d] = true;
                    --left;
                    ++killed;
                }
            }
            std::this_thread::sleep_for(50us);
        }
        for (int d = 0; d < kDevices; ++d) {
            if (!done[d])
                KillAndReap(pids[d]);
            std::string now = Slurp(hosts[d]);
            if (now == old)
                ++keptOld;
            else if (now == fresh)
                ++madeNew;
            else
                ++other;
            if (!Leftovers(folders[d]).empty())
                ++midSave;
        }
    }
    std::printf("%d saves killed: %d left the old file, %d the new one, %d neither; %d before "
                "the rename (a save takes %lld ms)\n",
                killed, keptOld, madeNew, other, midSave,
                static_cast<long long>(save.count() / 1000));
    EXPECT_EQ(killed, kDevices * kRounds);
    EXPECT_EQ(other, 0);
    // The kills' moments span the save (both outcomes occur).
    EXPECT_GT(midSave, 0) << "every kill came after the rename";
    EXPECT_GT(madeNew, 0) << "every kill came before the rename";

    // The next save removes what the killed writers left beside the file.
    std::vector<pid_t> pids = startAll();
    for (int d = 0; d < kDevices; ++d) {
        EXPECT_EQ(WaitForExit(pids[d], 30s), 0);
        EXPECT_EQ(Slurp(hosts[d]), fresh);
        EXPECT_TRUE(Leftovers(folders[d]).empty());
    }
}

} // namespace
} // namespace kv::test
