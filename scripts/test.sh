#!/usr/bin/env bash
# Builds everything and runs every test (the GUI tests under Xvfb).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build_all
cd "$BUILD"
ctest --output-on-failure --timeout 1200 "$@"
