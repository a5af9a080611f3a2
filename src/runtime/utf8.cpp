/*
 * Turns code points into UTF-8 bytes and checks such bytes when they are read back. The decoder
 * takes a lead byte through Start and then continuation bytes through Feed, keeping the value so
 * far, the bytes still due and the least value allowed. Utf8SequenceLength runs it over the start
 * of a text.
 */
#include "runtime/utf8.h"

namespace devuva {

std::size_t EncodeUtf8(char32_t c, char* out) {
    const auto put = [&](std::size_t at, uint32_t bits) { out[at] = static_cast<char>(bits); };
    if (c < 0x80) {
        put(0, c);
        return 1;
    }
    if (c < 0x800) {
        put(0, 0xC0 | (c >> 6));
        put(1, 0x80 | (c & 0x3F));
        return 2;
    }
    // U+20AC comes here and gives E2 82 AC: its top four bits, then six, then six.
    if (c < 0x10000) {
        put(0, 0xE0 | (c >> 12));
        put(1, 0x80 | ((c >> 6) & 0x3F));
        put(2, 0x80 | (c & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (c >> 18));
    put(1, 0x80 | ((c >> 12) & 0x3F));
    put(2, 0x80 | ((c >> 6) & 0x3F));
    put(3, 0x80 | (c & 0x3F));
    return 4;
}

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[kUtf8Longest];
    out.append(bytes, EncodeUtf8(c, bytes));
}

bool Utf8Decoder::Start(uint8_t lead) {
    // A lead byte says how many continuation bytes follow.
    if (lead >= 0xC2 && lead <= 0xDF) {
        left_ = 1;
        value_ = lead & 0x1Fu;
        least_ = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        left_ = 2;
        value_ = lead & 0x0Fu;
        least_ = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        left_ = 3;
        value_ = lead & 0x07u;
        least_ = 0x10000;
    } else {
        return false;
    }
    return true;
}

Utf8Decoder::Fed Utf8Decoder::Feed(uint8_t byte) {
    // Tested before any field changes, since the byte may begin the next character.
    if ((byte & 0xC0) != 0x80) return Fed::kNotContinuation;
    value_ = (value_ << 6) | (byte & 0x3Fu);
    if (--left_ > 0) return Fed::kMore;
    // E0 80 80 gives 0, below its least value 0x800, and ED A0 80 gives the surrogate U+D800: both
    // are ill-formed.
    const bool wellFormed =
        value_ >= least_ && value_ <= 0x10FFFF && !(value_ >= 0xD800 && value_ <= 0xDFFF);
    return wellFormed ? Fed::kCharacter : Fed::kIllFormed;
}

std::size_t Utf8SequenceLength(std::string_view text) {
    Utf8Decoder decoder;
    if (text.empty() || !decoder.Start(static_cast<uint8_t>(text[0]))) return 0;
    for (std::size_t at = 1; at < text.size(); ++at) {
        switch (decoder.Feed(static_cast<uint8_t>(text[at]))) {
            case Utf8Decoder::Fed::kMore:
                continue;
            case Utf8Decoder::Fed::kCharacter:
                return at + 1;
            case Utf8Decoder::Fed::kIllFormed:
            case Utf8Decoder::Fed::kNotContinuation:
                return 0;
        }
    }
    // The text ended in the middle of a character.
    return 0;
}

}  // namespace devuva
