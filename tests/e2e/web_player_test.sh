# The asciinema web player: casts the program writes, played in
# asciinema-player (npm) in headless Chromium (Debian's chromium, driven by
# puppeteer-core through web_player.js), each seeked to its end. The
# player's last frame, every cell's character and colour, is held against
# the same cast played by `asciinema cat` into a tmux pane (the casts seed
# from the time of day, so the pane is the golden), and every colour against
# the cast's theme, no two of its 16 alike:
#
#   live      a live run of an "X" in mode 2, a new colour every frame and
#             the trail kept: every colour of the 16 on the screen at once
#   replay    the replay of that run's record in mode 3: the banner, the
#             bar's dark blue markers beside its light blue percentage
#
# The npm packages are installed into DEVUVA_WEB_CACHE (default: web-cache
# beside the program) on the first run and kept; Chromium is
# DEVUVA_CHROMIUM, or chromium on PATH.
source "$(dirname "$0")/lib.sh"

DRIVER="$(dirname "$(realpath "$0")")/web_player.js"
CACHE=${DEVUVA_WEB_CACHE:-$(dirname "$E2E_BINARY")/web-cache}
PACKAGES=(puppeteer-core@24 asciinema-player@3)

command -v node >/dev/null || e2e_skip_all "no node (Debian: nodejs)"
command -v asciinema >/dev/null || e2e_skip_all "no asciinema (Debian: asciinema)"
CHROMIUM=${DEVUVA_CHROMIUM:-$(command -v chromium || true)}
[[ -n $CHROMIUM && -x $CHROMIUM ]] || e2e_skip_all "no chromium (Debian: chromium)"

# npm and Chromium keep their caches and settings under HOME: the test's own.
export HOME=$E2E_DIR/home
mkdir -p "$HOME"

BUNDLE=$CACHE/node_modules/asciinema-player/dist/bundle
if [[ ! -f $BUNDLE/asciinema-player.min.js || ! -d $CACHE/node_modules/puppeteer-core ]]; then
    command -v npm >/dev/null || e2e_skip_all "no npm (Debian: npm) to install ${PACKAGES[*]}"
    mkdir -p "$CACHE"
    # A registry that cannot be reached is a skip, soon: one retry, not npm's
    # minutes of them.
    if ! timeout 60 npm install --prefix "$CACHE" --no-save --no-package-lock --no-audit --no-fund \
        --fetch-retries=1 --fetch-retry-mintimeout=1000 --fetch-retry-maxtimeout=5000 \
        "${PACKAGES[@]}" >"$E2E_DIR/npm.log" 2>&1; then
        e2e_skip_all "npm install ${PACKAGES[*]} failed: $(grep -m1 -i 'err' "$E2E_DIR/npm.log" || echo "no answer in 60 s")"
    fi
fi
cat >"$E2E_DIR/player.html" <<HTML
<!doctype html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="file://$BUNDLE/asciinema-player.css"></head>
<body><div id="player"></div><script src="file://$BUNDLE/asciinema-player.min.js"></script></body></html>
HTML

# check CAST: plays it in a pane and in the player and compares the two.
check() {
    local cast=$1 name colours
    name=$(basename "$cast" .cast)
    e2e_tmux new-session -d -s "$name" -x 80 -y 25 \
        "asciinema cat '$cast'; touch '$E2E_DIR/$name.done'; exec sleep 3600"
    e2e_until 20 "asciinema cat $cast did not end" test -e "$E2E_DIR/$name.done"
    e2e_settled_capture "$name" >"$E2E_DIR/$name.expected"
    local cursor=""
    [[ $(e2e_tmux display-message -p -t "$name" '#{cursor_flag}') == 1 ]] &&
        cursor=$(e2e_tmux display-message -p -t "$name" '#{cursor_x},#{cursor_y}')
    local status=0
    colours=$(DEVUVA_CURSOR=$cursor NODE_PATH=$CACHE/node_modules \
        node "$DRIVER" "$E2E_DIR" "$CHROMIUM" "$cast" "$E2E_DIR/$name.expected" 2>"$E2E_DIR/node.err") ||
        status=$?
    if ((status == 77)); then e2e_skip_all "$(cat "$E2E_DIR/node.err")"; fi
    if ((status != 0)); then
        cat "$E2E_DIR/node.err" >&2
        echo "--- the pane: asciinema cat $cast ---" >&2
        cat "$E2E_DIR/$name.expected" >&2
        e2e_fail "$name: the web player's last frame is not the terminal's"
    fi
    echo "$name: the player's last frame is the terminal's; colours drawn: $colours"
    COLOURS=$colours
}

cd "$E2E_DIR"
mkdir -p work
(cd work && "$E2E_BINARY" -c live.cast -m 2 -l -x) || e2e_fail "the live cast was not written"
(cd work && "$E2E_BINARY" -c replay.cast -m 3 -r -x) || e2e_fail "the replay cast was not written"

check "$E2E_DIR/work/live.cast"
# All 16 in the live run's last frame (600 frames of a colour drawn at
# random leave every one of them on the trail).
[[ $(wc -w <<<"$COLOURS") == 16 ]] || e2e_fail "live: the last frame shows $(wc -w <<<"$COLOURS") colours, not 16"
check "$E2E_DIR/work/replay.cast"
echo "PASS $E2E_NAME"
