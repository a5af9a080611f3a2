// The reading of the command line: getopt_long finds each option, the row
// of kEffects for it says how its value is read and what it sets, and once
// all are read the options given together are checked. A new option is a
// row of the option table and one here. getopt_long is told opterr = 0 and
// a leading ":" so that it reports nothing itself and tells a missing value
// (":") from an unknown option ("?").
#include "control/command_line.h"

#include <getopt.h>

#include <cstring>
#include <map>
#include <span>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/typed_text.h"
#include "control/option_table.h"

namespace devuva {

namespace {

using enum OptionId;

// What getopt_long returns for an option: its letter, or above 255 for a
// long-only one.
int GetoptId(const OptionRow& option) {
    return option.letter != '\0' ? option.letter : 256 + static_cast<int>(option.id);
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

// How an option's value is read before it is set.
enum class ValueKind : uint8_t { kNone, kNumber, kFileName, kText, kSize };

// An option's value, read.
struct Value {
    const char* given = nullptr;  // as on the command line
    unsigned number = 0;          // kNumber
    std::string text;             // kText: in code page 437
    ScreenSize size;              // kSize
};

// What the options set as they are read. A cast's parts are kept here
// until all are read, where -c makes them the cast.
struct Reading {
    CommandLine line;
    CastRequest cast;
    const char* codeset = nullptr;

    RunSettings& settings() { return line.settings; }
    Preset& preset() { return line.settings.preset; }
};

struct Effect {
    OptionId id;
    ValueKind kind;
    void (*set)(Reading& reading, const Value& value);
    const char* noun = nullptr;              // kNumber: what its error calls it
    const char* unit = "";                   // kNumber: after the range in its error
    std::size_t digits = std::string::npos;  // kNumber: the most digits it takes
};

template <typename Number>
Number As(const Value& value) {
    return static_cast<Number>(value.number);
}

// What each option sets, in the order of the option table.
constexpr Effect kEffects[] = {
    {kMode, ValueKind::kNumber,
     [](Reading& r, const Value& v) { r.preset().mode = As<uint8_t>(v); }, "a mode", "", 1},
    {kLive, ValueKind::kNone, [](Reading& r, const Value&) { r.preset().replay = false; }},
    {kReplay, ValueKind::kNone, [](Reading& r, const Value&) { r.preset().replay = true; }},
    {kNoRecord, ValueKind::kNone, [](Reading& r, const Value&) { r.settings().noRecord = true; }},
    {kCross, ValueKind::kNone,
     [](Reading& r, const Value&) {
         r.preset().item = Preset::Item::kCross;
         r.preset().text.clear();
     }},
    {kText, ValueKind::kText,
     [](Reading& r, const Value& v) {
         r.preset().item = Preset::Item::kText;
         r.preset().text = v.text;
     }},
    {kRecord, ValueKind::kFileName,
     [](Reading& r, const Value& v) {
         r.settings().recordName = v.given;
         r.settings().recordShown = ShownName(v.given, r.codeset);
     }},
    {kDelay, ValueKind::kNumber,
     [](Reading& r, const Value& v) { r.settings().delayMs = As<uint16_t>(v); }, "a pause", " ms"},
    {kTrail, ValueKind::kNumber, [](Reading& r, const Value& v) { r.settings().trail = v.number; },
     "a number of frames"},
    {kSaver, ValueKind::kNone, [](Reading& r, const Value&) { r.settings().saver = true; }},
    {kKeepInside, ValueKind::kNone,
     [](Reading& r, const Value&) { r.settings().keepInside = true; }},
    {kColour, ValueKind::kNumber,
     [](Reading& r, const Value& v) { r.settings().startColour = As<uint8_t>(v); }, "a colour"},
    {kFill, ValueKind::kNone, [](Reading& r, const Value&) { r.settings().fill = true; }},
    {kCast, ValueKind::kFileName, [](Reading& r, const Value& v) { r.cast.file = v.given; }},
    {kFrames, ValueKind::kNumber, [](Reading& r, const Value& v) { r.cast.frames = v.number; },
     "a number of frames"},
    {kSize, ValueKind::kSize, [](Reading& r, const Value& v) { r.cast.size = v.size; }},
    {kHelp, ValueKind::kNone,
     [](Reading& r, const Value&) { r.line.action = CommandLine::Action::kHelp; }},
    {kVersion, ValueKind::kNone,
     [](Reading& r, const Value&) { r.line.action = CommandLine::Action::kVersion; }},
};

constexpr bool InOrder() {
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
        if (static_cast<std::size_t>(kEffects[i].id) != i) return false;
    return true;
}
static_assert(InOrder(), "the effects stand in the order of OptionId");

const Effect& EffectOf(OptionId id) {
    return kEffects[static_cast<std::size_t>(id)];
}

// The value given to an option, read as its effect says; else the error
// that says what the option takes. name: the option as given, quoted.
std::optional<std::string> ReadValue(const Effect& effect, const OptionRow& option,
                                     const std::string& name, Value& value, const char* codeset) {
    const char* given = value.given;
    switch (effect.kind) {
        case ValueKind::kNone:
            return std::nullopt;
        case ValueKind::kNumber:
            if (std::strlen(given) <= effect.digits &&
                ParseInRange(given, option.range, value.number))
                return std::nullopt;
            return name + " takes " + effect.noun + " from " + Spoken(option.range) + effect.unit +
                   ", not " + Quoted(given);
        case ValueKind::kFileName:
            if (*given != '\0') return std::nullopt;
            return name + " takes a file name, not an empty one";
        case ValueKind::kText:
            value.text = TypedTextToCp437(given, codeset);
            if (value.text.size() <= Console::kLineCapacity) return std::nullopt;
            return "the text of " + name + " is " + std::to_string(value.text.size()) +
                   " characters long, more than the " + std::to_string(Console::kLineCapacity) +
                   " the message prompt takes";
        case ValueKind::kSize:
            if (const auto size = ParseSize(given)) {
                value.size = *size;
                return std::nullopt;
            }
            return name + " takes COLSxROWS, " + SizesSpoken() + ", not " + Quoted(given);
    }
    return std::nullopt;
}

using Pair = std::pair<OptionId, OptionId>;
// Options that exclude each other, refused as soon as the second is read and
// named in the order given.
constexpr Pair kExclusiveAsRead[] = {{kLive, kReplay}, {kCross, kText}};
// Options that exclude each other, refused once all are read (or at -h or
// -V) and named in this order; -c with -s only after what a cast needs.
constexpr Pair kExclusions[] = {{kNoRecord, kReplay}, {kNoRecord, kRecord}, {kKeepInside, kReplay}};
constexpr Pair kCastExclusion[] = {{kCast, kSaver}};

class Reader {
  public:
    explicit Reader(const char* codeset) { reading_.codeset = codeset; }

    // False once the reading is over: an answer (-h, -V) or an error.
    // longName: the long name it was given by, nullptr for its letter.
    bool Apply(const OptionRow& option, const char* longName, const char* value);
    // Once all are read: what the options imply for one another, and the
    // checks of the options given together.
    void Finish();
    // False, the reading ended by a usage error.
    bool Fail(std::string reason) {
        reading_.line.action = CommandLine::Action::kUsageError;
        reading_.line.error = std::move(reason);
        return false;
    }
    const CommandLine& result() const { return reading_.line; }

  private:
    bool Given(OptionId id) const { return given_.contains(id); }
    // The first of the pairs of which both were given, refused; false for none.
    bool Excludes(std::span<const Pair> pairs) {
        for (const auto& [first, second] : pairs)
            if (Given(first) && Given(second)) return !NotTogether(given_[first], given_[second]);
        return false;
    }
    // The option read, refused where the other of its pair came before it.
    bool ExcludedAsRead(OptionId id, const std::string& spelling) {
        for (const auto& [first, second] : kExclusiveAsRead) {
            const OptionId other = id == first ? second : id == second ? first : id;
            if (other != id && Given(other)) return !NotTogether(given_[other], spelling);
        }
        return false;
    }
    // Two options, as the user spelt them, that exclude each other.
    bool NotTogether(const std::string& first, const std::string& second) {
        return Fail(Quoted(first) + " and " + Quoted(second) + " cannot be given together");
    }
    void SetImplied();
    bool MeetsWhatACastNeeds();

    Reading reading_;
    std::map<OptionId, std::string> given_;  // as last spelt
};

bool Reader::Apply(const OptionRow& option, const char* longName, const char* value) {
    const std::string spelling = Spelling(option, longName);
    if (ExcludedAsRead(option.id, spelling)) return false;
    const Effect& effect = EffectOf(option.id);
    Value read;
    read.given = value;
    if (const auto error = ReadValue(effect, option, Quoted(spelling), read, reading_.codeset))
        return Fail(*error);
    effect.set(reading_, read);
    given_[option.id] = spelling;
    if (reading_.line.action == CommandLine::Action::kRun) return true;
    // -h or -V: two options before it that exclude each other are the
    // answer instead; nothing after it is read.
    if (!Excludes(kExclusions)) Excludes(kCastExclusion);
    return false;
}

// What one option implies for another: a run without a record is a live
// one, as -l makes it, and -c makes the cast of the parts given.
void Reader::SetImplied() {
    if (reading_.settings().noRecord) reading_.preset().replay = false;
    if (Given(kCast)) reading_.line.cast = reading_.cast;
}

bool Reader::MeetsWhatACastNeeds() {
    const bool cast = Given(kCast);
    const bool fill = reading_.settings().fill;
    const Preset& preset = reading_.preset();
    if (Given(kFrames) && !(cast && preset.replay == false))
        return Fail(
            "'--frames' is the length of a live run written as a cast: it needs -l or -n, and "
            "-c");
    if (Given(kSize) && !(cast && fill))
        return Fail("'--size' is the screen of a cast that fills it: it needs -F and -c");
    if (cast && fill && !Given(kSize))
        return Fail("a cast with -F needs the size of its screen: --size COLSxROWS");
    if (cast && !preset.Complete())
        return Fail("a cast needs every question answered: -m, then -l, -n or -r, then -x or -t");
    return true;
}

void Reader::Finish() {
    if (Excludes(kExclusions)) return;
    SetImplied();
    if (MeetsWhatACastNeeds()) Excludes(kCastExclusion);
}

// getopt_long's ":" (a value missing) or "?" (an unknown option, or a long
// one given a value it does not take) in words; element: the argument it
// stopped at.
std::string GetoptError(int id, const char* element) {
    const OptionRow* option = optopt != 0 ? FindOption(optopt) : nullptr;
    if (id == ':')
        return "option " + Quoted(Spelling(*option, LongNameIn(*option, element))) +
               " needs a value";
    if (option != nullptr)
        return "option " + Quoted(Spelling(*option, option->longName)) + " takes no value";
    return UnknownOption(optopt, element);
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
        if (id == ':' || id == '?') {
            reader.Fail(GetoptError(id, argv[optind - 1]));
            return reader.result();
        }
        const char* longName = longIndex >= 0 ? longOptions[longIndex].name : nullptr;
        if (!reader.Apply(*FindOption(id), longName, optarg)) return reader.result();
    }
    if (optind < argc) {
        reader.Fail("unexpected argument " + Quoted(argv[optind]));
        return reader.result();
    }
    reader.Finish();
    return reader.result();
}

}  // namespace devuva
