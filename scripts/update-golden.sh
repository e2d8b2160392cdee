#!/usr/bin/env bash
# Rewrites the golden pictures in tests/golden/ from what the program draws now. Open every
# picture that changed (git status) and check it by eye before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/configure.sh
configure default
cmake --build --preset default -j"$(nproc)" --target test_golden
LINESIM_UPDATE_GOLDEN=1 build/tests/test_golden
git status --short tests/golden
