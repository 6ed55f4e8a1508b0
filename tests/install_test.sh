#!/usr/bin/env bash
# Installs the build under a fresh prefix and checks what lands there: the program at bin/zrv,
# runnable, and the manual page at share/man/man1/zrv.1, the same as the one in the sources.
#
#   tests/install_test.sh CMAKE BUILD_DIR SOURCE_DIR
#
# Exit status: 0 when everything is in place, 1 otherwise (each failure is printed).
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: tests/install_test.sh CMAKE BUILD_DIR SOURCE_DIR" >&2
    exit 2
fi
cmake_tool=$1
build=$2
src=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$cmake_tool" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"
    fail "cmake --install failed"
fi
rm -f "$prefix.log"

[ -x "$prefix/bin/zrv" ] || fail "no executable $prefix/bin/zrv"
[ -f "$prefix/share/man/man1/zrv.1" ] || fail "no manual page $prefix/share/man/man1/zrv.1"
cmp -s "$src/doc/zrv.1" "$prefix/share/man/man1/zrv.1" || fail "the installed manual page differs"
if [ -x "$prefix/bin/zrv" ]; then
    version=$("$prefix/bin/zrv" --version) || fail "the installed zrv --version failed"
    case "$version" in
        "Gemelon "*) ;;
        *) fail "the installed zrv --version wrote: $version" ;;
    esac
fi
# Nothing else is installed.
others=$(cd "$prefix" && find . -type f ! -path ./bin/zrv ! -path ./share/man/man1/zrv.1)
[ -z "$others" ] || fail "also installed: $others"

[ "$failures" -eq 0 ] || exit 1
