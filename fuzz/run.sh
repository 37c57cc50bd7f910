#!/usr/bin/env bash
# Builds the sheet-data fuzz target with libFuzzer and the address and undefined-behaviour
# sanitizers, then runs it (default 60 s; pass another number of seconds as $1).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
TOP="$(dirname "$HERE")"
OUT="${FUZZ_OUT:-$TOP/build-fuzz}"
SECONDS_TO_RUN="${1:-60}"
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then apt-get install -y clang libclang-rt-14-dev; else sudo apt-get install -y clang libclang-rt-14-dev; fi
fi
mkdir -p "$OUT/corpus"
cp -n "$HERE"/corpus/* "$OUT/corpus/" 2>/dev/null || true
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$TOP/src" "$HERE/sheet_data_fuzz.cpp" "$TOP/src/core/CommonSheetData.cpp" "$TOP/src/engine/assets/Json.cpp" \
    -o "$OUT/sheet_data_fuzz"
cd "$OUT"
./sheet_data_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=4096 -print_final_stats=1 corpus
