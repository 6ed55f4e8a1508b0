#!/usr/bin/env bash
# Runs the Makefile's targets against stand-ins and checks what each one asks for: which Debian
# packages it installs and how (as root, through sudo, or not at all), and whether and how it
# runs CMake on build folders left by earlier configures.
#
#   tests/make_targets_test.sh SOURCE_DIR
#
# Every case runs `make TARGET` in SOURCE_DIR with BUILD in a temporary folder and a PATH that
# holds only stand-ins and the few real tools the scripts use, so no real package tool, sudo or
# CMake can run and the machine is left as it was. The stand-ins: id (the case's user id),
# dpkg-query (knows the case's packages and their states), apt-get, sudo, cmake, ctest and the
# built zrv, which each print "ran: COMMAND" instead of doing anything (sudo then fails on the
# case's failing command), and the Windows cross compiler, which accepts every file silently. When the package step leaves a command to run as root, a shell runs
# it there with the same stand-ins. A case passes when the lines starting "zrv:" and "ran:" are
# the expected ones, in order, make's exit status is the expected one, and an old cache is kept
# or removed as it should be.
# Exit status: 0 when every case passes, 1 otherwise (each failure is printed).
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: tests/make_targets_test.sh SOURCE_DIR" >&2
    exit 2
fi
src=$(cd "$1" && pwd -P)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)

make_tool=$(command -v make)
env_tool=$(command -v env)
bash_tool=$(command -v bash)
# The real tools the Makefile's scripts call besides the stand-ins.
real_tools="bash sed dirname rm sh mktemp"

# What each target must ask for, by purpose; install-deps' own lists must agree with these.
packages_of() {
    case "$1" in
        build) echo "cmake g++ make libncurses-dev" ;;
        tests) echo "libgtest-dev libgmock-dev tmux groff-base" ;;
        bench) echo "libbenchmark-dev xdelta3" ;;
        clang) echo "clang-14 libclang-rt-14-dev clang-format-14" ;;
        portable) echo "g++-mingw-w64-x86-64-posix" ;;
        windows) echo "g++-mingw-w64-x86-64-posix wine" ;;
        all) echo "cmake g++ make libncurses-dev libgtest-dev libgmock-dev tmux groff-base libbenchmark-dev xdelta3" ;;
        -) ;;
        *) echo "$1" ;;
    esac
}

# Expands "build,tmux" into package names.
expand() {
    local token out=""
    for token in ${1//,/ }; do
        out="$out $(packages_of "$token")"
    done
    # shellcheck disable=SC2086 # squeezes the blanks between the names
    echo $out
}

# Writes the stand-ins into folder $1.
write_stand_ins() {
    mkdir -p "$1"
    cat >"$1/id" <<EOF
#!$bash_tool
[ "\$1" = -u ] && echo "\$STANDIN_UID"
EOF
    cat >"$1/dpkg-query" <<EOF
#!$bash_tool
package=\${!#}
for entry in \$STANDIN_STATUS; do
    if [ "\${entry%%=*}" = "\$package" ]; then
        status=\${entry#*=}
        printf '%s' "\${status//_/ }"
        exit 0
    fi
done
echo "dpkg-query: no packages found matching \$package" >&2
exit 1
EOF
    cat >"$1/apt-get" <<EOF
#!$bash_tool
echo "ran: DEBIAN_FRONTEND=\${DEBIAN_FRONTEND-} apt-get \$*"
EOF
    cat >"$1/sudo" <<EOF
#!$bash_tool
echo "ran: sudo \$*"
for word in "\$@"; do
    [ "\$word" = "\${STANDIN_SUDO_FAILS-}" ] && exit 1
done
exit 0
EOF
    local name
    for name in cmake ctest; do
        printf '#!%s\necho "ran: %s $*"\n' "$bash_tool" "$name" >"$1/$name"
    done
    printf '#!%s\nexit 0\n' "$bash_tool" >"$1/x86_64-w64-mingw32-g++-posix"
    chmod +x "$1"/*
}
write_stand_ins "$work/stand-ins"
printf '#!%s\necho "ran: zrv $*"\n' "$bash_tool" >"$work/zrv"
chmod +x "$work/zrv"
ln -s "$src" "$work/source-link"

# Writes a CMake cache into build folder $1 as state $2 left it (see the table below).
prepare_build() {
    local build=$1 state=$2 home=$src cachedir=$1 tests=ON bench=/usr/lib/cmake/benchmark
    local compiler=/usr/bin/c++ sanitize=OFF fuzzers=OFF
    mkdir -p "$build"
    cp "$work/zrv" "$build/zrv"
    case "$state" in
        none) return ;;
        tests-off) tests=OFF ;;
        tests-on | tests-ungenerated | unfinished) ;;
        no-bench) tests=OFF bench=benchmark_DIR-NOTFOUND ;;
        via-link) home=$work/source-link ;;
        foreign) home=/elsewhere/gemelon cachedir=/elsewhere/gemelon/build ;;
        moved) cachedir=/elsewhere/gemelon/build ;;
        sanitize) compiler=/usr/bin/clang++-14 sanitize=ON ;;
        fuzz) compiler=/usr/bin/clang++-14 fuzzers=ON tests=OFF ;;
        *) echo "unknown cache state $state" >&2; exit 2 ;;
    esac
    cat >"$build/CMakeCache.txt" <<EOF
CMAKE_BUILD_TYPE:STRING=Debug
GEMELON_BUILD_TESTS:BOOL=$tests
benchmark_DIR:PATH=$bench
CMAKE_CXX_COMPILER:STRING=$compiler
GEMELON_SANITIZE:BOOL=$sanitize
GEMELON_BUILD_FUZZERS:BOOL=$fuzzers
CMAKE_CACHEFILE_DIR:INTERNAL=$cachedir
CMAKE_HOME_DIRECTORY:INTERNAL=$home
EOF
    mkdir -p "$build/CMakeFiles"
    touch "$build/CMakeFiles/cmake.check_cache"
    [ "$state" = unfinished ] || touch "$build/cmake_install.cmake"
    [ "$tests" = ON ] && [ "$state" != tests-ungenerated ] && touch "$build/CTestTestfile.cmake"
    return 0
}

as_root="sudo env DEBIAN_FRONTEND=noninteractive"

# The one line of a package step that could not install, then the "ran:" lines of its command
# when root runs it as printed.
by_hand() {
    echo "zrv: missing packages; as root run: sh -c 'apt-get update && apt-get install -y --no-install-recommends $1'"
    echo "ran: DEBIAN_FRONTEND= apt-get update"
    echo "ran: DEBIAN_FRONTEND= apt-get install -y --no-install-recommends $1"
}

# The lines the package step must print for the case, with the stand-ins' "ran:" lines; for a
# step that could not install, also those of its printed command run as root.
expected_install() {
    local user=$1 installed=$2 packages=$3
    [ -z "$packages" ] && return
    if [ "$installed" = not-debian ]; then
        echo "zrv: not a Debian system; needed: $packages"
        return
    fi
    case "$user" in
        root)
            echo "zrv: apt-get update"
            echo "ran: DEBIAN_FRONTEND=noninteractive apt-get update"
            echo "zrv: apt-get install -y --no-install-recommends $packages"
            echo "ran: DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $packages"
            ;;
        sudo*)
            echo "zrv: $as_root apt-get update"
            echo "ran: $as_root apt-get update"
            [ "$user" = sudo-denied ] && by_hand "$packages" && return
            echo "zrv: $as_root apt-get install -y --no-install-recommends $packages"
            echo "ran: $as_root apt-get install -y --no-install-recommends $packages"
            [ "$user" = sudo-install-fails ] && by_hand "$packages"
            ;;
        plain) by_hand "$packages" ;;
    esac
    return 0
}

# The lines of the configure step and of the target's own commands. A configure expectation
# ending in -sanitize or -fuzz is one of a clang build folder with that option, one ending in
# -windows one of a Windows cross build.
expected_build() {
    local target=$1 configure=$2 build=$3 option="" clang=""
    [ "$configure" = stopped ] && return
    case "$configure" in
        *-sanitize) option=GEMELON_SANITIZE ;;
        *-fuzz) option=GEMELON_BUILD_FUZZERS ;;
        *-windows) clang=" -DCMAKE_TOOLCHAIN_FILE=$src/cmake/mingw-w64-posix.cmake -DGEMELON_BUILD_BENCH=OFF" ;;
    esac
    [ -n "$option" ] && clang=" -DCMAKE_CXX_COMPILER=clang++-14 -D$option=ON"
    case "$configure" in
        foreign-*) echo "zrv: $build/CMakeCache.txt was written for another folder; configuring $build afresh" ;;
        refit-*-windows) echo "zrv: $build is not a Windows cross build; configuring $build afresh" ;;
        refit-*) echo "zrv: $build is not a clang++-14 build with $option; configuring $build afresh" ;;
    esac
    local kind=${configure%-sanitize}
    kind=${kind%-windows}
    case "${kind%-fuzz}" in
        *fresh-off) echo "ran: cmake -S $src -B $build -DCMAKE_BUILD_TYPE=Release -DGEMELON_BUILD_TESTS=OFF$clang" ;;
        *fresh-on) echo "ran: cmake -S $src -B $build -DCMAKE_BUILD_TYPE=Release -DGEMELON_BUILD_TESTS=ON$clang" ;;
        tests-on) echo "ran: cmake -S $src -B $build -DGEMELON_BUILD_TESTS=ON" ;;
        again) echo "ran: cmake -S $src -B $build" ;;
        none) ;;
        *) echo "unknown configure expectation $configure" >&2; exit 2 ;;
    esac
    case "$target" in
        all | run | windows) echo "ran: cmake --build $build --target zrv -j 1" ;;
        test) echo "ran: cmake --build $build -j 1"
              echo "ran: ctest --test-dir $build --output-on-failure -j 1" ;;
        bench) echo "ran: cmake --build $build --target zrv zrv_bench zrv_headless -j 1" ;;
        sanitize) echo "ran: cmake --build $build -j 1"
                  echo "ran: ctest --test-dir $build --output-on-failure -j 1" ;;
        fuzz) echo "ran: cmake --build $build --target zrv_fuzzers -j 1"
              echo "ran: ctest --test-dir $build --output-on-failure -j 1" ;;
    esac
    [ "$target" = run ] && echo "ran: zrv examples/firmware-1.0.bin examples/firmware-1.1.bin"
    return 0
}

# Columns: the make target; the user (root; sudo: not root, sudo on the PATH; sudo-denied: sudo
# refuses every command, as for a user not in sudoers; sudo-install-fails: sudo runs the update,
# the install fails; plain: not root, no sudo); the packages dpkg-query knows, installed unless
# marked "rc:" (removed, its configuration files left), "un:" (not installed) or "hi:" (held,
# installed); not-debian: no dpkg-query at all; the build folder's cache; make's exit status;
# the packages the step must install (or, not on Debian, name); what the configure step must do.
cases="
all   root  -                                none              0 build                fresh-off
run   root  -                                none              0 build                fresh-off
test  root  -                                none              0 build,tests,bench    fresh-on
bench root  -                                none              0 build,bench          fresh-off
test  root  build                            none              0 tests,bench          fresh-on
test  root  build,tmux,libgmock-dev          none              0 libgtest-dev,groff-base,bench fresh-on
test  root  build,tests,rc:libbenchmark-dev  none              0 bench                fresh-on
all   root  cmake,g++,make,un:libncurses-dev none              0 libncurses-dev       fresh-off
all   root  cmake,g++,hi:make,libncurses-dev none              0 -                    fresh-off
test  root  all                              none              0 -                    fresh-on
all   sudo  -                                none              0 build                fresh-off
test  sudo  build                            none              0 tests,bench          fresh-on
test  sudo  all                              none              0 -                    fresh-on
all   plain g++,make                         none              2 cmake,libncurses-dev stopped
all   sudo-denied g++,make                   none              2 cmake,libncurses-dev stopped
test  sudo-install-fails build               none              2 tests,bench          stopped
test  plain build                            none              2 tests,bench          stopped
run   plain build                            none              0 -                    fresh-off
all   plain not-debian                       none              0 build                fresh-off
test  root  not-debian                       none              0 build,tests,bench    fresh-on
test  root  all                              tests-off         0 -                    tests-on
test  root  all                              tests-ungenerated 0 -                    tests-on
test  root  all                              tests-on          0 -                    none
test  root  all                              unfinished        0 -                    fresh-on
test  root  all                              via-link          0 -                    none
test  root  all                              foreign           0 -                    foreign-fresh-on
test  root  all                              moved             0 -                    foreign-fresh-on
all   root  all                              foreign           0 -                    foreign-fresh-off
all   root  all                              tests-off         0 -                    none
all   root  all                              tests-on          0 -                    none
all   root  all                              unfinished        0 -                    fresh-off
bench root  all                              no-bench          0 -                    again
all   root  all                              no-bench          0 -                    none
bench root  all                              tests-off         0 -                    none
sanitize root -                              none              0 build,tests,clang    fresh-on-sanitize
sanitize plain build,tests                   none              2 clang                stopped
sanitize root all,clang                      tests-on          0 -                    refit-fresh-on-sanitize
sanitize root all,clang                      sanitize          0 -                    none
sanitize root all,clang                      fuzz              0 -                    refit-fresh-on-sanitize
fuzz     root -                              none              0 build,clang          fresh-off-fuzz
fuzz     root all,clang                      fuzz              0 -                    none
fuzz     root all,clang                      sanitize          0 -                    refit-fresh-off-fuzz
portable-check root  -                       none              0 portable             none
portable-check sudo  -                       none              0 portable             none
portable-check plain -                       none              2 portable             stopped
portable-check root  portable                tests-on          0 -                    none
windows  root -                              none              0 build,windows        fresh-off-windows
windows  plain build                         none              2 windows              stopped
windows  root all,windows                    tests-on          0 -                    refit-fresh-off-windows
"

failures=0
number=0
while read -r target user installed cache status install configure; do
    [ -z "$target" ] && continue
    number=$((number + 1))
    dir=$work/case-$number
    build=$dir/build
    mkdir -p "$dir/bin"
    for tool in $real_tools; do
        ln -s "$(command -v "$tool")" "$dir/bin/$tool"
    done
    for tool in id apt-get cmake ctest x86_64-w64-mingw32-g++-posix; do
        ln -s "$work/stand-ins/$tool" "$dir/bin/$tool"
    done
    [ "$installed" != not-debian ] && ln -s "$work/stand-ins/dpkg-query" "$dir/bin/dpkg-query"
    case "$user" in sudo*) ln -s "$work/stand-ins/sudo" "$dir/bin/sudo" ;; esac
    sudo_fails=""
    [ "$user" = sudo-denied ] && sudo_fails=update
    [ "$user" = sudo-install-fails ] && sudo_fails=install
    uid=1000
    [ "$user" = root ] && uid=0
    known=""
    for token in ${installed//,/ }; do
        case "$token" in
            rc:*) known="$known ${token#rc:}=deinstall_ok_config-files" ;;
            un:*) known="$known ${token#un:}=unknown_ok_not-installed" ;;
            hi:*) known="$known ${token#hi:}=hold_ok_installed" ;;
            not-debian | -) ;;
            *) for package in $(packages_of "$token"); do known="$known $package=install_ok_installed"; done ;;
        esac
    done
    prepare_build "$build" "$cache"
    [ -f "$build/CMakeCache.txt" ] && cp "$build/CMakeCache.txt" "$dir/cache-before"

    "$env_tool" -i PATH="$dir/bin" STANDIN_UID=$uid STANDIN_STATUS="$known" \
        STANDIN_SUDO_FAILS=$sudo_fails \
        "$make_tool" --no-print-directory -C "$src" "$target" BUILD="$build" \
        SANITIZE_BUILD="$build" FUZZ_BUILD="$build" WINDOWS_BUILD="$build" JOBS=1 \
        >"$dir/output" 2>&1
    actual_status=$?
    # The command the package step left to run as root, run so by a shell.
    by_hand=$(sed -n 's/^zrv: missing packages; as root run: //p' "$dir/output")
    [ -n "$by_hand" ] && "$env_tool" -i PATH="$dir/bin" sh -c "$by_hand" >>"$dir/output" 2>&1

    {
        expected_install "$user" "$installed" "$(expand "$install")"
        expected_build "$target" "$configure" "$build"
    } >"$dir/expected"
    grep -E '^(zrv|ran): ' "$dir/output" >"$dir/actual"

    problems=""
    [ "$actual_status" = "$status" ] || problems="$problems exit status $actual_status, expected $status;"
    cmp -s "$dir/expected" "$dir/actual" || problems="$problems lines differ;"
    case "$cache,$configure" in
        none,*) ;;
        *,foreign-* | *,refit-*)
            [ -e "$build/CMakeCache.txt" ] && problems="$problems the old cache was kept;"
            [ -e "$build/CMakeFiles" ] && problems="$problems the old CMakeFiles were kept;"
            ;;
        *) cmp -s "$dir/cache-before" "$build/CMakeCache.txt" || problems="$problems the cache was not kept;" ;;
    esac
    if [ -n "$problems" ]; then
        failures=$((failures + 1))
        echo "FAIL: make $target as $user, installed $installed, cache $cache:$problems"
        diff -u "$dir/expected" "$dir/actual" | sed 's/^/    /'
        sed 's/^/    | /' "$dir/output"
    fi
done <<<"$cases"

if [ "$number" -eq 0 ]; then
    echo "no cases ran"
    exit 1
fi
echo "$number cases, $failures failed"
[ "$failures" -eq 0 ]
