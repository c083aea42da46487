#!/usr/bin/env bash
# Installs the Debian packages the fuzz targets need on top of install-deps.sh:
# clang-14 with its sanitizer and libFuzzer runtimes.
set -euo pipefail
exec bash "$(dirname "$0")/install-deps.sh" clang-14 libclang-rt-14-dev libfuzzer-14-dev
