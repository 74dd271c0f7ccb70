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
cmake --build build-fuzz -j "${COBBLEWICK_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  # New finds go to build-fuzz/corpus; the committed corpus is only read.
  "build-fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix=build-fuzz/ "build-fuzz/corpus/$t" "fuzz/corpus/$t"
done
