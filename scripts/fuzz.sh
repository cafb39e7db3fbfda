#!/usr/bin/env bash
# Fuzzes the online client's answer reading with libFuzzer (Debian's clang, ASan and UBSan).
#   ./scripts/fuzz.sh [SECONDS] [libFuzzer flags...]     (default 30 s; CI runs a short budget)
# The corpus grows in build/fuzz/corpus (seeded from tests/services_fuzz/corpus); a crash leaves
# its input in build/fuzz/ and fails the script. Keep such an input in tests/services_fuzz/found/
# once it is fixed, so the ordinary suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
cmake -S tests/services_fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$(nproc)"
mkdir -p build/fuzz/corpus
cd build/fuzz
./services_answer_fuzz -max_total_time="$seconds" -print_final_stats=1 -max_len=4096 "$@" \
  corpus ../../tests/services_fuzz/corpus
