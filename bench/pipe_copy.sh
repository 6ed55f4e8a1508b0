#!/usr/bin/env bash
# The copy of a 1 GiB pipe that zrv makes at start-up, timed beside cat copying the same pipe
# to a file in the same folder, and the report of that pipe against a file, which reads the
# pipe once without a copy, timed beside cmp -l of the same pair; run after run, side by side.
#
#   bench/pipe_copy.sh [SCRATCH_DIR]
#
# Makes a 1 GiB file of random data in a fresh folder under SCRATCH_DIR (default
# $ZRV_BENCH_DIR, else $TMPDIR, else /tmp), reads it once so that every run finds it in the page
# cache, and removes the folder at the end, also on Ctrl-C. Each run pipes the file through cat:
# into `cat > copy` for the reference, and into `zrv /dev/stdin small` with standard output not
# a terminal, which copies the pipe into its unnamed file in the folder (TMPDIR), then ends
# with exit 1 because it finds no terminal to show it on. The report pair is the pipe of the
# file and a second file that differs from it in three bytes: `zrv --report - <(cat g1) g2`
# (TMPDIR a folder that does not exist, so that a copy would fail) beside `cmp -l <(cat g1) g2`,
# both writing to a file. Each figure is the fastest of RUNS
# runs (default 5), and the ratio is zrv's over cat's.
#
#   ZRV  the zrv binary (default build/zrv)
set -euo pipefail

readonly GiB=1073741824
ZRV=${ZRV:-build/zrv}
RUNS=${RUNS:-5}
SCRATCH_ROOT=${1:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

[[ -x $ZRV ]] || { echo "no $ZRV: build the zrv target first" >&2; exit 2; }
ZRV=$(realpath "$ZRV")
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
(( free_kib > 4 * GiB / 1024 )) || { echo "need 4 GiB free in $SCRATCH_ROOT" >&2; exit 2; }

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-pipe-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
cd "$DIR"

echo "making the file in $DIR ..."
head -c $GiB /dev/urandom > g1
printf 'small' > small
cp g1 g2
for at in 1000 536870912 1073741000; do
    byte=$(od -An -tu1 -j "$at" -N1 g1)
    printf "\\$(printf %03o $(( (byte + 1) % 256 )))" | dd of=g2 bs=1 seek="$at" conv=notrunc status=none
done
cat g1 g2 > /dev/null

# Seconds of wall time of the command line, as a decimal.
seconds() {
    local start end
    start=$(date +%s%N)
    bash -c "$1" || true
    end=$(date +%s%N)
    echo "scale=3; ($end - $start) / 1000000000" | bc
}

best_cat=""
best_zrv=""
for _ in $(seq "$RUNS"); do
    t=$(seconds "cat g1 | cat > copy")
    rm -f copy
    [[ -z $best_cat ]] || (( $(echo "$t < $best_cat" | bc) )) && best_cat=$t
    t=$(seconds "cat g1 | TMPDIR='$DIR' '$ZRV' /dev/stdin small > /dev/null 2> zrv.err")
    grep -q 'must be a terminal' zrv.err || { echo "zrv did not copy: $(cat zrv.err)" >&2; exit 2; }
    [[ -z $best_zrv ]] || (( $(echo "$t < $best_zrv" | bc) )) && best_zrv=$t
done

best_cmp=""
best_report=""
for _ in $(seq "$RUNS"); do
    t=$(seconds "cmp -l <(cat g1) g2 > cmp.txt")
    [[ $(wc -l < cmp.txt) -eq 3 ]] || { echo "cmp did not find the 3 bytes" >&2; exit 2; }
    [[ -z $best_cmp ]] || (( $(echo "$t < $best_cmp" | bc) )) && best_cmp=$t
    t=$(seconds "TMPDIR='$DIR/none' '$ZRV' --report - <(cat g1) g2 > report.txt 2> zrv.err")
    grep -q '^3 differences found' report.txt || { echo "zrv did not report: $(cat zrv.err)" >&2; exit 2; }
    [[ -z $best_report ]] || (( $(echo "$t < $best_report" | bc) )) && best_report=$t
done

printf 'cat to a file:      %6.3f s\n' "$best_cat"
printf 'zrv copy of a pipe: %6.3f s\n' "$best_zrv"
printf 'ratio:              %6.2f\n' "$(echo "scale=4; $best_zrv / $best_cat" | bc)"
printf 'cmp -l pipe, file:  %6.3f s\n' "$best_cmp"
printf 'zrv --report pipe:  %6.3f s\n' "$best_report"
printf 'ratio:              %6.2f\n' "$(echo "scale=4; $best_report / $best_cmp" | bc)"
