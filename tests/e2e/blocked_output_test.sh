# A terminal that takes no output (a stopped ssh, a paused terminal) keeps
# nothing from ending: with the program's output suspended by tcflow(TCOOFF),
# SIGTERM still ends it with 143 and a typed Ctrl-C with 255, the way out
# waiting its second at most; meanwhile the frames wait, so the record does
# not grow. tmux keeps reading its panes, so these run on a pseudo-terminal of
# their own.
source "$(dirname "$0")/lib.sh"

mkdir -p "$E2E_DIR/work"
python3 - "$E2E_BINARY" "$E2E_DIR/work" <<'PYTHON' || { echo "FAIL ($E2E_NAME)" >&2; exit 1; }
import fcntl, os, select, signal, struct, sys, termios, time

binary, workdir = sys.argv[1], sys.argv[2]


def run(name, end, want_status):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    pid = os.fork()
    if pid == 0:
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        os.close(master)
        os.close(slave)
        os.chdir(workdir)
        os.execve(binary, [binary], {"TERM": "xterm-256color", "LANG": "C.UTF-8"})

    seen = b""
    def read_until(text, seconds=10):
        nonlocal seen
        end_at = time.monotonic() + seconds
        while text not in seen:
            if not select.select([master], [], [], max(0, end_at - time.monotonic()))[0]:
                sys.exit("FAIL: %s: %r did not show" % (name, text))
            seen += os.read(master, 65536)

    read_until(b"Urcete mod")
    os.write(master, b"3")
    read_until(b"stisknete Enter")
    os.write(master, b" ")
    read_until(b"Co chcete zobrazovat")
    os.write(master, b"0")
    read_until(b"Mod:")

    termios.tcflow(slave, termios.TCOOFF)
    time.sleep(0.3)
    record = os.path.join(workdir, "Devuva.pos")
    size = os.path.getsize(record)
    time.sleep(0.5)
    if os.path.getsize(record) != size:
        sys.exit("FAIL: %s: the record grew while the terminal took nothing" % name)

    started = time.monotonic()
    end(pid, master)
    while True:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        # A bound that only guards against a hang: the way out may wait 1 s.
        if time.monotonic() - started > 2.5:
            os.kill(pid, signal.SIGKILL)
            sys.exit("FAIL: %s did not end the program while its output was blocked" % name)
        time.sleep(0.01)
    if os.waitstatus_to_exitcode(status) != want_status:
        sys.exit("FAIL: %s: exit status %d, expected %d"
                 % (name, os.waitstatus_to_exitcode(status), want_status))
    print("  %s: ended %.2f s after" % (name, time.monotonic() - started))
    os.close(master)
    os.close(slave)


run("SIGTERM", lambda pid, master: os.kill(pid, signal.SIGTERM), 143)
run("Ctrl-C", lambda pid, master: os.write(master, b"\x03"), 255)
PYTHON
echo "PASS $E2E_NAME"
