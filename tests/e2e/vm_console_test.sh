# The Linux kernel's own text console: Debian's kernel boots in QEMU with
# the VGA text console, a small initramfs runs the program on tty1, QEMU's
# keyboard types, and the VGA text buffer (0xB8000, 80x25 cells of a
# character and an attribute byte) is read through QEMU's machine protocol.
# One boot; its init runs the scenarios one after another:
#
#   replay    the question screen; the replay of a record made for it, one
#             frame half-way (its bar at 50%) and its last frame (the bar
#             full, the banner's colour); Ctrl-C there: the last frame stays
#             and "^C" stands at the cursor, status 255
#   quit      a live run of an "X" in mode 3, "0", the quit question and
#             "n": the screen the question leaves, status 0
#
# Goldens live in golden/console/: NAME.txt is the cells' characters (the
# console's font is code page 437, shown as Unicode), NAME.ans the same with
# each cell's attribute as SGR codes (the low colours 30-37 and 40-47, bold
# for a bright foreground, 5 for blink), trailing light grey blanks on black
# left out. DEVUVA_GOLDEN_UPDATE=1 writes them afresh instead of comparing
# (look at the diff before keeping).
#
# The kernel is Debian's linux-image-<version>-amd64, the package that
# linux-image-amd64 depends on: downloaded with apt-get download and
# unpacked into DEVUVA_VM_CACHE (default: vm-cache beside the program),
# kept for the next run, never installed. KVM when it runs (it may open and
# still hang inside a virtual machine), emulation otherwise.
source "$(dirname "$0")/lib.sh"

GOLDEN_DIR="$(dirname "$(realpath "$0")")/golden/console"
CACHE=${DEVUVA_VM_CACHE:-$(dirname "$E2E_BINARY")/vm-cache}
VM=$E2E_DIR/vm
mkdir -p "$VM"

# --- What the test needs ---------------------------------------------------

command -v qemu-system-x86_64 >/dev/null ||
    e2e_skip_all "no qemu-system-x86_64 (Debian: qemu-system-x86)"
BUSYBOX=$(command -v busybox) || e2e_skip_all "no busybox (Debian: busybox-static or busybox)"

# The kernel: the package linux-image-amd64 stands for, as apt's lists name
# it; a kernel cached from an earlier run serves when the lists are not there.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -1) || true
KERNEL=""
if [[ -n $kernel_package ]]; then
    KERNEL=$CACHE/$kernel_package.vmlinuz
    if [[ ! -s $KERNEL ]]; then
        mkdir -p "$CACHE/download"
        # apt-get download writes into the current directory.
        if ! (cd "$CACHE/download" && apt-get download "$kernel_package") >"$VM/apt.log" 2>&1; then
            e2e_skip_all "apt-get download $kernel_package failed: $(grep -m1 '^E:' "$VM/apt.log")"
        fi
        dpkg-deb --fsys-tarfile "$CACHE/download/${kernel_package}_"*.deb |
            tar -x -O --wildcards './boot/vmlinuz-*' >"$KERNEL.part"
        mv "$KERNEL.part" "$KERNEL"
        rm -rf "$CACHE/download"
    fi
else
    KERNEL=$(ls -t "$CACHE"/linux-image-*.vmlinuz 2>/dev/null | head -1) || true
    [[ -n $KERNEL ]] ||
        e2e_skip_all "no kernel: apt's lists name no linux-image-amd64 (apt-get update) and none is cached"
fi

# --- The initramfs ----------------------------------------------------------

# The fixed record: eight frames walking down and right, then along row 8.
REPLAY_POSITIONS=("10 5" "11 6" "12 7" "13 8" "14 8" "15 8" "16 8" "17 8")

make_initramfs() {
    local root=$VM/root lib dir entry=""
    rm -rf "$root"
    mkdir -p "$root"/{bin,dev,proc,sys,work,usr/bin,lib/terminfo/l,usr/lib/locale}
    cp "$BUSYBOX" "$root/bin/busybox"
    cp "$E2E_BINARY" "$root/usr/bin/devuva"
    # The libraries and the loader of the program (and of a busybox that is
    # not static), where they look for them.
    for lib in $({ LC_ALL=C ldd "$E2E_BINARY" && LC_ALL=C ldd "$BUSYBOX" 2>/dev/null; } |
        grep -o '/[^ ]*' | sort -u); do
        mkdir -p "$root$(dirname "$lib")"
        cp -L "$lib" "$root$lib"
    done
    for dir in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
        [[ -f $dir/l/linux ]] && entry=$dir/l/linux && break
    done
    [[ -n $entry ]] || e2e_skip_all "no terminfo entry for linux (Debian: ncurses-base)"
    cp "$entry" "$root/lib/terminfo/l/linux"
    [[ -d /usr/lib/locale/C.utf8 ]] || e2e_skip_all "no C.UTF-8 locale in /usr/lib/locale (Debian: libc-bin)"
    cp -r /usr/lib/locale/C.utf8 "$root/usr/lib/locale/"
    local p column row
    for p in "${REPLAY_POSITIONS[@]}"; do
        read -r column row <<<"$p"
        printf '%d\r\n%d\r\n' "$column" "$row"
    done >"$root/work/fixed.pos"

    # The kernel writes its messages to the serial port, which is also the
    # line the test and the init talk on: the init says "devuva-vm: ready"
    # and waits for a scenario's name, runs it on tty1 as the session's
    # controlling terminal, and says its status.
    cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
stty -echo
export TERM=linux LANG=C.UTF-8 PATH=/usr/bin:/bin
cd /work
while echo "devuva-vm: ready" && read -r scenario; do
    case $scenario in
        replay) cp fixed.pos Devuva.pos; set -- -d 500 ;;
        quit) set -- -m 3 -l -x ;;
        off) poweroff -f ;;
        *) continue ;;
    esac
    printf '\033[H\033[J' >/dev/tty1
    setsid -c devuva "$@" <>/dev/tty1 >&0 2>&0
    echo "devuva-vm: status $?"
done
INIT
    chmod 755 "$root/init"
    (cd "$root" && find . | "$BUSYBOX" cpio -o -H newc -R 0:0 2>/dev/null) >"$VM/initramfs"
}
make_initramfs

# --- QEMU and its two lines: the machine protocol and the serial port -------

QEMU_PID=""
vm_stop() {
    if [[ -n $QEMU_PID ]]; then
        kill "$QEMU_PID" 2>/dev/null || true
        wait "$QEMU_PID" 2>/dev/null || true
        QEMU_PID=""
    fi
    exec 3>&- 4<&- 5>&- 6<&-
}
trap 'vm_stop; e2e_cleanup' EXIT

vm_start() {
    local accel=$1
    vm_stop
    rm -f "$VM"/qmp.* "$VM"/serial.*
    mkfifo "$VM/qmp.in" "$VM/qmp.out" "$VM/serial.in" "$VM/serial.out"
    qemu-system-x86_64 -accel "$accel" -m 256 -smp 1 -nodefaults -no-reboot \
        -vga std -display none \
        -kernel "$KERNEL" -initrd "$VM/initramfs" \
        -append "console=ttyS0 nomodeset no-scroll consoleblank=0 panic=-1 quiet" \
        -chardev pipe,id=qmp,path="$VM/qmp" -mon chardev=qmp,mode=control \
        -chardev pipe,id=serial,path="$VM/serial" -serial chardev:serial \
        >"$VM/qemu.log" 2>&1 &
    QEMU_PID=$!
    # Read and write ends of both: opened read-write, a FIFO never blocks.
    exec 3<>"$VM/qmp.in" 4<>"$VM/qmp.out" 5<>"$VM/serial.in" 6<>"$VM/serial.out"
}

# serial_wait PATTERN SECONDS: reads the serial port's lines (kept in
# serial.log) until one matches; the match in SERIAL_LINE.
SERIAL_LINE=""
serial_wait() {
    local pattern=$1 deadline=$((SECONDS + $2)) line
    while ((SECONDS < deadline)); do
        if IFS= read -r -t 1 -u 6 line; then
            line=${line%$'\r'}
            printf '%s\n' "$line" >>"$VM/serial.log"
            if [[ $line =~ $pattern ]]; then
                SERIAL_LINE=$line
                return 0
            fi
        fi
        kill -0 "$QEMU_PID" 2>/dev/null || return 1
    done
    return 1
}

vm_fail() {
    echo "--- serial port ---" >&2
    tail -20 "$VM/serial.log" >&2 2>/dev/null || true
    echo "--- qemu ---" >&2
    cat "$VM/qemu.log" >&2 || true
    e2e_fail "$@"
}

# qmp JSON: one command; its answer (events skipped) in QMP_REPLY.
QMP_REPLY=""
qmp() {
    local line
    printf '%s\n' "$1" >&3
    while IFS= read -r -t 10 -u 4 line; do
        [[ $line == *'"event"'* ]] && continue
        QMP_REPLY=$line
        [[ $line == *'"return"'* ]] && return 0
        vm_fail "QEMU refused $1: $line"
    done
    vm_fail "QEMU did not answer $1"
}

# Boots with ACCEL; fails (status 1) when the kernel says nothing on the
# serial port within FIRST seconds, or the init is not ready within READY.
vm_boot() {
    local accel=$1 first=$2 ready=$3 line
    vm_start "$accel"
    IFS= read -r -t 10 -u 4 line || return 1  # the greeting
    qmp '{"execute":"qmp_capabilities"}'
    serial_wait . "$first" || return 1
    [[ $SERIAL_LINE == "devuva-vm: ready" ]] || serial_wait '^devuva-vm: ready$' "$ready"
}

boot_started=$SECONDS
ACCEL=tcg
if [[ -r /dev/kvm && -w /dev/kvm ]] && vm_boot kvm 5 20; then
    ACCEL=kvm
else
    vm_boot tcg 30 90 || vm_fail "the virtual machine did not boot"
fi
BOOT_SECONDS=$((SECONDS - boot_started))

# --- Keys and the screen ----------------------------------------------------

# key NAME...: pressed together, as QEMU's key codes name them (a, 0, spc,
# ret, ctrl ...).
key() {
    local keys="" name
    for name in "$@"; do keys+="${keys:+,}{\"type\":\"qcode\",\"data\":\"$name\"}"; done
    qmp "{\"execute\":\"send-key\",\"arguments\":{\"keys\":[$keys]}}"
}
type_text() {
    local i c
    for ((i = 0; i < ${#1}; ++i)); do
        c=${1:i:1}
        case $c in
            ' ') key spc ;;
            *) key "$c" ;;
        esac
    done
}

# The console's font is code page 437: each byte as the character it shows,
# one a line, for awk.
CP437=$VM/cp437
{
    low=" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    for ((i = 0; i < 32; ++i)); do printf '%s\n' "${low:i:1}"; done
    for ((i = 32; i < 127; ++i)); do printf "\\x$(printf %02x "$i")\n"; done
    echo "⌂"
    for ((i = 128; i < 256; ++i)); do printf "\\x$(printf %02x "$i")\n"; done | iconv -f CP437 -t UTF-8
} >"$CP437"

# The text buffer as the .ans form: rows of characters with an SGR code
# wherever the attribute changes (and at each row's start when it is not
# light grey on black), the trailing light grey blanks on black left out.
# VGA's colour bits are blue 1, green 2, red 4; SGR's red 1, green 2, blue 4.
screen_ans() {
    local dump=$VM/screen.bin
    rm -f "$dump"
    qmp "{\"execute\":\"pmemsave\",\"arguments\":{\"val\":753664,\"size\":4000,\"filename\":\"$dump\"}}"
    od -An -v -tu1 -w2 "$dump" | LC_ALL=C awk -v table="$CP437" '
        BEGIN {
            for (i = 0; (getline line < table) > 0; ++i) glyph[i] = line
            split("0 4 2 6 1 5 3 7", sgr, " ")
        }
        function code(a) {
            return "\033[0;" (a >= 128 ? "5;" : "") (a % 16 >= 8 ? "1;" : "") \
                (30 + sgr[a % 8 + 1]) ";" (40 + sgr[int(a / 16) % 8 + 1]) "m"
        }
        {
            n = NR - 1; ch[n % 80] = $1; at[n % 80] = $2
            if (n % 80 < 79) next
            last = -1
            for (c = 0; c < 80; ++c) if (ch[c] != 32 || at[c] != 7) last = c
            row = ""; attr = 7
            for (c = 0; c <= last; ++c) {
                if (at[c] != attr) { row = row code(at[c]); attr = at[c] }
                row = row glyph[ch[c]]
            }
            if (attr != 7) row = row "\033[0m"
            print row
        }'
}
strip_codes() { LC_ALL=C sed $'s/\e\\[[0-9;]*m//g'; }

# wait_screen TEXT SECONDS: reads the screen until it holds TEXT and two
# readings in a row agree (a frame half drawn is never what is compared);
# the screen in SCREEN.
SCREEN=""
wait_screen() {
    local deadline=$((SECONDS + $2)) last="" now
    while ((SECONDS < deadline)); do
        now=$(screen_ans)
        if [[ $now == "$last" && $(strip_codes <<<"$now") == *"$1"* ]]; then
            SCREEN=$now
            return 0
        fi
        last=$now
        sleep 0.05
    done
    SCREEN=$now
    vm_fail "\"$1\" did not show on the console within $2 s; the screen: $(strip_codes <<<"$now")"
}

compare_golden() {
    local name=$1 kind file got
    for kind in txt ans; do
        file=$GOLDEN_DIR/$name.$kind
        got=$SCREEN
        [[ $kind == txt ]] && got=$(strip_codes <<<"$SCREEN" | sed 's/ *$//')
        if [[ ${DEVUVA_GOLDEN_UPDATE:-} == 1 ]]; then
            mkdir -p "$GOLDEN_DIR"
            printf '%s\n' "$got" >"$file"
            continue
        fi
        [[ -f $file ]] || vm_fail "no golden $file (DEVUVA_GOLDEN_UPDATE=1 makes it)"
        if ! diff -u --label "golden/console/$name.$kind" --label console \
            "$file" <(printf '%s\n' "$got") | cat -v >&2; then
            vm_fail "the console's $name screen differs from its golden ($kind)"
        fi
    done
}

# scenario NAME: starts it and waits for the program on tty1.
scenario() {
    printf '%s\n' "$1" >&5
}
expect_status() {
    serial_wait '^devuva-vm: status ' 20 || vm_fail "the program did not end"
    [[ ${SERIAL_LINE##* } == "$1" ]] || vm_fail "exit status ${SERIAL_LINE##* }, expected $1"
    serial_wait '^devuva-vm: ready$' 10 || vm_fail "the init did not come back"
}

run_started=$SECONDS
scenario replay
wait_screen "Urcete mod (0,1,2,3) >" 30
compare_golden question
type_text 3
wait_screen "Pokud chcete zopakovat" 10
key ret
wait_screen "Co chcete zobrazovat?" 10
type_text 0
# Half-way: frame 4 of 8, shown for the pause of 500 ms after it.
wait_screen " 50%" 20
compare_golden frame
wait_screen "100%" 20
compare_golden replay
key ctrl c
expect_status 255
wait_screen "^C" 5
compare_golden break

scenario quit
wait_screen "Mod: 3" 30
type_text 0
wait_screen "Zachovat zaznam pohybu v souboru? (a,?)" 10
type_text n
expect_status 0
wait_screen "" 5
compare_golden quit

printf 'off\n' >&5
echo "PASS $E2E_NAME ($ACCEL: boot ${BOOT_SECONDS}s, scenarios $((SECONDS - run_started))s)"
