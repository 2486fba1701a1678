#!/usr/bin/env bash
# Builds everything and runs every test, as many at a time as there are cores (the GUI tests under Xvfb).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build_all
cd "$BUILD"
run_tests --timeout 1200 "$@"
