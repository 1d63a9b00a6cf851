#!/usr/bin/env bash
# Builds the phone build and serves it: http://127.0.0.1:8080/ on this machine.
#   scripts/serve-web.sh [--port N] [--lan]    (--lan: a phone on the local network can open it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/web-build.sh
build_web
exec node scripts/serve-site.js build/web/site "$@"
