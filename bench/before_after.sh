#!/usr/bin/env bash
# Whole-process speed of two builds of the program side by side: "+" over two 1 GiB files, a
# search near the end of one, and the compare report, each timed for both builds in the same run
# on the same files, the two builds taking turns.
#
#   bench/before_after.sh BEFORE_BUILD AFTER_BUILD [SCRATCH_DIR]
#
# BEFORE_BUILD and AFTER_BUILD are build folders holding zrv and zrv_headless (make bench). The
# files are made in a fresh folder under SCRATCH_DIR (default $ZRV_BENCH_DIR, else $TMPDIR, else
# /tmp) and read once so that every run finds them in the page cache: A of 1 GiB of random data,
# B: A with its last byte changed, C: A with "Gemelon-search-bench" planted 500 bytes before its
# end, and R: the first 256 MiB of A with a random 1% of its bytes changed (fixed seed). Each
# command runs RUNS times per build (default 5), the fastest run counts; the figure printed is
# after / before. The folder is removed at the end, also on Ctrl-C.
set -euo pipefail

readonly GiB=1073741824
[[ $# -ge 2 ]] || { echo "usage: bench/before_after.sh BEFORE_BUILD AFTER_BUILD [SCRATCH_DIR]" >&2; exit 2; }
BEFORE=$(realpath "$1")
AFTER=$(realpath "$2")
RUNS=${RUNS:-5}
SCRATCH_ROOT=${3:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

for build in "$BEFORE" "$AFTER"; do
    [[ -x $build/zrv && -x $build/zrv_headless ]] || { echo "no zrv and zrv_headless in $build" >&2; exit 2; }
done
command -v python3 > /dev/null || { echo "python3 makes the files: install it" >&2; exit 2; }
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
(( free_kib > 4 * GiB / 1024 + 65536 )) || { echo "need 4.1 GiB free in $SCRATCH_ROOT" >&2; exit 2; }

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-before-after-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR"

echo "making the files in $DIR ..."
python3 - <<'PY'
import os, random
GiB = 1 << 30
a = bytearray(os.urandom(GiB))
with open("a.bin", "wb") as f:
    f.write(a)
a[-1] ^= 0x5A
with open("b.bin", "wb") as f:
    f.write(a)
a[-1] ^= 0x5A
mark = b"Gemelon-search-bench"
a[GiB - 500:GiB - 500 + len(mark)] = mark
with open("c.bin", "wb") as f:
    f.write(a)
size = 256 << 20
r = bytearray(a[:size])
with open("ra.bin", "wb") as f:
    f.write(r)
rng = random.Random(20260101)
for _ in range(size // 100):
    p = rng.randrange(size)
    r[p] ^= rng.randrange(1, 256)
with open("rb.bin", "wb") as f:
    f.write(r)
PY
cat a.bin b.bin c.bin ra.bin rb.bin > /dev/null

# Wall time of one run of a command, in nanoseconds.
once() {
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $(( end - start ))
}

hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

# name, then the command's words with BUILD standing for the build folder: both builds take
# turns RUNS times, and the fastest run of each counts.
compare() {
    local name=$1; shift
    local best_before="" best_after="" t word
    for ((i = 0; i < RUNS; i++)); do
        for side in before after; do
            local build=$BEFORE
            [[ $side == after ]] && build=$AFTER
            local words=()
            for word in "$@"; do words+=("${word//BUILD/$build}"); done
            rm -f out.txt
            t=$(once "${words[@]}")
            if [[ $side == before ]]; then
                if [[ -z $best_before ]] || (( t < best_before )); then best_before=$t; fi
            else
                if [[ -z $best_after ]] || (( t < best_after )); then best_after=$t; fi
            fi
        done
    done
    rm -f out.txt
    awk -v n="$name" -v b="$best_before" -v a="$best_after" \
        'BEGIN { printf "%-36s before %8.4f s   after %8.4f s   after/before %.3f\n", n, b / 1e9, a / 1e9, a / b }'
}

echo "timing, best of $RUNS per build ..."
compare '"+" over two 1 GiB files' BUILD/zrv_headless a.bin b.bin -- + F10
compare 'search 20 bytes (hex) in 1 GiB' BUILD/zrv_headless c.bin b.bin -- F7 "=$(hex_of Gemelon-search-bench)" Enter F10
compare 'search 20 bytes (text) in 1 GiB' BUILD/zrv_headless c.bin b.bin -- F7 Tab =gemelon-search-bench Enter F10
compare 'zrv --report, 256 MiB, 1% differing' BUILD/zrv --report out.txt ra.bin rb.bin
compare 'F2, 256 MiB, 1% differing' BUILD/zrv_headless ra.bin rb.bin -- F2 =out.txt Enter F10
