// UTF-8 both ways, for every place that writes or reads it: the bytes of a
// character, and the grammar a reader keeps to. A well-formed character is
// the shortest form of a value up to U+10FFFF that is no surrogate; anything
// else makes no character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devuva {

inline constexpr std::size_t kUtf8Longest = 4;

// Writes the bytes of c (at most U+10FFFF) to out, which has room for
// kUtf8Longest, and returns how many they are.
std::size_t EncodeUtf8(char32_t c, char* out);
void AppendUtf8(std::string& out, char32_t c);

// Reads one character of more than one byte, a byte at a time.
class Utf8Decoder {
  public:
    enum class Fed : uint8_t {
        kMore,             // the character goes on
        kCharacter,        // Character() is read whole
        kIllFormed,        // its bytes are read, but make no character
        kNotContinuation,  // the byte is no part of it, and is left unread
    };

    // Begins a character at lead; false for a byte that begins none (ASCII,
    // a continuation byte, C0, C1 and F5-FF).
    bool Start(uint8_t lead);
    Fed Feed(uint8_t byte);
    char32_t Character() const { return value_; }

  private:
    char32_t value_ = 0;
    char32_t least_ = 0;  // below this the character was written too long
    uint8_t left_ = 0;
};

// The length of the well-formed character of more than one byte at the
// start of text, or 0.
std::size_t Utf8SequenceLength(std::string_view text);

}  // namespace devuva
