#!/usr/bin/env bash
# Makes the README's picture of the running saver: devuva in a tmux session
# of 80x25, a live run of "X" in mode 2 (a new colour every frame, the trail
# kept) for a few seconds, `capture-pane -p -e`, rendered to PNG with the VGA
# console font.
#
#   tools/screenshot.sh [PATH-TO-DEVUVA] [OUT.png]   (build/devuva, docs/devuva.png)
#
# DEVUVA_SHOT_SIZE sets the session's size (80x25 unless told) and
# DEVUVA_SHOT_ARGS options put before the questions; the README's wide picture
# is DEVUVA_SHOT_SIZE=160x45 DEVUVA_SHOT_ARGS=-F tools/screenshot.sh build/devuva
# docs/devuva-fill.png.
#
# Needs tmux, python3 (standard library only) and a Linux console font from
# Debian's console-setup-linux package (/usr/share/consolefonts/). Installs
# nothing: it says what is missing and stops. The record file of the run is
# written in a temporary directory, not here.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/tmux_server.sh

binary=$(realpath "${1:-build/devuva}")
out=${2:-docs/devuva.png}
font=${DEVUVA_FONT:-/usr/share/consolefonts/Uni2-VGA16.psf.gz}
seconds=${DEVUVA_SHOT_SECONDS:-8}
size=${DEVUVA_SHOT_SIZE:-80x25}
options=${DEVUVA_SHOT_ARGS:-}
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "screenshot.sh: DEVUVA_SHOT_SIZE is COLSxROWS, not '$size'" >&2; exit 1; }
columns=${BASH_REMATCH[1]}
rows=${BASH_REMATCH[2]}

missing=()
command -v tmux >/dev/null || missing+=("tmux (apt-get install tmux)")
command -v python3 >/dev/null || missing+=("python3 (apt-get install python3)")
[[ -r $font ]] || missing+=("$font (apt-get install console-setup-linux, or set DEVUVA_FONT to a PSF font)")
[[ -x $binary ]] || missing+=("$binary (make build)")
if ((${#missing[@]})); then
    printf 'screenshot.sh needs:\n' >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

server_open shot
work=$SERVER_DIR
shot() { server_tmux "$@"; }

wait_for() {
    local i
    for ((i = 0; i < 100; ++i)); do
        shot capture-pane -p -t shot | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    echo "screenshot.sh: \"$1\" did not show" >&2
    exit 1
}

shot new-session -d -s shot -x "$columns" -y "$rows" -c "$work" \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '$binary' $options"
wait_for "Urcete mod (0,1,2,3) >"
shot send-keys -t shot -l 2
wait_for "Pokud chcete zopakovat"
shot send-keys -t shot -l " "
wait_for "Co chcete zobrazovat?"
shot send-keys -t shot -l 0
wait_for "Clr:"
sleep "$seconds"
shot capture-pane -p -e -t shot >"$work/capture"
shot send-keys -t shot C-c

mkdir -p "$(dirname "$out")"
python3 tools/capture_to_png.py "$font" "$work/capture" "$out" "$size"
echo "wrote $out ($(stat -c %s "$out") bytes)"
