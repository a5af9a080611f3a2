// Turns the bytes a terminal sends for its keys into the PC keyboard's keys:
// a character code, or 0 and a scan code for a key without one, and the
// break request that Ctrl-C raises. The decoder is pure: bytes come in with
// the time they arrived, time alone comes in with Timeout, and nothing here
// reads a clock or a file.
//
// What is understood: printable ASCII as typed; the other characters of the
// locale's character set as their code page 437 form (console/typed_text.h:
// the code, or the keys of a transliteration, or nothing), UTF-8 decoded
// here and any other set through the C library; CR as Enter (13), and a LF
// right after it in the same read as part of it (a terminal in newline mode
// sends CR LF for Enter); DEL and BS as Backspace (8); other control codes,
// a lone LF among them (Ctrl-J, 10), as themselves, except byte 3 (Ctrl-C),
// which is the break request and never a key. An Esc alone counts
// once kEscapeTimeoutMs pass with nothing after it; Esc followed at once by a
// letter or digit is Alt with it. Function, cursor and edit keys come as the
// sequences xterm, tmux, screen, rxvt and the Linux console send: CSI
// (ESC [ params final, modifiers as in ESC [1;5A), SS3 (ESC O P..S, A..D, H,
// F) and the Linux console's ESC [ [ A..E. A sequence that is not understood
// is dropped whole; a control byte inside a sequence ends it and counts as
// itself. Memory is fixed whatever comes in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/codeset_decoder.h"
#include "console/keyboard.h"
#include "runtime/ring_buffer.h"
#include "runtime/utf8.h"

namespace devuva {

struct KeyEvent {
    bool isBreak = false;  // Ctrl-C: the break request, with no key
    Key key;
    bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
  public:
    // How long an Esc waits for what follows before it counts as the Esc key.
    static constexpr uint64_t kEscapeTimeoutMs = 50;
    // Events held until taken; one byte yields at most an Esc and the form of
    // a character.
    static constexpr std::size_t kEventCapacity = 64;

    // codeset: the locale's character set, as nl_langinfo(CODESET) names it.
    explicit KeyDecoder(const char* codeset = "UTF-8");

    // The bytes of one read, one after another; StartRead before the first.
    void Feed(uint8_t byte, uint64_t nowMs);
    // A new read begins: a LF first in it is not part of an Enter before it.
    void StartRead() { crLast_ = false; }
    // Lets time pass: an Esc waiting since kEscapeTimeoutMs or more becomes the
    // Esc key, and any other sequence left unfinished is dropped.
    void Timeout(uint64_t nowMs);
    // When Timeout has something to do, if anything is waiting.
    std::optional<uint64_t> Deadline() const;

    // Takes the oldest event not yet taken.
    bool Next(KeyEvent& event) { return events_.Pop(event); }
    bool HasEvents() const { return !events_.Empty(); }

  private:
    enum class State : uint8_t {
        kGround,
        kEscape,     // after ESC
        kCsi,        // after ESC [
        kLinuxFKey,  // after ESC [ [
        kSs3,        // after ESC O
        kUtf8,       // inside a UTF-8 character
        kCodeset,    // inside a character of another character set
    };
    static constexpr std::size_t kMaxParams = 4;

    void Ground(uint8_t byte, uint64_t nowMs);
    void AfterEscape(uint8_t byte, uint64_t nowMs);
    void InCsi(uint8_t byte, uint64_t nowMs);
    void InSs3(uint8_t byte, uint64_t nowMs);
    void InLinuxFKey(uint8_t byte, uint64_t nowMs);
    void InUtf8(uint8_t byte, uint64_t nowMs);
    void InCodeset(uint8_t byte, uint64_t nowMs);
    void EmitCharacter(char32_t character);
    void FinishCsi(uint8_t final);
    void StartSequence(State state, uint64_t nowMs);
    void Abandon(uint8_t byte, uint64_t nowMs);
    void AddParamDigit(uint8_t digit);
    // The second parameter, where a sequence carries its modifier; 1 for none.
    uint16_t ModifierParameter() const { return paramCount_ > 1 ? params_[1] : 1; }

    void EmitChar(uint8_t code) { Emit(KeyEvent{false, Key{code, 0}}); }
    void EmitScan(uint8_t scan) {
        if (scan != 0) Emit(KeyEvent{false, Key{0, scan}});
    }
    void Emit(KeyEvent event);

    bool utf8_;
    CodesetDecoder codeset_;
    State state_ = State::kGround;
    uint64_t lastByteMs_ = 0;
    bool crLast_ = false;  // the read's last byte so far was a CR

    // The sequence being read.
    std::array<uint16_t, kMaxParams> params_{};
    std::size_t paramCount_ = 0;     // parameters begun, at most kMaxParams
    bool malformed_ = false;         // dropped once it ends
    bool discardCharacter_ = false;  // an Alt chord with a non-ASCII character
    Utf8Decoder utf8Character_;

    RingBuffer<KeyEvent, kEventCapacity> events_;
};

}  // namespace devuva
