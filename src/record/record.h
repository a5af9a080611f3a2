// The position record, "Devuva.pos" in the current directory unless the
// command line names another file: two lines a frame, the column then the
// row, each an unsigned decimal and CR LF. A Record owns the record's text
// file and its buffer, and is the only way to them: these are the program's
// operations on it. All but BindRecord, TryOpenRecord and ProbeRecord end the
// program through the fatal I/O error report when they fail.
//
// The read buffer (64 KiB) sits inside the Record. The entry point keeps its
// one Record in static storage, zero from the start: a live run, which only
// ever touches the first 128 bytes, never has the rest paged in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "file/text_file.h"

namespace devuva {

inline constexpr char kRecordName[] = "Devuva.pos";

class Record {
  public:
    // A break, a signal or the terminal's loss: the frames appended so far
    // reach the file whole, and the file stays open. Errors are ignored.
    void SaveBuffered() { recordFile.SaveBuffered(); }
    // After a fatal I/O error: the file closed, the buffered bytes lost.
    void Abandon() { recordFile.Abandon(); }
    // Told before every piece of the record is read; none when null.
    void WatchReads(ReadWatch* watch) { recordFile.WatchReads(watch); }
    bool IsOpenForReading() const { return recordFile.mode() == TextFile::Mode::kReading; }
    // Tests put a file system of their own here.
    void UseFileSystem(FileSystem& fileSystem) { recordFile.UseFileSystem(fileSystem); }

  private:
    // The record room's own operations reach the file through these
    // (record/record_file.h).
    friend TextFile& RecordFileOf(Record& record);
    friend const TextFile& RecordFileOf(const Record& record);
    TextFile recordFile;
};

// Binds the record to its name, which is used as given: any path, never cut.
void BindRecord(Record& record, std::string_view name = kRecordName);
void CreateRecord(Record& record);
// Opens the record for reading; returns the failure instead of reporting it.
// A reason given is set to the failure's, for a person.
uint16_t TryOpenRecord(Record& record, std::string* reason = nullptr);
// Binds the record to name and tries to open it, as a replay asked for on the
// command line is tested before the terminal is taken; the record is closed
// again either way. Returns the failure (0 when it opens) and sets reason to
// the failure's.
uint16_t ProbeRecord(Record& record, std::string_view name, std::string& reason);
// Opens the record for reading from its first byte, closing it first if open.
void OpenRecord(Record& record);
void AppendPosition(Record& record, uint8_t column, uint8_t row);
void CloseRecord(Record& record);
void DeleteRecord(Record& record);
// The line for standard error when another devuva held the record, so that
// this run neither cut, wrote nor deleted it, or, in a replay, did not
// delete it at the quit question; empty otherwise.
std::string InUseNotice(const Record& record);

}  // namespace devuva
