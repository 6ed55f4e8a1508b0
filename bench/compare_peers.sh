#!/usr/bin/env bash
# Whole-process speed of the search engine against the usual command-line peers.
#
#   bench/compare_peers.sh [SCRATCH_DIR]
#
# Makes three 1 GiB files in a fresh folder under SCRATCH_DIR (default $ZRV_BENCH_DIR, else
# $TMPDIR, else /tmp), reads them once so that every run finds them in the page cache, times
# each command RUNS times (default 5; the fastest run counts) and prints every figure as a ratio
# to the peer timed in the same run. The folder is removed at the end, also on Ctrl-C.
#
#   ZRV_HEADLESS  the zrv_headless binary (default build/zrv_headless)
#   RUNS          runs per command
#
# The files: A is random data; B is A with its last byte changed; C is A with a 4-byte pattern
# that A holds in no case variant planted 1000 bytes before its end, and "Gemelon-search-bench"
# 500 bytes before it. Each pattern is found once, near the end: the peers, which count, read
# the whole file, as the program reads all of it up to the match.
set -euo pipefail

readonly GiB=1073741824
HEADLESS=${ZRV_HEADLESS:-build/zrv_headless}
RUNS=${RUNS:-5}
SCRATCH_ROOT=${1:-${ZRV_BENCH_DIR:-${TMPDIR:-/tmp}}}
export LC_ALL=C

[[ -x $HEADLESS ]] || { echo "no $HEADLESS: build the zrv_headless target first" >&2; exit 2; }
free_kib=$(df -Pk "$SCRATCH_ROOT" | awk 'NR == 2 { print $4 }')
(( free_kib > 3 * GiB / 1024 + 65536 )) || { echo "need 3.1 GiB free in $SCRATCH_ROOT" >&2; exit 2; }

DIR=$(mktemp -d "$SCRATCH_ROOT/zrv-peers-XXXXXX")
trap 'rm -rf "$DIR"' EXIT INT TERM
A=$DIR/a.bin B=$DIR/b.bin C=$DIR/c.bin

echo "making the files in $DIR ..."
head -c $GiB /dev/urandom > "$A"
cp "$A" "$B"
last=$(tail -c 1 "$A" | od -An -tu1 | tr -d ' ')
printf "\\$(printf '%03o' $(( (last + 1) % 256 )))" |
    dd of="$B" bs=1 seek=$((GiB - 1)) conv=notrunc status=none
SHORT=""
for candidate in 'Z#7!' 'Q%4&' 'K*9=' 'X;2?' 'J@5~' 'W^8|' 'V{3}' 'P<6>'; do
    if [[ $(grep -i -c -F -a -- "$candidate" "$A") == 0 ]]; then SHORT=$candidate; break; fi
done
[[ -n $SHORT ]] || { echo "every 4-byte pattern tried is in the random data; run again" >&2; exit 1; }
LONG='Gemelon-search-bench'
cp "$A" "$C"
printf '%s' "$SHORT" | dd of="$C" bs=1 seek=$((GiB - 1000)) conv=notrunc status=none
printf '%s' "$LONG" | dd of="$C" bs=1 seek=$((GiB - 500)) conv=notrunc status=none
cat "$A" "$B" "$C" > /dev/null

# The fastest of RUNS wall times of a command, in seconds.
best_of() {
    local best="" start end t
    for ((i = 0; i < RUNS; i++)); do
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1 || true
        end=$(date +%s%N)
        t=$(( end - start ))
        if [[ -z $best ]] || (( t < best )); then best=$t; fi
    done
    awk -v ns="$best" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# Runs zrv_headless once to check where the cursor ends, before it is timed; prints its line.
check_zrv() {
    local want=$1; shift
    local line
    line=$("$HEADLESS" "$@")
    if [[ $line != *"exit=0 upper=$want "* ]]; then
        echo "UNEXPECTED: $line (wanted exit=0 upper=$want)" >&2
    fi
    echo "$line"
}

hex_of() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

report() {  # name, time, peer name, peer time, limit text
    printf '%-34s %8.4f s   %-28s %8.4f s   ratio %s  (%s)\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")" "$5"
}

plus=("$A" "$B" -- + F10)
minus=("$A" "$B" -- C-End - Enter F10)
lower() { tr A-Z a-z <<< "$1"; }
hex4=("$C" "$B" -- F7 "=$(hex_of "$SHORT")" Enter F10)
hex20=("$C" "$B" -- F7 "=$(hex_of "$LONG")" Enter F10)
text4=("$C" "$B" -- F7 Tab "=$(lower "$SHORT")" Enter F10)
text20=("$C" "$B" -- F7 Tab "=$(lower "$LONG")" Enter F10)

echo "checking the results ..."
check_zrv $((GiB - 1)) "${plus[@]}"
rss_line=$(check_zrv $((GiB - 1)) "${minus[@]}")
echo "$rss_line"
check_zrv $((GiB - 1000)) "${hex4[@]}"
check_zrv $((GiB - 500)) "${hex20[@]}"
check_zrv $((GiB - 1000)) "${text4[@]}"
check_zrv $((GiB - 500)) "${text20[@]}"
cmp "$A" "$B" || true
[[ $(grep -i -c -F -a -- "$SHORT" "$C") == 1 && $(grep -i -c -F -a -- "$LONG" "$C") == 1 ]] ||
    echo "UNEXPECTED: a pattern is found more than once" >&2
echo "patterns: \"$SHORT\" and \"$LONG\""

echo "timing, best of $RUNS ..."
t_plus=$(best_of "$HEADLESS" "${plus[@]}")
t_cmp=$(best_of cmp "$A" "$B")
t_cat=$(best_of sh -c 'cat "$1" "$2" > /dev/null' sh "$A" "$B")
t_minus=$(best_of "$HEADLESS" "${minus[@]}")
t_hex4=$(best_of "$HEADLESS" "${hex4[@]}")
t_grep4=$(best_of grep -c -F -a -- "$SHORT" "$C")
t_hex20=$(best_of "$HEADLESS" "${hex20[@]}")
t_grep20=$(best_of grep -c -F -a -- "$LONG" "$C")
t_text4=$(best_of "$HEADLESS" "${text4[@]}")
t_grepi4=$(best_of grep -i -c -F -a -- "$(lower "$SHORT")" "$C")
t_text20=$(best_of "$HEADLESS" "${text20[@]}")
t_grepi20=$(best_of grep -i -c -F -a -- "$(lower "$LONG")" "$C")

echo
report '"+" to the last byte' "$t_plus" 'cmp A B' "$t_cmp" 'goal <= 0.33'
report '"+" to the last byte' "$t_plus" 'cat A B > /dev/null' "$t_cat" 'goal <= 1.25'
report '"-" from the end to the start' "$t_minus" '"+" to the last byte' "$t_plus" 'goal <= 1.2'
report 'search 4 bytes (hex)' "$t_hex4" 'grep -c -F -a' "$t_grep4" 'goal <= 0.6'
report 'search 20 bytes (hex)' "$t_hex20" 'grep -c -F -a' "$t_grep20" 'goal <= 0.6'
report 'search 4 bytes (text, any case)' "$t_text4" 'grep -i -c -F -a' "$t_grepi4" 'goal <= 0.6'
report 'search 20 bytes (text, any case)' "$t_text20" 'grep -i -c -F -a' "$t_grepi20" 'goal <= 0.6'
echo "peak resident size of a whole \"-\" run: $(sed -n 's/.*maxrss_kb=\([0-9]*\).*/\1/p' <<< "$rss_line") KiB"
