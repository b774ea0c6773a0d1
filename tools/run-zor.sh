#!/usr/bin/env bash
# Installs what is missing, builds, and starts zor in a working directory of
# its own, build/run (so that ZOR.SYS and the output files of a run never land
# in the source tree). The bundled sample element files, when the tree has
# them, are copied there first; files already there are kept.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target zor
mkdir -p build/run
if [ -d samples ]; then
  cp -rn samples/. build/run/
fi
cd build/run
exec ../zor "$@"
