#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes the harnesses of tests/fuzz with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in a clang build of its own (build-fuzz/, or $RFPRO_FUZZ_BUILD).
#
#   tests/fuzz/fuzz.sh TARGET SECONDS [libFuzzer options...]
#   tests/fuzz/fuzz.sh all SECONDS          every harness in turn, SECONDS each, to the end
#   tests/fuzz/fuzz.sh replay               every harness once over its corpus, nothing new
#
# TARGET: number pages lzh import_den1 import_den2 import_uma import_odds shape settings history
#   theory numbers.
# The inputs a run adds to the corpus stay in build-fuzz/fuzz/corpus/TARGET for the next run.
# A finding is written to build-fuzz/fuzz/findings/ and stops that harness's run; `all` goes
# on with the next harness, lists every harness's runs and findings at the end and exits 1 when
# there was one. Once its fault is fixed, copy the input into tests/fuzz/corpus/TARGET/ so that
# the test command replays it from then on. Each run's output is in build-fuzz/fuzz/logs/.
#
# liblhasa is built instrumented from Debian's source of the installed version, fetched once
# with apt-get into build-fuzz/lhasa (a private package list; the system's is not touched).
# When that fails the system's library is used, and the decoder is then fuzzed blind.
set -euo pipefail
cd "$(dirname "$0")/../.."
say() { echo "fuzz: $*"; }
targets=(number pages lzh import_den1 import_den2 import_uma import_odds shape settings history theory numbers)
build=${RFPRO_FUZZ_BUILD:-build-fuzz}
mode=${1:-}
[ -n "$mode" ] || { sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }

# Largest input the fuzzer makes, per harness: about the largest seed it is worth mutating.
max_len() {
    case $1 in
        number | shape | settings | theory | numbers) echo 4096 ;;
        lzh) echo 16384 ;;
        import_uma) echo 32768 ;;
        *) echo 65536 ;;
    esac
}

lhasa_source() {
    local dir=$build/lhasa
    local src
    src=$(find "$dir" -maxdepth 1 -type d -name 'lhasa-*' 2>/dev/null | head -n 1)
    if [ -n "$src" ]; then echo "$src"; return; fi
    mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial"
    cat >"$dir/deb-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    local apt=(apt-get -q -o "Dir::Etc::SourceList=$PWD/$dir/deb-src.sources" -o Dir::Etc::SourceParts=/nonexistent
        -o "Dir::State::Lists=$PWD/$dir/lists" -o "Dir::Cache=$PWD/$dir/cache")
    local version
    version=$(dpkg-query -W -f '${source:Version}' liblhasa0 2>/dev/null || true)
    say "fetching the source of liblhasa ${version:-(any version)} for an instrumented build" >&2
    # apt-get source unpacks with Debian's patches applied, as the installed library was built.
    if "${apt[@]}" update >/dev/null 2>&1 \
        && (cd "$dir" && "${apt[@]}" source "lhasa${version:+=$version}" >/dev/null 2>&1); then
        find "$dir" -maxdepth 1 -type d -name 'lhasa-*' | head -n 1
        return
    fi
    say "no liblhasa source: the system's library is used, not instrumented" >&2
}

configure_and_build() {
    local source
    source=$(lhasa_source)
    if [ ! -f "$build/build.ninja" ]; then
        say "configuring the clang build in $build/"
    fi
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DRFPRO_FUZZ=ON -DRFPRO_FUZZ_LHASA_SOURCE="$source" >/dev/null
    say "building the harnesses (the first build takes several minutes)"
    # The build runs instrumented tools (the database and sample day makers): leaks at their
    # exit are no finding.
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$build" -j2 --target rfpro_fuzz_seeds \
        "${targets[@]/#/fuzz_}" >/dev/null
}

corpus_dirs() {
    local t=$1
    echo "$build/fuzz/seeds/$t"
    if [ -d "tests/fuzz/corpus/$t" ]; then echo "tests/fuzz/corpus/$t"; fi
}

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

run() {
    local t=$1 seconds=$2
    shift 2
    local work=$build/fuzz/corpus/$t findings=$build/fuzz/findings logs=$build/fuzz/logs
    mkdir -p "$work" "$findings" "$logs"
    say "fuzzing $t for $seconds s"
    local dirs
    mapfile -t dirs < <(corpus_dirs "$t")
    # New inputs go to the first folder, the work corpus; the seeds stay as they are. The
    # fuzzer's running commentary goes to the log; its end is shown.
    local status=0
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=60 \
        -print_final_stats=1 -artifact_prefix="$findings/$t-" "$@" "$work" "${dirs[@]}" >"$logs/$t.log" 2>&1 \
        || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$t.log" | tail -n 1)
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$logs/$t.log"
        say "$t: FINDING after ${runs:-?} runs (exit status $status), input in $findings/"
    else
        say "$t: ${runs:-?} runs, no finding"
    fi
    echo "$t ${runs:-?} $status" >>"$logs/summary"
    return "$status"
}

case $mode in
    replay)
        configure_and_build
        ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$build" -R '^fuzz_' --output-on-failure
        ;;
    all)
        seconds=${2:?SECONDS}
        configure_and_build
        mkdir -p "$build/fuzz/logs"
        : >"$build/fuzz/logs/summary"
        found=()
        for t in "${targets[@]}"; do run "$t" "$seconds" || found+=("$t"); done
        say "harness, runs, exit status:"
        column -t "$build/fuzz/logs/summary" 2>/dev/null || cat "$build/fuzz/logs/summary"
        if [ "${#found[@]}" -gt 0 ]; then
            say "findings in ${found[*]}: see $build/fuzz/findings/"
            exit 1
        fi
        say "every harness ran $seconds s without a finding"
        ;;
    *)
        seconds=${2:?SECONDS}
        [[ " ${targets[*]} " == *" $mode "* ]] || { say "unknown harness $mode (${targets[*]})"; exit 2; }
        configure_and_build
        shift 2
        run "$mode" "$seconds" "$@"
        ;;
esac
