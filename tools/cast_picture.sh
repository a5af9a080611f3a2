#!/usr/bin/env bash
# Makes the README's moving picture: devuva writes a short live run as an
# asciicast itself (--cast, no terminal and no waiting: an "X" in mode 2, a
# new colour every frame, the trail kept), asciinema-player shows each of its
# frames in headless Chromium (tools/cast_frames.js, driving it with
# puppeteer-core), and ImageMagick joins the pictures into an animated GIF.
#
#   tools/cast_picture.sh [PATH-TO-DEVUVA] [OUT.gif]   (build/devuva, docs/devuva.gif)
#
# DEVUVA_PICTURE_FRAMES sets the run's length in frames of 100 ms (default
# 120). Needs Chromium (DEVUVA_CHROMIUM, or chromium on PATH), node, the npm
# packages puppeteer-core and asciinema-player in DEVUVA_NODE_MODULES (default
# build/web-cache/node_modules, which the web player test fills) and
# ImageMagick's convert. Installs nothing: it says what is missing and stops.
# The record file of the run is written in a temporary directory, not here.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${1:-build/devuva}
out=${2:-docs/devuva.gif}
frames=${DEVUVA_PICTURE_FRAMES:-120}
modules=${DEVUVA_NODE_MODULES:-build/web-cache/node_modules}
chromium=${DEVUVA_CHROMIUM:-$(command -v chromium || true)}

missing=()
[[ -n $chromium && -x $chromium ]] || missing+=("chromium (apt-get install chromium)")
command -v node >/dev/null || missing+=("node (apt-get install nodejs npm)")
[[ -d $modules/puppeteer-core && -d $modules/asciinema-player ]] ||
    missing+=("puppeteer-core and asciinema-player in $modules (npm install --prefix DIR puppeteer-core@24 asciinema-player@3, then DEVUVA_NODE_MODULES=DIR/node_modules)")
command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick ||
    missing+=("ImageMagick's convert (apt-get install imagemagick)")
[[ -x $binary ]] || missing+=("$binary (make build)")
if ((${#missing[@]})); then
    printf 'cast_picture.sh needs:\n' >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi
binary=$(realpath "$binary")
modules=$(realpath "$modules")

work=$(mktemp -d "${TMPDIR:-/tmp}/devuva-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$binary" --cast run.cast -m 2 -l -x --frames "$frames")
drawn=$(NODE_PATH=$modules node tools/cast_frames.js "$chromium" \
    "$modules/asciinema-player/dist/bundle" "$work/run.cast" "$work" 0.1)
# GIF counts its delays in hundredths of a second; each picture keeps only
# what changed from the one before.
convert -delay 10 -loop 0 "$work"/frame-*.png -layers Optimize "$out"
echo "cast_picture.sh: $out ($(wc -c <"$out") bytes, $drawn frames)"
