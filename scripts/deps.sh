#!/usr/bin/env bash
# Installs (as root) or names (otherwise) the Debian packages a task needs.
# usage: scripts/deps.sh build|window|fuzz|lint|bench|web ...
set -euo pipefail
pkgs=()
for group in "$@"; do
  case "$group" in
    build) pkgs+=(cmake g++ make pkg-config python3 libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
                  dpkg-dev lintian desktop-file-utils appstream  # the package and its checks
                  libsdl2-dev libmpg123-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
                  librsvg2-bin sox libsox-fmt-mp3 espeak-ng lame fonts-liberation2 fonts-comic-neue
                  openjdk-17-jdk-headless locales time
                  imagemagick python3-pil pngquant) ;;
    window) pkgs+=(xvfb xauth xdotool) ;;  # xvfb-run needs xauth, only a recommend of xvfb
    fuzz) pkgs+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev) ;;
    lint) pkgs+=(git clang-format shellcheck) ;;
    bench) pkgs+=(bsdextrautils) ;;  # column, for the benchmark scripts' tables
    web)
      # fonts-croscore and python3-fonttools: the bundles' font subset (make_site.js); webp
      # (cwebp): the bundles' pictures (webp_pictures.py); nginx checks the shipped host
      # configuration (tests/e2e/nginx.sh); curl asks the hosts for their headers
      # (tests/e2e/headers.sh); terser shortens the page's scripts (make_site.js).
      pkgs+=(emscripten chromium fonts-croscore python3-fonttools webp nginx-light curl
             libnginx-mod-http-brotli-static terser)
      # Node.js may come from elsewhere (with its own npm, which conflicts with Debian's).
      command -v node >/dev/null 2>&1 || pkgs+=(nodejs)
      command -v npm >/dev/null 2>&1 || pkgs+=(npm) ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null
  apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/tinyclinic-apt.log 2>&1 || {
    echo "apt-get install failed; see /tmp/tinyclinic-apt.log" >&2; exit 1; }
else
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
