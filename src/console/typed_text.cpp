// One iconv descriptor and one C.UTF-8 locale, opened at the first use and
// kept. A character is converted alone, so that the "?" glibc writes for a
// character without any form can be told from a form: since every ASCII
// character is its own form, a "?" out of the conversion is always glibc's.
#include "console/typed_text.h"

#include <iconv.h>
#include <locale.h>

#include <cstring>

#include "console/codeset_decoder.h"
#include "console/cp437.h"

namespace devuva {

namespace {

constexpr char32_t kFirstNonAscii = 0x80;

bool IsPrintable(uint8_t code) {
    return !IsControlCode(code);
}

class Transliterator {
  public:
    Transliterator()
        : locale_(newlocale(LC_ALL_MASK, "C.UTF-8", nullptr)),
          converter_(iconv_open("CP437//TRANSLIT", "UTF-32LE")) {}
    ~Transliterator() {
        if (converter_ != kNoConverter) iconv_close(converter_);
        if (locale_ != nullptr) freelocale(locale_);
    }
    Transliterator(const Transliterator&) = delete;
    Transliterator& operator=(const Transliterator&) = delete;

    Cp437Form Convert(char32_t character) const {
        Cp437Form form;
        if (converter_ == kNoConverter) return form;
        uint8_t in[4] = {static_cast<uint8_t>(character), static_cast<uint8_t>(character >> 8),
                         static_cast<uint8_t>(character >> 16),
                         static_cast<uint8_t>(character >> 24)};
        char* inAt = reinterpret_cast<char*>(in);
        std::size_t inLeft = sizeof in;
        char* outAt = reinterpret_cast<char*>(form.codes.data());
        std::size_t outLeft = form.codes.size();
        // Without the C.UTF-8 locale, the user's own transliterates what it can.
        const locale_t previous = locale_ != nullptr ? uselocale(locale_) : nullptr;
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(converter_, &inAt, &inLeft, &outAt, &outLeft);
        if (previous != nullptr) uselocale(previous);
        // A form longer than the room for it is no form.
        if (result == static_cast<std::size_t>(-1)) return Cp437Form{};
        form.length = form.codes.size() - outLeft;
        if (form.length == 1 && form.codes[0] == '?') return Cp437Form{};
        return form;
    }

  private:
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

    locale_t locale_;
    iconv_t converter_;
};

}  // namespace

Cp437Form Cp437FormOf(char32_t character) {
    Cp437Form form;
    if (character < kFirstNonAscii) {
        if (IsPrintable(static_cast<uint8_t>(character))) {
            form.codes[0] = static_cast<uint8_t>(character);
            form.length = 1;
        }
        return form;
    }
    if (const auto code = Cp437FromUnicode(character)) {
        if (IsPrintable(*code)) {
            form.codes[0] = *code;
            form.length = 1;
        }
        return form;
    }
    static const Transliterator transliterator;
    const Cp437Form converted = transliterator.Convert(character);
    // A transliteration never holds a control code today; if one ever did, it
    // would act on the screen instead of showing.
    for (const uint8_t code : converted)
        if (IsPrintable(code)) form.codes[form.length++] = code;
    return form;
}

std::string TypedTextToCp437(std::string_view bytes, const char* codeset) {
    std::string text;
    CodesetDecoder decoder(codeset);
    CodesetDecoder::Characters characters;
    for (const char byte : bytes) {
        const std::size_t count = decoder.Feed(static_cast<uint8_t>(byte), characters);
        for (std::size_t i = 0; i < count; ++i)
            for (const uint8_t code : Cp437FormOf(characters[i]))
                text.push_back(static_cast<char>(code));
    }
    return text;
}

}  // namespace devuva
