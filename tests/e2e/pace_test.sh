# A live run on a real terminal: the item moves at its pace of a frame every
# 100 ms, "+" changes its colour, and "0" then "a" ends it with status 0 and
# keeps the record, two whole lines a frame.
source "$(dirname "$0")/lib.sh"

e2e_start tmux-256color
e2e_start_live_run
started=$(date +%s%N)
first=$(e2e_row 2)
sleep 0.5
[[ $(e2e_row 2) != "$first" || $(e2e_capture | grep -c X) -gt 1 ]] || e2e_fail "the item does not move"
e2e_type +
sleep 2.5
e2e_type 0
stopped=$(date +%s%N)
e2e_wait_for "Zachovat zaznam pohybu v souboru? (a,?)"
e2e_type a
e2e_wait_exit
e2e_expect_status 0
e2e_expect_sane

record="$E2E_DIR/work/Devuva.pos"
lines=$(grep -c $'\r$' "$record")
[[ $(wc -l <"$record") == "$lines" ]] || e2e_fail "a line without CR LF"
(( lines % 2 == 0 )) || e2e_fail "odd number of lines: $lines"
# About ten frames a second: a loose bound that only catches a loop that runs
# free or stalls.
frames=$((lines / 2))
ms=$(((stopped - started) / 1000000))
(( frames * 100 >= ms / 2 && frames * 100 <= ms * 2 )) ||
    e2e_fail "$frames frames in $ms ms"
echo "PASS $E2E_NAME ($frames frames in $ms ms)"
