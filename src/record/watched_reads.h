// While the record is read, the keyboard and the signals are looked at
// before every piece, so that a long record never keeps the program from
// answering Ctrl-C or a signal: the count of a record of gigabytes ends as
// soon as either comes.
#pragma once

#include "console/console.h"
#include "record/record.h"

namespace devuva {

class WatchedReads final : public ReadWatch {
  public:
    WatchedReads(Record& record, Console& console) : record_(record), console_(console) {
        record_.WatchReads(this);
    }
    ~WatchedReads() { record_.WatchReads(nullptr); }
    WatchedReads(const WatchedReads&) = delete;
    WatchedReads& operator=(const WatchedReads&) = delete;

    void BeforeRead() override { console_.CheckBreak(); }

  private:
    Record& record_;
    Console& console_;
};

}  // namespace devuva
