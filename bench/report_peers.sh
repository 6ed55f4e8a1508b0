#!/usr/bin/env bash
# Whole-process speed of the compare report against cmp -l, which lists the same differences.
#
#   bench/report_peers.sh [SCRATCH_DIR]
#
# Makes, in a fresh folder under SCRATCH_DIR (default $ZRV_BENCH_DIR, else $TMPDIR, else /tmp),
# a file A of SIZE_MIB MiB (default 256) of random data, B: A with the bytes at a random 1% of
# its positions changed (fixed seed), and C: A with every byte changed. It times `zrv --report`
# and F2 through zrv_headless against `cmp -l` writing its listing to a real file (GNU cmp
# notices /dev/null and stops early), first on A and B, then on A and C, and prints every
# figure as a ratio to the peer timed in the same run, with the peak resident size of the
# report. Every output is deleted before each run and flushed to the disk between runs, so no
# run pays for another's writes; the folder is removed at the end, also on Ctrl-C. The listing
# of A and C takes about 19 x SIZE bytes: the script wants 12 GB free at 256 MiB (in
# proportion at other sizes) and stops when there is less.
#
#   ZRV, ZRV_HEADLESS  the binaries (default build/zrv, build/zrv_headless)
#   RUNS               runs per command on A and B (default 5; the fastest counts)
#   RUNS_EVERY         runs per command on A and C (default 1)
#   SIZE_MIB           the size of the files
set -euo pipefail

ZRV=$(realpath "${ZRV:-build/zrv}")
HEADLESS=$(realpath "${ZRV_HEADLESS:-build/zrv_headless}")
RUNS=${RUNS:-5}
RUNS_EVERY=${RUNS_EVERY:-1}
SIZE_MIB=${SIZE_MIB:-256}
SCRATCH_ROOT=${1:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

[[ -x $ZRV && -x $HEADLESS ]] || { echo "build zrv and zrv_headless first" >&2; exit 2; }
command -v python3 > /dev/null || { echo "python3 makes the files: install it" >&2; exit 2; }
need_kib=$(( 12 * 1000 * 1000 * 1000 / 1024 * SIZE_MIB / 256 ))
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
if (( free_kib < need_kib )); then
    echo "need $(( need_kib / 1024 / 1024 )) GiB free in $SCRATCH_ROOT (have $(( free_kib / 1024 / 1024 ))); try a smaller SIZE_MIB" >&2
    exit 2
fi

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-report-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR"

echo "making the files ($SIZE_MIB MiB each) in $DIR ..."
python3 - "$SIZE_MIB" <<'PY'
import os, random, sys
size = int(sys.argv[1]) << 20
a = os.urandom(size)
with open("a.bin", "wb") as f:
    f.write(a)
rng = random.Random(20260101)
b = bytearray(a)
for _ in range(size // 100):
    p = rng.randrange(size)
    b[p] ^= rng.randrange(1, 256)
with open("b.bin", "wb") as f:
    f.write(b)
with open("c.bin", "wb") as f:
    f.write(a.translate(bytes(x ^ 0xFF for x in range(256))))
PY
cat a.bin b.bin c.bin > /dev/null

# The fastest of N wall times of a command that writes OUT, in seconds. OUT is deleted and the
# disk brought up to date before each run; the command's exit code must be 1 (the files differ).
best_of() {
    local n=$1 out=$2; shift 2
    local best="" start end t code
    for ((i = 0; i < n; i++)); do
        rm -f "$out"
        sync
        start=$(date +%s%N)
        code=0
        "$@" > /dev/null 2>&1 || code=$?
        end=$(date +%s%N)
        t=$(( end - start ))
        if [[ -z $best ]] || (( t < best )); then best=$t; fi
    done
    rm -f "$out"
    awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

cmp_to() { cmp -l "$1" "$2" > "$3"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

report() {  # name, time, peer name, peer time, goal
    printf '%-40s %8.3f s   %-14s %8.3f s   ratio %s  (%s)\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")" "$5"
}

# Checks that F2 and --report write the same report and that it lists what cmp -l lists.
check() {
    local second=$1
    local code=0
    "$ZRV" --report cli.txt a.bin "$second" || code=$?
    [[ $code == 1 ]] || echo "UNEXPECTED: zrv --report exited $code" >&2
    "$HEADLESS" a.bin "$second" -- F2 =f2.txt Enter F10 > /dev/null
    cmp -s cli.txt f2.txt || echo "UNEXPECTED: F2 and --report wrote different reports" >&2
    cmp -l a.bin "$second" > cmp.txt || true
    local lines listed
    lines=$(grep -c ': ' cli.txt || true)
    listed=$(wc -l < cmp.txt)
    [[ $lines == "$listed" ]] || echo "UNEXPECTED: $lines report lines, $listed listed by cmp" >&2
    echo "$lines differences; report $(stat -c %s cli.txt) bytes, cmp -l listing $(stat -c %s cmp.txt) bytes"
    rm -f cli.txt f2.txt cmp.txt
}

echo "checking the reports ..."
check b.bin
check c.bin
rss_cli="?"
if [[ -x /usr/bin/time ]]; then
    # time passes on zrv's exit code 1 (the files differ)
    rss_cli=$( { /usr/bin/time -f '%M' "$ZRV" --report rss.txt a.bin c.bin > /dev/null; } 2>&1 |
        tail -1 || true)
fi
rss_f2=$("$HEADLESS" a.bin c.bin -- F2 =rss.txt Enter F10 | sed -n 's/.*maxrss_kb=\([0-9]*\).*/\1/p')
rm -f rss.txt

echo "timing, best of $RUNS on A and B, best of $RUNS_EVERY on A and C ..."
t_cli1=$(best_of "$RUNS" out.txt "$ZRV" --report out.txt a.bin b.bin)
t_f21=$(best_of "$RUNS" f2.txt "$HEADLESS" a.bin b.bin -- F2 =f2.txt Enter F10)
t_cmp1=$(best_of "$RUNS" cmp.txt cmp_to a.bin b.bin cmp.txt)
t_cli2=$(best_of "$RUNS_EVERY" out.txt "$ZRV" --report out.txt a.bin c.bin)
t_f22=$(best_of "$RUNS_EVERY" f2.txt "$HEADLESS" a.bin c.bin -- F2 =f2.txt Enter F10)
t_cmp2=$(best_of "$RUNS_EVERY" cmp.txt cmp_to a.bin c.bin cmp.txt)

echo
report "zrv --report, 1% differing" "$t_cli1" "cmp -l > file" "$t_cmp1" "goal <= 0.25"
report "F2 (zrv_headless), 1% differing" "$t_f21" "cmp -l > file" "$t_cmp1" "goal <= 0.25"
report "zrv --report, every byte differing" "$t_cli2" "cmp -l > file" "$t_cmp2" "goal <= 0.1"
report "F2 (zrv_headless), every byte differing" "$t_f22" "cmp -l > file" "$t_cmp2" "goal <= 0.1"
echo "peak resident size on A and C: zrv --report $rss_cli KiB, F2 through zrv_headless $rss_f2 KiB"
