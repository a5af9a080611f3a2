// The terminal key decoder over arbitrary bytes and timings. The first byte
// chooses UTF-8 or not and whether keys are taken after every byte (as the
// terminal device does) or left to pile up; then every pair is one byte and
// the milliseconds since the one before, a byte after none being in the same
// read as the one before. Every byte yields keys or is dropped:
// at most an Esc and a character's form a byte, Ctrl-C always the break and never a key, a plain
// byte met with nothing pending exactly what it stands for (nothing for a LF
// right after a CR in its read), and once time has run out nothing is left
// waiting.
#include <cstddef>
#include <cstdint>

#include "console/typed_text.h"
#include "fuzz_check.h"
#include "keys/key_decoder.h"

namespace {

using devuva::Key;
using devuva::KeyDecoder;
using devuva::KeyEvent;

constexpr std::size_t kMaxBytes = 2048;
constexpr uint8_t kCtrlC = 3;

bool IsKey(const KeyEvent& event) {
    return !event.isBreak && (event.key.code != 0 || event.key.scan != 0);
}

// The events one byte must give when the decoder is waiting for nothing:
// fixed for every ASCII byte but Esc, and nothing for a byte above 7Fh when
// the terminal is not UTF-8. Returns false where it depends on what follows.
bool ExpectedAlone(uint8_t byte, bool afterCr, bool utf8, KeyEvent expected[1],
                   std::size_t& count) {
    count = 0;
    if (byte == 0x1B || (byte >= 0x80 && utf8)) return false;
    if (byte >= 0x80 || byte == 0 || (byte == '\n' && afterCr)) return true;
    if (byte == kCtrlC) {
        expected[count++] = KeyEvent{true, {}};
    } else if (byte == '\r') {
        expected[count++] = KeyEvent{false, Key{13, 0}};
    } else if (byte == 0x7F || byte == 0x08) {
        expected[count++] = KeyEvent{false, Key{8, 0}};
    } else {
        expected[count++] = KeyEvent{false, Key{byte, 0}};
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1 || size > 1 + 2 * kMaxBytes) return -1;
    const bool utf8 = (data[0] & 1) != 0;
    const bool takeEachTime = (data[0] & 2) == 0;
    KeyDecoder decoder(utf8 ? "UTF-8" : "ANSI_X3.4-1968");
    uint64_t nowMs = 1000;
    std::size_t breaksFed = 0;
    std::size_t breaksSeen = 0;
    std::size_t held = 0;

    auto check = [&](const KeyEvent& event) {
        FUZZ_CHECK(event.isBreak ? event.key == Key{} : IsKey(event));
        if (!utf8 && !event.isBreak) {
            // Without UTF-8 a character code can only be an ASCII byte as it came.
            FUZZ_CHECK(event.key.code < 0x80);
            FUZZ_CHECK(event.key.code != kCtrlC && event.key.code != 0x7F);
        }
        if (event.isBreak) ++breaksSeen;
    };

    uint8_t last = 0;
    for (std::size_t at = 1; at + 1 < size; at += 2) {
        const uint8_t byte = data[at];
        const unsigned step = data[at + 1] % 128;
        nowMs += step;
        if (step != 0) {
            decoder.StartRead();
            last = 0;
        }
        const bool afterCr = last == '\r';
        last = byte;
        if (byte == kCtrlC) ++breaksFed;
        // With nothing waiting, a plain byte stands for itself alone.
        KeyEvent expected[1];
        std::size_t expectedCount = 0;
        const bool idle = !decoder.Deadline() && !decoder.HasEvents();
        const bool known = idle && ExpectedAlone(byte, afterCr, utf8, expected, expectedCount);

        decoder.Feed(byte, nowMs);
        if (const auto deadline = decoder.Deadline()) {
            FUZZ_CHECK(*deadline >= nowMs && *deadline <= nowMs + KeyDecoder::kEscapeTimeoutMs);
        }
        if (!takeEachTime) continue;
        KeyEvent events[KeyDecoder::kEventCapacity];
        std::size_t count = 0;
        while (count < KeyDecoder::kEventCapacity && decoder.Next(events[count]))
            ++count;
        FUZZ_CHECK(!decoder.HasEvents());
        FUZZ_CHECK(count <= 1 + devuva::Cp437Form::kCapacity);
        for (std::size_t i = 0; i < count; ++i)
            check(events[i]);
        if (known) {
            FUZZ_CHECK(count == expectedCount);
            for (std::size_t i = 0; i < count; ++i)
                FUZZ_CHECK(events[i] == expected[i]);
        }
    }

    // Time runs out: an Esc becomes its key, anything unfinished goes.
    nowMs += KeyDecoder::kEscapeTimeoutMs;
    decoder.Timeout(nowMs);
    FUZZ_CHECK(!decoder.Deadline());
    KeyEvent event;
    while (decoder.Next(event)) {
        check(event);
        ++held;
        FUZZ_CHECK(held <= KeyDecoder::kEventCapacity);
    }
    FUZZ_CHECK(!decoder.HasEvents());
    if (takeEachTime) {
        FUZZ_CHECK(breaksSeen == breaksFed);
    } else {
        // Keys left to pile up are dropped once the queue is full, but a break
        // takes the last place.
        FUZZ_CHECK(breaksSeen <= breaksFed);
        FUZZ_CHECK(breaksFed == 0 || breaksSeen >= 1);
    }
    return 0;
}
