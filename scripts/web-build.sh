# Builds the phone build (the `web` preset) into build/web/site. Sourced by the scripts that need it.
build_web() {
  source scripts/deps.sh
  need_packages emscripten nlohmann-json3-dev cmake
  export NODE_PATH=/usr/share/nodejs
  local jobs
  jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$jobs"
}
