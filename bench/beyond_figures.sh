#!/usr/bin/env bash
# Figures of realign (F6), the difference map (F8), an Esc that stops a long run and the scans
# over sparse files, each taken inside one zrv_headless run from the checkpoints around the key
# (--times).
#
#   bench/beyond_figures.sh [SCRATCH_DIR]
#
# Makes its files in a fresh folder under SCRATCH_DIR (default $ZRV_BENCH_DIR, else $TMPDIR,
# else /tmp; 2.1 GiB of data and two sparse files of 16 GiB), reads them once so that every run
# finds them in the page cache, and removes the folder at the end, also on Ctrl-C. Each figure
# is the fastest of RUNS runs (default 3).
#
#   ZRV_HEADLESS  the zrv_headless binary (default build/zrv_headless)
#
# The files:
#   r1, r2      1 MiB of random data; r2 is r1 with 60,000 random bytes inserted at 100,000.
#   u1          1 MiB of random data unrelated to r1.
#   z1, z2      runs of one value: z1 repeats 62 zeros and a 01h, z2 is all zeros, so that every
#               shift passes the first and last byte test and fails further in, in both roles.
#   g1, g2      1 GiB of random data; g2 is g1 with its last byte changed.
#   s1, s2      16 GiB, all holes but their last MiB of random data; s2 differs in one byte
#               there.
set -euo pipefail

readonly MiB=1048576 GiB=1073741824
HEADLESS=${ZRV_HEADLESS:-build/zrv_headless}
RUNS=${RUNS:-3}
SCRATCH_ROOT=${1:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

[[ -x $HEADLESS ]] || { echo "no $HEADLESS: build the zrv_headless target first" >&2; exit 2; }
HEADLESS=$(realpath "$HEADLESS")
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
(( free_kib > 3 * GiB / 1024 )) || { echo "need 3 GiB free in $SCRATCH_ROOT" >&2; exit 2; }

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-beyond-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR"

echo "making the files in $DIR ..."
head -c $MiB /dev/urandom > r1
{ head -c 100000 r1; head -c 60000 /dev/urandom; tail -c +100001 r1; } > r2
head -c $MiB /dev/urandom > u1
{ head -c 62 /dev/zero; printf '\001'; } > z1
for _ in $(seq 15); do cat z1 z1 > z1.next; mv z1.next z1; done
head -c "$(stat -c %s z1)" /dev/zero > z2
head -c $GiB /dev/urandom > g1
cp g1 g2
last=$(tail -c 1 g1 | od -An -tu1 | tr -d ' ')
printf "\\$(printf '%03o' $(( (last + 1) % 256 )))" |
    dd of=g2 bs=1 seek=$((GiB - 1)) conv=notrunc status=none
readonly SPARSE=$((16 * GiB))
truncate -s $SPARSE s1 s2
head -c $MiB /dev/urandom > tail.bin
dd if=tail.bin of=s1 bs=$MiB seek=$((SPARSE / MiB - 1)) conv=notrunc status=none
dd if=tail.bin of=s2 bs=$MiB seek=$((SPARSE / MiB - 1)) conv=notrunc status=none
printf 'Q' | dd of=s2 bs=1 seek=$((SPARSE - 1000)) conv=notrunc status=none
cat r1 r2 u1 z1 z2 g1 g2 s1 s2 > /dev/null

# The fastest "since" of checkpoint $1 over RUNS runs of zrv_headless with the other arguments.
since() {
    local name=$1 best="" t
    shift
    for ((i = 0; i < RUNS; i++)); do
        t=$("$HEADLESS" --times "$@" | awk -v n="@$name" '$1 == n { sub("since_s=", "", $3); print $3 }')
        [[ -n $t ]] || { echo "no checkpoint @$name in: $HEADLESS $*" >&2; exit 1; }
        if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    done
    echo "$best"
}

# The peak resident size of one run, in KiB.
peak() { "$HEADLESS" "$@" | sed -n 's/.*maxrss_kb=\([0-9]*\).*/\1/p'; }

row() { printf '%-58s %9.4f s\n' "$1" "$2"; }

echo
echo "F6, realign (limit 0.050 s per press):"
row "60,000-byte shift, random data, upper pane active" "$(since b r1 r2 -- + @a F6 @b F10)"
row "60,000-byte shift, random data, lower pane active" "$(since b r1 r2 -- Tab + @a F6 @b F10)"
row "no realignment, random data (both roles searched)" "$(since b r1 u1 -- PgDn*500 @a F6 @b Enter F10)"
row "runs of one value, no realignment (both roles)" "$(since b z1 z2 -- F5 =1EC30 Enter @a F6 @b Enter F10)"

echo
echo "F8, the map of two 1 GiB files, against \"+\" over the same files (limit 1.5 times):"
plus=$(since b g1 g2 -- @a + @b F10)
map=$(since b g1 g2 -- @a F8 @b Esc F10)
row "\"+\" (the difference is the last byte)" "$plus"
row "F8 map" "$map"
printf '%-58s %9.2f\n' "ratio map / \"+\"" "$(awk -v a="$map" -v b="$plus" 'BEGIN { print a / b }')"
printf '%-58s %9s KiB\n' "peak resident size of a run with the map" "$(peak g1 g2 -- F8 Esc F10)"

echo
echo "Esc during \"+\" over the same files, from the key to the run's end (limit 0.1 s):"
row "\"+\" stopped by an Esc typed while it runs" "$(since b g1 g2 -- @a + !Esc @b F10)"

echo
echo "Two 16 GiB sparse files, data only in the last MiB (limit 0.050 s each):"
row "\"+\"" "$(since b s1 s2 -- @a + @b F10)"
row "failed pattern search (8 bytes)" "$(since b s1 s2 -- F7 =0011223344556677 @a Enter @b Enter F10)"
row "F8 map" "$(since b s1 s2 -- @a F8 @b Esc F10)"
