#!/usr/bin/env bash
# Measures zrv on a real terminal (tmux, 80 x 25, TERM=tmux-256color):
#   - the bytes written to the terminal per key (tmux pipe-pane records the program's output),
#     also per PgDn in the positional and the aligned view (Shift-F6) of a pair with insertions,
#   - the processor time used while it waits for a key,
#   - the peak resident size with two 5 GiB files and with two small files.
# Usage: bench/terminal_figures.sh [path/to/zrv]   (default: build/zrv)
set -euo pipefail
ZRV=$(realpath "${1:-build/zrv}")
WORK=$(mktemp -d)
SOCK="$WORK/tmux.sock"
trap 'tmux -S "$SOCK" kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT

cat > "$WORK/tmux.conf" <<'CONF'
set -g default-terminal tmux-256color
set -g status off
set -g remain-on-exit on
set -sg escape-time 10
CONF

python3 - "$WORK" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(1)
data = bytearray(random.getrandbits(8) for _ in range(1 << 20))
other = bytearray(data)
for i in range(0, len(other), 97):
    other[i] ^= 0x5A
# The first file with 100 runs of 1 to 64 bytes inserted into its first 16 KiB (the pages that
# the PgDn figures pass): the aligned view's pair.
inserted = bytearray(data)
for at in sorted(random.sample(range(16384), 100), reverse=True):
    inserted[at:at] = bytes(random.getrandbits(8) for _ in range(random.randint(1, 64)))
for name, body in (("a.bin", data), ("b.bin", other), ("c.bin", inserted)):
    with open(os.path.join(work, name), "wb") as f:
        f.write(body)
for name in ("big1.bin", "big2.bin"):
    with open(os.path.join(work, name), "wb") as f:
        f.truncate(5 << 30)
        f.seek(0)
        f.write(data)
PY

tm() { tmux -S "$SOCK" -f "$WORK/tmux.conf" "$@"; }

start() {  # start zrv on two files and wait for its key bar
    tm kill-server 2>/dev/null || true
    while tm has-session 2>/dev/null; do sleep 0.05; done
    rm -f "$SOCK"
    tm new-session -d -s S -x 80 -y 25 -e LANG=C.UTF-8 "$ZRV $1 $2"
    for _ in $(seq 100); do
        tm capture-pane -p -t S | tail -1 | grep -q "1Help" && return 0
        sleep 0.05
    done
    echo "zrv did not start" >&2; exit 1
}

settle() { sleep 0.3; }

pid_of() { tm display -p -t S '#{pane_pid}'; }

echo "== bytes written to the terminal per key (80 x 25) =="
start "$WORK/a.bin" "$WORK/b.bin"
settle
# Each case starts from the top of both files; "cycle" is the keys sent, repeated 10 times.
measure() {
    local what=$1; shift
    tm send-keys -t S C-Home
    settle
    : > "$WORK/out"
    tm pipe-pane -t S "cat >> $WORK/out"
    settle
    local sent=0
    for _ in $(seq 10); do
        for keyname in "$@"; do tm send-keys -t S "$keyname"; sent=$((sent + 1)); sleep 0.03; done
    done
    settle
    tm pipe-pane -t S
    local bytes
    bytes=$(stat -c %s "$WORK/out")
    printf '%-40s %6d bytes per key (%d keys)\n' "$what" $((bytes / sent)) "$sent"
}
measure "Down/Up, cursor moves inside the page" Down Up
measure "Right/Left, cursor moves inside a line" Right Left
measure "Tab, cursor to the other pane" Tab
measure "Enter, sync toggled" Enter
measure "PgDn, whole page changes" PgDn
measure "Ctrl-Right, view shifted by a byte" C-Right
measure "Down at the last row, view scrolls" Down Down Down Down Down Down Down Down Down Down Down

aligned() {  # Shift-F6, then wait until the alignment's box is gone and the frame is back
    tm send-keys -t S S-F6
    for _ in $(seq 200); do
        local screen
        screen=$(tm capture-pane -p -t S)
        if ! grep -q "Aligning" <<<"$screen" && tail -1 <<<"$screen" | grep -q "1Help"; then
            settle
            return 0
        fi
        sleep 0.05
    done
    echo "the aligned view did not come" >&2; exit 1
}

echo "== bytes per PgDn, positional and aligned view of a.bin and c.bin (100 insertions in the pages passed) =="
start "$WORK/a.bin" "$WORK/c.bin"
settle
measure "PgDn, positional view" PgDn
aligned
tm capture-pane -p -t S | grep -q -- "-- --" || { echo "no gaps in the aligned view" >&2; exit 1; }
measure "PgDn, aligned view" PgDn
start "$WORK/a.bin" "$WORK/b.bin"
settle

echo "== processor time per key, presenting on the terminal included =="
cpu_ticks() { awk '{print $14 + $15}' "/proc/$(pid_of)/stat"; }
per_key() {  # keys sent in bursts of 50, 20 bursts
    local what=$1; shift
    tm send-keys -t S C-Home
    settle
    local t0 sent=0
    t0=$(cpu_ticks)
    for _ in $(seq 20); do
        local burst=()
        for _ in $(seq 25); do burst+=("$@"); done
        tm send-keys -t S "${burst[@]}"
        sent=$((sent + ${#burst[@]}))
        sleep 0.1
    done
    settle
    local ticks=$(( $(cpu_ticks) - t0 ))
    local hz
    hz=$(getconf CLK_TCK)
    awk -v t="$ticks" -v n="$sent" -v hz="$hz" -v w="$what" \
        'BEGIN { printf "%-40s %.3f ms per key (%d keys, %d ticks)\n", w, 1000 * t / hz / n, n, t }'
}
per_key "Down/Up" Down Up
per_key "PgDn/PgUp" NPage PPage
per_key "Ctrl-End/Ctrl-Home (both windows re-read)" C-End C-Home
start "$WORK/a.bin" "$WORK/c.bin"
aligned
per_key "PgDn/PgUp, aligned view of a.bin and c.bin" NPage PPage
per_key "Down/Up, aligned view of a.bin and c.bin" Down Up

echo "== processor time while waiting for a key =="
pid=$(pid_of)
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 3
t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
echo "clock ticks used in 3 s of waiting: $((t1 - t0))"

echo "== peak resident size =="
for pair in "a.bin b.bin" "big1.bin big2.bin"; do
    set -- $pair
    start "$WORK/$1" "$WORK/$2"
    for keyname in PgDn PgDn C-End C-Home C-End; do tm send-keys -t S "$keyname"; sleep 0.05; done
    settle
    pid=$(pid_of)
    echo "$1 + $2: $(grep VmHWM "/proc/$pid/status" | awk '{print $2, $3}')"
    tm send-keys -t S F10
done
