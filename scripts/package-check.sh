#!/usr/bin/env bash
# Builds the Debian package (preset "package": Release, no tests) and checks what it installs:
# the validators on the desktop entry and the metainfo, the package's file list and
# dependencies, and the installed program run from its prefix with nothing from the source or
# build tree (--help, a short headless autoplay, a screenshot that needs the font).
#   scripts/package-check.sh          (what ./test runs)
#   scripts/package-check.sh --apt    also, as root: apt-get install ./trovique_*.deb, then remove it
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
source scripts/deps.sh
need_packages desktop-file-utils appstream dpkg-dev strace man-db file
apt_too=0
[ "${1:-}" = "--apt" ] && apt_too=1
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs" >/dev/null
work=$(mktemp -d)
away=""
cleanup() {
  [ -n "$away" ] && [ -d "$away" ] && mv "$away" "$repo/build/package"
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
cmake --install build/package --prefix "$prefix" >/dev/null
id=org.trovique.Trovique

echo "== desktop-file-validate"
desktop-file-validate "$prefix/share/applications/$id.desktop"
echo "ok"
echo "== appstreamcli validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

expected() {
  local root=$1
  echo "$root/bin/trovique"
  echo "$root/share/applications/$id.desktop"
  echo "$root/share/metainfo/$id.metainfo.xml"
  echo "$root/share/man/man6/trovique.6.gz"
  for s in 16 24 32 48 64 128 256 512; do echo "$root/share/icons/hicolor/${s}x${s}/apps/$id.png"; done
}
echo "== installed files"
(cd "$prefix" && find . -type f | sed 's|^\.||' | sort) >"$work/installed"
expected "" | sort >"$work/expected"
diff -u "$work/expected" "$work/installed"
cat "$work/installed"
for s in 16 24 32 48 64 128 256 512; do
  file "$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png" | grep -q "PNG image data, $s x $s" ||
    { echo "icon $s is not a ${s}px PNG"; exit 1; }
done
man -l "$prefix/share/man/man6/trovique.6.gz" 2>/dev/null | grep -q -- "--deliver-reminders" ||
  { echo "the man page lacks the options"; exit 1; }

echo "== the installed program, with the build tree out of the way"
away=$work/build-away
mv "$repo/build/package" "$away"
data=$work/data
trace=$work/trace
cd /
strace_ok=0
strace -f -qq -o /dev/null true 2>/dev/null && strace_ok=1
run() {
  if [ $strace_ok -eq 1 ]; then
    strace -f -qq -e trace=open,openat,execve -o "$trace.$1" "${@:2}"
  else
    "${@:2}"
  fi
}
run help "$prefix/bin/trovique" --help >"$work/help"
grep -q "^Usage: trovique" "$work/help"
run play env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/trovique" --autoplay --levels 2 --seed 7 --data-dir "$data" \
  --system-language es >"$work/play" 2>"$work/play.err"
cat "$work/play"
[ "$(grep -c '^level [0-9]*:' "$work/play")" -eq 2 ] || { cat "$work/play.err"; exit 1; }
grep -q '¡Tus formas te esperan!' "$data/notifications.json" ||
  { echo "the reminder's Spanish text did not come from the installed program"; exit 1; }
run shot env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$prefix/bin/trovique" --screenshot "$work/menu.png" --frames 30 --data-dir "$data" >/dev/null
file "$work/menu.png" | grep -q "PNG image data"
if [ $strace_ok -eq 1 ]; then
  if grep -h "\"$repo" "$trace".* | grep -v ENOENT | grep -q .; then
    echo "the installed program opened files of the source or build tree:"
    grep -h "\"$repo" "$trace".* | head
    exit 1
  fi
  grep -h 'DejaVuSans[^"]*\.ttf"' "$trace.shot" | grep -vq ENOENT ||
    { echo "the screenshot found no font"; exit 1; }
  echo "no file of the source or build tree opened; the font: $(grep -ho '"[^"]*DejaVuSans.ttf"' "$trace.shot" | head -1)"
fi
cd "$repo"
mv "$away" "$repo/build/package"
away=""

echo "== the Debian package"
cpack --preset package >/dev/null
deb=$(ls build/package/trovique_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/packaged"
expected /usr | sort >"$work/expected"
diff -u "$work/expected" "$work/packaged"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 libsystemd0 fonts-dejavu-core; do
  case "$depends" in *"$d"*) ;; *) echo "the package does not depend on $d"; exit 1 ;; esac
done

if [ $apt_too -eq 1 ]; then
  echo "== apt-get install ./$(basename "$deb"), then remove"
  [ "$(id -u)" -eq 0 ] || { echo "--apt needs root"; exit 1; }
  if dpkg-query -W -f='${Status}' trovique 2>/dev/null | grep -q "install ok installed"; then
    echo "trovique is installed already: not touching it"; exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >/dev/null
  dpkg -L trovique | sort >"$work/dpkg-list"
  /usr/bin/trovique --help | head -1
  man -w trovique
  DEBIAN_FRONTEND=noninteractive apt-get remove --purge -y -qq trovique >/dev/null
  left=0
  while read -r f; do
    if [ -f "$f" ]; then echo "left behind: $f"; left=1; fi
  done <"$work/dpkg-list"
  [ $left -eq 0 ] && ! dpkg-query -W trovique >/dev/null 2>&1 && echo "installed and removed cleanly"
  [ $left -eq 0 ]
fi
echo "package checks passed"
