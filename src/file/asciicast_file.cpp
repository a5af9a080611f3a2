// The cast is collected in memory and written in pieces, so a long run costs
// a write call per piece, not per frame. The temporary file is made with
// mkstemp (private until it is whole) and given the usual permissions just
// before the rename.
#include "file/asciicast_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/io_error.h"
#include "runtime/utf8.h"

namespace devuva {

namespace {

constexpr std::size_t kPiece = 64 * 1024;
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool Plain(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

// The header line: the size, the title, the terminal and, with a palette,
// the colours.
void AppendHeader(std::string& out, const AsciicastFile::Header& header) {
    out += "{\"version\": 2, \"width\": " + std::to_string(header.width) +
           ", \"height\": " + std::to_string(header.height) + ", \"title\": ";
    AppendJsonString(out, header.title);
    out += ", \"env\": {\"TERM\": ";
    AppendJsonString(out, header.term);
    out += '}';
    if (!header.theme.palette.empty()) {
        out += ", \"theme\": {\"fg\": ";
        AppendJsonString(out, header.theme.foreground);
        out += ", \"bg\": ";
        AppendJsonString(out, header.theme.background);
        out += ", \"palette\": ";
        AppendJsonString(out, header.theme.palette);
        out += '}';
    }
    out += "}\n";
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t plain = at;
        while (plain < text.size() && Plain(static_cast<unsigned char>(text[plain])))
            ++plain;
        out.append(text.data() + at, plain - at);
        at = plain;
        if (at == text.size()) break;
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
            ++at;
        } else if (byte < 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out.append(escaped, 6);
            ++at;
        } else if (const std::size_t length = Utf8SequenceLength(text.substr(at)); length != 0) {
            out.append(text.data() + at, length);
            at += length;
        } else {
            out.append(kReplacement, sizeof kReplacement - 1);
            ++at;
        }
    }
    out.push_back('"');
}

std::string FormatSeconds(uint64_t ms) {
    std::string text = std::to_string(ms / 1000) + '.';
    const auto fraction = static_cast<unsigned>(ms % 1000);
    if (fraction == 0) return text + '0';
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03u", fraction);
    std::size_t length = 3;
    while (digits[length - 1] == '0')
        --length;
    return text.append(digits, length);
}

uint16_t AsciicastFile::Start(const std::string& path, const Header& header) {
    Discard();
    path_ = path;
    error_ = 0;
    reason_.clear();
    if (!RegularOrAbsent(path) || !OpenTemporary(path)) return error_;
    out_.reserve(kPiece + 16 * 1024);
    AppendHeader(out_, header);
    Flush();
    if (error_ != 0) Discard();
    return error_;
}

bool AsciicastFile::RegularOrAbsent(const std::string& path) {
    // The rename would put the cast in the place of a link, a device, a FIFO
    // or a directory of that name: none is taken, as the record takes none.
    struct stat st;
    if (fs().LinkStatus(path.c_str(), st) == 0 && !S_ISREG(st.st_mode)) {
        error_ = kIoAccessDenied;
        reason_ = "not a regular file";
        return false;
    }
    return true;
}

bool AsciicastFile::OpenTemporary(const std::string& path) {
    // Beside the cast, so the rename stays in one file system. The name is
    // the program's own, not the cast's, so a long name cannot make it too
    // long.
    const std::size_t slash = path.rfind('/');
    temporary_ = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                 ".devuva-cast-XXXXXX";
    fd_ = fs().MakeTemporary(temporary_.data());
    if (fd_ < 0) {
        temporary_.clear();
        Fail(errno);
        return false;
    }
    return true;
}

uint16_t AsciicastFile::Output(uint64_t atMs, std::string_view bytes) {
    if (fd_ < 0 || error_ != 0) return 0;
    out_ += '[';
    out_ += FormatSeconds(atMs);
    out_ += ", \"o\", ";
    AppendJsonString(out_, bytes);
    out_ += "]\n";
    if (out_.size() >= kPiece) Flush();
    return error_;
}

void AsciicastFile::Flush() {
    const char* data = out_.data();
    std::size_t left = out_.size();
    while (left > 0 && error_ == 0) {
        const ssize_t put = fs().Write(fd_, data, left);
        if (put <= 0) {
            // A write that takes nothing is a full disk.
            Fail(put < 0 ? errno : ENOSPC);
            break;
        }
        data += put;
        left -= static_cast<std::size_t>(put);
    }
    out_.clear();
}

uint16_t AsciicastFile::Finish() {
    if (fd_ < 0) return error_;
    Flush();
    // The permissions a file created the usual way would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error_ == 0 && fs().ChangeMode(fd_, 0666 & ~mask) != 0) Fail(errno);
    if (fs().Close(fd_) != 0 && error_ == 0) Fail(errno);
    fd_ = -1;
    if (error_ == 0 && fs().Rename(temporary_.c_str(), path_.c_str()) != 0) Fail(errno);
    if (error_ == 0) {
        temporary_.clear();
    } else {
        Discard();
    }
    return error_;
}

void AsciicastFile::Discard() {
    if (fd_ >= 0) {
        fs().Close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        fs().Unlink(temporary_.c_str());
        temporary_.clear();
    }
    out_.clear();
}

void AsciicastFile::Fail(int error) {
    if (error_ != 0) return;
    error_ = IoErrorFromErrno(error, IoDirection::kWriting);
    reason_ = std::strerror(error);
}

}  // namespace devuva
