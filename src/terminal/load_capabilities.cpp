/*
 * Turns a terminfo entry into a table of ready byte strings, so that drawing need not go back to
 * the entry. LoadCapabilities loads the entry and checks the result; ReadEntry fills the table
 * between the two. Fixed sequences pass through Store, which strips padding, while those with
 * parameters are kept as templates that FillIn completes later. The colour renditions are worked
 * out after the plain strings, because they depend on which of those the terminal has.
 */
#include "terminal/load_capabilities.h"

#include <algorithm>
#include <cstring>

#include "console/cp437.h"
#include "runtime/utf8.h"
#include "terminal/terminal_error.h"
#include "terminal/terminfo.h"

namespace devuva {

namespace {

// Swaps bit 0 with bit 2, since the PC counts blue as 1 and red as 4, the terminal the other way
// round. Bit 3, the bright one, stays: 9 becomes 12.
constexpr std::array<int, 16> kDosToTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

const char* Capability(const char* name) {
    return terminfo::String(name);
}

// The text is copied with its padding still in it; FillIn removes that once the parameters are in
// place. A missing capability becomes the empty string.
std::string Template(const char* name) {
    const char* text = Capability(name);
    return text != nullptr ? text : "";
}

// Padding ("$<5>") is a delay for slow terminals; it is never sent.
template <std::size_t N>
void Store(ShortBytes<N>& seq, const char* text) {
    seq.len = 0;
    if (text == nullptr) return;
    std::size_t n = 0;
    for (const char* p = text; *p != '\0';) {
        if (p[0] == '$' && p[1] == '<') {
            // "ab$<5>c" is stored as "abc". A "$<" with no ">" after it is ordinary text and is
            // copied.
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end + 1;
                continue;
            }
        }
        // Tested only when a byte is about to be stored, so a text that fills the room exactly is
        // kept, even with padding after it.
        if (n == sizeof seq.text) {
            n = 0;  // too long to keep: treated as missing
            break;
        }
        seq.text[n++] = *p++;
    }
    seq.len = static_cast<uint8_t>(n);
}

std::string Unpadded(const char* name) {
    TerminalString seq;
    Store(seq, Capability(name));
    return std::string(seq.View());
}

// setf and setb number the colours blue first, setaf and setab red first.
int BgrOrder(int colour) {
    // Exchanges bits 0 and 2 and keeps the rest: 3 becomes 6, and 9 becomes 12.
    return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

void ReadColours(TerminalCapabilities& caps) {
    const char* setaf = Capability("setaf");
    const char* setab = Capability("setab");
    const char* setf = Capability("setf");
    const char* setb = Capability("setb");
    const int colours = terminfo::Number("colors");
    int used = 0;
    // Colour is used only if both foreground and background can be set. An entry with 256 colours
    // is used as one with 16, and one with fewer than 8 as having none.
    if ((setaf != nullptr || setf != nullptr) && (setab != nullptr || setb != nullptr))
        used = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
    for (int i = 0; i < used; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        Store(caps.setForeground[at],
              setaf != nullptr ? terminfo::Format(setaf, i) : terminfo::Format(setf, BgrOrder(i)));
        Store(caps.setBackground[at],
              setab != nullptr ? terminfo::Format(setab, i) : terminfo::Format(setb, BgrOrder(i)));
    }
    // The low four bits are the foreground, the next three the background, the top one blink.
    // Attribute 0x1E has foreground 14 and background 1, which map to 11 and 4: with 16 colours
    // they are sent so, with 8 as bold 3 on 4, and with none as bold and reverse, where the
    // terminal has these.
    for (int attr = 0; attr < 256; ++attr) {
        const int foreground = kDosToTerminal[static_cast<std::size_t>(attr & 0x0F)];
        const int background = kDosToTerminal[static_cast<std::size_t>((attr >> 4) & 0x07)];
        Rendition& r = caps.renditions[static_cast<std::size_t>(attr)];
        r.blink = (attr & 0x80) != 0 && !caps.blink.Empty();
        if (used == 16) {
            r.foreground = static_cast<int8_t>(foreground);
            r.background = static_cast<int8_t>(background);
        } else if (used == 8) {
            r.foreground = static_cast<int8_t>(foreground & 7);
            r.background = static_cast<int8_t>(background);
            r.bold = foreground >= 8 && !caps.bold.Empty();
        } else {
            r.bold = foreground >= 8 && !caps.bold.Empty();
            r.reverse = background != 0 && !caps.reverse.Empty();
        }
    }
}

void MakeGlyphs(TerminalCapabilities& caps, bool utf8) {
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = caps.glyphs[static_cast<std::size_t>(code)];
        const auto byte = static_cast<uint8_t>(code);
        if (!utf8) {
            glyph.text[0] = Cp437Ascii(byte);
            glyph.len = 1;
            continue;
        }
        // Code page 437 has nothing beyond the first plane: three bytes at most.
        char bytes[kUtf8Longest];
        const std::size_t length = EncodeUtf8(Cp437Glyph(byte), bytes);
        std::copy_n(bytes, length, glyph.text);
        glyph.len = static_cast<uint8_t>(length);
    }
}

TerminalString FillIn(const char* pattern, int first, int second) {
    TerminalString seq;
    Store(seq, terminfo::Format(pattern, first, second));
    return seq;
}

TerminalCapabilities ReadEntry(bool utf8) {
    TerminalCapabilities caps;
    caps.fillIn = FillIn;
    // A size that is missing or not positive leaves the default in place.
    if (terminfo::Number("cols") > 0) caps.size.columns = terminfo::Number("cols");
    if (terminfo::Number("lines") > 0) caps.size.rows = terminfo::Number("lines");
    caps.autoMargin = terminfo::Flag("am");
    caps.lateWrap = terminfo::Flag("xenl");
    caps.moveInModes = terminfo::Flag("msgr");
    caps.eraseColours = terminfo::Flag("bce");
    const std::pair<TerminalString*, const char*> strings[] = {
        {&caps.sgr0, "sgr0"},   {&caps.origPair, "op"},       {&caps.clear, "clear"},
        {&caps.home, "home"},   {&caps.carriageReturn, "cr"}, {&caps.cuf1, "cuf1"},
        {&caps.cub1, "cub1"},   {&caps.bold, "bold"},         {&caps.blink, "blink"},
        {&caps.reverse, "rev"}, {&caps.civis, "civis"},       {&caps.cnorm, "cnorm"},
        {&caps.bell, "bel"},    {&caps.clearLine, "el"},
    };
    for (const auto& [seq, name] : strings)
        Store(*seq, Capability(name));
    // Only what can be undone is set: the alternate screen where it can be
    // left, a hidden cursor where it can be shown again.
    caps.enterScreen = Unpadded("smcup");
    caps.leaveScreen = Unpadded("rmcup");
    if (caps.enterScreen.empty() || caps.leaveScreen.empty()) {
        caps.enterScreen.clear();
        caps.leaveScreen.clear();
    }
    if (caps.cnorm.Empty()) caps.civis = {};
    caps.cup = Template("cup");
    caps.hpa = Template("hpa");
    caps.cuf = Template("cuf");
    caps.cub = Template("cub");
    // Must follow the loop above: it tests whether bold, blink and reverse were stored.
    ReadColours(caps);
    MakeGlyphs(caps, utf8);
    return caps;
}

}  // namespace

TerminalCapabilities LoadCapabilities(const char* term, int fd, bool glyphsInUtf8,
                                      EntrySearch search) {
    if (term == nullptr || *term == '\0') throw TerminalError("TERM is not set");
    const bool installed = search == EntrySearch::kInstalled;
    switch (installed ? terminfo::LoadInstalled(term) : terminfo::Load(term, fd)) {
        case terminfo::Loaded::kYes:
            break;
        case terminfo::Loaded::kUnknownType:
            throw TerminalError(
                std::string("unknown terminal type \"") + term +
                (installed ? "\" (no terminfo entry installed)" : "\" (no terminfo entry)"));
        case terminfo::Loaded::kNoDatabase:
            throw TerminalError("cannot read the terminfo database");
    }
    TerminalCapabilities caps = ReadEntry(glyphsInUtf8);
    // Released before the checks below, so a throw from them leaves no entry loaded. The templates
    // are copies and can still be filled in afterwards.
    terminfo::Release();
    const std::string name(term);
    if (caps.cup.empty()) throw TerminalError("terminal '" + name + "' cannot place the cursor");
    // A clear sequence too long for Store is empty too, and is refused here like a missing one.
    if (caps.clear.Empty()) throw TerminalError("terminal '" + name + "' cannot clear the screen");
    return caps;
}

}  // namespace devuva
