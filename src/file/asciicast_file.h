// An asciicast (version 2) as it is written: a header line of JSON, then one
// line an event, [seconds, "o", data], data being the bytes the terminal was
// sent. The cast goes to a temporary file beside its name and is renamed onto
// that name only once it is whole, so a failed or unfinished write never
// leaves half a cast in its place. The header is written as the cast starts,
// so a cast that cannot be written says so before anything else is done.
// Failures are kept as the old numbers of runtime/io_error.h, with the
// system's reason beside them for a person.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file/file_system.h"

namespace devuva {

// Appends text as a JSON string, quotes included: '"' and '\' escaped,
// control bytes as \u00XX, the rest as UTF-8. A byte that is not part of a
// well-formed UTF-8 sequence becomes U+FFFD, so the JSON stays valid whatever
// it is given.
void AppendJsonString(std::string& out, std::string_view text);

// Milliseconds as seconds in decimal, with no more digits than it takes and
// at least one behind the point: 0 is "0.0", 1250 is "1.25".
std::string FormatSeconds(uint64_t ms);

class AsciicastFile {
  public:
    // The colours a player draws the output in: the default foreground and
    // background, and the 16 colours of the terminal's indices 0 to 15 as
    // "#RRGGBB" joined by ':'. None when the palette is empty.
    struct Theme {
        std::string_view foreground;
        std::string_view background;
        std::string_view palette;
    };
    struct Header {
        int width = 80;
        int height = 25;
        std::string_view term;   // the terminal the output was written for
        std::string_view title;  // UTF-8
        Theme theme = {};
    };

    AsciicastFile() = default;
    // A cast that was not finished is removed, never left under its name.
    ~AsciicastFile() { Discard(); }
    AsciicastFile(const AsciicastFile&) = delete;
    AsciicastFile& operator=(const AsciicastFile&) = delete;

    // Makes the temporary file beside path and writes the header out; 0 or
    // the error number. Anything but a regular file in path's place (a link,
    // a device, a FIFO, a directory) is refused here already, access denied,
    // before anything else happens.
    uint16_t Start(const std::string& path, const Header& header);
    // One output event atMs after the start; 0, or the error number of the
    // write that failed, once. After a failure it does nothing.
    uint16_t Output(uint64_t atMs, std::string_view bytes);
    // Writes out what is left and gives the cast its name; 0 or the error
    // number of the first failure, which removes the temporary file.
    uint16_t Finish();
    // Removes the temporary file of a cast that is not to be kept.
    void Discard();

    // The system's reason for the failure, e.g. "No such file or directory".
    const std::string& Reason() const { return reason_; }
    // The failure for a person: "cannot write 'PATH': REASON".
    std::string Complaint() const { return "cannot write '" + path_ + "': " + reason_; }
    // Tests put a file system of their own here, before Start.
    void UseFileSystem(FileSystem& fileSystem) { fs_ = &fileSystem; }
    // The temporary file the cast is written to until it is whole; empty
    // when there is none. It stays as it is until Finish or Discard.
    const std::string& Temporary() const { return temporary_; }

  private:
    // Each false with the error kept.
    bool RegularOrAbsent(const std::string& path);
    bool OpenTemporary(const std::string& path);
    void Flush();
    void Fail(int error);

    FileSystem& fs() { return fs_ != nullptr ? *fs_ : PosixFileSystem(); }

    FileSystem* fs_ = nullptr;
    std::string path_;
    std::string temporary_;
    std::string out_;  // written in pieces of about kPiece bytes
    int fd_ = -1;
    uint16_t error_ = 0;
    std::string reason_;
};

}  // namespace devuva
