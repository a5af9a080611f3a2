// iconv keeps no partial character between calls, so the bytes of a character
// begun are kept here and offered again, with the next byte, until iconv
// turns them into a character or refuses them.
#include "console/codeset_decoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace devuva {

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t AsIconv(void* converter) {
    return static_cast<iconv_t>(converter);
}

}  // namespace

CodesetDecoder::CodesetDecoder(const char* codeset) {
    // A name too long for any character set is left empty, which no converter takes.
    if (std::strlen(codeset) < codeset_.size()) std::strcpy(codeset_.data(), codeset);
}

bool CodesetDecoder::Open() {
    if (!opened_) {
        opened_ = true;
        const iconv_t converter = iconv_open("UTF-32LE", codeset_.data());
        converter_ = converter == kNoConverter ? nullptr : converter;
    }
    return converter_ != nullptr;
}

CodesetDecoder::~CodesetDecoder() {
    if (converter_ != nullptr) iconv_close(AsIconv(converter_));
}

void CodesetDecoder::Reset() {
    pendingCount_ = 0;
    if (converter_ != nullptr) iconv(AsIconv(converter_), nullptr, nullptr, nullptr, nullptr);
}

std::size_t CodesetDecoder::Feed(uint8_t byte, Characters& out) {
    // Every character set a terminal speaks has ASCII for a byte below 80h
    // that no character begun is waiting for.
    if (byte < 0x80 && pendingCount_ == 0) {
        out[0] = byte;
        return 1;
    }
    if (!Open()) {
        if (byte >= 0x80) return 0;
        out[0] = byte;
        return 1;
    }
    if (pendingCount_ == kPendingCapacity) {
        // No character is that long: the oldest byte begins none.
        std::memmove(pending_.data(), pending_.data() + 1, --pendingCount_);
    }
    pending_[pendingCount_++] = byte;
    return Convert(out);
}

std::size_t CodesetDecoder::Convert(Characters& out) {
    std::array<char, kPendingCapacity * 4> decoded;
    std::size_t produced = 0;
    std::size_t start = 0;
    while (start < pendingCount_) {
        char* in = reinterpret_cast<char*>(pending_.data() + start);
        std::size_t inLeft = pendingCount_ - start;
        char* at = decoded.data() + produced * 4;
        std::size_t outLeft = decoded.size() - produced * 4;
        const std::size_t result = iconv(AsIconv(converter_), &in, &inLeft, &at, &outLeft);
        const int error = errno;
        produced = static_cast<std::size_t>(at - decoded.data()) / 4;
        start = pendingCount_ - inLeft;
        if (result != static_cast<std::size_t>(-1) || error != EILSEQ) break;
        // A byte that begins no character: dropped, and the rest tried anew.
        ++start;
    }
    std::memmove(pending_.data(), pending_.data() + start, pendingCount_ - start);
    pendingCount_ -= start;
    for (std::size_t i = 0; i < produced; ++i) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(decoded.data() + i * 4);
        out[i] = static_cast<char32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                       static_cast<uint32_t>(bytes[3]) << 24);
    }
    return produced;
}

}  // namespace devuva
