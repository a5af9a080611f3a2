// The option table. A new option is a row here and a case in ApplyOption; a
// long-only option takes an id above 255, which getopt_long returns for it.
// getopt_long is told opterr = 0 and a leading ":" so that it reports
// nothing itself and tells a missing value (":") from an unknown option
// ("?").
#include "control/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/typed_text.h"
#include "display/palette.h"
#include "runtime/exit_status.h"

#ifndef DEVUVA_VERSION
#error "DEVUVA_VERSION is set by the build from the project's version"
#endif

namespace devuva {

namespace {

// How an option shows in the synopsis line.
enum class Synopsis : uint8_t {
    kOwn,           // [-m N]
    kOrPrevious,    // joins the one before: [-l | -r]
    kWithPrevious,  // only with the one before: [-c FILE [--frames N]]
    kNone,          // not in the synopsis (-h, -V)
};

// The values an option's number may take, both ends included.
struct Range {
    unsigned least = 0;
    unsigned most = 0;
};

constexpr Range kModes{0, 3};
constexpr Range kDelaysMs{10, 10000};
constexpr Range kFrameCounts{1, 2147483647};
constexpr Range kTrailFrames{1, 100000};
constexpr Range kColours{0, 15};
constexpr Range kScreenColumns{80, Screen::kMaxSide};
constexpr Range kScreenRows{24, Screen::kMaxSide};

struct OptionRow {
    int id;                 // the short letter, or above 255 for a long-only option
    const char* longName;   // without "--"
    const char* valueName;  // nullptr for an option without a value
    // "{range}" in it stands for the range, "{default}" for the default
    // value, "{record}" for the record's default name, "{sizes}" for the
    // screen sizes a cast may take, "{normal}" for the status of a normal
    // end.
    const char* help;
    Synopsis synopsis;
    const char* otherName = nullptr;  // a second long name, taken as the first
    Range range = {};
    unsigned fallback = 0;  // the default value
};

constexpr int kFramesId = 256;
constexpr int kSizeId = 257;

constexpr std::array kOptions = {
    OptionRow{'m', "mode", "N", "colour mode {range} (answers the first question)", Synopsis::kOwn,
              nullptr, kModes},
    OptionRow{'l', "live", nullptr, "a live run (answers the second question as any key but Enter)",
              Synopsis::kOwn},
    OptionRow{'r', "replay", nullptr, "replay the record (answers it as Enter)",
              Synopsis::kOrPrevious},
    OptionRow{'n', "no-record", nullptr,
              "a live run that writes no record, as -l answers it, and \"0\" ends it at once; "
              "not with -r or -f",
              Synopsis::kOrPrevious},
    OptionRow{'x', "cross", nullptr, "show the \"X\" (answers the third question as \"0\")",
              Synopsis::kOwn},
    OptionRow{'t', "text", "TEXT",
              "show TEXT (answers it as another key, then TEXT at the message prompt)",
              Synopsis::kOrPrevious},
    OptionRow{'f', "record", "FILE",
              "the record file; default \"{record}\" in the current directory", Synopsis::kOwn},
    OptionRow{'d', "delay", "MS", "the pause after each frame, {range} ms; default {default}",
              Synopsis::kOwn, nullptr, kDelaysMs, kFrameMs},
    OptionRow{'T', "trail", "N",
              "in modes 2 and 3, a cell of the item's text fades to a blank N frames after it "
              "was written, {range}; without it the trail stays",
              Synopsis::kOwn, nullptr, kTrailFrames},
    OptionRow{'s', "saver", nullptr,
              "any key ends the run at once, the record kept (exit status {normal})",
              Synopsis::kOwn},
    OptionRow{'k', "keep-inside", nullptr,
              "keep the item in sight: on the screen, and never drawn black by the random "
              "modes; a live run's text stays in columns 1 to 79 and rows 1 to 24 (with -F, left "
              "of the last column and above the last row), a message "
              "drawn from its position without being shifted; not with -r",
              Synopsis::kOwn},
    OptionRow{'C', "colour", "N",
              "the colour every run starts in, {range} (also --color); it shows in modes 0 and "
              "3, as modes 1 and 2 draw their own; default {default}, light grey",
              Synopsis::kOwn, "color", kColours, palette::kLightGrey},
    OptionRow{'F', "fill", nullptr,
              "the screen takes the terminal's size, each side up to 255 (the panel at its "
              "right edge, the replay's bar on its last row); at least 80x24",
              Synopsis::kOwn},
    OptionRow{'c', "cast", "FILE",
              "write the run to FILE as an asciicast, at once and without a terminal; every "
              "question answered, not with -s",
              Synopsis::kOwn},
    OptionRow{kFramesId, "frames", "N",
              "with -l or -n, and -c: the run's length, {range} frames; default {default}",
              Synopsis::kWithPrevious, nullptr, kFrameCounts, CastRequest::kDefaultFrames},
    OptionRow{kSizeId, "size", "COLSxROWS",
              "with -F and -c: the cast's screen, {sizes} (as 132x43)", Synopsis::kWithPrevious},
    OptionRow{'h', "help", nullptr, "this text on standard output, exit status {normal}",
              Synopsis::kNone},
    OptionRow{'V', "version", nullptr,
              "\"devuva " DEVUVA_VERSION
              "\" (the program's version) on standard output, exit status {normal}",
              Synopsis::kNone},
};

// "10 to 10000"
std::string Spoken(Range range) {
    return std::to_string(range.least) + " to " + std::to_string(range.most);
}

// "80x24 to 255x255"
std::string SizesSpoken() {
    return std::to_string(kScreenColumns.least) + "x" + std::to_string(kScreenRows.least) + " to " +
           std::to_string(kScreenColumns.most) + "x" + std::to_string(kScreenRows.most);
}

std::string HelpText(const OptionRow& option) {
    std::string help = option.help;
    const std::pair<std::string_view, std::string> words[] = {
        {"{range}", Spoken(option.range)},
        {"{default}", std::to_string(option.fallback)},
        {"{record}", kRecordName},
        {"{sizes}", SizesSpoken()},
        {"{normal}", std::to_string(exit_status::kNormal)},
    };
    for (const auto& [word, meaning] : words)
        if (const std::size_t at = help.find(word); at != std::string::npos)
            help.replace(at, word.size(), meaning);
    return help;
}

bool IsShort(const OptionRow& option) {
    return option.id < 256;
}

std::string ShortOptions() {
    std::string letters = ":";
    for (const OptionRow& option : kOptions) {
        if (!IsShort(option)) continue;
        letters.push_back(static_cast<char>(option.id));
        if (option.valueName != nullptr) letters.push_back(':');
    }
    return letters;
}

// Every long name, the second names after the first ones, and the zero row.
std::vector<option> LongOptions() {
    std::vector<option> options;
    const auto add = [&](const OptionRow& row, const char* name) {
        options.push_back(option{name, row.valueName != nullptr ? required_argument : no_argument,
                                 nullptr, row.id});
    };
    for (const OptionRow& row : kOptions)
        add(row, row.longName);
    for (const OptionRow& row : kOptions)
        if (row.otherName != nullptr) add(row, row.otherName);
    options.push_back(option{});
    return options;
}

const OptionRow* FindOption(int id) {
    for (const OptionRow& option : kOptions)
        if (option.id == id) return &option;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

// The option as the user spelt it: "--mode" given its long name (either of
// two), else "-m".
std::string Spelling(const OptionRow& option, const char* longName) {
    if (longName != nullptr) return std::string("--") + longName;
    if (!IsShort(option)) return std::string("--") + option.longName;
    return std::string("-") + static_cast<char>(option.id);
}

// An element of argv that names a long option, without its "=value".
std::string_view LongNameIn(const char* element) {
    std::string_view name(element);
    return name.substr(0, name.find('='));
}

// Which long name of the option an element of argv gave, abbreviated or
// not: its second name only where the first does not fit; nullptr for a
// letter.
const char* LongNameIn(const OptionRow& option, const char* element) {
    const std::string_view given = LongNameIn(element);
    if (!given.starts_with("--")) return nullptr;
    const std::string_view name = given.substr(2);
    if (option.otherName != nullptr && !std::string_view(option.longName).starts_with(name) &&
        std::string_view(option.otherName).starts_with(name))
        return option.otherName;
    return option.longName;
}

std::string UnknownOption(int optionLetter, const char* element) {
    if (optionLetter != 0) return "unknown option " + Quoted(std::string("-") + char(optionLetter));
    const std::string_view given = LongNameIn(element);
    std::string matches;
    int count = 0;
    for (const OptionRow& option : kOptions) {
        if (std::string_view(option.longName).starts_with(given.substr(2))) {
            matches += std::string(count++ == 0 ? "" : ", ") + "--" + option.longName;
        }
    }
    if (count > 1 && given.size() > 2)
        return "option " + Quoted(given) + " is ambiguous: " + matches;
    return "unknown option " + Quoted(given);
}

// Decimal digits only, no sign and no blanks; false for anything else.
bool ParseDigits(const char* text, unsigned limit, unsigned& value) {
    if (*text == '\0') return false;
    // Wide enough for ten times any limit, so a long number cannot wrap.
    uint64_t wide = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        wide = wide * 10 + static_cast<uint64_t>(*at - '0');
        if (wide > limit) wide = uint64_t{limit} + 1;  // held there, so it cannot overflow
    }
    value = static_cast<unsigned>(wide);
    return true;
}

// Decimal digits for a number in the range.
bool ParseInRange(const char* text, Range range, unsigned& value) {
    return ParseDigits(text, range.most, value) && value >= range.least && value <= range.most;
}

// COLSxROWS: decimal digits, a lower-case "x", decimal digits, each side in
// range.
std::optional<ScreenSize> ParseSize(const char* text) {
    const char* cross = std::strchr(text, 'x');
    if (cross == nullptr) return std::nullopt;
    const std::string columnsText(text, cross);
    unsigned columns = 0;
    unsigned rows = 0;
    if (!ParseInRange(columnsText.c_str(), kScreenColumns, columns) ||
        !ParseInRange(cross + 1, kScreenRows, rows))
        return std::nullopt;
    return ScreenSize{static_cast<int>(columns), static_cast<int>(rows)};
}

// A name as the screen shows it: converted as typed text is, a control code
// (which the conversion drops) standing as "?". A control byte is never part
// of a longer character in the locales' character sets.
std::string ShownName(std::string_view name, const char* codeset) {
    std::string shown;
    while (!name.empty()) {
        std::size_t cut = 0;
        while (cut < name.size() && static_cast<uint8_t>(name[cut]) >= ' ' && name[cut] != 0x7F)
            ++cut;
        shown += TypedTextToCp437(name.substr(0, cut), codeset);
        if (cut == name.size()) break;
        shown += '?';
        name.remove_prefix(cut + 1);
    }
    return shown;
}

// Options that exclude each other, refused once all are read (or at -h or
// -V) and named in this order. -l with -r and -x with -t are refused as soon
// as the second is read, in the order given.
constexpr std::pair<int, int> kExclusions[] = {{'n', 'r'}, {'n', 'f'}, {'k', 'r'}};
constexpr std::pair<int, int> kCastExclusion[] = {{'c', 's'}};

class Reader {
  public:
    explicit Reader(const char* codeset) : codeset_(codeset) {}

    // False once the reading is over: an answer (-h, -V) or an error.
    // longName: the long name it was given by, nullptr for its letter.
    bool Apply(const OptionRow& option, const char* longName, const char* value);
    // What only the options together can tell, once all are read.
    void CheckTogether();
    CommandLine& result() { return result_; }

  private:
    bool Set(const OptionRow& option, const char* longName, const char* value);
    bool Fail(std::string reason) {
        result_.action = CommandLine::Action::kUsageError;
        result_.error = std::move(reason);
        return false;
    }
    // The option's number, when value is one in range (and at most `digits`
    // long); else the error that says what the option takes.
    std::optional<unsigned> Number(const std::string& name, const char* value, Range range,
                                   const char* what, const char* unit = "",
                                   std::size_t digits = std::string::npos) {
        unsigned number = 0;
        if (std::strlen(value) <= digits && ParseInRange(value, range, number)) return number;
        Fail(name + " takes " + what + " from " + Spoken(range) + unit + ", not " + Quoted(value));
        return std::nullopt;
    }
    // -h and -V answer when no options before them exclude each other.
    bool Answer(CommandLine::Action action) {
        if (Excludes(kExclusions) || Excludes(kCastExclusion)) return false;
        result_.action = action;
        return false;
    }
    // The spelling an option was last given by; empty for one not given.
    const std::string& Given(int id) { return given_[id]; }
    // The first pair of which both were given, refused; false for none.
    bool Excludes(std::span<const std::pair<int, int>> pairs) {
        for (const auto& [first, second] : pairs)
            if (!Given(first).empty() && !Given(second).empty())
                return !NotTogether(Given(first), Given(second));
        return false;
    }
    // Two options, as the user spelt them, that exclude each other.
    bool NotTogether(const std::string& first, const std::string& second) {
        return Fail(Quoted(first) + " and " + Quoted(second) + " cannot be given together");
    }
    // -l with -r, or -x with -t: the second of a pair is an error, the same
    // one again is not.
    bool Exclusive(int otherId, const OptionRow& option, const char* longName) {
        const std::string spelling = Spelling(option, longName);
        if (!Given(otherId).empty()) return NotTogether(Given(otherId), spelling);
        return true;
    }

    const char* codeset_;
    CommandLine result_;
    std::map<int, std::string> given_;
    std::optional<uint32_t> frames_;
    std::optional<ScreenSize> size_;
};

void Reader::CheckTogether() {
    if (Excludes(kExclusions)) return;
    RunSettings& settings = result_.settings;
    // A run without a record is a live one, as -l makes it.
    if (settings.noRecord) settings.preset.replay = false;
    const std::optional<CastRequest>& cast = result_.cast;
    const Preset& preset = settings.preset;
    const bool fill = settings.fill;
    if (frames_ && !(cast && preset.replay == false)) {
        Fail(
            "'--frames' is the length of a live run written as a cast: it needs -l or -n, and "
            "-c");
    } else if (size_ && !(cast && fill)) {
        Fail("'--size' is the screen of a cast that fills it: it needs -F and -c");
    } else if (cast && fill && !size_) {
        Fail("a cast with -F needs the size of its screen: --size COLSxROWS");
    } else if (cast && !preset.Complete()) {
        Fail("a cast needs every question answered: -m, then -l, -n or -r, then -x or -t");
    } else if (!Excludes(kCastExclusion) && cast) {
        if (frames_) result_.cast->frames = *frames_;
        if (size_) result_.cast->size = *size_;
    }
}

bool Reader::Apply(const OptionRow& option, const char* longName, const char* value) {
    if (!Set(option, longName, value)) return false;
    given_[option.id] = Spelling(option, longName);
    return true;
}

bool Reader::Set(const OptionRow& option, const char* longName, const char* value) {
    RunSettings& settings = result_.settings;
    const std::string name = Quoted(Spelling(option, longName));
    switch (option.id) {
        case 'm': {
            const auto mode = Number(name, value, kModes, "a mode", "", 1);
            if (!mode) return false;
            settings.preset.mode = static_cast<uint8_t>(*mode);
            return true;
        }
        case 'l':
        case 'r':
            if (!Exclusive(option.id == 'l' ? 'r' : 'l', option, longName)) return false;
            settings.preset.replay = option.id == 'r';
            return true;
        case 'x':
            if (!Exclusive('t', option, longName)) return false;
            settings.preset.item = Preset::Item::kCross;
            settings.preset.text.clear();
            return true;
        case 't': {
            if (!Exclusive('x', option, longName)) return false;
            std::string text = TypedTextToCp437(value, codeset_);
            if (text.size() > Console::kLineCapacity)
                return Fail("the text of " + name + " is " + std::to_string(text.size()) +
                            " characters long, more than the " +
                            std::to_string(Console::kLineCapacity) + " the message prompt takes");
            settings.preset.item = Preset::Item::kText;
            settings.preset.text = std::move(text);
            return true;
        }
        case 'f':
            if (*value == '\0') return Fail(name + " takes a file name, not an empty one");
            settings.recordName = value;
            settings.recordShown = ShownName(value, codeset_);
            return true;
        case 'd': {
            const auto ms = Number(name, value, kDelaysMs, "a pause", " ms");
            if (!ms) return false;
            settings.delayMs = static_cast<uint16_t>(*ms);
            return true;
        }
        case 'T': {
            const auto frames = Number(name, value, kTrailFrames, "a number of frames");
            if (!frames) return false;
            settings.trail = *frames;
            return true;
        }
        case 's':
            settings.saver = true;
            return true;
        case 'F':
            settings.fill = true;
            return true;
        case kSizeId:
            size_ = ParseSize(value);
            if (!size_)
                return Fail(name + " takes COLSxROWS, " + SizesSpoken() + ", not " + Quoted(value));
            return true;
        case 'n':
            settings.noRecord = true;
            return true;
        case 'k':
            settings.keepInside = true;
            return true;
        case 'C': {
            const auto colour = Number(name, value, kColours, "a colour");
            if (!colour) return false;
            settings.startColour = static_cast<uint8_t>(*colour);
            return true;
        }
        case 'c':
            if (*value == '\0') return Fail(name + " takes a file name, not an empty one");
            if (!result_.cast) result_.cast.emplace();
            result_.cast->file = value;
            return true;
        case kFramesId: {
            const auto frames = Number(name, value, kFrameCounts, "a number of frames");
            if (!frames) return false;
            frames_ = *frames;
            return true;
        }
        case 'h':
            return Answer(CommandLine::Action::kHelp);
        case 'V':
            return Answer(CommandLine::Action::kVersion);
        default:
            return Fail("option " + name + " is not handled");
    }
}

// What --help says of the keys and the exit statuses, in brief; the manual
// tells the whole story.
std::vector<std::pair<std::string, std::string>> KeyLines() {
    return {
        {"+ and -",
         "the next or the previous of the PC's 16 colours (7 light grey, 8 dark grey, 15 "
         "white); modes 1 and 2 draw a new one every frame"},
        {"0",
         "asks whether to keep the record: \"a\" keeps the record; any other key, \"y\" and "
         "\"n\" too, deletes it; with -n, ends at once"},
        {"Ctrl-C", "ends at once, exit status " + std::to_string(exit_status::kBreak)},
        {"any key", "with -s, ends the run at once, the record kept"},
    };
}

std::vector<std::pair<std::string, std::string>> StatusLines() {
    using namespace exit_status;
    const auto number = [](int status) { return std::to_string(status); };
    return {
        {number(kNormal), "a normal end: the quit question, a replay's end, a key with -s"},
        {number(kNoTerminal), "no terminal to use"},
        {number(kLeastFileError) + "-" + number(kMostFileError),
         "a file could not be used (the record, or the file of -c): the error's number"},
        {number(kUsage), "a usage error"},
        {number(kSignalBase) + " + N", "signal N ended it (SIGHUP " + number(kSignalBase + SIGHUP) +
                                           ", SIGTERM " + number(kSignalBase + SIGTERM) + ", ...)"},
        {number(kBreak), "Ctrl-C, or SIGINT from outside"},
    };
}

// The help texts wrapped at word ends to fit 80 columns, in their column.
std::string HelpLines(std::string line, std::string_view help) {
    constexpr std::size_t kHelpColumn = 22;
    constexpr std::size_t kWidth = 79;
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    std::string lines;
    while (!help.empty()) {
        std::size_t cut = help.size();
        if (line.size() + cut > kWidth) {
            cut = help.rfind(' ', kWidth - line.size());
            if (cut == std::string_view::npos) cut = help.find(' ');
            if (cut == std::string_view::npos) cut = help.size();
        }
        lines += line + std::string(help.substr(0, cut)) + "\n";
        help.remove_prefix(std::min(cut + 1, help.size()));
        line.assign(kHelpColumn, ' ');
    }
    return lines;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char* argv[], const char* codeset) {
    static const std::string shortOptions = ShortOptions();
    static const auto longOptions = LongOptions();
    Reader reader(codeset);
    opterr = 0;
    optind = 0;  // glibc: start afresh, as a second reading in one process needs
    while (true) {
        int longIndex = -1;
        const int id =
            getopt_long(argc, argv, shortOptions.c_str(), longOptions.data(), &longIndex);
        if (id == -1) break;
        if (id == ':') {
            const OptionRow* option = FindOption(optopt);
            reader.result().action = CommandLine::Action::kUsageError;
            reader.result().error =
                "option " + Quoted(Spelling(*option, LongNameIn(*option, argv[optind - 1]))) +
                " needs a value";
            return reader.result();
        }
        if (id == '?') {
            // A known option here is a long one given a value it does not take.
            const OptionRow* option = optopt != 0 ? FindOption(optopt) : nullptr;
            reader.result().action = CommandLine::Action::kUsageError;
            reader.result().error =
                option != nullptr
                    ? "option " + Quoted(Spelling(*option, option->longName)) + " takes no value"
                    : UnknownOption(optopt, argv[optind - 1]);
            return reader.result();
        }
        const char* longName = longIndex >= 0 ? longOptions[longIndex].name : nullptr;
        if (!reader.Apply(*FindOption(id), longName, optarg)) return reader.result();
    }
    if (optind < argc) {
        reader.result().action = CommandLine::Action::kUsageError;
        reader.result().error = "unexpected argument " + Quoted(argv[optind]);
        return reader.result();
    }
    reader.CheckTogether();
    return reader.result();
}

std::string UsageText() {
    std::vector<std::string> groups;  // of the synopsis, each in its brackets
    std::string options;
    for (const OptionRow& option : kOptions) {
        std::string shortest = Spelling(option, nullptr);
        if (option.valueName != nullptr) shortest += std::string(" ") + option.valueName;
        if (option.synopsis == Synopsis::kOwn) groups.push_back("[" + shortest + "]");
        if (option.synopsis == Synopsis::kOrPrevious)
            groups.back().insert(groups.back().size() - 1, " | " + shortest);
        if (option.synopsis == Synopsis::kWithPrevious)
            groups.back().insert(groups.back().size() - 1, " [" + shortest + "]");

        std::string line = IsShort(option)
                               ? std::string("  -") + static_cast<char>(option.id) + ", "
                               : std::string(6, ' ');
        line += std::string("--") + option.longName;
        if (option.valueName != nullptr) line += std::string(" ") + option.valueName;
        options += HelpLines(std::move(line), HelpText(option));
    }
    // Wrapped to 80 columns, a group never cut, the rest under the first.
    constexpr std::string_view kCommand = "Usage: devuva";
    std::string synopsis;
    std::string line(kCommand);
    for (const std::string& group : groups) {
        if (line.size() + 1 + group.size() > 79) {
            synopsis += line + "\n";
            line.assign(kCommand.size(), ' ');
        }
        line += " " + group;
    }
    synopsis += line;
    std::string keys;
    for (const auto& [key, meaning] : KeyLines())
        keys += HelpLines(std::string("  ") + key, meaning);
    std::string statuses;
    for (const auto& [status, meaning] : StatusLines())
        statuses += HelpLines(std::string("  ") + status, meaning);
    return synopsis + "\n" +
           "A text-mode screen saver. The options answer its three questions in advance;\n"
           "the questions not answered are asked on the screen.\n\n" +
           options + "\nKeys while the item moves:\n" + keys + "\nExit status:\n" + statuses;
}

std::string VersionText() {
    return "devuva " DEVUVA_VERSION "\n";
}

}  // namespace devuva
