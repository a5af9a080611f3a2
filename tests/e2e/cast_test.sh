# A run written as an asciicast, with no terminal and TERM unset, against the
# same run on a terminal: the replay cast of a small record, played by the
# real asciinema into a tmux pane of 80x25, ends on the screen (glyphs and
# colours) that the same replay leaves on an xterm-256color terminal; its
# events come one a frame, stepping by the pause, with no terminal set-up in
# them, and the last ends by giving the player's terminal its colours and
# cursor back at the start of the last row; a message of accents, quotes and
# control-looking bytes is valid JSON; the title carries -n, -k and -C; a
# cast that cannot be written ends the run at its first failed write and
# leaves nothing behind, a record it never reached as it was.
source "$(dirname "$0")/lib.sh"

command -v asciinema >/dev/null || e2e_fail "asciinema is missing (apt-get install asciinema; ./run test installs it)"
command -v python3 >/dev/null || e2e_fail "python3 is missing"

work=$E2E_DIR/work
mkdir -p "$work"
# Twenty frames along a diagonal, then the corners and a column past the
# screen, where the "X" goes behind the bar's "%".
{
    for i in $(seq 1 20); do printf '%d\r\n%d\r\n' $((i * 3)) "$i"; done
    printf '1\r\n1\r\n79\r\n24\r\n200\r\n3\r\n80\r\n12\r\n'
} >"$work/Devuva.pos"
before=$(md5sum <"$work/Devuva.pos")
frames=24
options=(-m 3 -r -x -d 20)

# Writes a cast in the work directory as "$@", with no terminal; sets status
# and err.
cast() {
    set +e
    (cd "$work" && env -u TERM LANG=C.UTF-8 LC_ALL=C.UTF-8 "$E2E_BINARY" "$@" </dev/null \
        >"$E2E_DIR/out" 2>"$E2E_DIR/err")
    status=$?
    set -e
    err=$(cat "$E2E_DIR/err")
}

# The replay on a terminal, up to its wait for a key.
E2E_ARGS="${options[*]}"
e2e_start xterm-256color
e2e_wait_for "100%" 10
on_terminal=$(e2e_settled_capture e2e)
e2e_type " "
e2e_wait_exit
e2e_expect_status 0

# The same replay as a cast, played by asciinema into a session of its own.
cast -c replay.cast "${options[@]}"
[[ $status == 0 && -z $err ]] || e2e_fail "replay cast: status $status, $err"
[[ $(md5sum <"$work/Devuva.pos") == "$before" ]] || e2e_fail "the cast changed the record"
e2e_tmux new-session -d -s play -x 80 -y 25 \
    "asciinema cat '$work/replay.cast' && touch '$E2E_DIR/played'; exec sleep 3600"
for ((i = 0; i < 100; ++i)); do
    [[ -e $E2E_DIR/played ]] && break
    sleep 0.05
done
[[ -e $E2E_DIR/played ]] || e2e_fail "asciinema cat did not play the cast"
played=$(e2e_settled_capture play)
if [[ $played != "$on_terminal" ]]; then
    diff -u <(printf '%s\n' "$on_terminal" | cat -v) <(printf '%s\n' "$played" | cat -v) >&2 || true
    e2e_fail "the played cast does not end as the terminal did"
fi
played_text=$(e2e_tmux capture-pane -p -t play)
[[ $played_text == *"] 100%"* && $(head -1 <<<"$played_text") == *"Mod: 3 (0)" ]] ||
    e2e_fail "not the replay's last screen"

# Header and events, read back as JSON.
given_back="$(tput -T xterm-256color sgr0)$(tput -T xterm-256color cnorm)$(tput -T xterm-256color cup 24 0)"
python3 - "$work/replay.cast" "$frames" "$given_back" <<'PY' || e2e_fail "replay cast: the events are wrong"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
header = json.loads(lines[0])
want = {"version": 2, "width": 80, "height": 25, "title": "devuva -m 3 -r -x -d 20",
        "env": {"TERM": "xterm-256color"},
        "theme": {"fg": "#AAAAAA", "bg": "#000000", "palette":
                  "#000000:#AA0000:#00AA00:#AA5500:#0000AA:#AA00AA:#00AAAA:#AAAAAA:"
                  "#555555:#FF5555:#55FF55:#FFFF55:#5555FF:#FF55FF:#55FFFF:#FFFFFF"}}
assert header == want, header
events = [json.loads(line) for line in lines[1:]]
assert len(events) == int(sys.argv[2]), len(events)
for frame, (time, kind, data) in enumerate(events):
    assert kind == "o" and round(time * 1000) == frame * 20, (frame, time, kind)
    # Neither the alternate screen, nor the keypad's or the cursor's modes
    # of a terminal taken; the cursor shown only at the end of the last.
    for setup in ("\x1b[?1049", "\x1b[?1h", "\x1b="):
        assert setup not in data, (frame, setup)
    if frame < len(events) - 1:
        assert "\x1b[?25h" not in data, frame
given_back = sys.argv[3]
assert len(given_back) > 10 and events[-1][2].endswith(given_back), events[-1][2][-40:]
assert "\x1b[?25h" not in events[-1][2][: -len(given_back)], "the cursor shown before the last bytes"
assert events[0][2].startswith("\x1b[?25l"), "the first event does not hide the cursor"
assert "\x1b[2J" in events[0][2], "the first event does not clear the screen"
PY

# The cast's terminal is the installed xterm-256color, whatever the user's
# own terminfo places hold: one there that cannot place the cursor changes
# not a byte of the same replay's cast.
mkdir -p "$E2E_DIR/users/home"
printf 'xterm-256color|an xterm that cannot place the cursor,\n\tclear=\\E[H\\E[2J,\n' \
    >"$E2E_DIR/users/stripped.src"
(cd "$E2E_DIR/users" && HOME=$PWD tic -o terminfo stripped.src && HOME=$PWD tic -o home/.terminfo stripped.src) ||
    e2e_fail "tic could not compile the stripped entry"
users=$E2E_DIR/users
TERMINFO=$users/terminfo TERMINFO_DIRS=$users/terminfo HOME=$users/home cast -c users.cast "${options[@]}"
[[ $status == 0 && -z $err ]] || e2e_fail "a cast beside the user's own entry: status $status, $err"
cmp "$work/replay.cast" "$work/users.cast" || e2e_fail "the user's own entry changed the cast"
rm -f "$work/users.cast"

# A message with accents, quotes, a backslash and an escape sequence's
# bytes: the JSON parses, and the title is the command line with the
# message as the screen shows it.
cast -c message.cast -m 2 -l -t $'N\u00e9 "ko\u0148" \\ \e[31m caf\u00e9\t!' --frames 30
[[ $status == 0 && -z $err ]] || e2e_fail "message cast: status $status, $err"
python3 - "$work/message.cast" <<'PY' || e2e_fail "message cast: not valid JSON or not the message"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
header = json.loads(lines[0])
assert header["title"] == "devuva -m 2 -l -t 'N\u00e9 \"kon\" \\ [31m caf\u00e9!'", header["title"]
events = [json.loads(line) for line in lines[1:]]
assert len(events) == 30
assert "caf\u00e9" in "".join(data for _, _, data in events)
PY

# A live cast without a record, kept inside, in colour 12: the title says so,
# and the directory gets no record.
mkdir "$work/unrecorded"
(cd "$work/unrecorded" && env -u TERM "$E2E_BINARY" -c run.cast -m 0 -n -x -k -C 12 --frames 30 \
    </dev/null >/dev/null 2>"$E2E_DIR/err") || e2e_fail "the unrecorded cast: $(cat "$E2E_DIR/err")"
[[ $(ls -A "$work/unrecorded") == run.cast ]] || e2e_fail "the unrecorded cast left $(ls -A "$work/unrecorded")"
python3 - "$work/unrecorded/run.cast" <<'PY' || e2e_fail "unrecorded cast: the title or the events are wrong"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert json.loads(lines[0])["title"] == "devuva -m 0 -n -x -k -C 12", json.loads(lines[0])["title"]
assert len(lines) == 31
PY
rm -rf "$work/unrecorded"

# Casts that cannot be written: one line naming the file and the reason, the
# file's error number, and nothing left behind, not even the record.
rm -f "$work/Devuva.pos" "$work"/*.cast
cast -c missing/run.cast -m 1 -l -x
[[ $status == 2 && $err == "devuva: cannot write 'missing/run.cast': No such file or directory" ]] ||
    e2e_fail "a missing directory: status $status, $err"
[[ -z $(ls -A "$work") ]] || e2e_fail "a failed cast left $(ls -A "$work")"
# More than the file size limit allows: the write fails half way (EFBIG, 101)
# and the run ends there, however many frames were to come, the old cast as
# it was and the record of the frames so far whole. SIGXFSZ is left at its
# default action, which would kill a program that did not ignore it.
echo old >"$work/big.cast"
set +e
(cd "$work" && exec env -u TERM --default-signal=XFSZ prlimit --fsize=32768 "$E2E_BINARY" \
    -c big.cast -m 2 -l -x --frames 2147483647 </dev/null 2>"$E2E_DIR/err")
status=$?
set -e
[[ $status == 101 && $(cat "$E2E_DIR/err") == "devuva: cannot write 'big.cast': File too large" ]] ||
    e2e_fail "a cast too large: status $status, $(cat "$E2E_DIR/err")"
[[ $(cat "$work/big.cast") == old && $(ls -A "$work") == $'Devuva.pos\nbig.cast' ]] ||
    e2e_fail "a cast too large left $(ls -A "$work")"
e2e_expect_whole_frames "$work/Devuva.pos"
# Not even the header can be written: the run never starts, so a record
# named for it stays byte for byte as it was. Standard error goes to a pipe,
# which no file size limit stops.
printf '10\r\n5\r\n11\r\n6\r\n' >"$work/keep.pos"
kept=$(md5sum <"$work/keep.pos")
set +e
err=$(cd "$work" && ulimit -f 0 && exec env -u TERM --default-signal=XFSZ "$E2E_BINARY" \
    -c none.cast -m 1 -l -x -f keep.pos --frames 2147483647 </dev/null 2>&1 >/dev/null)
status=$?
set -e
[[ $status == 101 && $err == "devuva: cannot write 'none.cast': File too large" ]] ||
    e2e_fail "no room for the header: status $status, $err"
[[ $(md5sum <"$work/keep.pos") == "$kept" && ! -e $work/none.cast ]] ||
    e2e_fail "no room for the header: the record changed or a cast is left"
# The same on a full file system, where one can be mounted here.
full=$E2E_DIR/full
mkdir "$full"
if mount -t tmpfs -o size=4k devuva-full "$full" 2>/dev/null; then
    trap 'umount "$full" 2>/dev/null || true; e2e_cleanup' EXIT
    head -c 65536 /dev/zero >"$full/filler" 2>/dev/null || true
    cast -c "$full/run.cast" -m 1 -l -x -f keep.pos --frames 2147483647
    umount "$full"
    trap e2e_cleanup EXIT
    [[ $status == 101 && $err == "devuva: cannot write '$full/run.cast': No space left on device" ]] ||
        e2e_fail "a full file system: status $status, $err"
    [[ $(md5sum <"$work/keep.pos") == "$kept" ]] || e2e_fail "a full file system: the record changed"
else
    e2e_skip "a cast on a full file system: no tmpfs can be mounted here"
fi
rm -f "$work/keep.pos"
# A directory the user may not write in. Root may write anywhere, so as root
# the nobody user tries.
rm -f "$work/Devuva.pos"
chmod 755 "$E2E_DIR"
mkdir "$work/locked" && chmod 555 "$work/locked"
denied=("$E2E_BINARY")
if [[ $(id -u) == 0 ]]; then
    denied=()
    if e2e_nobody_ready; then denied=(e2e_as_nobody); fi
fi
if [[ ${#denied[@]} == 0 ]]; then
    e2e_skip "a cast into a directory not writable: $E2E_NOBODY_WHY"
else
    set +e
    (cd "$work" && unset TERM && "${denied[@]}" -c locked/run.cast -m 1 -l -x </dev/null 2>"$E2E_DIR/err")
    status=$?
    set -e
    [[ $status == 5 && $(cat "$E2E_DIR/err") == "devuva: cannot write 'locked/run.cast': Permission denied" ]] ||
        e2e_fail "a directory not writable: status $status, $(cat "$E2E_DIR/err")"
    [[ -z $(ls -A "$work/locked") ]] || e2e_fail "a denied cast left something behind"
fi

# A cast far too long to wait for, ended by SIGTERM: the signal's status, no
# cast and no temporary file, the record of the frames written whole.
rm -rf "$work/long" && mkdir "$work/long"
(cd "$work/long" && exec env -u TERM "$E2E_BINARY" -c long.cast -m 2 -l -x -d 10 \
    --frames 2147483647 </dev/null 2>"$E2E_DIR/err") &
caster=$!
e2e_until 10 "the long cast did not start" test -s "$work/long/Devuva.pos"
kill -TERM "$caster"
set +e
wait "$caster"
status=$?
set -e
[[ $status == 143 && ! -s $E2E_DIR/err ]] || e2e_fail "a cast ended by SIGTERM: status $status"
[[ $(ls -A "$work/long") == Devuva.pos ]] || e2e_fail "a cast ended by SIGTERM left $(ls -A "$work/long")"
e2e_expect_whole_frames "$work/long/Devuva.pos"
echo "PASS $E2E_NAME"
