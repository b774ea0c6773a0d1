#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (apart from the CMake builds),
# and runs each over its committed corpus for a bounded time: the first
# argument is the time of the whole run in seconds, 60 by default, shared
# evenly between the regex target and the element-record target. Any
# finding fails the run and leaves the input that caused it in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
share=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
out=build-fuzz
mkdir -p "$out/corpus" "$out/corpus-records" "$out/record-objects"
export FUZZ_FLAGS="-std=c++20 -g -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -Isrc"

clang++ $FUZZ_FLAGS -fsanitize=fuzzer tests/fuzz/regex_fuzz_target.cpp src/regex/*.cpp \
  -o "$out/regex_fuzz"

# The record readers and writers, with the libraries that the element-file
# module links against below them; compiled one object per source in
# parallel.
record_sources=(
  tests/fuzz/record_fuzz_target.cpp
  src/elements/element_records.cpp src/elements/record_text.cpp src/elements/element_file.cpp
  src/elements/orbit_element.cpp src/ephemeris/library_record_parser.cpp src/shell/settings.cpp
  src/astro/*.cpp src/platform/*.cpp src/screen/*.cpp src/forms/*.cpp src/regex/*.cpp
)
rm -f "$out"/record-objects/*.o
printf '%s\n' "${record_sources[@]}" | xargs -P "$(nproc)" -I{} sh -c \
  'clang++ $FUZZ_FLAGS -fsanitize=fuzzer-no-link -c "$1" -o "$2/$(echo "$1" | tr / _).o"' _ {} "$out/record-objects"
clang++ -fsanitize=fuzzer,address,undefined "$out"/record-objects/*.o $(pkg-config --libs tinfo) \
  -o "$out/record_fuzz"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# New inputs go to build-fuzz/corpus*; the committed corpus is only read.
"$out/regex_fuzz" -max_total_time="$share" -max_len=1024 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus" tests/fuzz/corpus/regex
"$out/record_fuzz" -max_total_time="$share" -max_len=300 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$out/record-" -print_final_stats=1 "$out/corpus-records" tests/fuzz/corpus/records
