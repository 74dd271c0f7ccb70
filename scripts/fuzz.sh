#!/usr/bin/env bash
# Builds the fuzzers with clang and libFuzzer in build-fuzz/ and runs each over its corpus for
# a while: scripts/fuzz.sh [seconds per target, default 60] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh clang libclang-rt-14-dev
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(amf3 json levelRecords langTable storeFile skeleton bitmapFont atlas storeSignature paymentAnswer graphReply)
CXX=clang++ CC=clang cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOBBLEWICK_FUZZ=ON \
  -DCOBBLEWICK_TESTS=OFF -DCOBBLEWICK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "${COBBLEWICK_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}" package_levels
# An undefined-behaviour report stops the run, so that its input is kept as a crash.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  # The shipped files of a target's kind are seeds besides the corpus.
  seeds=()
  case $t in
    amf3 | levelRecords) seeds=(build-fuzz/package/config) ;;
    json) seeds=(content/config content/lang) ;;
    langTable) seeds=(content/lang) ;;
    skeleton) seeds=(content/characters) ;;
  esac
  # New finds go to build-fuzz/corpus; the committed corpus and the seeds are only read.
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix=build-fuzz/ \
    "build-fuzz/corpus/$t" "fuzz/corpus/$t" "${seeds[@]}"
done
