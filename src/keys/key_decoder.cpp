// The decoder is a small state machine over the bytes of one key at a time,
// and the sequences of the keys without a character are rows of one table,
// which the machine looks its sequence up in once it ends. A sequence's
// parameters are kept as at most four numbers, each held below 10000, so a
// runaway sequence costs no memory; it only ends later.
#include "keys/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>

#include "console/cp437.h"
#include "console/scan_codes.h"
#include "console/typed_text.h"

namespace devuva {

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlC = 0x03;
constexpr uint16_t kParamLimit = 10000;

// The xterm modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta. The PC keyboard knows one modifier at a time, Alt first.
scan::Modifier ModifierOf(uint16_t parameter) {
    if (parameter < 2) return scan::Modifier::kNone;
    const unsigned bits = parameter - 1u;
    if (bits & (2u | 8u)) return scan::Modifier::kAlt;
    if (bits & 4u) return scan::Modifier::kCtrl;
    if (bits & 1u) return scan::Modifier::kShift;
    return scan::Modifier::kNone;
}

// The terminal families a key sequence comes from.
enum class Family : uint8_t { kXterm, kScreen, kRxvt, kLinuxConsole };

// A key without a character, as a terminal of a family sends it with no
// modifier. A CSI sequence takes a modifier as its second parameter
// (ESC [1;5A, ESC [15;5~), an SS3 one between O and its letter (ESC O5P);
// a row that holds a modifier of its own means it whatever the sequence says.
struct KeySequence {
    std::string_view bytes;
    scan::NamedKey key;
    Family family;
    scan::Modifier held = scan::Modifier::kNone;
};

using enum scan::NamedKey;
using enum Family;

// xterm's rows are also what its followers (gnome-terminal, konsole,
// iTerm2, ...), tmux, screen and the Linux console send for those keys.
constexpr KeySequence kKeySequences[] = {
    {"\x1b[A", kUp, kXterm},
    {"\x1b[B", kDown, kXterm},
    {"\x1b[C", kRight, kXterm},
    {"\x1b[D", kLeft, kXterm},
    {"\x1b[H", kHome, kXterm},
    {"\x1b[F", kEnd, kXterm},
    {"\x1b[Z", kBackTab, kXterm},
    {"\x1b[P", kF1, kXterm},  // with a modifier, as ESC [1;2P
    {"\x1b[Q", kF2, kXterm},
    {"\x1b[R", kF3, kXterm},
    {"\x1b[S", kF4, kXterm},
    {"\x1bOA", kUp, kXterm},  // the cursor keys in application mode
    {"\x1bOB", kDown, kXterm},
    {"\x1bOC", kRight, kXterm},
    {"\x1bOD", kLeft, kXterm},
    {"\x1bOH", kHome, kXterm},
    {"\x1bOF", kEnd, kXterm},
    {"\x1bOP", kF1, kXterm},
    {"\x1bOQ", kF2, kXterm},
    {"\x1bOR", kF3, kXterm},
    {"\x1bOS", kF4, kXterm},
    {"\x1b[2~", kIns, kXterm},
    {"\x1b[3~", kDel, kXterm},
    {"\x1b[5~", kPgUp, kXterm},
    {"\x1b[6~", kPgDn, kXterm},
    {"\x1b[15~", kF5, kXterm},
    {"\x1b[17~", kF6, kXterm},
    {"\x1b[18~", kF7, kXterm},
    {"\x1b[19~", kF8, kXterm},
    {"\x1b[20~", kF9, kXterm},
    {"\x1b[21~", kF10, kXterm},
    {"\x1b[23~", kF11, kXterm},
    {"\x1b[24~", kF12, kXterm},
    {"\x1b[1~", kHome, kScreen},
    {"\x1b[4~", kEnd, kScreen},
    {"\x1b[7~", kHome, kRxvt},
    {"\x1b[8~", kEnd, kRxvt},
    {"\x1b[11~", kF1, kRxvt},
    {"\x1b[12~", kF2, kRxvt},
    {"\x1b[13~", kF3, kRxvt},
    {"\x1b[14~", kF4, kRxvt},
    {"\x1bOa", kUp, kRxvt, scan::Modifier::kCtrl},
    {"\x1bOb", kDown, kRxvt, scan::Modifier::kCtrl},
    {"\x1bOc", kRight, kRxvt, scan::Modifier::kCtrl},
    {"\x1bOd", kLeft, kRxvt, scan::Modifier::kCtrl},
    {"\x1b[[A", kF1, kLinuxConsole},
    {"\x1b[[B", kF2, kLinuxConsole},
    {"\x1b[[C", kF3, kLinuxConsole},
    {"\x1b[[D", kF4, kLinuxConsole},
    {"\x1b[[E", kF5, kLinuxConsole},
};

// How a sequence of a key without a character begins: ESC [, ESC O, or the
// Linux console's ESC [ [.
enum class Introducer : uint8_t { kCsi, kSs3, kLinuxFKey };

// A sequence as the decoder reads it: how it began, its number (0 where it
// has none) and its final byte.
struct SequenceForm {
    Introducer introducer = Introducer::kCsi;
    uint16_t number = 0;
    uint8_t final = 0;
    bool valid = false;
    constexpr bool operator==(const SequenceForm&) const = default;
};

// ESC, then "[", "[[" or "O", then digits (only for a CSI sequence ending in
// "~"), then the final byte.
constexpr SequenceForm FormOf(std::string_view bytes) {
    SequenceForm form;
    std::size_t at = 2;
    if (bytes.size() < 3 || bytes[0] != '\x1b') return form;
    if (bytes.substr(1, 2) == "[[") {
        form.introducer = Introducer::kLinuxFKey;
        at = 3;
    } else if (bytes[1] == 'O') {
        form.introducer = Introducer::kSs3;
    } else if (bytes[1] != '[') {
        return form;
    }
    for (; at + 1 < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at)
        form.number = static_cast<uint16_t>(form.number * 10 + (bytes[at] - '0'));
    if (at + 1 != bytes.size()) return form;
    form.final = static_cast<uint8_t>(bytes[at]);
    const bool numbered = form.introducer == Introducer::kCsi && form.final == '~';
    form.valid = numbered == (form.number != 0) && form.final >= 0x40 && form.final < 0x7F;
    return form;
}

constexpr std::size_t kSequenceCount = std::size(kKeySequences);

constexpr std::array<SequenceForm, kSequenceCount> kForms = [] {
    std::array<SequenceForm, kSequenceCount> forms{};
    for (std::size_t i = 0; i < kSequenceCount; ++i)
        forms[i] = FormOf(kKeySequences[i].bytes);
    return forms;
}();

constexpr bool EveryRowReadOnce() {
    for (std::size_t i = 0; i < kSequenceCount; ++i) {
        if (!kForms[i].valid) return false;
        for (std::size_t j = i + 1; j < kSequenceCount; ++j)
            if (kForms[i] == kForms[j]) return false;
    }
    return true;
}
static_assert(EveryRowReadOnce(), "a row the decoder cannot read, or two rows of one sequence");

// The scan code of the row for a sequence read, with the modifier its
// parameter says or the row holds; 0 where no row has the sequence.
uint8_t SequenceScan(Introducer introducer, uint16_t number, uint8_t final, uint16_t modifier) {
    const SequenceForm form{introducer, number, final, true};
    for (std::size_t i = 0; i < kSequenceCount; ++i) {
        if (kForms[i] != form) continue;
        const KeySequence& row = kKeySequences[i];
        const bool held = row.held != scan::Modifier::kNone;
        return scan::Of(row.key, held ? row.held : ModifierOf(modifier));
    }
    return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(const char* codeset)
    : utf8_(std::strcmp(codeset, "UTF-8") == 0), codeset_(codeset) {}

void KeyDecoder::Emit(KeyEvent event) {
    // Nobody is taking events; a break still must not be lost.
    if (!events_.Push(event) && event.isBreak) events_.Newest() = event;
}

std::optional<uint64_t> KeyDecoder::Deadline() const {
    if (state_ == State::kGround) return std::nullopt;
    return lastByteMs_ + kEscapeTimeoutMs;
}

void KeyDecoder::Timeout(uint64_t nowMs) {
    if (state_ == State::kGround || nowMs < lastByteMs_ + kEscapeTimeoutMs) return;
    if (state_ == State::kCodeset) codeset_.Reset();
    if (state_ == State::kEscape) {
        EmitChar(kEsc);
    } else if (state_ == State::kSs3 && paramCount_ == 0 && !malformed_) {
        // ESC O with nothing after it was Alt+O.
        EmitScan(scan::OfAlt('O'));
    }
    state_ = State::kGround;
    discardCharacter_ = false;
}

void KeyDecoder::Feed(uint8_t byte, uint64_t nowMs) {
    Timeout(nowMs);
    const bool afterCr = crLast_;
    crLast_ = byte == '\r';
    // A terminal in newline mode sends CR LF for Enter: the LF is part of it.
    if (byte == '\n' && afterCr) return;
    lastByteMs_ = nowMs;
    switch (state_) {
        case State::kGround:
            Ground(byte, nowMs);
            break;
        case State::kEscape:
            AfterEscape(byte, nowMs);
            break;
        case State::kCsi:
            InCsi(byte, nowMs);
            break;
        case State::kLinuxFKey:
            InLinuxFKey(byte, nowMs);
            break;
        case State::kSs3:
            InSs3(byte, nowMs);
            break;
        case State::kUtf8:
            InUtf8(byte, nowMs);
            break;
        case State::kCodeset:
            InCodeset(byte, nowMs);
            break;
    }
}

void KeyDecoder::StartSequence(State state, uint64_t nowMs) {
    state_ = state;
    lastByteMs_ = nowMs;
    params_.fill(0);
    paramCount_ = 0;
    malformed_ = false;
}

void KeyDecoder::Abandon(uint8_t byte, uint64_t nowMs) {
    if (state_ == State::kCodeset) codeset_.Reset();
    state_ = State::kGround;
    discardCharacter_ = false;
    Ground(byte, nowMs);
}

void KeyDecoder::Ground(uint8_t byte, uint64_t nowMs) {
    switch (byte) {
        case kEsc:
            StartSequence(State::kEscape, nowMs);
            return;
        case kCtrlC:
            Emit(KeyEvent{true, {}});
            return;
        case '\r':
            EmitChar(13);
            return;
        case 0x7F:
        case 0x08:
            EmitChar(8);
            return;
        case 0x00:  // Ctrl-Space has no code of its own
            return;
        default:
            break;
    }
    if (byte < 0x80) {
        EmitChar(byte);
        return;
    }
    if (!utf8_) {
        StartSequence(State::kCodeset, nowMs);
        InCodeset(byte, nowMs);
        return;
    }
    // A byte that begins no character is dropped.
    if (utf8Character_.Start(byte)) StartSequence(State::kUtf8, nowMs);
}

void KeyDecoder::InUtf8(uint8_t byte, uint64_t nowMs) {
    const Utf8Decoder::Fed fed = utf8Character_.Feed(byte);
    if (fed == Utf8Decoder::Fed::kNotContinuation) {
        Abandon(byte, nowMs);
        return;
    }
    if (fed == Utf8Decoder::Fed::kMore) return;
    state_ = State::kGround;
    if (fed == Utf8Decoder::Fed::kCharacter) EmitCharacter(utf8Character_.Character());
    discardCharacter_ = false;
}

void KeyDecoder::InCodeset(uint8_t byte, uint64_t nowMs) {
    if (IsControlCode(byte)) {
        Abandon(byte, nowMs);
        return;
    }
    CodesetDecoder::Characters characters;
    const std::size_t count = codeset_.Feed(byte, characters);
    for (std::size_t i = 0; i < count; ++i)
        EmitCharacter(characters[i]);
    if (!codeset_.Pending()) {
        state_ = State::kGround;
        discardCharacter_ = false;
    }
}

void KeyDecoder::EmitCharacter(char32_t character) {
    if (discardCharacter_) return;
    for (const uint8_t code : Cp437FormOf(character))
        EmitChar(code);
}

void KeyDecoder::AfterEscape(uint8_t byte, uint64_t nowMs) {
    if (byte == '[') {
        StartSequence(State::kCsi, nowMs);
        return;
    }
    if (byte == 'O') {
        StartSequence(State::kSs3, nowMs);
        return;
    }
    state_ = State::kGround;
    if (byte == kCtrlC) {
        Emit(KeyEvent{true, {}});
        return;
    }
    if (byte == kEsc || IsControlCode(byte)) {
        // Esc, then a key typed at once: both count.
        EmitChar(kEsc);
        Ground(byte, nowMs);
        return;
    }
    if (byte >= 0x80) {
        // Alt with a non-ASCII character has no scan code: drop the character.
        discardCharacter_ = true;
        Ground(byte, nowMs);
        if (state_ == State::kGround) discardCharacter_ = false;
        return;
    }
    EmitScan(scan::OfAlt(byte));
}

void KeyDecoder::AddParamDigit(uint8_t digit) {
    if (paramCount_ == 0) paramCount_ = 1;
    uint16_t& value = params_[paramCount_ - 1];
    value = static_cast<uint16_t>(std::min<unsigned>(value * 10u + digit, kParamLimit));
}

void KeyDecoder::InCsi(uint8_t byte, uint64_t nowMs) {
    if (IsControlCode(byte) || byte >= 0x80) {
        Abandon(byte, nowMs);
        return;
    }
    if (byte == '[' && paramCount_ == 0 && !malformed_) {
        state_ = State::kLinuxFKey;
        return;
    }
    if (byte >= '0' && byte <= '9') {
        AddParamDigit(static_cast<uint8_t>(byte - '0'));
    } else if (byte == ';') {
        if (paramCount_ == 0) paramCount_ = 1;
        if (paramCount_ == kMaxParams) {
            malformed_ = true;
        } else {
            ++paramCount_;
        }
    } else if (byte < 0x40) {
        // Sub-parameters, private markers and intermediates belong to
        // sequences that are not keys, or to key forms not switched on here.
        malformed_ = true;
    } else {
        state_ = State::kGround;
        if (!malformed_) FinishCsi(byte);
    }
}

void KeyDecoder::FinishCsi(uint8_t final) {
    if (paramCount_ > 2) return;
    uint16_t number = paramCount_ > 0 ? params_[0] : 0;
    // Before a letter the number is a count, which a key leaves out or sends as 1.
    if (final != '~') {
        if (number > 1) return;
        number = 0;
    }
    EmitScan(SequenceScan(Introducer::kCsi, number, final, ModifierParameter()));
}

void KeyDecoder::InLinuxFKey(uint8_t byte, uint64_t nowMs) {
    if (IsControlCode(byte) || byte >= 0x80) {
        Abandon(byte, nowMs);
        return;
    }
    state_ = State::kGround;
    EmitScan(SequenceScan(Introducer::kLinuxFKey, 0, byte, ModifierParameter()));
}

void KeyDecoder::InSs3(uint8_t byte, uint64_t nowMs) {
    if (IsControlCode(byte) || byte >= 0x80) {
        Abandon(byte, nowMs);
        return;
    }
    if (byte >= '0' && byte <= '9') {
        // Some terminals put the modifier between O and the letter.
        paramCount_ = 2;
        AddParamDigit(static_cast<uint8_t>(byte - '0'));
        return;
    }
    state_ = State::kGround;
    EmitScan(SequenceScan(Introducer::kSs3, 0, byte, ModifierParameter()));
}

}  // namespace devuva
