#!/usr/bin/env bash
# Whole-process speed and memory of the alignment (zrv --edits) against "+" over two equal
# files and against xdelta3, which finds the same insertions and deletions to encode a delta.
#
#   bench/align_peers.sh [SCRATCH_DIR]
#
# Makes, in a fresh folder under SCRATCH_DIR (default $ZRV_BENCH_DIR, else $TMPDIR, else /tmp),
# files of SIZE_MIB MiB (default 1024): A of random data; A2, a copy of A; E, A with 100
# seeded edits of 1 to 4096 bytes (insertions, deletions and replacements, in equal numbers);
# I, A with 10,000,000 random bytes inserted in the middle; U, random data unrelated to A; M,
# A with every 64th byte changed, which needs more records than the limit allows. It
# reads them once so that every run finds them in the page cache, checks what zrv --edits
# prints for each pair, then times each command RUNS times (default 3; the fastest counts) in
# one run: zrv --edits on A and A2, E, I and U; "+" over A and A2 through zrv_headless (the
# time of the key alone, from its checkpoints); xdelta3 -e -s A E. Every figure is printed
# with its ratio to the peer and the goal, and the peak resident size of each zrv --edits run
# and of xdelta3 (/usr/bin/time). The folder is removed at the end, also on Ctrl-C. It wants
# 6.2 x SIZE free.
#
#   ZRV, ZRV_HEADLESS  the binaries (default build/zrv, build/zrv_headless)
#   RUNS               runs per command
#   SIZE_MIB           the size of the files
set -euo pipefail

ZRV=$(realpath "${ZRV:-build/zrv}")
HEADLESS=$(realpath "${ZRV_HEADLESS:-build/zrv_headless}")
RUNS=${RUNS:-3}
SIZE_MIB=${SIZE_MIB:-1024}
SCRATCH_ROOT=${1:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

[[ -x $ZRV && -x $HEADLESS ]] || { echo "build zrv and zrv_headless first (make bench)" >&2; exit 2; }
for tool in python3 xdelta3 /usr/bin/time; do
    command -v "$tool" > /dev/null || { echo "$tool is missing (tools/install-deps bench; apt-get install time python3)" >&2; exit 2; }
done
need_kib=$(( SIZE_MIB * 1024 * 62 / 10 ))
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
if (( free_kib < need_kib )); then
    echo "need $(( need_kib / 1024 )) MiB free in $SCRATCH_ROOT; try a smaller SIZE_MIB" >&2
    exit 2
fi

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-align-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR"

echo "making the files ($SIZE_MIB MiB each) in $DIR ..."
python3 - "$SIZE_MIB" <<'PY'
import os, random, sys
size = int(sys.argv[1]) << 20
rng = random.Random(20261225)
def randbytes(n):  # in pieces: one call takes less than 256 MiB
    return b"".join(rng.randbytes(min(1 << 24, n - k)) for k in range(0, n, 1 << 24))
a = randbytes(size)
with open("a.bin", "wb") as f:
    f.write(a)
with open("a2.bin", "wb") as f:
    f.write(a)
# 100 edits, one in each hundredth of the file, away from its edges.
span = size // 100
parts, start = [], 0
for k in range(100):
    at = k * span + 4096 + rng.randrange(span - 3 * 4096)
    n = 1 + rng.randrange(4096)
    kind = k % 3
    parts.append(a[start:at])
    if kind == 0:
        parts.append(randbytes(n))
        start = at
    elif kind == 1:
        start = at + n
    else:
        parts.append(randbytes(1 + rng.randrange(4096)))
        start = at + n
parts.append(a[start:])
with open("e.bin", "wb") as f:
    f.write(b"".join(parts))
with open("i.bin", "wb") as f:
    f.write(a[: size // 2] + randbytes(10_000_000) + a[size // 2 :])
with open("u.bin", "wb") as f:
    f.write(randbytes(size))
# Every 64th byte changed: two segments per 64 bytes, past the record limit within 40 MB.
m = bytearray(a)
m[::64] = m[::64].translate(bytes(x ^ 1 for x in range(256)))
with open("m.bin", "wb") as f:
    f.write(m)
PY
cat a.bin a2.bin e.bin i.bin u.bin m.bin > /dev/null

# The fastest of RUNS wall times of a command, in seconds.
best_of() {
    local best="" start end t
    for ((r = 0; r < RUNS; r++)); do
        rm -f out.vcdiff
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1 || true
        end=$(date +%s%N)
        t=$(( end - start ))
        if [[ -z $best ]] || (( t < best )); then best=$t; fi
    done
    rm -f out.vcdiff
    awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# The fastest time of "+" alone over RUNS runs of zrv_headless, from its checkpoints.
plus_time() {
    local best="" t
    for ((r = 0; r < RUNS; r++)); do
        t=$("$HEADLESS" --times "$@" -- @a + @b F10 |
            awk '$1 == "@b" { sub("since_s=", "", $3); print $3 }')
        [[ -n $t ]] || { echo "no checkpoint @b from zrv_headless" >&2; exit 1; }
        if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

# The peak resident size of a command, in KiB (time passes on the command's exit code: zrv's 1
# for files that differ).
peak_of() { { /usr/bin/time -f '%M' "$@" 2>&1 > /dev/null || true; } | tail -1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

row() {  # name, time, peer name, peer time, goal
    printf '%-36s %8.4f s   %-16s %8.4f s   ratio %5s  (%s)\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")" "$5"
}

# What zrv --edits prints for a pair: its exit code, its number of edits and its last line.
check() {
    local second=$1 want_code=$2 want=$3 code=0
    "$ZRV" --edits a.bin "$second" > edits.txt || code=$?
    [[ $code == "$want_code" ]] || echo "UNEXPECTED: zrv --edits a.bin $second exited $code" >&2
    local last
    last=$(tail -1 edits.txt)
    [[ $last == $want ]] || echo "UNEXPECTED: $second: $last (wanted $want)" >&2
    printf '%-8s %s\n' "$second" "$last"
    if [[ $second == i.bin ]]; then head -1 edits.txt | sed 's/^/         /'; fi
    rm -f edits.txt
}

echo "checking the edits ..."
check a2.bin 0 "0 edits: *"
check e.bin 1 "100 edits: *"
check i.bin 1 "1 edits: 0 bytes only in the first file, 10000000 only in the second, 0 changed"
check u.bin 1 "1 edits: *"
code=0
"$ZRV" --edits a.bin m.bin > edits.txt 2> error.txt || code=$?
if [[ $code != 2 || -s edits.txt || $(cat error.txt) != "Too many differences to align" ]]; then
    echo "UNEXPECTED: m.bin: exit $code, $(wc -c < edits.txt) bytes out, $(cat error.txt)" >&2
fi
printf '%-8s %s\n' m.bin "$(cat error.txt)"
rm -f edits.txt error.txt

echo "timing, best of $RUNS ..."
t_plus=$(plus_time a.bin a2.bin)
t_equal=$(best_of "$ZRV" --edits a.bin a2.bin)
t_edits=$(best_of "$ZRV" --edits a.bin e.bin)
t_insert=$(best_of "$ZRV" --edits a.bin i.bin)
t_unrelated=$(best_of "$ZRV" --edits a.bin u.bin)
t_xdelta=$(best_of xdelta3 -e -f -s a.bin e.bin out.vcdiff)
rss_equal=$(peak_of "$ZRV" --edits a.bin a2.bin)
rss_edits=$(peak_of "$ZRV" --edits a.bin e.bin)
rss_insert=$(peak_of "$ZRV" --edits a.bin i.bin)
rss_unrelated=$(peak_of "$ZRV" --edits a.bin u.bin)
rss_many=$(peak_of "$ZRV" --edits a.bin m.bin)
rss_xdelta=$(peak_of xdelta3 -e -f -s a.bin e.bin out.vcdiff)
rm -f out.vcdiff

echo
row "zrv --edits, 100 edits" "$t_edits" "\"+\", equal" "$t_plus" "goal <= 3"
row "zrv --edits, 100 edits" "$t_edits" "xdelta3 -e -s" "$t_xdelta" "goal <= 0.25"
row "zrv --edits, equal files" "$t_equal" "\"+\", equal" "$t_plus" "goal <= 1.2"
row "zrv --edits, unrelated files" "$t_unrelated" "\"+\", equal" "$t_plus" "goal <= 10"
row "zrv --edits, 10 MB inserted" "$t_insert" "\"+\", equal" "$t_plus" "no goal"
echo "peak resident size, KiB (goal <= 62500, 64 MB): equal $rss_equal, 100 edits $rss_edits," \
    "10 MB inserted $rss_insert, unrelated $rss_unrelated, too many differences $rss_many;" \
    "xdelta3 $rss_xdelta"
