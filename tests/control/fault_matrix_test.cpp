// Every file call of a whole run, made to fail in turn. A file system of the
// test's own passes each call on to the real one, except the n-th, which fails
// with a chosen error (or, for a short write, writes half). For n = 1, 2, ...
// a live run and a replay are run whole until one sees no failure; each time
// the program must end with the report and status that belong to that call
// and error, naming the statement that made the call, and must write nothing
// after the failure. The calls a run makes are worked out here from the
// record's bytes, so a changed order of calls shows as well. Then the faults
// Linux gives for real: /dev/full, a directory in the record's place, a user
// who may not write, a full tmpfs and a read-only mount.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "record/record_file.h"
#include "support/pass_through_files.h"
#include "support/saver_run.h"

namespace devuva {
namespace {

using namespace testing_support;

constexpr std::size_t kBuffer = 128;  // the write buffer
constexpr std::size_t kReadPiece = TextFile::kReadBufferSize;
constexpr char kRecord[] = "Devuva.pos";

using Call = testing_support::FileCall;

const char* CallName(Call call) {
    switch (call) {
        case Call::kOpen:
            return "open";
        case Call::kStatus:
            return "fstat";
        case Call::kDuplicate:
            return "dup";
        case Call::kLock:
            return "flock";
        case Call::kTruncate:
            return "ftruncate";
        case Call::kRead:
            return "read";
        case Call::kWrite:
            return "write";
        case Call::kClose:
            return "close";
        case Call::kUnlink:
            return "unlink";
    }
    return "?";
}

struct Fault {
    const char* name;
    int error;        // errno of the failed call
    bool shortWrite;  // instead: the n-th write puts half its bytes
};

constexpr Fault kFaults[] = {
    {.name = "EIO", .error = EIO, .shortWrite = false},
    {.name = "ENOSPC", .error = ENOSPC, .shortWrite = false},
    {.name = "EACCES", .error = EACCES, .shortWrite = false},
    {.name = "EROFS", .error = EROFS, .shortWrite = false},
    {.name = "ShortWrite", .error = 0, .shortWrite = true},
};

// The number the report carries, from the table of errors: an I/O error is a
// read fault on a file open for reading and a write fault otherwise.
int ExpectedNumber(const Fault& fault, bool reading) {
    if (fault.shortWrite) return 101;
    switch (fault.error) {
        case EIO:
            return reading ? 161 : 160;
        case ENOSPC:
            return 101;
        case EACCES:
            return 5;
        case EROFS:
            return 150;
        default:
            return -1;
    }
}

std::string Report(int number, CheckSite site) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", number, site.segment,
                  site.offset);
    return line;
}

// What a live run's start says after a record it cannot create.
constexpr char kWayOut[] = "devuva: -n runs without a record, -f FILE writes it elsewhere\n";

// The line for a person on standard error: what the failed call was part of,
// the record as named, and the system's reason or the program's own; after a
// record the start cannot create, the ways around it.

std::string Complaint(Call call, CheckSite site, const Fault& fault) {
    const bool creating = site.segment == check_sites::kCreateRecord.segment &&
                          site.offset == check_sites::kCreateRecord.offset;
    const auto operation = [&]() -> std::string {
        switch (call) {
            case Call::kRead:
            case Call::kWrite:
            case Call::kClose:
                return CallName(call);
            case Call::kUnlink:
                return "delete";
            default:  // the open and what it does before the record is cut
                return creating ? "create" : "open";
        }
    };
    const std::string reason = fault.shortWrite ? "the disk is full" : std::strerror(fault.error);
    return "devuva: cannot " + operation() + " 'Devuva.pos': " + reason + "\n" +
           (creating ? kWayOut : "");
}

// Refuses the n-th counted call, and notes every call made.
class CountdownFiles final : public testing_support::RefusingFiles {
  public:
    CountdownFiles(const Fault& fault, std::size_t failAt) : fault_(fault), failAt_(failAt) {}

    std::vector<Call> calls;            // every call, in order
    std::optional<std::size_t> failed;  // where in calls the failed one is

  private:
    bool Refuses(Call call) override {
        calls.push_back(call);
        if (fault_.shortWrite && call != Call::kWrite) return false;
        if (++counted_ != failAt_) return false;
        failed = calls.size() - 1;
        return true;
    }
    int RefusedWith() const override { return fault_.error; }
    bool ShortWrites() const override { return fault_.shortWrite; }

    Fault fault_;
    std::size_t failAt_;
    std::size_t counted_ = 0;
};

// A call the program makes, with the statement that checks it; no site for
// the setup dialogue's existence test, which may fail, and for the locks
// (and the replay's own descriptor for its lock), whose failure (but for
// another devuva's lock) leaves the run as it is.
struct Expected {
    Call call;
    std::optional<CheckSite> site;
    bool reading;
};

// A live run of a record of `size` bytes: the creation (the open, the look
// at what it opened, the lock and the cut), a write at each full buffer
// while appending, the rest and the close at the quit question, then the
// deletion unless the record is kept.
std::vector<Expected> LiveCalls(std::size_t size, bool keep) {
    std::vector<Expected> calls{{Call::kOpen, check_sites::kCreateRecord, false},
                                {Call::kStatus, check_sites::kCreateRecord, false},
                                {Call::kLock, std::nullopt, false},
                                {Call::kTruncate, check_sites::kCreateRecord, false}};
    for (std::size_t i = 0; i < size / kBuffer; ++i)
        calls.push_back({Call::kWrite, check_sites::kAppendPosition, false});
    if (size % kBuffer != 0) calls.push_back({Call::kWrite, check_sites::kCloseRecord, false});
    calls.push_back({Call::kClose, check_sites::kCloseRecord, false});
    if (!keep) calls.push_back({Call::kUnlink, check_sites::kDeleteRecord, false});
    return calls;
}

// A replay of a record of whole CR LF lines. The existence test's open takes
// the replay's shared lock on a descriptor of its own. The layer reads in
// pieces of kReadPiece bytes up to the size the record had at the count's
// open, where the end is, without a read to find it; the statement that does it is
// the one that first looks at that byte: the one reading the line the byte
// lies in, or, for the first byte of a line, the end test before it where
// there is one (while counting, after every line; while replaying, after
// every row). The end of the file is found by an end test.
std::vector<Expected> ReplayCalls(const std::string& record) {
    const std::size_t size = record.size();
    std::vector<std::size_t> refills;
    for (std::size_t at = 0; at < size; at += kReadPiece)
        refills.push_back(at);
    auto lineOf = [&](std::size_t at) {  // 1-based
        std::size_t line = 1;
        for (std::size_t i = 0; i < at; ++i)
            if (record[i] == '\n') ++line;
        return line;
    };
    auto startsLine = [&](std::size_t at) { return at > 0 && record[at - 1] == '\n'; };

    std::vector<Expected> calls{
        {Call::kOpen, std::nullopt, true},                // the existence test
        {Call::kStatus, std::nullopt, true},              //
        {Call::kDuplicate, std::nullopt, true},           // the replay's lock
        {Call::kLock, std::nullopt, true},                //
        {Call::kClose, check_sites::kOpenRecord, true},   // the dialogue's open
        {Call::kOpen, check_sites::kOpenRecord, true},    //
        {Call::kStatus, check_sites::kOpenRecord, true},  //
        {Call::kClose, check_sites::kOpenRecord, true},   // the count starts afresh
        {Call::kOpen, check_sites::kOpenRecord, true},    //
        {Call::kStatus, check_sites::kOpenRecord, true},  //
    };
    for (std::size_t at : refills) {
        const bool atEnd = at == size || startsLine(at);
        calls.push_back(
            {Call::kRead, atEnd ? check_sites::kCountAtEnd : check_sites::kCountLine, true});
    }
    calls.push_back({Call::kClose, check_sites::kCloseRecord, true});
    calls.push_back({Call::kOpen, check_sites::kOpenRecord, true});
    calls.push_back({Call::kStatus, check_sites::kOpenRecord, true});
    for (std::size_t at : refills) {
        CheckSite site = check_sites::kRecordAtEnd;
        if (at < size) {
            const bool column = lineOf(at) % 2 == 1;
            if (column) {
                site = startsLine(at) ? check_sites::kRecordAtEnd : check_sites::kReadColumn;
            } else {
                site = check_sites::kReadRow;
            }
        }
        calls.push_back({Call::kRead, site, true});
    }
    calls.push_back({Call::kClose, check_sites::kCloseRecord, true});  // the end of the replay
    return calls;
}

struct Outcome {
    std::optional<ProgramEnd> end;
    bool replaying = false;
    uint8_t colourMode = 0;
};

using Script = std::function<void(ScriptedDevice&)>;

// One whole run in the current directory, on the given file system.
Outcome RunProgram(FileSystem* files, const Script& script) {
    ScriptedDevice device;
    device.SetTime({12, 34, 56, 78});
    script(device);
    Console console(device);
    SaverState state;
    Record record;
    Random random;
    if (files != nullptr) record.UseFileSystem(*files);
    Outcome outcome;
    try {
        outcome.end = RunSaver(state, record, console, random);
    } catch (const ScriptExhausted&) {
        record.Abandon();
    }
    outcome.replaying = state.replaying;
    outcome.colourMode = state.colouring.colourMode;
    return outcome;
}

// Mode 3, no replay, the "X"; "0" after that many frames, then the answer.
Script LiveScript(const char* answer, uint64_t frames = 40) {
    return [answer, frames](ScriptedDevice& device) {
        device.Type("3 0")
            .TypeAt(frames * 100, "0")
            .TypeAt(frames * 100 + 100, answer)
            .StopAt(frames * 100 + 1000);
    };
}

// Mode 0, a replay, the "X"; a key once the replay is over, and "a" for the
// quit question should the replay have turned into a live run.
Script ReplayScript(std::size_t frames) {
    const uint64_t lateMs = frames * 100 + 5000;
    return [lateMs](ScriptedDevice& device) {
        device.Type("0\r0").TypeAt(lateMs, "0").TypeAt(lateMs + 100, "a").StopAt(lateMs + 1000);
    };
}

// Mode 0, a replay of the "X", and during its first frames "0" and "n": the
// quit question asks for the record to be deleted.
Script ReplayThenDelete() {
    return [](ScriptedDevice& device) {
        device.Type("0\r0").TypeAt(50, "0").TypeAt(250, "n").StopAt(10000);
    };
}

enum class Scenario { kLiveKept, kLiveDeleted, kReplay };

struct MatrixCase {
    Scenario scenario;
    Fault fault;
};

std::string CaseName(const MatrixCase& c) {
    const char* scenario[] = {"LiveKept", "LiveDeleted", "Replay"};
    return std::string(scenario[static_cast<int>(c.scenario)]) + "_" + c.fault.name;
}
void PrintTo(const MatrixCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class Countdown : public testing::TestWithParam<MatrixCase> {
  protected:
    TempDir dir;
};

TEST_P(Countdown, EachFailedCallEndsWithItsReportAndNothingMoreIsWritten) {
    const Scenario scenario = GetParam().scenario;
    const Fault& fault = GetParam().fault;
    const bool replay = scenario == Scenario::kReplay;
    const bool keep = scenario != Scenario::kLiveDeleted;

    // The record of a live run on the real file system: what the live runs
    // write, and what the replay reads, long enough to take more than one
    // read piece.
    const uint64_t referenceFrames = replay ? kReadPiece / 5 + 100 : 40;
    const Outcome reference = RunProgram(nullptr, LiveScript("a", referenceFrames));
    ASSERT_TRUE(reference.end);
    ASSERT_EQ(reference.end->status, 0);
    const std::string record = ReadFile(kRecord);
    ASSERT_GT(record.size(), replay ? kReadPiece : kBuffer) << "too short to cross a piece";
    const std::size_t frames =
        static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n')) / 2;

    const std::vector<Expected> model =
        replay ? ReplayCalls(record) : LiveCalls(record.size(), keep);
    // For a short write only the writes are counted.
    std::vector<std::size_t> counted;
    for (std::size_t i = 0; i < model.size(); ++i)
        if (!fault.shortWrite || model[i].call == Call::kWrite) counted.push_back(i);
    const Script script = replay ? ReplayScript(frames) : LiveScript(keep ? "a" : "n");

    std::size_t points = 0;
    for (std::size_t n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << fault.name << " at counted call " << n);
        ::unlink(kRecord);
        if (replay) WriteFile(kRecord, record);
        CountdownFiles files(fault, n);
        const Outcome outcome = RunProgram(&files, script);
        ASSERT_TRUE(outcome.end) << "the run did not end";
        const ProgramEnd& end = *outcome.end;

        // The calls up to the failure are the ones worked out.
        const std::size_t made = files.failed ? *files.failed + 1 : files.calls.size();
        ASSERT_LE(made, model.size());
        for (std::size_t i = 0; i < made; ++i)
            ASSERT_EQ(CallName(files.calls[i]), std::string(CallName(model[i].call)))
                << "call " << i + 1;

        if (!files.failed) {
            // Past the last call: the run as it is without faults.
            ASSERT_EQ(n, counted.size() + 1);
            EXPECT_EQ(files.calls.size(), model.size());
            EXPECT_EQ(end.cause, Ending::Cause::kNormal);
            EXPECT_EQ(end.status, 0);
            if (keep) {
                EXPECT_EQ(ReadFile(kRecord), record);
            } else {
                EXPECT_FALSE(Exists(kRecord));
            }
            break;
        }
        ++points;
        ASSERT_LT(n - 1, counted.size());
        ASSERT_EQ(*files.failed, counted[n - 1]);
        const Expected& call = model[*files.failed];

        if (call.call == Call::kLock || call.call == Call::kDuplicate) {
            // A file system that cannot lock: the run records, or replays, as
            // it would.
            EXPECT_EQ(end.cause, Ending::Cause::kNormal);
            EXPECT_EQ(end.status, 0);
            EXPECT_EQ(end.complaint, "");
            if (keep) {
                EXPECT_EQ(ReadFile(kRecord), record);
            } else {
                EXPECT_FALSE(Exists(kRecord));
            }
            continue;
        }
        if (!call.site) {
            // The existence test refused the record: a live run in mode 0,
            // which replaces the record and ends at the quit question.
            EXPECT_EQ(end.cause, Ending::Cause::kNormal);
            EXPECT_EQ(end.status, 0);
            EXPECT_FALSE(outcome.replaying);
            EXPECT_EQ(outcome.colourMode, 0);
            const std::vector<int> numbers = testing_support::SaverRun::RecordNumbers();
            EXPECT_FALSE(numbers.empty());
            EXPECT_EQ(numbers.size() % 2, 0u);
            continue;
        }
        EXPECT_EQ(end.cause, Ending::Cause::kFatalIo);
        EXPECT_EQ(end.status, ExpectedNumber(fault, call.reading));
        EXPECT_EQ(end.farewell, Report(ExpectedNumber(fault, call.reading), *call.site))
            << "a failed " << CallName(call.call);
        EXPECT_EQ(end.complaint, Complaint(call.call, *call.site, fault));

        // After the failure the descriptor may be let go, nothing else.
        for (std::size_t i = *files.failed + 1; i < files.calls.size(); ++i)
            EXPECT_EQ(CallName(files.calls[i]), std::string("close")) << "after the failure";
        EXPECT_LE(files.calls.size(), *files.failed + 2);

        if (replay) {
            EXPECT_EQ(ReadFile(kRecord), record) << "a replay leaves the record alone";
        } else if (call.call == Call::kOpen || call.call == Call::kStatus ||
                   call.call == Call::kTruncate) {
            // Opened, but not cut yet: an empty file, as the create left it.
            EXPECT_EQ(Exists(kRecord) ? ReadFile(kRecord) : "", "");
        } else if (call.call == Call::kWrite) {
            // The buffers before it are in the file; its own is lost, or half
            // of it is there after a short write.
            std::size_t writes = 0;
            for (std::size_t i = 0; i <= *files.failed; ++i)
                writes += files.calls[i] == Call::kWrite;
            const std::size_t before = (writes - 1) * kBuffer;
            const std::size_t own = std::min(kBuffer, record.size() - before);
            EXPECT_EQ(ReadFile(kRecord),
                      record.substr(0, before + (fault.shortWrite ? own / 2 : 0)));
        } else {
            // A failed close or deletion comes after every byte was written.
            EXPECT_EQ(ReadFile(kRecord), record);
        }
    }
    std::printf("[ fault points ] %s: %zu tried, %zu calls in the run\n",
                testing::UnitTest::GetInstance()->current_test_info()->name(), points,
                model.size());
    RecordProperty("fault_points", static_cast<int>(points));
    EXPECT_GT(points, 0u);
}

std::vector<MatrixCase> AllCases() {
    std::vector<MatrixCase> cases;
    for (Scenario scenario : {Scenario::kLiveKept, Scenario::kLiveDeleted, Scenario::kReplay})
        for (const Fault& fault : kFaults)
            if (scenario != Scenario::kReplay || !fault.shortWrite)  // a replay writes nothing
                cases.push_back({scenario, fault});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FileCalls, Countdown, testing::ValuesIn(AllCases()),
                         [](const testing::TestParamInfo<MatrixCase>& info) {
                             return CaseName(info.param);
                         });

// ---- The faults Linux gives for real ---------------------------------------

struct RealFaults : testing::Test {
    TempDir dir;
};

// What may stand in the record's place, and what a live run and a replay do
// with it. A live run writes only a regular file of the record's name, never
// through a link, symbolic or hard; a replay reads a regular file, also at the end of a link.
// What a replay cannot read turns it into a live run, which cannot create
// the record. Nothing here waits: a FIFO is opened without waiting.
struct PlantedCase {
    const char* name;
    std::function<void()> plant;
    bool writable;                               // a live run records into it
    bool readable;                               // a replay replays it
    const char* refusal = "not a regular file";  // a live run's, where it is not writable
};

constexpr char kTarget[] = "target.pos";
const std::string kThreeFrames = "10\r\n5\r\n11\r\n6\r\n12\r\n7\r\n";

// The kind of file the name itself is (a link not followed).
mode_t KindOf(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST_F(RealFaults, WhatStandsInTheRecordsPlaceIsWrittenOnlyWhenItIsARegularFile) {
    const auto link = [](const char* to) {
        return [to] { ASSERT_EQ(::symlink(to, kRecord), 0) << std::strerror(errno); };
    };
    const PlantedCase cases[] = {
        {.name = "a regular file",
         .plant = [] { WriteFile(kRecord, kThreeFrames); },
         .writable = true,
         .readable = true},
        {.name = "a link to a file", .plant = link(kTarget), .writable = false, .readable = true},
        {.name = "a hard link to a file",
         .plant = [] { ASSERT_EQ(::link(kTarget, kRecord), 0) << std::strerror(errno); },
         .writable = false,
         .readable = true,
         .refusal = "has other hard links"},
        {.name = "a dangling link",
         .plant = link("nowhere.pos"),
         .writable = false,
         .readable = false},
        {.name = "a FIFO",
         .plant = [] { ASSERT_EQ(::mkfifo(kRecord, 0644), 0) << std::strerror(errno); },
         .writable = false,
         .readable = false},
        {.name = "a link to /dev/zero",
         .plant = link("/dev/zero"),
         .writable = false,
         .readable = false},
        {.name = "a directory",
         .plant = [] { ASSERT_EQ(::mkdir(kRecord, 0755), 0); },
         .writable = false,
         .readable = false},
    };
    for (const PlantedCase& c : cases) {
        for (const bool replay : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (replay ? ", replay" : ", live run"));
            TempDir fresh;
            WriteFile(kTarget, kThreeFrames);
            c.plant();
            const mode_t kind = KindOf(kRecord);
            const Outcome outcome = RunProgram(nullptr, replay ? ReplayScript(3) : LiveScript("a"));
            ASSERT_TRUE(outcome.end);
            const ProgramEnd& end = *outcome.end;
            const bool runs = replay ? c.readable : c.writable;
            EXPECT_EQ(outcome.replaying, replay && c.readable);
            if (runs) {
                EXPECT_EQ(end.status, 0);
                EXPECT_EQ(end.complaint, "");
            } else {
                EXPECT_EQ(end.status, 5);
                EXPECT_EQ(end.farewell, Report(5, check_sites::kCreateRecord));
                EXPECT_EQ(end.complaint, std::string("devuva: cannot create 'Devuva.pos': ") +
                                             c.refusal + "\n" + kWayOut);
            }
            EXPECT_EQ(KindOf(kRecord), kind) << "the name is what it was";
            EXPECT_EQ(ReadFile(kTarget), kThreeFrames) << "the link's target is unchanged";
            EXPECT_FALSE(Exists("nowhere.pos")) << "nothing is created where a link points";
            if (kind == S_IFREG) {
                EXPECT_EQ(ReadFile(kRecord).size() == kThreeFrames.size(), replay || !c.writable)
                    << "a replay leaves the record, a live run replaces it where it may";
            }
        }
    }
}

// What a forked run reports back.
struct ChildRun {
    int status = -1;
    bool ended = false;
    bool replaying = false;
    char farewell[64] = {};
    char complaint[256] = {};
    long recordSize = -1;  // -1: no record
};
struct ChildReport {
    char skipped[200] = {};  // what the machine could not give the child, if anything
    char broke[64] = {};     // how the child broke down, if it did
    ChildRun runs[3];
};

ChildRun Observe(const Outcome& outcome) {
    ChildRun run;
    run.ended = outcome.end.has_value();
    if (run.ended) {
        run.status = outcome.end->status;
        std::snprintf(run.farewell, sizeof run.farewell, "%s", outcome.end->farewell.c_str());
        std::snprintf(run.complaint, sizeof run.complaint, "%s", outcome.end->complaint.c_str());
    }
    run.replaying = outcome.replaying;
    struct stat st;
    if (::stat(kRecord, &st) == 0) run.recordSize = static_cast<long>(st.st_size);
    return run;
}

// A forked run that ended with the report of that number for that
// statement, and the number as its status.
testing::AssertionResult EndedWithReport(const ChildRun& run, int number, CheckSite site) {
    if (!run.ended) return testing::AssertionFailure() << "the run did not end";
    const std::string want = Report(number, site);
    if (run.status != number || run.farewell != want)
        return testing::AssertionFailure() << "status " << run.status << " and \"" << run.farewell
                                           << "\", not " << number << " and \"" << want << "\"";
    return testing::AssertionSuccess();
}

void Skip(ChildReport& report, const char* what) {
    std::snprintf(report.skipped, sizeof report.skipped, "%s: %s", what, std::strerror(errno));
}

// Runs body in a child process, for what the test process must not do to
// itself (give up root, change its mounts), and returns what it reported.
ChildReport InChild(const std::function<void(ChildReport&)>& body) {
    int channel[2];
    if (::pipe(channel) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        ChildReport report;
        try {
            body(report);
        } catch (...) {
            std::snprintf(report.broke, sizeof report.broke, "the child threw");
        }
        const ssize_t put = ::write(channel[1], &report, sizeof report);
        ::_exit(put == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ::close(channel[1]);
    ChildReport report;
    std::snprintf(report.broke, sizeof report.broke, "the child reported nothing");
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&report);
    while (got < sizeof report) {
        const ssize_t part = ::read(channel[0], bytes + got, sizeof report - got);
        if (part <= 0) break;
        got += static_cast<std::size_t>(part);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return report;
}

// Root is refused nothing, so the child gives up root for the nobody user.
bool DropRoot(ChildReport& report) {
    if (::geteuid() != 0) return true;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        Skip(report, "giving up root");
        return false;
    }
    return true;
}

TEST_F(RealFaults, AUserWhoMayNotWriteIsAccessDenied) {
    // A directory the user may read but not write, one holding a record the
    // user may neither read nor replace, and one holding a record the user
    // may replay but not delete.
    ASSERT_EQ(::mkdir("readonly", 0755), 0);
    ASSERT_EQ(::mkdir("locked", 0755), 0);
    ASSERT_EQ(::mkdir("kept", 0755), 0);
    WriteFile("locked/Devuva.pos", "10\r\n5\r\n");
    WriteFile("kept/Devuva.pos", kThreeFrames);
    ASSERT_EQ(::chmod("locked/Devuva.pos", 0), 0);
    ASSERT_EQ(::chmod("readonly", 0555), 0);
    ASSERT_EQ(::chmod("locked", 0555), 0);
    ASSERT_EQ(::chmod("kept", 0555), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const ChildReport report = InChild([](ChildReport& report) {
        if (!DropRoot(report)) return;
        if (::chdir("readonly") != 0) return Skip(report, "readonly");
        report.runs[0] = Observe(RunProgram(nullptr, LiveScript("a")));
        if (::chdir("../locked") != 0) return Skip(report, "locked");
        report.runs[1] = Observe(RunProgram(nullptr, ReplayScript(1)));
        if (::chdir("../kept") != 0) return Skip(report, "kept");
        report.runs[2] = Observe(RunProgram(nullptr, ReplayThenDelete()));
    });
    ASSERT_STREQ(report.broke, "");
    if (report.skipped[0] != '\0') GTEST_SKIP() << report.skipped;
    const ChildRun& live = report.runs[0];
    EXPECT_TRUE(EndedWithReport(live, 5, check_sites::kCreateRecord));
    EXPECT_EQ(live.complaint,
              std::string("devuva: cannot create 'Devuva.pos': Permission denied\n") + kWayOut);
    EXPECT_EQ(live.recordSize, -1);
    // The record cannot be read, so the replay becomes a live run, which
    // cannot replace it.
    const ChildRun& replay = report.runs[1];
    EXPECT_TRUE(EndedWithReport(replay, 5, check_sites::kCreateRecord));
    EXPECT_FALSE(replay.replaying);
    EXPECT_EQ(replay.recordSize, 7);
    // The quit question's answer asks for a deletion the directory refuses.
    const ChildRun& kept = report.runs[2];
    EXPECT_TRUE(EndedWithReport(kept, 5, check_sites::kDeleteRecord));
    EXPECT_TRUE(kept.replaying);
    EXPECT_STREQ(kept.complaint, "devuva: cannot delete 'Devuva.pos': Permission denied\n");
    EXPECT_EQ(kept.recordSize, static_cast<long>(kThreeFrames.size()));
}

// A private mount of a tmpfs over `path`, in a child's own mount namespace.
bool MountTmpfs(ChildReport& report, const std::string& path, const char* options) {
    if (::unshare(CLONE_NEWNS) != 0) {
        Skip(report, "unshare(CLONE_NEWNS)");
        return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        Skip(report, "making the mounts private");
        return false;
    }
    if (::mount("devuva-test", path.c_str(), "tmpfs", 0, options) != 0) {
        Skip(report, "mounting a tmpfs");
        return false;
    }
    if (::chdir(path.c_str()) != 0) {
        Skip(report, "entering the tmpfs");
        return false;
    }
    return true;
}

TEST_F(RealFaults, AFullTmpfsEndsTheRunWhereTheBufferNoLongerFits) {
    const std::string mountPoint = (dir.path() / "small").string();
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    const ChildReport report = InChild([&](ChildReport& report) {
        if (!MountTmpfs(report, mountPoint, "size=4k")) return;
        // About 14000 bytes of record; a page of 4096 holds 32 buffers.
        report.runs[0] = Observe(RunProgram(nullptr, [](ScriptedDevice& device) {
            device.Type("3 0").TypeAt(200000, "0").TypeAt(200100, "a").StopAt(300000);
        }));
    });
    ASSERT_STREQ(report.broke, "");
    if (report.skipped[0] != '\0') GTEST_SKIP() << report.skipped;
    const ChildRun& run = report.runs[0];
    EXPECT_TRUE(EndedWithReport(run, 101, check_sites::kAppendPosition));
    EXPECT_EQ(run.recordSize, 4096)
        << "every buffer that fitted, and nothing of the one that failed";
}

TEST_F(RealFaults, AReadOnlyMountIsWriteProtected) {
    const std::string mountPoint = (dir.path() / "frozen").string();
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    const std::string record = "10\r\n5\r\n11\r\n6\r\n12\r\n7\r\n";
    const ChildReport report = InChild([&](ChildReport& report) {
        if (!MountTmpfs(report, mountPoint, "size=64k")) return;
        WriteFile(kRecord, record);
        if (::mount("devuva-test", mountPoint.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) !=
            0)
            return Skip(report, "remounting read-only");
        // A live run cannot create the record; a replay reads it, but the
        // quit question cannot delete it.
        report.runs[0] = Observe(RunProgram(nullptr, LiveScript("a")));
        report.runs[1] = Observe(RunProgram(nullptr, ReplayThenDelete()));
    });
    ASSERT_STREQ(report.broke, "");
    if (report.skipped[0] != '\0') GTEST_SKIP() << report.skipped;
    const ChildRun& live = report.runs[0];
    EXPECT_TRUE(EndedWithReport(live, 150, check_sites::kCreateRecord));
    EXPECT_EQ(live.recordSize, static_cast<long>(record.size()));
    const ChildRun& replay = report.runs[1];
    EXPECT_TRUE(EndedWithReport(replay, 150, check_sites::kDeleteRecord));
    EXPECT_TRUE(replay.replaying);
    EXPECT_EQ(replay.recordSize, static_cast<long>(record.size()));
}

}  // namespace
}  // namespace devuva
