#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the address and undefined-behaviour sanitizers)
# into build-fuzz/ and runs each for a given time:
#   fuzz/run.sh [SECONDS [TARGET...]]     default 60 s each, targets: every fuzz/*_fuzz.cpp
# FUZZ_JOBS=N runs N fuzzing processes per target in parallel (default 1); FUZZ_MAX_LEN caps
# an input (default 16384 bytes); FUZZ_BUILD_JOBS=N limits the compile jobs (default 6). Each
# target starts from its seed corpus in fuzz/corpus/TARGET (copied, so the repo's corpus stays
# small); findings go to build-fuzz/findings/TARGET/. Quiet: one line a target; the compiler's
# and the fuzzer's output are shown only when something fails.
source "$(dirname "$0")/../scripts/common.sh"
HERE="$TOP/fuzz"
OUT="${FUZZ_OUT:-$TOP/build-fuzz}"
SECONDS_TO_RUN="${1:-60}"
shift || true
JOBS="${FUZZ_JOBS:-1}"
ensure_packages "${DESKTOP_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    for src in "$HERE"/*_fuzz.cpp; do TARGETS+=("$(basename "$src" .cpp)"); done
fi

build_fuzz() {
    [ -f "$OUT/.configured" ] || say "building the fuzz targets in $(basename "$OUT")/ (the first build takes a few minutes)"
    configure_once "$OUT" cmake -S "$TOP" -B "$OUT" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSPEAR_FUZZ=ON
    quiet_build "the fuzz targets" cmake --build "$OUT" -j"${FUZZ_BUILD_JOBS:-6}" --target "${TARGETS[@]}"
}
with_build_lock "$OUT" build_fuzz

status=0
for t in "${TARGETS[@]}"; do
    corpus="$OUT/corpus/$t"
    findings="$OUT/findings/$t"
    mkdir -p "$corpus" "$findings"
    [ -d "$HERE/corpus/$t" ] && cp -n "$HERE/corpus/$t"/* "$corpus/" 2>/dev/null || true
    rm -f "$findings"/fuzz-*.log
    if [ "$JOBS" -gt 1 ]; then
        (cd "$findings" && "$OUT/$t" -max_total_time="$SECONDS_TO_RUN" -max_len="${FUZZ_MAX_LEN:-16384}" -print_final_stats=1 \
            -timeout=10 -rss_limit_mb=2048 -jobs="$JOBS" -workers="$JOBS" "$corpus" >/dev/null 2>&1) || true
    else
        (cd "$findings" && "$OUT/$t" -max_total_time="$SECONDS_TO_RUN" -max_len="${FUZZ_MAX_LEN:-16384}" -print_final_stats=1 \
            -timeout=10 -rss_limit_mb=2048 "$corpus" >fuzz-0.log 2>&1) || true
    fi
    runs=$(cat "$findings"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s+=$1} END {print s+0}')
    rss=$(cat "$findings"/fuzz-*.log | sed -n 's/^stat::peak_rss_mb: *//p' | sort -n | tail -1)
    echo "$t: ${SECONDS_TO_RUN} s, $JOBS job(s), $runs runs, peak ${rss:-?} MB per process, corpus $(ls "$corpus" | wc -l) inputs"
    if ls "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-* >/dev/null 2>&1; then
        grep -h -E "^==[0-9]+==ERROR|^SUMMARY|Test unit written" "$findings"/fuzz-*.log >&2 || true
        echo "$t: findings in $findings" >&2
        status=1
    elif [ "$runs" -eq 0 ]; then
        tail -n 20 "$findings"/fuzz-*.log >&2 || true
        echo "$t: the fuzzer ran nothing" >&2
        status=1
    fi
done
exit "$status"
