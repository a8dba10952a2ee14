#!/usr/bin/env bash
# Fetches the Patrick Hand typeface (SIL OFL 1.1) from its npm package into .cache/font and checks it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dest="$here/.cache/font"
ttf="$dest/PatrickHand_400Regular.ttf"
sum="496937dafcb18bf2c2f624ed02c8f7f4d47bd1e4e6e5646c42b6cfd873c6b13c"
if [ -f "$ttf" ] && echo "$sum  $ttf" | sha256sum -c --status; then
    exit 0
fi
command -v npm >/dev/null 2>&1 || { echo "fetch_font: npm is missing (run scripts/install_deps.sh)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "@expo-google-fonts/patrick-hand@0.4.1" >/dev/null)
tar -xzf "$work"/expo-google-fonts-patrick-hand-0.4.1.tgz -C "$work"
echo "$sum  $work/package/400Regular/PatrickHand_400Regular.ttf" | sha256sum -c --status \
    || { echo "fetch_font: checksum mismatch for PatrickHand_400Regular.ttf" >&2; exit 1; }
mkdir -p "$dest"
cp "$work/package/400Regular/PatrickHand_400Regular.ttf" "$ttf"
cp "$work/package/LICENSE_FONT" "$dest/LICENSE_FONT"
echo "fetch_font: typeface in $dest"
