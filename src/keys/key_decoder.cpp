// The decoder is a small state machine over the bytes of one key at a time.
// A sequence's parameters are kept as at most four numbers, each held below
// 10000, so a runaway sequence costs no memory; it only ends later.
#include "keys/key_decoder.h"

#include <algorithm>
#include <cstring>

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

// The key named by the number of a "CSI number ~" sequence.
std::optional<scan::NamedKey> TildeKey(uint16_t number) {
    using enum scan::NamedKey;
    switch (number) {
        case 1:
        case 7:  // rxvt
            return kHome;
        case 2:
            return kIns;
        case 3:
            return kDel;
        case 4:
        case 8:  // rxvt
            return kEnd;
        case 5:
            return kPgUp;
        case 6:
            return kPgDn;
        case 11:
            return kF1;
        case 12:
            return kF2;
        case 13:
            return kF3;
        case 14:
            return kF4;
        case 15:
            return kF5;
        case 17:
            return kF6;
        case 18:
            return kF7;
        case 19:
            return kF8;
        case 20:
            return kF9;
        case 21:
            return kF10;
        case 23:
            return kF11;
        case 24:
            return kF12;
        default:
            return std::nullopt;
    }
}

// The key named by the final letter of a CSI or SS3 sequence.
std::optional<scan::NamedKey> LetterKey(uint8_t final) {
    using enum scan::NamedKey;
    switch (final) {
        case 'A':
            return kUp;
        case 'B':
            return kDown;
        case 'C':
            return kRight;
        case 'D':
            return kLeft;
        case 'H':
            return kHome;
        case 'F':
            return kEnd;
        case 'P':
            return kF1;
        case 'Q':
            return kF2;
        case 'R':
            return kF3;
        case 'S':
            return kF4;
        default:
            return std::nullopt;
    }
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
            if (IsControlCode(byte) || byte >= 0x80) {
                Abandon(byte, nowMs);
            } else {
                // The Linux console's F1-F5 are ESC [ [ A to E, in the order
                // the named keys begin with.
                if (byte >= 'A' && byte <= 'E')
                    EmitScan(
                        scan::Of(static_cast<scan::NamedKey>(byte - 'A'), scan::Modifier::kNone));
                state_ = State::kGround;
            }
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
    const uint16_t first = paramCount_ > 0 ? params_[0] : 0;
    const scan::Modifier modifier = ModifierOf(paramCount_ > 1 ? params_[1] : 1);
    std::optional<scan::NamedKey> key;
    if (final == '~') {
        key = TildeKey(first);
    } else if (first <= 1) {
        key = final == 'Z' ? std::optional(scan::NamedKey::kBackTab) : LetterKey(final);
    }
    if (key) EmitScan(scan::Of(*key, modifier));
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
    if (byte >= 'a' && byte <= 'd') {
        // rxvt's Ctrl+cursor keys.
        const auto key = LetterKey(static_cast<uint8_t>(byte - 'a' + 'A'));
        EmitScan(scan::Of(*key, scan::Modifier::kCtrl));
        return;
    }
    const auto key = LetterKey(byte);
    if (key) EmitScan(scan::Of(*key, ModifierOf(paramCount_ > 1 ? params_[1] : 1)));
}

}  // namespace devuva
