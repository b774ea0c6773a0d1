#!/usr/bin/env bash
# Builds the regex fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (apart from the CMake builds),
# and runs it over the committed corpus for a bounded time: the first
# argument in seconds, 60 by default. Any finding fails the run and leaves
# the input that caused it in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
out=build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -fno-omit-frame-pointer -Isrc tests/fuzz/regex_fuzz_target.cpp src/regex/*.cpp \
  -o "$out/regex_fuzz"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to build-fuzz/corpus; the committed corpus is only read.
"$out/regex_fuzz" -max_total_time="$seconds" -max_len=1024 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" tests/fuzz/corpus/regex
