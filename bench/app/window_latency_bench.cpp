// Latency in the real window, as a user feels it: from a key press or a
// tap sent through XTEST to the first change of the window's pixels on the
// screen, read back through MIT-SHM, under an Xvfb the benchmark starts
// and ends itself. The programs are the real ones (korvane-setup with its
// SDL2 window), on devices made below $TMPDIR:
//   - a character typed in the shortcut edit dialog's Name box, beside the
//     same character typed into xterm (echoed by its terminal) and into a
//     GTK 3 text box (zenity --entry), where installed;
//   - a tap on a row of a 1,000-row list; one page down of a 10,000-row
//     list; a group switch of 1,000 rows (no peer shows these rows).
// Each round takes every case in turn, the typing sides 20 presses at a
// time (so that the sides of a ratio share the machine's moods) and the
// lists 100; the first presses of a turn warm up and are dropped, on every
// side alike. Every side of the
// typing reads back an area of the same size around where its character
// shows (found by typing one first), so that reading costs all the same.
// Prints p50, p95 and p99 of each, and for typing the ratio of our
// percentiles to the peer's per round (the median over the rounds with
// its range). Goals: typing p99 at most xterm's and under one 60 Hz frame
// (16.7 ms); tap and page down p99 under one frame.
//
//   bench_window_latency KORVANE-SETUP SAMPLE-DEVICE [ROUNDS [PRESSES]]
#include <X11/keysym.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/large_device.h"
#include "bench/app/x_probe.h"
#include "bench/app/x_session.h"
#include "bench/support/interleaved.h"
#include "bench/support/run_quiet.h"
#include "bench/support/scratch_dir.h"

namespace {

using kv::bench::ScreenArea;
using kv::bench::XKeySym;
using kv::bench::XProbe;
using kv::bench::XSession;

constexpr double kFrameMs = 1000.0 / 60;
constexpr double kTimeoutSeconds = 2;
constexpr int kScreenWidth = 2600, kScreenHeight = 700;
// Presses of one case before the next takes its turn (typing, lists), and
// how many more, at the start of a turn, are not counted. All even: the
// group switch and the row taps end a turn where they began it.
constexpr int kTypingTurn = 20, kListTurn = 100, kWarmUp = 4;
// Pixels around the typed character's first change in the area read back.
constexpr int kTypingMargin = 8;

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int CentreX() const { return (left + right) / 2; }
    int CentreY() const { return (top + bottom) / 2; }
};

// The screen rectangles of a headless run's dump, by window class and id.
struct Layout {
    nlohmann::json dump;

    static void Collect(const nlohmann::json& windows, std::vector<nlohmann::json>* out) {
        for (const nlohmann::json& w : windows) {
            out->push_back(w);
            if (w.contains("children"))
                Collect(w["children"], out);
        }
    }
    nlohmann::json Window(const std::string& className, int id) const {
        std::vector<nlohmann::json> all;
        Collect(dump["windows"], &all);
        for (const nlohmann::json& w : all)
            if (w["class"] == className && w["id"] == id && w["visible"] == true)
                return w;
        std::fprintf(stderr, "the dump holds no visible %s %d\n", className.c_str(), id);
        std::exit(1);
    }
    static Rect RectOf(const nlohmann::json& r) {
        return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    Rect Of(const std::string& className, int id) const {
        return RectOf(Window(className, id)["rect"]);
    }
};

// Runs the program headless on device with steps and reads the dumps they
// name (dump PATH), in order.
std::vector<Layout> HeadlessLayouts(const std::string& program, const std::string& device,
                                    const std::string& here,
                                    const std::vector<std::string>& steps) {
    std::string script = here + "/layout-steps.txt";
    std::ofstream out(script);
    std::vector<std::string> dumps;
    for (const std::string& step : steps) {
        if (step == "dump") {
            dumps.push_back(here + "/layout-" + std::to_string(dumps.size()) + ".json");
            out << "dump " << dumps.back() << "\n";
        } else {
            out << step << "\n";
        }
    }
    out.close();
    if (!kv::bench::RunQuiet({program, "--device", device, "--script", script})) {
        std::fprintf(stderr, "the headless run on %s failed\n", device.c_str());
        std::exit(1);
    }
    std::vector<Layout> layouts;
    for (const std::string& path : dumps) {
        std::ifstream in(path);
        layouts.push_back({nlohmann::json::parse(in)});
    }
    return layouts;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    size_t rank = size_t(std::ceil(p * double(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

// One thing measured: a program's window, the area where its answer shows,
// and the input of one measured press (i counts the presses of a block).
struct Subject {
    std::string name;
    ScreenArea area;
    std::function<void(XProbe&)> beginBlock;                                // outside the timing
    std::function<void(XProbe&, int i)> input;                              // timed from here
    std::function<void(XProbe&, const ScreenArea& area, int i)> afterwards; // outside the timing
    std::vector<std::vector<double>> rounds; // milliseconds, per round
    int timeouts = 0;

    std::vector<double> All() const {
        std::vector<double> all;
        for (const std::vector<double>& r : rounds)
            all.insert(all.end(), r.begin(), r.end());
        return all;
    }
};

// One turn of a case: kWarmUp presses, then presses counted in the
// current round.
void RunTurn(XProbe& x, Subject& s, int presses, std::mt19937& random) {
    if (s.beginBlock)
        s.beginBlock(x);
    x.WaitUntilStill(s.area, 0.05, 5);
    std::vector<double>& samples = s.rounds.back();
    std::uniform_int_distribution<int> pause(4, 16);
    for (int i = 0; i < kWarmUp + presses; ++i) {
        // A pause of its own before each press, so that no press keeps
        // step with a timer of the program.
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        double ms = x.Latency(
            s.area, [&] { s.input(x, i); }, kTimeoutSeconds);
        if (i >= kWarmUp) {
            if (ms < 0) {
                ++s.timeouts;
                ms = kTimeoutSeconds * 1e3;
            }
            samples.push_back(ms);
        }
        if (s.afterwards)
            s.afterwards(x, s.area, i);
        x.WaitUntilStill(s.area, 0.015, kTimeoutSeconds);
    }
}

// A key going down (timed); the case's afterwards lets it up.
std::function<void(XProbe&, int)> Press(XKeySym key) {
    return [key](XProbe& x, int) { x.Key(key, true); };
}

const char kLetters[] = "abcdefghijklmnopqrstuvwxyz";

// Typing: letter i, released once it shows; then Backspace takes it away
// again (untimed), so that the line never grows.
void MakeTyping(Subject& s) {
    s.input = [](XProbe& x, int i) { x.Key(XKeySym(kLetters[i % 26]), true); };
    s.afterwards = [](XProbe& x, const ScreenArea& area, int i) {
        x.Key(XKeySym(kLetters[i % 26]), false);
        x.Latency(
            area,
            [&x] {
                x.Key(XK_BackSpace, true);
                x.Key(XK_BackSpace, false);
            },
            kTimeoutSeconds);
    };
}

// Types one character into each typing case (and takes it away again),
// and makes each case's area the same size around where its character
// changed the pixels: as wide and high as the largest change, with a
// margin, within its window. Returns the size.
ScreenArea SameSizedTypingAreas(XProbe& x, std::vector<Subject>& typing) {
    std::vector<ScreenArea> changed;
    int width = 0, height = 0, widest = INT_MAX, highest = INT_MAX;
    for (Subject& s : typing) {
        s.beginBlock(x);
        x.WaitUntilStill(s.area, 0.1, 10);
        ScreenArea c = x.ChangedBy(
            s.area, [&] { s.input(x, 0); }, kTimeoutSeconds);
        s.afterwards(x, s.area, 0);
        x.WaitUntilStill(s.area, 0.1, 10);
        if (c.width == 0) {
            std::fprintf(stderr, "bench_window_latency: typing into %s changed nothing\n",
                         s.name.c_str());
            std::exit(1);
        }
        changed.push_back(c);
        width = std::max(width, c.width + 2 * kTypingMargin);
        height = std::max(height, c.height + 2 * kTypingMargin);
        widest = std::min(widest, s.area.width);
        highest = std::min(highest, s.area.height);
    }
    width = std::min(width, widest);
    height = std::min(height, highest);
    for (size_t i = 0; i < typing.size(); ++i) {
        ScreenArea window = typing[i].area;
        typing[i].area = ScreenArea{
            std::clamp(changed[i].x - kTypingMargin, window.x, window.x + window.width - width),
            std::clamp(changed[i].y - kTypingMargin, window.y, window.y + window.height - height),
            width, height};
    }
    return {0, 0, width, height};
}

void PrintPercentiles(const Subject& s) {
    std::vector<double> all = s.All();
    std::printf("  %s: p50 %.2f ms, p95 %.2f ms, p99 %.2f ms (%zu presses", s.name.c_str(),
                Percentile(all, 0.50), Percentile(all, 0.95), Percentile(all, 0.99), all.size());
    if (s.timeouts)
        std::printf(", %d with no change within %.0f s", s.timeouts, kTimeoutSeconds);
    std::printf(")\n");
}

void PrintRatio(const Subject& ours, const Subject& peer, double p99Goal) {
    std::vector<double> p50, p99;
    for (size_t r = 0; r < ours.rounds.size() && r < peer.rounds.size(); ++r) {
        p50.push_back(Percentile(ours.rounds[r], 0.50) / Percentile(peer.rounds[r], 0.50));
        p99.push_back(Percentile(ours.rounds[r], 0.99) / Percentile(peer.rounds[r], 0.99));
    }
    kv::bench::Spread a = kv::bench::SpreadOf(p50), b = kv::bench::SpreadOf(p99);
    std::printf("  ours / %s: p99 ratio %.2f (%.2f..%.2f)", peer.name.c_str(), b.median, b.min,
                b.max);
    if (p99Goal > 0)
        std::printf(" (goal <= %.2f)", p99Goal);
    std::printf(", p50 ratio %.2f (%.2f..%.2f)\n", a.median, a.min, a.max);
}

void PrintFrameGoal(const Subject& s) {
    double p99 = Percentile(s.All(), 0.99);
    std::printf("  %s: p99 %.2f ms %s one 60 Hz frame (%.1f ms)\n", s.name.c_str(), p99,
                p99 < kFrameMs ? "is under" : "is NOT under", kFrameMs);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_window_latency KORVANE-SETUP SAMPLE-DEVICE [ROUNDS [PRESSES]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5)
        return Usage();
    std::string program = std::filesystem::absolute(argv[1]).string();
    std::string sample = argv[2];
    int rounds = argc > 3 ? std::atoi(argv[3]) : 7;
    int presses = argc > 4 ? std::atoi(argv[4]) : 400;
    if (rounds < 1 || presses < 2)
        return Usage();
    presses += presses % 2; // the group switch and the row taps end where they began

    for (const char* needed : {"Xvfb"})
        if (!kv::bench::OnPath(needed)) {
            std::fprintf(stderr,
                         "bench_window_latency: %s is not installed (apt-get install "
                         "xvfb)\n",
                         needed);
            return 1;
        }
    std::string here = kv::bench::ScratchDir("window-latency");
    std::string typingDevice = here + "/device-typing";
    std::error_code ec;
    std::filesystem::remove_all(typingDevice, ec);
    std::filesystem::copy(sample, typingDevice, std::filesystem::copy_options::recursive);
    std::string device1k = here + "/device-8x1000", device10k = here + "/device-8x10000";
    kv::bench::MakeLargeDevice(sample, device1k, 1000);
    kv::bench::MakeLargeDevice(sample, device10k, 10000);

    // Where things are on the device's screen, from the program itself.
    std::vector<Layout> typingLayouts = HeadlessLayouts(
        program, typingDevice, here, {"dump", "tap 1002", "dump", "tap 2", "tap 2"});
    Rect addButton = typingLayouts[0].Of("BUTTON", 1002);
    Layout list1k = HeadlessLayouts(program, device1k, here, {"dump", "tap 2"})[0];
    Layout list10k = HeadlessLayouts(program, device10k, here, {"dump", "tap 2"})[0];

    XSession session;
    std::string error;
    if (!session.Start(kScreenWidth, kScreenHeight, here + "/xvfb.log", &error)) {
        std::fprintf(stderr, "bench_window_latency: %s\n", error.c_str());
        return 1;
    }
    XProbe x;
    if (!x.Open(session.Display(), &error)) {
        std::fprintf(stderr, "bench_window_latency: %s\n", error.c_str());
        return 1;
    }

    // Starts a program, waits for its window and puts it at slotX.
    auto open = [&](const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const std::string& name, int slotX) -> kv::bench::XWindowId {
        std::string log = here + "/" + name + ".log";
        std::filesystem::remove(log, ec);
        pid_t pid = session.Launch(args, env, log);
        kv::bench::XWindowId w =
            pid > 0 ? x.WaitForWindow(pid, 60, [&] { return session.Running(pid); }) : 0;
        if (!w) {
            std::fprintf(stderr, "bench_window_latency: %s showed no window (its output: %s)\n",
                         name.c_str(), log.c_str());
            std::exit(1);
        }
        x.Move(w, slotX, 0);
        x.WaitUntilStill(x.AreaOf(w), 0.3, 60);
        return w;
    };
    auto ours = [&](const std::string& device, const std::string& name, int slotX) {
        return open({program, "--device", device, "--zoom", "1"}, {}, name, slotX);
    };
    auto inWindow = [&](kv::bench::XWindowId w, const Rect& r) {
        ScreenArea a = x.AreaOf(w);
        return ScreenArea{a.x + r.left, a.y + r.top, r.right - r.left, r.bottom - r.top};
    };
    auto focus = [](kv::bench::XWindowId w) { return [w](XProbe& p) { p.Focus(w); }; };

    std::vector<Subject> typing, lists;
    auto addTyping = [&](const char* name, ScreenArea area, kv::bench::XWindowId w) {
        Subject& s = typing.emplace_back();
        s.name = name;
        s.area = area;
        s.beginBlock = focus(w);
        MakeTyping(s);
    };

    kv::bench::XWindowId editor = ours(typingDevice, "korvane-setup-typing", 0);
    {
        ScreenArea a = x.AreaOf(editor);
        x.Tap(a.x + addButton.CentreX(), a.y + addButton.CentreY());
        x.Flush();
        x.WaitUntilStill(a, 0.3, 10);
        addTyping("ours (the shortcut edit dialog's Name box)", a, editor);
    }
    if (kv::bench::OnPath("xterm")) {
        kv::bench::XWindowId term =
            open({"xterm", "-fa", "DejaVu Sans Mono", "-fs", "12", "-geometry", "40x4", "-e", "sh",
                  "-c", "exec cat >/dev/null"},
                 {}, "xterm", 1500);
        addTyping("xterm", x.AreaOf(term), term);
    } else {
        std::printf("xterm is not installed (apt-get install xterm): typing has no ratio\n");
    }
    if (kv::bench::OnPath("zenity") && !getenv("KV_NO_ZENITY")) {
        // GTK's caret blinks; ours and xterm's do not, and a blink would be
        // taken for the answer.
        std::string config = here + "/gtk-config";
        std::filesystem::create_directories(config + "/gtk-3.0");
        std::ofstream(config + "/gtk-3.0/settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
        kv::bench::XWindowId entry = open(
            {"zenity", "--entry", "--title=Peer", "--text=Name"},
            {"XDG_CONFIG_HOME=" + config, "NO_AT_BRIDGE=1", "GDK_BACKEND=x11"}, "zenity", 2000);
        addTyping("a GTK 3 text box (zenity --entry)", x.AreaOf(entry), entry);
    } else {
        std::printf("zenity is not installed (apt-get install zenity): no GTK text box peer\n");
    }

    kv::bench::XWindowId editor1k = ours(device1k, "korvane-setup-1000", 500);
    Rect listRect = list1k.Of("SysListView32", 1000);
    Rect header = list1k.Of("SysHeader32", 0);
    {
        // Two rows of the list, a third and two thirds down its rows.
        int rowX = listRect.left + 60, rowsTop = header.bottom;
        int rowA = rowsTop + (listRect.bottom - rowsTop) / 3;
        int rowB = rowsTop + 2 * (listRect.bottom - rowsTop) / 3;
        ScreenArea a = x.AreaOf(editor1k);
        Subject& s = lists.emplace_back();
        s.name = "a tap on a row of a 1,000-row list";
        s.area = inWindow(editor1k, listRect);
        s.beginBlock = focus(editor1k);
        s.input = [=](XProbe& p, int i) { p.Tap(a.x + rowX, a.y + (i % 2 ? rowB : rowA)); };
    }
    {
        kv::bench::XWindowId editor10k = ours(device10k, "korvane-setup-10000", 1000);
        Rect list = list10k.Of("SysListView32", 1000);
        Subject& s = lists.emplace_back();
        s.name = "one page down of a 10,000-row list";
        s.area = inWindow(editor10k, list);
        s.beginBlock = [editor10k, area = s.area](XProbe& p) {
            p.Focus(editor10k);
            p.Key(XK_Home, true);
            p.Key(XK_Home, false);
            p.Flush();
            p.WaitUntilStill(area, 0.1, 10);
        };
        s.input = Press(XK_Page_Down);
        s.afterwards = [](XProbe& p, const ScreenArea&, int) { p.Key(XK_Page_Down, false); };
    }
    {
        nlohmann::json tabs = list1k.Window("SysTabControl32", 1049)["tabs"];
        Rect tab0 = Layout::RectOf(tabs[0]["rect"]), tab1 = Layout::RectOf(tabs[1]["rect"]);
        ScreenArea a = x.AreaOf(editor1k);
        Subject& s = lists.emplace_back();
        s.name = "a group switch of 1,000 rows";
        s.area = inWindow(editor1k, listRect);
        s.beginBlock = focus(editor1k);
        s.input = [=](XProbe& p, int i) {
            const Rect& tab = i % 2 ? tab0 : tab1;
            p.Tap(a.x + tab.CentreX(), a.y + tab.CentreY());
        };
    }

    ScreenArea typingRead = SameSizedTypingAreas(x, typing);

    x.SaveScreen(here + "/screen.ppm");
    std::printf("window latency: %d rounds of %d presses per case, each round every case in "
                "turn, %d (typing) or %d (lists) presses at a time, the first %d of each turn "
                "not counted; Xvfb %s, "
                "the programs' windows at zoom 1 (%s/screen.ppm); every typing side reads back "
                "%d x %d pixels around its character\n",
                rounds, presses, kTypingTurn, kListTurn, kWarmUp, session.Display().c_str(),
                here.c_str(), typingRead.width, typingRead.height);
    std::fflush(stdout);
    std::mt19937 random(20270104);
    std::vector<Subject*> all;
    for (Subject& s : typing)
        all.push_back(&s);
    for (Subject& s : lists)
        all.push_back(&s);
    for (int r = 0; r < rounds; ++r) {
        for (Subject* s : all)
            s->rounds.emplace_back();
        for (int done = 0; done < presses; done += kTypingTurn)
            for (Subject& s : typing)
                RunTurn(x, s, std::min(kTypingTurn, presses - done), random);
        for (int done = 0; done < presses; done += kListTurn)
            for (Subject& s : lists)
                RunTurn(x, s, std::min(kListTurn, presses - done), random);
    }

    x.SaveScreen(here + "/screen-end.ppm");
    std::printf("a character typed, key press to the first change on the screen:\n");
    for (const Subject& s : typing)
        PrintPercentiles(s);
    for (size_t i = 1; i < typing.size(); ++i)
        PrintRatio(typing[0], typing[i], typing[i].name == "xterm" ? 1.0 : 0);
    PrintFrameGoal(typing[0]);
    std::printf("the lists, key press or tap to the first change of the list on the screen (no "
                "ratio: no peer shows these rows; the goal is one frame):\n");
    for (const Subject& s : lists)
        PrintPercentiles(s);
    for (const Subject& s : lists)
        PrintFrameGoal(s);
    return 0;
}
