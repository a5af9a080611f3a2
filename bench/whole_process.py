#!/usr/bin/env python3
"""Whole-process benchmark of devuva on a pseudo-terminal of 80x25.

Starts the program on a fresh pty (TERM=xterm-256color, LANG=C.UTF-8) in a
temporary directory, answers the questions, lets it run for a fixed time,
ends it with "0" and "a", and measures:

  cpu/frame     CPU time (user+sys) of the program while it runs its frames,
                read from its own CPU clock at the first and the last frame,
                divided by the frames in between; the wait4 total (start-up
                and ending included) is printed too.
  floors        the same figure for a program that only waits and writes the
                run's mean bytes a frame: "wait" reads the clock, writes and
                ppolls the pty and a pipe until the deadline, as a program
                that answers keys must; "sleep" only sleeps and writes.
  cpu/wait floor  each run's CPU per frame over its waiting floor's, median
                and range of --repeats runs (5 unless told).
  bytes/frame   what the program wrote to the terminal per frame (mean, max),
                the first frame (which clears the question screen) left out.
  least/frame   the least bytes any renderer could send for the same frames:
                the captured stream is played on a small terminal model, and
                from each frame's changed cells the model counts glyph bytes,
                cursor moves and colour changes (see bench/README.md).
  period        median and 99th percentile of the intervals between the
                starts of output bursts (one burst a frame).
  peak RSS      VmHWM of the program's own memory, read just before it ends;
                wait4's ru_maxrss is printed too, but Linux carries the
                spawning process's peak across exec into it.
  memory        VmHWM and RssAnon (/proc/PID/status) and Pss (smaps_rollup)
                of a live "X" in mode 3 at 80x25, of each peer (cmatrix,
                tty-clock) and of the same run at 300x100, each alone on a pty
                of its own, read while it runs, median and range of 5 rounds.
  trail         an "X" in mode 2 with -T 600 at 80x25 and with -F at 255x100,
                each beside the same run without it: cpu/frame, peak RSS and
                RssAnon (read at the quit question), with and without.
  first screen  from the spawn until "Sporic v textovem rezimu" has arrived.
  preset start  with every question answered on the command line
                (-s -m 2 -l -x): from the spawn until the panel's "Mod:" of
                the first frame has arrived, median and max of 20 starts.
  cast          ten minutes of run (6000 frames at 100 ms) written as an
                asciicast with -c, no terminal: a live run of an "X" in mode
                2 and in mode 0, then the replay of the mode-0 run's record;
                wall time from the spawn to the end, the CPU time wait4 gives,
                and the cast's size, median of 5 writes each.

Usage: whole_process.py [--seconds S] [--repeats N] [--only NAME] [path/to/devuva]
Only the standard library is used.
"""

import argparse
import fcntl
import os
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
BURST_GAP = 0.015  # chunks closer than this belong to one frame's output
FIRST_SCREEN = b"Sporic v textovem rezimu"
PRESET_ARGS = ["-s", "-m", "2", "-l", "-x"]
PANEL = b"Mod:"
MESSAGE = b"Sporic bezi v klidu!"  # 20 characters

# ---------------------------------------------------------------------------
# A small terminal: enough of xterm to follow what ncurses sends for
# xterm-256color (cursor moves, erases, SGR colours, REP, scrolling region).
# A cell is (glyph, fg, bg, flags); fg and bg are None for the default colour.


class Terminal:
    BOLD, BLINK, REVERSE = 1, 2, 4

    def __init__(self, size=(COLUMNS, ROWS)):
        self.columns, self.rows = size
        self.blank = (" ", None, None, 0)
        self.cells = [[self.blank] * self.columns for _ in range(self.rows)]
        self.row = self.col = 0
        self.pending_wrap = False
        self.fg = self.bg = None
        self.flags = 0
        self.top, self.bottom = 0, self.rows - 1
        self.last_glyph = " "
        self.state = "text"
        self.params = b""
        self.utf8 = b""
        self.unknown = {}

    def feed(self, data):
        for byte in data:
            self.step(byte)

    def step(self, b):
        if self.state == "esc":
            if b == 0x5B:
                self.state, self.params = "csi", b""
            elif b in b"()*+":
                self.state = "charset"
            elif b == 0x5D:
                self.state = "osc"
            else:
                if b == ord("M"):
                    self.reverse_index()
                elif b not in b"=>78":
                    self.note("ESC " + chr(b))
                self.state = "text"
            return
        if self.state == "charset":
            self.state = "text"
            return
        if self.state == "osc":
            if b == 0x07 or b == 0x1B:
                self.state = "text"
            return
        if self.state == "csi":
            if 0x40 <= b <= 0x7E:
                self.csi(self.params, chr(b))
                self.state = "text"
            else:
                self.params += bytes([b])
            return
        if self.utf8:
            self.utf8 += bytes([b])
            need = 2 if self.utf8[0] >= 0xC0 else 1
            need = 3 if self.utf8[0] >= 0xE0 else need
            need = 4 if self.utf8[0] >= 0xF0 else need
            if len(self.utf8) == need:
                self.put(self.utf8.decode("utf-8", "replace"))
                self.utf8 = b""
            return
        if b == 0x1B:
            self.state = "esc"
        elif b == 0x0D:
            self.col, self.pending_wrap = 0, False
        elif b == 0x0A:
            self.line_feed()
        elif b == 0x08:
            self.col, self.pending_wrap = max(0, self.col - 1), False
        elif b == 0x07:
            pass
        elif b == 0x09:
            self.col = min(self.columns - 1, (self.col // 8 + 1) * 8)
        elif b >= 0xC0:
            self.utf8 = bytes([b])
        elif b >= 0x20:
            self.put(chr(b))
        else:
            self.note("C0 %02x" % b)

    def note(self, what):
        self.unknown[what] = self.unknown.get(what, 0) + 1

    def put(self, glyph):
        if self.pending_wrap:
            self.col, self.pending_wrap = 0, False
            self.line_feed()
        self.cells[self.row][self.col] = (glyph, self.fg, self.bg, self.flags)
        self.last_glyph = glyph
        if self.col == self.columns - 1:
            self.pending_wrap = True
        else:
            self.col += 1

    def erase_cell(self):
        # Erases take the current background (xterm has back-colour erase).
        return (" ", None, self.bg, 0)

    def line_feed(self):
        if self.row == self.bottom:
            self.scroll_up(self.top, self.bottom, 1)
        elif self.row < self.rows - 1:
            self.row += 1

    def reverse_index(self):
        if self.row == self.top:
            self.scroll_down(self.top, self.bottom, 1)
        elif self.row > 0:
            self.row -= 1

    def scroll_up(self, top, bottom, n):
        for _ in range(n):
            del self.cells[top]
            self.cells.insert(bottom, [self.erase_cell()] * self.columns)

    def scroll_down(self, top, bottom, n):
        for _ in range(n):
            del self.cells[bottom]
            self.cells.insert(top, [self.erase_cell()] * self.columns)

    def sgr(self, values):
        i = 0
        values = values or [0]
        while i < len(values):
            v = values[i]
            if v == 0:
                self.fg = self.bg = None
                self.flags = 0
            elif v == 1:
                self.flags |= self.BOLD
            elif v == 5:
                self.flags |= self.BLINK
            elif v == 7:
                self.flags |= self.REVERSE
            elif v == 22:
                self.flags &= ~self.BOLD
            elif v == 25:
                self.flags &= ~self.BLINK
            elif v == 27:
                self.flags &= ~self.REVERSE
            elif 30 <= v <= 37:
                self.fg = v - 30
            elif 90 <= v <= 97:
                self.fg = v - 90 + 8
            elif v == 39:
                self.fg = None
            elif 40 <= v <= 47:
                self.bg = v - 40
            elif 100 <= v <= 107:
                self.bg = v - 100 + 8
            elif v == 49:
                self.bg = None
            elif v in (38, 48) and i + 2 < len(values) and values[i + 1] == 5:
                if v == 38:
                    self.fg = values[i + 2]
                else:
                    self.bg = values[i + 2]
                i += 2
            else:
                self.note("SGR %d" % v)
            i += 1

    def csi(self, raw, final):
        private = raw[:1] in (b"?", b">", b"=")
        text = raw[1:] if private else raw
        try:
            values = [int(p) if p else 0 for p in text.decode().split(";")] if text else []
        except ValueError:
            self.note("CSI %r%s" % (raw, final))
            return
        first = values[0] if values else 0
        n = max(1, first)
        if private:
            if final not in "hl":
                self.note("CSI ? %s" % final)
            return
        self.pending_wrap = final in "m"  and self.pending_wrap
        if final in "Hf":
            self.row = min(self.rows - 1, max(1, first) - 1)
            self.col = min(self.columns - 1, max(1, values[1] if len(values) > 1 else 1) - 1)
        elif final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row = min(self.rows - 1, self.row + n)
        elif final == "C":
            self.col = min(self.columns - 1, self.col + n)
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "G" or final == "`":
            self.col = min(self.columns - 1, n - 1)
        elif final == "d":
            self.row = min(self.rows - 1, n - 1)
        elif final == "E":
            self.row, self.col = min(self.rows - 1, self.row + n), 0
        elif final == "F":
            self.row, self.col = max(0, self.row - n), 0
        elif final == "J":
            rows = {0: range(self.row + 1, self.rows), 1: range(0, self.row), 2: range(self.rows)}
            rows = rows.get(first, range(0))
            for r in rows:
                self.cells[r] = [self.erase_cell()] * self.columns
            if first in (0, 1):
                self.erase_in_line(first)
        elif final == "K":
            self.erase_in_line(first)
        elif final == "X":
            for c in range(self.col, min(self.columns, self.col + n)):
                self.cells[self.row][c] = self.erase_cell()
        elif final == "b":
            for _ in range(n):
                self.put(self.last_glyph)
        elif final == "@":
            line = self.cells[self.row]
            self.cells[self.row] = (line[: self.col] + [self.erase_cell()] * n + line[self.col :])[:self.columns]
        elif final == "P":
            line = self.cells[self.row]
            self.cells[self.row] = line[: self.col] + line[self.col + n :] + [self.erase_cell()] * n
        elif final == "L":
            if self.top <= self.row <= self.bottom:
                self.scroll_down(self.row, self.bottom, n)
        elif final == "M":
            if self.top <= self.row <= self.bottom:
                self.scroll_up(self.row, self.bottom, n)
        elif final == "S":
            self.scroll_up(self.top, self.bottom, n)
        elif final == "T":
            self.scroll_down(self.top, self.bottom, n)
        elif final == "m":
            self.sgr(values)
        elif final == "r":
            self.top = max(1, first) - 1
            self.bottom = (values[1] if len(values) > 1 and values[1] else self.rows) - 1
            self.row = self.col = 0
        elif final in "ht":
            pass
        elif final == "l":
            pass
        else:
            self.note("CSI %s" % final)

    def erase_in_line(self, mode):
        cols = {0: range(self.col, self.columns), 1: range(0, self.col + 1), 2: range(self.columns)}
        for c in cols.get(mode, range(0)):
            self.cells[self.row][c] = self.erase_cell()

    def snapshot(self):
        return [list(line) for line in self.cells]

    def text(self):
        return "\n".join("".join(cell[0] for cell in line) for line in self.cells)


# ---------------------------------------------------------------------------
# The least bytes for a frame. A cell is what the eye sees: its glyph, and its
# colours (reverse video swapped in); a blank shows only its background.


def visible(cell):
    glyph, fg, bg, flags = cell
    if flags & Terminal.REVERSE:
        fg, bg = bg, fg
    if glyph == " ":
        return (" ", None, bg, 0)
    return (glyph, fg, bg, flags & (Terminal.BOLD | Terminal.BLINK))


def sgr_params(colour, base):
    if colour is None:
        return str(base + 9)
    if colour < 8:
        return str(base + colour)
    if colour < 16:
        return str(base + 60 + colour - 8)
    return "%d;5;%d" % (base + 8, colour)


def sgr_cost(want, have):
    """Bytes of the shortest SGR taking the terminal from `have` to `want`
    (each a (fg, bg, flags) of the visible form), or 0 when they agree."""
    if want == have:
        return 0
    fg, bg, flags = want
    delta = []
    if fg != have[0]:
        delta.append(sgr_params(fg, 30))
    if bg != have[1]:
        delta.append(sgr_params(bg, 40))
    for bit, on, off in ((Terminal.BOLD, "1", "22"), (Terminal.BLINK, "5", "25")):
        if (flags & bit) != (have[2] & bit):
            delta.append(on if flags & bit else off)
    fresh = ["0"] + [sgr_params(c, b) for c, b in ((fg, 30), (bg, 40)) if c is not None]
    fresh += [on for bit, on in ((Terminal.BOLD, "1"), (Terminal.BLINK, "5")) if flags & bit]
    return 3 + min(len(";".join(delta)), len(";".join(fresh)) - 1)


def least_frame(before, after, sgr):
    """Least bytes to turn screen `before` into `after`, starting with an
    unknown cursor position and the SGR state `sgr`; returns (bytes, sgr)."""
    total = 0
    cursor = None
    for r in range(len(after)):
        for c in range(len(after[r])):
            want = visible(after[r][c])
            if want == visible(before[r][c]):
                continue
            if cursor != (r, c):
                moves = [len("\x1b[%d;%dH" % (r + 1, c + 1)) if c else len("\x1b[%dH" % (r + 1))]
                if cursor is not None and cursor[0] == r and cursor[1] < c:
                    gap = c - cursor[1]
                    moves.append(len("\x1b[%dC" % gap) if gap > 1 else 3)
                    moves.append(len("\x1b[%dG" % (c + 1)))
                    # Writing the cells in between again, if they need no SGR.
                    cells = [visible(after[r][k]) for k in range(cursor[1], c)]
                    if all((k[1], k[2], k[3]) == sgr for k in cells):
                        moves.append(sum(len(k[0].encode()) for k in cells))
                if c == 0:
                    moves.append(2 if cursor is not None and cursor[0] == r - 1 else 99)  # CR LF
                total += min(moves)
            attrs = (want[1], want[2], want[3])
            total += sgr_cost(attrs, sgr)
            sgr = attrs
            total += len(want[0].encode())
            cursor = (r, c + 1) if c + 1 < len(after[r]) else None
    return total, sgr


# ---------------------------------------------------------------------------
# Running the program on a pty.


class Run:
    def __init__(self, binary, workdir, args=(), size=(COLUMNS, ROWS)):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], 0, 0))
        env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        name = os.ttyname(slave)
        cwd = os.getcwd()
        os.chdir(workdir)
        self.start = time.monotonic()
        try:
            self.pid = os.posix_spawn(
                binary,
                [binary] + list(args),
                env,
                file_actions=[
                    (os.POSIX_SPAWN_OPEN, 0, name, os.O_RDWR, 0),
                    (os.POSIX_SPAWN_DUP2, 0, 1),
                    (os.POSIX_SPAWN_DUP2, 0, 2),
                    (os.POSIX_SPAWN_CLOSE, self.master),
                    (os.POSIX_SPAWN_CLOSE, slave),
                ],
                setsid=True,
            )
        finally:
            os.chdir(cwd)
        os.close(slave)
        self.chunks = []  # (time since start, bytes)
        self.received = b""
        self.first_screen = None
        self.closed = False

    def pump(self, seconds=None, until=None, limit=5.0):
        """Reads output for `seconds`, or until `until` has arrived."""
        end = time.monotonic() + (seconds if seconds is not None else limit)
        while not self.closed:
            if until is not None and until in self.received:
                return True
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(self.master, 65536)
            except OSError:
                data = b""
            if not data:
                self.closed = True
                break
            now = time.monotonic() - self.start
            self.chunks.append((now, data))
            self.received += data
            if self.first_screen is None and FIRST_SCREEN in self.received:
                self.first_screen = now
        if until is not None and until not in self.received:
            raise RuntimeError("the program did not show %r" % until)
        return True

    def send(self, keys):
        os.write(self.master, keys)

    def cpu_seconds(self):
        # The CPU clock of another process: clock_getcpuclockid(pid).
        return time.clock_gettime(((~self.pid) << 3) | 2)

    def peak_rss_kib(self):
        with open("/proc/%d/status" % self.pid) as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self):
        _, status, usage = os.wait4(self.pid, 0)
        self.pump(seconds=0.05)
        os.close(self.master)
        return status, usage


def bursts(chunks, start, end):
    """Groups the chunks in [start, end) into frames: (start time, bytes)."""
    frames = []
    last = None
    for at, data in chunks:
        if at < start or at >= end:
            continue
        if last is None or at - last > BURST_GAP:
            frames.append([at, data])
        else:
            frames[-1][1] += data
        last = at
    return frames


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(share * (len(ordered) - 1))))]


def measure(binary, workdir, name, mode, replay, message, seconds, args=(), size=(COLUMNS, ROWS)):
    run = Run(binary, workdir, args, size)
    run.pump(until=b"Urcete mod")
    run.send(bytes([ord("0") + mode]))
    run.pump(until=b"stisknete Enter")
    run.send(b"\r" if replay else b" ")
    run.pump(until=b"Co chcete zobrazovat")
    if message is None:
        run.send(b"0")
    else:
        run.send(b"1")
        run.pump(until=b"Napiste Vas text")
        run.send(message + b"\r")
    answered = time.monotonic() - run.start
    run.pump(seconds=0.15)  # the first frame, which clears the question screen
    cpu_from = run.cpu_seconds()
    from_at = time.monotonic() - run.start
    run.pump(seconds=seconds)
    cpu_to = run.cpu_seconds()
    to_at = time.monotonic() - run.start
    run.send(b"0")
    run.pump(until=b"Zachovat zaznam")
    rss = run.peak_rss_kib()
    anon = resident(run.pid)["RssAnon"]
    run.send(b"a")
    status, usage = run.finish()

    # The terminal model follows everything sent, so each frame is judged on
    # the screen as it stood before it.
    term = Terminal(size)
    frames = bursts(run.chunks, answered, to_at)
    before_frames = b"".join(d for at, d in run.chunks if at < answered)
    term.feed(before_frames)
    screens = []
    for _, data in frames:
        previous = term.snapshot()
        term.feed(data)
        screens.append((previous, term.snapshot()))
    # The least renderer's SGR state at a frame's start is where it left the
    # previous frame; it starts from the state the real stream left.
    sgr = (None, None, 0)
    least = []
    for previous, current in screens:
        cost, sgr = least_frame(previous, current, sgr)
        least.append(cost)

    steady = [i for i, (at, _) in enumerate(frames) if at >= from_at]
    real = [len(frames[i][1]) for i in steady]
    least_steady = [least[i] for i in steady]
    starts = [frames[i][0] for i in steady]
    periods = [(b - a) * 1000 for a, b in zip(starts, starts[1:])]
    cpu_frames = len(steady)
    return {
        "name": name,
        "frames": cpu_frames,
        "cpu_us": (cpu_to - cpu_from) * 1e6 / max(1, cpu_frames),
        "cpu_total_ms": (usage.ru_utime + usage.ru_stime) * 1e3,
        "cpu_total_us": (usage.ru_utime + usage.ru_stime) * 1e6 / max(1, cpu_frames),
        "bytes_mean": statistics.mean(real) if real else 0,
        "bytes_max": max(real) if real else 0,
        "first_frame_bytes": len(frames[0][1]) if frames else 0,
        "least_mean": statistics.mean(least_steady) if least_steady else 0,
        "least_max": max(least_steady) if least_steady else 0,
        "ratio": (sum(real) / sum(least_steady)) if sum(least_steady) else float("nan"),
        "period_median": statistics.median(periods) if periods else 0,
        "period_p99": percentile(periods, 0.99) if periods else 0,
        "rss_kib": rss,
        "anon_kib": anon,
        "maxrss_kib": usage.ru_maxrss,
        "first_screen_ms": (run.first_screen or 0) * 1000,
        "status": os.waitstatus_to_exitcode(status),
        "unknown": term.unknown,
        "screen": term.text(),
    }


def arrival(chunks, marker):
    """When the output first held `marker`, in seconds since the spawn."""
    received = b""
    for at, data in chunks:
        received += data
        if marker in received:
            return at
    return None


def measure_preset_start(binary, workdir, starts=20):
    """A start with every question answered: no question screen, the first
    frame at once. Each start is ended by a key, which -s makes the end."""
    samples = []
    for _ in range(starts):
        run = Run(binary, workdir, PRESET_ARGS)
        run.pump(until=PANEL)
        samples.append(arrival(run.chunks, PANEL) * 1000)
        questions = FIRST_SCREEN in run.received
        run.send(b"q")
        status, _ = run.finish()
        if os.waitstatus_to_exitcode(status) != 0 or questions:
            raise RuntimeError("the preset start showed its questions or did not end with 0")
    return {"median": statistics.median(samples), "max": max(samples), "starts": starts}


CAST_FRAMES = 6000  # ten minutes at the default pace
CASTS = [
    # name, the options besides -c
    ("live X, mode 2", ["-m", "2", "-l", "-x", "--frames", str(CAST_FRAMES)]),
    ("live X, mode 0", ["-m", "0", "-l", "-x", "--frames", str(CAST_FRAMES)]),
    ("replay, mode 0", ["-m", "0", "-r", "-x"]),  # the record the run before kept
]


def measure_cast(binary, workdir, options, writes=5):
    """One cast written `writes` times, each by a process of its own with
    standard input and output not a terminal and TERM unset."""
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    cast = os.path.join(workdir, "ten.cast")
    walls, cpus = [], []
    for _ in range(writes):
        start = time.monotonic()
        child = subprocess.Popen([binary, "-c", cast] + options, cwd=workdir, env=env,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        child.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
        walls.append((time.monotonic() - start) * 1000)
        cpus.append((usage.ru_utime + usage.ru_stime) * 1000)
        if os.waitstatus_to_exitcode(status) != 0:
            raise RuntimeError("devuva -c %s ended with %d" % (" ".join(options), os.waitstatus_to_exitcode(status)))
    with open(cast, "rb") as f:
        events = f.read().count(b"\n") - 1
    return {"wall_ms": statistics.median(walls), "cpu_ms": statistics.median(cpus),
            "bytes": os.path.getsize(cast), "events": events}


# The two floors beneath a frame, each a program that does nothing else on the
# same kind of pty. "wait" is the way a program that answers keys must wait,
# and the targets compare against it; "sleep" is cheaper and shown beside it.
FLOOR_WAYS = {
    "wait": "clock, write the bytes, ppoll the pty and a pipe until the deadline",
    "sleep": "sleep 100 ms in a ppoll, write the bytes",
}
FLOOR_SECONDS = {"wait": 5.0, "sleep": 3.0}  # at most, each run's own time when shorter


def measure_floor(floor, workdir, frame_bytes, seconds, way):
    """CPU time per frame of the floor program waiting its `way` and writing
    frame_bytes a frame to the same kind of pty: what any frame costs here."""
    run = Run(floor, workdir, [str(int(round(frame_bytes))), way])
    run.pump(seconds=0.15)
    cpu_from, from_at = run.cpu_seconds(), time.monotonic() - run.start
    run.pump(seconds=seconds)
    cpu_to, to_at = run.cpu_seconds(), time.monotonic() - run.start
    run.send(b"q\n")  # the pty is in line mode for this program
    run.finish()
    frames = max(1, len(bursts(run.chunks, from_at, to_at)) if frame_bytes else int((to_at - from_at) / 0.1))
    return (cpu_to - cpu_from) * 1e6 / frames


def resident(pid):
    """VmHWM and RssAnon from /proc/PID/status and Pss from its smaps_rollup,
    in KiB."""
    figures = {"VmHWM": 0, "RssAnon": 0, "Pss": 0}
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            key = line.split(":")[0]
            if key in ("VmHWM", "RssAnon"):
                figures[key] = int(line.split()[1])
    try:
        with open("/proc/%d/smaps_rollup" % pid) as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    figures["Pss"] = int(line.split()[1])
    except OSError:
        pass
    return figures


def measure_live_memory(binary, workdir, size, seconds):
    """The resident memory of a live "X" in mode 3 on a pty of `size`, read
    while it runs, after `seconds` of frames."""
    run = Run(binary, workdir, size=size)
    run.pump(until=b"Urcete mod")
    run.send(b"3")
    run.pump(until=b"stisknete Enter")
    run.send(b" ")
    run.pump(until=b"Co chcete zobrazovat")
    run.send(b"0")
    run.pump(seconds=seconds)
    figures = resident(run.pid)
    run.send(b"0")
    run.pump(until=b"Zachovat zaznam")
    run.send(b"a")
    run.finish()
    return figures


# Other terminal savers, where Debian's packages are installed, at the same 10
# frames a second on the same kind of pty; "q" ends each.
PEERS = [
    ("cmatrix", ["-u", "10"]),  # a redraw every 10 hundredths of a second
    ("tty-clock", ["-c", "-d", "0", "-a", "100000000"]),  # every 0 s + 100 000 000 ns
]
MEMORY_ROUNDS = 5
MEMORY_SECONDS = 3.0  # at most, the runs' own time when shorter


def measure_peer(path, args, workdir, seconds):
    """CPU per frame and resident memory of a peer, measured as devuva's."""
    run = Run(path, workdir, args)
    run.pump(seconds=0.5)
    cpu_from, from_at = run.cpu_seconds(), time.monotonic() - run.start
    run.pump(seconds=seconds)
    cpu_to, to_at = run.cpu_seconds(), time.monotonic() - run.start
    figures = resident(run.pid)
    run.send(b"q")
    run.finish()
    frames = max(1, len(bursts(run.chunks, from_at, to_at)))
    figures["cpu_us"] = (cpu_to - cpu_from) * 1e6 / frames
    figures["frames"] = frames
    return figures


def measure_memory_side_by_side(binary, workdir, seconds, rounds=MEMORY_ROUNDS):
    """devuva at 80x25, each installed peer and devuva at 300x100, each alone
    on a pty of its own, one after another, `rounds` times over."""
    programs = [("devuva", lambda: measure_live_memory(binary, workdir, (COLUMNS, ROWS), seconds))]
    missing = []
    for name, peer_args in PEERS:
        path = shutil.which(name)
        if path is None:
            missing.append(name)
            continue
        programs.append((name, lambda path=path, peer_args=peer_args:
                         measure_peer(path, peer_args, workdir, seconds)))
    programs.append(("devuva 300x100", lambda: measure_live_memory(binary, workdir, (300, 100), seconds)))
    samples = {name: [] for name, _ in programs}
    for _ in range(rounds):
        for name, take in programs:
            samples[name].append(take())
    return samples, missing


def spread(values):
    """Median, least and most of the values."""
    return statistics.median(values), min(values), max(values)


def report_targets(results, memory, missing):
    """The targets of a frame's cost and the program's memory, against the
    floor and the peers measured in this same run."""
    out = ["targets, side by side in this run:"]
    for r in results:
        if not r.get("ratios"):
            continue
        ratio, low, high = spread(r["ratios"])
        over_sleep = statistics.median(r["sleep_ratios"])
        out.append("  %s cpu/wait floor   %6.3f      (median of %d runs, %.3f-%.3f; target <= 1.05; %s:"
                   " %.1f us, wait floor %.1f us; over the sleep floor %.3f)"
                   % (verdict(ratio <= 1.05), ratio, len(r["ratios"]), low, high, r["name"],
                      statistics.median(r["cpu_runs"]), statistics.median(r["wait_runs"]), over_sleep))
    if memory is None:
        return "\n".join(out)
    samples, _ = memory
    rounds = len(next(iter(samples.values())))
    out.append("  resident memory in KiB, read while each runs alone on its own pty (80x25 unless named),"
               " median and range of %d rounds:" % rounds)
    out.append("       %-15s %-20s %-20s %-20s %s" % ("program", "VmHWM", "RssAnon", "Pss", "cpu/frame"))
    medians = {}
    for name, runs in samples.items():
        cells = []
        for key in ("VmHWM", "RssAnon", "Pss"):
            mid, low, high = spread([f[key] for f in runs])
            medians[(name, key)] = mid
            cells.append("%6d (%d-%d)" % (mid, low, high))
        cpu = ("%.1f us" % statistics.median([f["cpu_us"] for f in runs])) if "cpu_us" in runs[0] else ""
        out.append("       %-15s %-20s %-20s %-20s %s" % (name, cells[0], cells[1], cells[2], cpu))
    peers = [name for name, _ in PEERS if name in samples]
    for key in ("VmHWM", "RssAnon"):
        mine = medians[("devuva", key)]
        below = bool(peers) and all(mine < medians[(name, key)] for name in peers)
        named = ", ".join("%s %d" % (name, medians[(name, key)]) for name in peers)
        out.append("  %s %-8s 80x25   %7d KiB  (devuva; target below every peer: %s)"
                   % (verdict(below), key, mine, named or "none installed"))
    small, large = medians[("devuva", "VmHWM")], medians[("devuva 300x100", "VmHWM")]
    limit = small + 100 * 1000 / 1024
    out.append("  %s VmHWM    300x100 %7d KiB  (devuva; target <= %.0f KiB, the figure at 80x25 + 100 kB)"
               % (verdict(large <= limit), large, limit))
    for name in missing:
        out.append("       %-15s not installed (Debian: apt-get install %s)" % (name, name))
    return "\n".join(out)


RUNS = [
    # name, mode, replay, message
    ("X mode 0", 0, False, None),
    ("X mode 1", 1, False, None),
    ("X mode 2", 2, False, None),
    ("X mode 3", 3, False, None),
    ("message 20, mode 3", 3, False, MESSAGE),
    ("replay, mode 0", 0, True, None),
]
# The whole terminal: -F on a pty of 255x100, the whole screen cleared every
# frame; its figures are set beside those of the 80x25 run in mode 0.
FILL_RUN = ("X mode 0, -F 255x100", 0, False, None)
FILL_SIZE = (255, 100)
FILL_BESIDE = "X mode 0"
# The fading trail: -T 600 in mode 2, at 80x25 and with -F at 255x100, each
# set beside the same run without it (the -F run in mode 2 made for that).
TRAIL_RUNS = [
    # name, mode, options, pty size, the run without it
    ("X mode 2, -T 600", 2, ["-T", "600"], (COLUMNS, ROWS), "X mode 2"),
    ("X mode 2, -F 255x100", 2, ["-F"], FILL_SIZE, None),
    ("X mode 2, -F 255x100 -T 600", 2, ["-F", "-T", "600"], FILL_SIZE, "X mode 2, -F 255x100"),
]


def verdict(ok):
    return "ok  " if ok else "MISS"


def report(r):
    draw_ms = r["cpu_us"] / 1000
    out = []
    out.append("%s: %d frames, exit status %d" % (r["name"], r["frames"], r["status"]))
    out.append("  %s cpu/frame        %7.1f us   (target <= 30 us; wait4 total %.1f ms = %.1f us/frame)"
               % (verdict(r["cpu_us"] <= 30), r["cpu_us"], r["cpu_total_ms"], r["cpu_total_us"]))
    if "wait_us" in r:
        out.append("       floor/frame      %7.1f us   (wait: %s, %.0f bytes; saver above it %.1f us)"
                   % (r["wait_us"], FLOOR_WAYS["wait"], r["bytes_mean"], r["cpu_us"] - r["wait_us"]))
        out.append("       sleeping floor   %7.1f us   (sleep: %s)" % (r["sleep_us"], FLOOR_WAYS["sleep"]))
    bytes_target = "<= 1.5x least"
    bytes_ok = r["ratio"] <= 1.5
    if r["name"] in ("X mode 0", "X mode 3"):
        bytes_target += ", mean <= 80"
        bytes_ok = bytes_ok and r["bytes_mean"] <= 80
    out.append("  %s bytes/frame      %7.1f mean %5d max   (target %s; first frame %d)"
               % (verdict(bytes_ok), r["bytes_mean"], r["bytes_max"], bytes_target, r["first_frame_bytes"]))
    out.append("       least/frame      %7.1f mean %5d max   real/least %.2f"
               % (r["least_mean"], r["least_max"], r["ratio"]))
    want = 100 + draw_ms
    out.append("  %s period median    %7.2f ms   (target %.2f +- 1 ms)"
               % (verdict(abs(r["period_median"] - want) <= 1), r["period_median"], want))
    out.append("  %s period p99       %7.2f ms   (target <= %.2f ms)"
               % (verdict(r["period_p99"] <= want + 5), r["period_p99"], want + 5))
    out.append("  %s peak RSS         %7d KiB  (target <= 4096 KiB; wait4 ru_maxrss %d KiB, see README)"
               % (verdict(r["rss_kib"] <= 4096), r["rss_kib"], r["maxrss_kib"]))
    out.append("  %s first screen     %7.2f ms   (target <= 30 ms)"
               % (verdict(r["first_screen_ms"] <= 30), r["first_screen_ms"]))
    if r["unknown"]:
        out.append("       (terminal model ignored: %s)" % r["unknown"])
    return "\n".join(out)


def report_fill(r, beside):
    """The fill run against the 80x25 run of the same mode, where that ran."""
    out = ["  the whole terminal against 80x25:"]
    ratio = r["ratio"]
    out.append("  %s bytes/least      %7.3f        (target <= 1.05: %.1f bytes a frame, the model %.1f)"
               % (verdict(ratio <= 1.05), ratio, r["bytes_mean"], r["least_mean"]))
    if not beside:
        out.append("       (the 80x25 run in mode 0 did not run: no CPU or memory beside it)")
        return "\n".join(out)
    small = beside[0]
    cpu = r["cpu_us"] / small["cpu_us"]
    out.append("  %s cpu/frame        %7.1f us   (target <= 2x the 80x25 run's %.1f us: %.2fx)"
               % (verdict(cpu <= 2), r["cpu_us"], small["cpu_us"], cpu))
    grown = r["rss_kib"] - small["rss_kib"]
    out.append("  %s peak RSS         %7d KiB  (target <= 80x25 + 300 kB: %d KiB, %+d KiB)"
               % (verdict(grown * 1024 <= 300 * 1000), r["rss_kib"], small["rss_kib"], grown))
    return "\n".join(out)


def report_trail(r, beside):
    """A run with the trail against the same run without it, where that ran."""
    if not beside:
        return "       (the run without -T did not run: nothing beside it)"
    plain = beside[0]
    return ("  with -T 600 against without: cpu/frame %.1f us against %.1f us (%.2fx, %+.1f us);"
            " peak RSS %d KiB against %d KiB (%+d KiB); RssAnon %d KiB against %d KiB (%+d KiB)"
            % (r["cpu_us"], plain["cpu_us"], r["cpu_us"] / plain["cpu_us"], r["cpu_us"] - plain["cpu_us"],
               r["rss_kib"], plain["rss_kib"], r["rss_kib"] - plain["rss_kib"],
               r["anon_kib"], plain["anon_kib"], r["anon_kib"] - plain["anon_kib"]))


def measure_repeated(binary, floor, workdir, name, mode, replay, message, seconds, repeats, args=(),
                     size=(COLUMNS, ROWS)):
    """The run `repeats` times, each followed by both floors with its own mean
    bytes; the run shown is the one whose CPU over the waiting floor is the
    median, and the ratios of all of them go with it."""
    runs = []
    for _ in range(repeats):
        r = measure(binary, workdir, name, mode, replay, message, seconds, args, size)
        if floor is not None:
            for way in FLOOR_WAYS:
                r[way + "_us"] = measure_floor(floor, workdir, r["bytes_mean"],
                                               min(seconds, FLOOR_SECONDS[way]), way)
        runs.append(r)
    if floor is None:
        return runs[0]
    runs.sort(key=lambda r: r["cpu_us"] / r["wait_us"])
    shown = dict(runs[len(runs) // 2])
    shown["ratios"] = [r["cpu_us"] / r["wait_us"] for r in runs]
    shown["sleep_ratios"] = [r["cpu_us"] / r["sleep_us"] for r in runs]
    shown["cpu_runs"] = [r["cpu_us"] for r in runs]
    shown["wait_runs"] = [r["wait_us"] for r in runs]
    return shown


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary", nargs="?", default="build-bench/devuva")
    parser.add_argument("--seconds", type=float, default=10.0, help="frame time of each run")
    parser.add_argument("--repeats", type=int, default=5, help="runs of each kind, for the median and spread")
    parser.add_argument("--only", help="run only the runs whose name contains this")
    parser.add_argument("--show-screen", action="store_true", help="print the last screen of each run")
    parser.add_argument("--floor", help="the pty floor program (default: bench/devuva_pty_floor beside the binary)")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit("no program at %s" % binary)
    if args.repeats < 1:
        sys.exit("--repeats must be at least 1")
    floor = args.floor or os.path.join(os.path.dirname(binary), "bench", "devuva_pty_floor")
    if not os.access(floor, os.X_OK):
        floor = None
    workdir = tempfile.mkdtemp(prefix="devuva-whole-")
    print("devuva whole-process benchmark: %s, %.0f s a run, %d runs of each, pty %dx%d, TERM=xterm-256color,"
          " LANG=C.UTF-8" % (binary, args.seconds, args.repeats, COLUMNS, ROWS))
    results = []
    try:
        for name, mode, replay, message in RUNS + [FILL_RUN]:
            if args.only and args.only not in name:
                continue
            fill = (name, mode, replay, message) == FILL_RUN
            seconds = args.seconds
            if replay:
                # The record of the run before it is replayed; stop before it ends.
                if not os.path.exists(os.path.join(workdir, "Devuva.pos")):
                    measure(binary, workdir, "record", 0, False, None, seconds)
                seconds = args.seconds * 0.9
            result = measure_repeated(binary, floor, workdir, name, mode, replay, message, seconds,
                                      args.repeats, ["-F"] if fill else [],
                                      FILL_SIZE if fill else (COLUMNS, ROWS))
            results.append(result)
            print(report(result))
            if fill:
                print(report_fill(result, [r for r in results if r["name"] == FILL_BESIDE]))
            if args.show_screen:
                print(result["screen"])
            sys.stdout.flush()
        for name, mode, options, size, without in TRAIL_RUNS:
            if args.only and args.only not in name:
                continue
            result = measure_repeated(binary, floor, workdir, name, mode, False, None, args.seconds,
                                      args.repeats, options, size)
            results.append(result)
            print(report(result))
            if without:
                print(report_trail(result, [r for r in results if r["name"] == without]))
            if args.show_screen:
                print(result["screen"])
            sys.stdout.flush()
        if not args.only or args.only in "targets" or results:
            memory = measure_memory_side_by_side(binary, workdir, min(args.seconds, MEMORY_SECONDS))
            print(report_targets(results, memory, memory[1]))
            sys.stdout.flush()
        if not args.only or args.only in "preset start":
            preset = measure_preset_start(binary, workdir)
            print("preset start (devuva %s), %d starts:" % (" ".join(PRESET_ARGS), preset["starts"]))
            print("  %s first screen     %7.2f ms   (median, max %.2f ms; until the panel's \"Mod:\";"
                  " target <= 10 ms)" % (verdict(preset["median"] <= 10), preset["median"], preset["max"]))
        if not args.only or args.only in "cast":
            castdir = os.path.join(workdir, "cast")
            os.mkdir(castdir)
            print("cast, ten minutes of run (%d frames at 100 ms) written with -c, median of 5:" % CAST_FRAMES)
            for name, options in CASTS:
                c = measure_cast(binary, castdir, options)
                print("  %s %-16s %7.1f ms   (target < 1000 ms; cpu %.1f ms; %d events, %.2f MB)"
                      % (verdict(c["wall_ms"] < 1000), name, c["wall_ms"], c["cpu_ms"], c["events"],
                         c["bytes"] / 1e6))
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
