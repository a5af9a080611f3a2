// The option table. A new option is a row here and a case in ApplyOption; a
// long-only option takes an id above 255, which getopt_long returns for it.
// getopt_long is told opterr = 0 and a leading ":" so that it reports
// nothing itself and tells a missing value (":") from an unknown option
// ("?").
#include "control/command_line.h"

#include "control/option_table.h"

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

using enum OptionId;

// What getopt_long returns for an option: its letter, or above 255 for a
// long-only one.
int GetoptId(const OptionRow& option) {
    return option.letter != '\0' ? option.letter : 256 + static_cast<int>(option.id);
}

std::string HelpText(const OptionRow& option) {
    std::string help = option.help;
    const std::pair<std::string_view, std::string> words[] = {
        {"{range}", Spoken(option.range)},
        {"{default}", std::to_string(option.fallback)},
        {"{record}", kRecordName},
        {"{sizes}", SizesSpoken()},
        {"{normal}", std::to_string(exit_status::kNormal)},
        {"{version}", DEVUVA_VERSION},
    };
    for (const auto& [word, meaning] : words)
        if (const std::size_t at = help.find(word); at != std::string::npos)
            help.replace(at, word.size(), meaning);
    return help;
}

std::string ShortOptions() {
    std::string letters = ":";
    for (const OptionRow& option : Options()) {
        if (option.letter == '\0') continue;
        letters.push_back(option.letter);
        if (option.valueName != nullptr) letters.push_back(':');
    }
    return letters;
}

// Every long name, the second names after the first ones, and the zero row.
std::vector<option> LongOptions() {
    std::vector<option> options;
    const auto add = [&](const OptionRow& row, const char* name) {
        options.push_back(option{name, row.valueName != nullptr ? required_argument : no_argument,
                                 nullptr, GetoptId(row)});
    };
    for (const OptionRow& row : Options())
        add(row, row.longName);
    for (const OptionRow& row : Options())
        if (row.otherName != nullptr) add(row, row.otherName);
    options.push_back(option{});
    return options;
}

const OptionRow* FindOption(int id) {
    for (const OptionRow& option : Options())
        if (GetoptId(option) == id) return &option;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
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
    for (const OptionRow& option : Options()) {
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
constexpr std::pair<OptionId, OptionId> kExclusions[] = {
    {kNoRecord, kReplay}, {kNoRecord, kRecord}, {kKeepInside, kReplay}};
constexpr std::pair<OptionId, OptionId> kCastExclusion[] = {{kCast, kSaver}};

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
    const std::string& Given(OptionId id) { return given_[id]; }
    // The first pair of which both were given, refused; false for none.
    bool Excludes(std::span<const std::pair<OptionId, OptionId>> pairs) {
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
    bool Exclusive(OptionId otherId, const OptionRow& option, const char* longName) {
        const std::string spelling = Spelling(option, longName);
        if (!Given(otherId).empty()) return NotTogether(Given(otherId), spelling);
        return true;
    }

    const char* codeset_;
    CommandLine result_;
    std::map<OptionId, std::string> given_;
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
        case kMode: {
            const auto mode = Number(name, value, option.range, "a mode", "", 1);
            if (!mode) return false;
            settings.preset.mode = static_cast<uint8_t>(*mode);
            return true;
        }
        case kLive:
        case kReplay:
            if (!Exclusive(option.id == kLive ? kReplay : kLive, option, longName)) return false;
            settings.preset.replay = option.id == kReplay;
            return true;
        case kCross:
            if (!Exclusive(kText, option, longName)) return false;
            settings.preset.item = Preset::Item::kCross;
            settings.preset.text.clear();
            return true;
        case kText: {
            if (!Exclusive(kCross, option, longName)) return false;
            std::string text = TypedTextToCp437(value, codeset_);
            if (text.size() > Console::kLineCapacity)
                return Fail("the text of " + name + " is " + std::to_string(text.size()) +
                            " characters long, more than the " +
                            std::to_string(Console::kLineCapacity) + " the message prompt takes");
            settings.preset.item = Preset::Item::kText;
            settings.preset.text = std::move(text);
            return true;
        }
        case kRecord:
            if (*value == '\0') return Fail(name + " takes a file name, not an empty one");
            settings.recordName = value;
            settings.recordShown = ShownName(value, codeset_);
            return true;
        case kDelay: {
            const auto ms = Number(name, value, option.range, "a pause", " ms");
            if (!ms) return false;
            settings.delayMs = static_cast<uint16_t>(*ms);
            return true;
        }
        case kTrail: {
            const auto frames = Number(name, value, option.range, "a number of frames");
            if (!frames) return false;
            settings.trail = *frames;
            return true;
        }
        case kSaver:
            settings.saver = true;
            return true;
        case kFill:
            settings.fill = true;
            return true;
        case kSize:
            size_ = ParseSize(value);
            if (!size_)
                return Fail(name + " takes COLSxROWS, " + SizesSpoken() + ", not " + Quoted(value));
            return true;
        case kNoRecord:
            settings.noRecord = true;
            return true;
        case kKeepInside:
            settings.keepInside = true;
            return true;
        case kColour: {
            const auto colour = Number(name, value, option.range, "a colour");
            if (!colour) return false;
            settings.startColour = static_cast<uint8_t>(*colour);
            return true;
        }
        case kCast:
            if (*value == '\0') return Fail(name + " takes a file name, not an empty one");
            if (!result_.cast) result_.cast.emplace();
            result_.cast->file = value;
            return true;
        case kFrames: {
            const auto frames = Number(name, value, option.range, "a number of frames");
            if (!frames) return false;
            frames_ = *frames;
            return true;
        }
        case kHelp:
            return Answer(CommandLine::Action::kHelp);
        case kVersion:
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
    for (const OptionRow& option : Options()) {
        std::string shortest = Spelling(option, nullptr);
        if (option.valueName != nullptr) shortest += std::string(" ") + option.valueName;
        if (option.synopsis == Synopsis::kOwn) groups.push_back("[" + shortest + "]");
        if (option.synopsis == Synopsis::kOrPrevious)
            groups.back().insert(groups.back().size() - 1, " | " + shortest);
        if (option.synopsis == Synopsis::kWithPrevious)
            groups.back().insert(groups.back().size() - 1, " [" + shortest + "]");

        std::string line =
            option.letter != '\0' ? std::string("  -") + option.letter + ", " : std::string(6, ' ');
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
