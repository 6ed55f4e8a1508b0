#!/usr/bin/env bash
# Runs the real `make run` on a machine without Google Benchmark and checks that it says only
# what concerns zrv: no line about the missing benchmark, which zrv does not need, and no
# "Entering directory" or "Leaving directory" lines of the sub-makes. Then checks that the
# benchmark is still named where it is wanted: at the configure of a test build folder, and
# when zrv_bench is asked for.
#
#   tests/make_run_output_test.sh SOURCE_DIR
#
# The build goes to a temporary folder with the real CMake and compiler. Two stand-ins come
# first on PATH: dpkg-query, which says every package is installed (so nothing is installed and
# no sudo or apt-get runs), and cmake, which runs the real one and, at each configure, has it
# find no Google Benchmark. make runs from SOURCE_DIR, as a user types it, in an environment of
# its own (no MAKEFLAGS or MAKELEVEL of a make that runs this test). ARGS=--version makes the
# started zrv print its version and end.
# Exit status: 0 when every check passes, 1 otherwise (each failure is printed).
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: tests/make_run_output_test.sh SOURCE_DIR" >&2
    exit 2
fi
src=$(cd "$1" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build
real_cmake=$(command -v cmake)
bash_tool=$(command -v bash)

mkdir "$work/stand-ins"
cat >"$work/stand-ins/dpkg-query" <<EOF
#!$bash_tool
printf 'install ok installed'
EOF
cat >"$work/stand-ins/cmake" <<EOF
#!$bash_tool
case " \$* " in
    *" -S "*) exec "$real_cmake" "\$@" -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON ;;
    *) exec "$real_cmake" "\$@" ;;
esac
EOF
chmod +x "$work/stand-ins"/*

# Runs a command from SOURCE_DIR with the stand-ins first on PATH, its output into file $1.
run_clean() {
    local output=$1
    shift
    (cd "$src" && env -i PATH="$work/stand-ins:$PATH" HOME="$work" "$@") >"$output" 2>&1
}

failures=0
# Records a failed check, with the output it was made on.
fail() {
    failures=$((failures + 1))
    echo "FAIL: $1"
    sed 's/^/    | /' "$2"
}

run_clean "$work/run" make run BUILD="$build" ARGS=--version
status=$?
[ $status -eq 0 ] || fail "make run ended with status $status" "$work/run"
grep -q '^Gemelon ' "$work/run" || fail "make run did not start zrv" "$work/run"
grep -q 'Google Benchmark' "$work/run" && fail "make run names Google Benchmark" "$work/run"
grep -Eq '(Entering|Leaving) directory' "$work/run" &&
    fail "make run prints the folders of its sub-makes" "$work/run"

# The same folder turned into a test build, as `make test` does after installing.
run_clean "$work/tests" tools/configure-build "$build" tests
grep -q 'Google Benchmark not found' "$work/tests" ||
    fail "the configure of a test build does not say Google Benchmark is missing" "$work/tests"

run_clean "$work/bench" cmake --build "$build" --target zrv_bench
status=$?
[ $status -ne 0 ] || fail "zrv_bench was built without Google Benchmark" "$work/bench"
grep -q 'Google Benchmark not found' "$work/bench" ||
    fail "building zrv_bench does not say Google Benchmark is missing" "$work/bench"

echo "$failures checks failed"
[ "$failures" -eq 0 ]
