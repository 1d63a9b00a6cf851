#!/usr/bin/env bash
# The browser test: builds the phone build and plays it in headless Chromium with a phone's
# screen and touch (tests/browser/).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
need_packages chromium
# Node comes with emscripten; npm may come with node already (and then Debian's npm conflicts).
command -v npm >/dev/null || need_packages npm
source scripts/web-build.sh
build_web
# Playwright drives the system's Chromium: no browser download.
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
node --test tests/browser/
