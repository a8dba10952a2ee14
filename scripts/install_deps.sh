#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only those missing). llvm-14 brings the symbolizer
# that the sanitizer runs need to name the functions in their stacks (their suppressions match those names);
# jackd2 brings the JACK server and jack_lsp for the Standalone's JACK test and benchmark; openbox and wmctrl a window
# manager and its maximise message for the Standalone's window-size test.
set -euo pipefail
pkgs=(cmake g++ pkg-config dpkg-dev ca-certificates libasound2-dev libjack-jackd2-dev libfreetype-dev
      libfontconfig1-dev libx11-dev libxcb1-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
      libxrandr-dev libxrender-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev libvorbis-dev libogg-dev
      libgl-dev xvfb xauth x11-utils x11-apps xdotool python3 ccache libgtest-dev clang libclang-rt-14-dev curl
      llvm-14 jackd2 openbox wmctrl)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -qq update
$sudo apt-get -qq install -y --no-install-recommends "${missing[@]}"
