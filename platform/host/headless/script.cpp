/*
 * Turns the text of a script into the list of steps the driver carries out. ParseScript cuts the
 * text into lines, drops blank lines and comments, and hands what is left to ParseStep, which
 * splits off the verb, checks its arguments and fills only the fields that kind of step uses.
 * Parsing stops at the first bad line, so an error carries that line's number and ParseStep's
 * message. The constant tables of key and button names are the only data the functions share.
 */
#include "platform/host/headless/script.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "win32/internal/utf8.h"
#include "win32/window.h"

namespace kv::headless {

namespace {

struct KeyName {
    const char* name;
    UINT vk;
};
// Names are kept in lower case: KeyByName lowers what it looks up, so an entry with a capital
// would never match.
const KeyName kKeys[] = {
    {"backspace", VK_BACK}, {"enter", VK_RETURN},  {"delete", VK_DELETE}, {"tab", VK_TAB},
    {"escape", VK_ESCAPE},  {"space", VK_SPACE},   {"left", VK_LEFT},     {"right", VK_RIGHT},
    {"up", VK_UP},          {"down", VK_DOWN},     {"home", VK_HOME},     {"end", VK_END},
    {"pageup", VK_PRIOR},   {"pagedown", VK_NEXT}, {"ctrl", VK_CONTROL},  {"shift", VK_SHIFT},
};

struct AnswerName {
    const char* name;
    int id;
};
// The ids are all nonzero, which lets ParseStep read an id of 0 as "no such answer".
const AnswerName kAnswers[] = {{"yes", IDYES}, {"no", IDNO}, {"ok", IDOK}, {"cancel", IDCANCEL}};

std::string Lower(std::string s) {
    // tolower is undefined for negative values, which the bytes of UTF-8 text can be where char is
    // signed.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A whole decimal number within [low, high].
bool Number(const std::string& word, long low, long high, long* out) {
    // strtol reads an empty word as 0 and stops at its end, so it would pass the test below.
    if (word.empty())
        return false;
    char* end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // Anything left after the digits fails, as in "12px". A value too large for long comes back
    // clamped to its limit, which the callers' ranges exclude.
    if (*end != 0 || v < low || v > high)
        return false;
    *out = v;
    return true;
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Parses one step; returns an error message, empty when fine.
std::string ParseStep(const std::string& line, Step& step) {
    size_t cut = line.find_first_of(" \t");
    std::string verb = line.substr(0, cut);
    // Drops just the one blank after the verb, so "type  hi" with two blanks sends " hi".
    std::string rest = cut == std::string::npos ? "" : line.substr(cut + 1);
    std::vector<std::string> args = Words(rest);
    long a = 0, b = 0;
    if (verb == "tap") {
        if (args.size() != 1 || !Number(args[0], -65536, 65535, &a))
            return "tap takes a control id";
        step.kind = StepKind::Tap;
        step.id = int(a);
    } else if (verb == "tap-at") {
        if (args.size() != 2 || !Number(args[0], 0, 100000, &a) || !Number(args[1], 0, 100000, &b))
            return "tap-at takes two screen coordinates";
        step.kind = StepKind::TapAt;
        step.x = int(a);
        step.y = int(b);
    } else if (verb == "hold-at") {
        long ms = 0;
        if (args.size() != 3 || !Number(args[0], 0, 100000, &a) ||
            !Number(args[1], 0, 100000, &b) || !Number(args[2], 0, 86400000, &ms))
            return "hold-at takes two screen coordinates and milliseconds";
        step.kind = StepKind::HoldAt;
        step.x = int(a);
        step.y = int(b);
        step.ms = uint32_t(ms);
    } else if (verb == "type") {
        step.kind = StepKind::Type;
        if (!IsUtf8(rest))
            return "type: the text is not UTF-8";
        // Taken from rest, not args, so that blanks inside the text survive.
        step.text = FromUtf8(rest);
        if (step.text.empty())
            return "type takes a text";
    } else if (verb == "key") {
        if (args.empty() || args.size() > 2)
            return "key takes a key name and optionally down or up";
        step.kind = StepKind::Key;
        step.vk = KeyByName(args[0]);
        if (!step.vk)
            return "unknown key \"" + args[0] + "\"";
        // Without a second word keyMode stays Press, which the driver sends as down and then up.
        if (args.size() == 2) {
            std::string mode = Lower(args[1]);
            if (mode != "down" && mode != "up")
                return "key: expected down or up after the key name";
            step.keyMode = mode == "down" ? KeyMode::Down : KeyMode::Up;
        }
    } else if (verb == "answer") {
        step.kind = StepKind::Answer;
        if (args.size() == 1)
            for (const AnswerName& n : kAnswers)
                if (Lower(args[0]) == n.name)
                    step.id = n.id;
        // Still 0 after a wrong number of words as well as after an unknown one, so one message
        // serves both.
        if (!step.id)
            return "answer takes yes, no, ok or cancel";
    } else if (verb == "wait") {
        if (args.size() != 1 || !Number(args[0], 0, 86400000, &a))
            return "wait takes milliseconds";
        step.kind = StepKind::Wait;
        step.ms = uint32_t(a);
    } else if (verb == "await-broadcast") {
        if (args.size() != 1 || !Number(args[0], 1, 3600, &a))
            return "await-broadcast takes seconds (1 to 3600)";
        step.kind = StepKind::AwaitBroadcast;
        // Seconds become milliseconds: 5 gives 5000, and the limit of 3600 gives 3600000, well
        // within 32 bits.
        step.ms = uint32_t(a) * 1000;
    } else if (verb == "dump" || verb == "shot" || verb == "check") {
        if (args.size() != 1)
            return verb + " takes one name";
        step.kind = verb == "dump"   ? StepKind::Dump
                    : verb == "shot" ? StepKind::Shot
                                     : StepKind::Check;
        // Arguments are split at blanks, so a name cannot contain one.
        step.name = args[0];
    } else {
        return "unknown step \"" + verb + "\"";
    }
    return "";
}

} // namespace

UINT KeyByName(const std::string& name) {
    std::string lower = Lower(name);
    for (const KeyName& k : kKeys)
        if (lower == k.name)
            return k.vk;
    return 0;
}

bool ParseScript(const std::string& text, std::vector<Step>& steps, ScriptError& error) {
    steps.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so messages match the lines of the file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        line = line.substr(start);
        // A '#' after a blank starts a comment, for every step (type's text
        // too): the step ends at the last character before those blanks.
        for (size_t at = 1; at < line.size(); ++at) {
            if (line[at] == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
                // In "tap 5 # ok" the '#' is at 6 and the last character before the blanks at 4,
                // so erasing from 5 leaves "tap 5"; "type a#b" stays whole.
                line.erase(line.find_last_not_of(" \t", at - 1) + 1);
                break;
            }
        }
        // A new Step for each line, as ParseStep relies on the defaults of the fields it leaves
        // alone.
        Step step;
        step.line = number;
        std::string message = ParseStep(line, step);
        if (!message.empty()) {
            error = ScriptError{number, message};
            return false;
        }
        steps.push_back(step);
    }
    return true;
}

} // namespace kv::headless
