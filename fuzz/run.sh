#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with the address and undefined-behaviour sanitizers)
# into build-fuzz/ and runs each for a given time:
#   fuzz/run.sh [SECONDS [TARGET...]]     default 60 s each, targets: every fuzz/*_fuzz.cpp
# FUZZ_JOBS=N runs N fuzzing processes per target in parallel (default 1); FUZZ_MAX_LEN caps
# an input (default 16384 bytes). Each target starts from its seed corpus in fuzz/corpus/TARGET
# (copied, so the repo's corpus stays small); findings go to build-fuzz/findings/TARGET/.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
TOP="$(dirname "$HERE")"
OUT="${FUZZ_OUT:-$TOP/build-fuzz}"
SECONDS_TO_RUN="${1:-60}"
shift || true
JOBS="${FUZZ_JOBS:-1}"
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y clang libclang-rt-14-dev; else sudo apt-get install -y clang libclang-rt-14-dev; fi
fi
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
    for src in "$HERE"/*_fuzz.cpp; do TARGETS+=("$(basename "$src" .cpp)"); done
fi
cmake -S "$TOP" -B "$OUT" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DSPEAR_FUZZ=ON >/dev/null
cmake --build "$OUT" -j"${FUZZ_BUILD_JOBS:-8}" --target "${TARGETS[@]}" >/dev/null
for t in "${TARGETS[@]}"; do
    corpus="$OUT/corpus/$t"
    findings="$OUT/findings/$t"
    mkdir -p "$corpus" "$findings"
    [ -d "$HERE/corpus/$t" ] && cp -n "$HERE/corpus/$t"/* "$corpus/" 2>/dev/null || true
    echo "== $t: ${SECONDS_TO_RUN} s, $JOBS job(s)"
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
    echo "== $t: $runs runs, peak ${rss:-?} MB per process, corpus $(ls "$corpus" | wc -l) inputs"
    grep -h -E "^==[0-9]+==ERROR|^SUMMARY|Test unit written" "$findings"/fuzz-*.log || true
    if ls "$findings"/crash-* "$findings"/leak-* "$findings"/timeout-* "$findings"/oom-* >/dev/null 2>&1; then
        echo "== $t: findings in $findings"
        status=1
    fi
done
exit "${status:-0}"
