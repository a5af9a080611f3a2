#!/usr/bin/env bash
# Makes the README's moving picture: devuva writes a short live run as an
# asciicast itself (--cast, no terminal and no waiting: an "X" in mode 2, a
# new colour every frame, the trail kept), and svg-term (npm's svg-term-cli)
# turns the cast into an animated SVG.
#
#   tools/cast_svg.sh [PATH-TO-DEVUVA] [OUT.svg]   (build/devuva, docs/devuva.svg)
#
# DEVUVA_SVG_FRAMES sets the run's length in frames of 100 ms (default 120).
# Needs svg-term; installs nothing: it says what is missing and stops. The
# record file of the run is written in a temporary directory, not here.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:-build/devuva}
out=${2:-docs/devuva.svg}
frames=${DEVUVA_SVG_FRAMES:-120}

missing=()
command -v svg-term >/dev/null ||
    missing+=("svg-term (npm install -g svg-term-cli; npm comes with Debian's npm package)")
[[ -x $binary ]] || missing+=("$binary (make build)")
if ((${#missing[@]})); then
    printf 'cast_svg.sh needs:\n' >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
binary=$(realpath "$binary")

work=$(mktemp -d "${TMPDIR:-/tmp}/devuva-svg.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$binary" --cast run.cast -m 2 -l -x --frames "$frames")
svg-term --in "$work/run.cast" --out "$out" --width 80 --height 25 --window --no-cursor
echo "cast_svg.sh: $out ($(wc -c <"$out") bytes, $frames frames)"
