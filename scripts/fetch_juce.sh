#!/usr/bin/env bash
# Fetches JUCE 8 from Debian's "juce" source package (trixie) into .cache/, with Debian's patches.
# Uses a private apt configuration; the system's apt setup is left untouched.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache="$here/.cache"
want="8.0.6+ds-2"
dest="$cache/juce"
if [ -f "$dest/.quillory-juce-version" ] && [ -f "$dest/CMakeLists.txt" ]; then
    exit 0
fi
mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/apt/etc/sources.list.d" "$cache/src"

mirror=""
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' "$f")
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list | grep -v security | head -n 1 || true)
fi
[ -n "$mirror" ] || { echo "fetch_juce: no Debian mirror found in the apt sources" >&2; exit 1; }

echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$cache/apt/etc/sources.list"
opts=(-o "Dir::Etc::sourcelist=$cache/apt/etc/sources.list"
      -o "Dir::Etc::sourceparts=$cache/apt/etc/sources.list.d"
      -o "Dir::State::Lists=$cache/apt/lists"
      -o "Dir::Cache=$cache/apt"
      -o "APT::Sandbox::User=root")
apt-get "${opts[@]}" -qq update
version="$want"
if ! (cd "$cache/src" && apt-get "${opts[@]}" -qq source --download-only "juce=$want") >/dev/null 2>&1; then
    version=$(apt-cache "${opts[@]}" showsrc juce | awk '/^Version:/ { print $2 }' | grep '^8\.' | sort -V | tail -n 1)
    [ -n "$version" ] || { echo "fetch_juce: no JUCE 8 source package offered" >&2; exit 1; }
    echo "fetch_juce: $want is not offered; using juce $version" >&2
    (cd "$cache/src" && apt-get "${opts[@]}" -qq source --download-only "juce=$version")
fi
rm -rf "$cache/src/unpacked" "$dest"
dsc=$(ls "$cache/src"/juce_"${version#*:}".dsc)
dpkg-source --require-valid-signature -x "$dsc" "$cache/src/unpacked" >/dev/null 2>&1 \
    || dpkg-source -x "$dsc" "$cache/src/unpacked" >/dev/null
mv "$cache/src/unpacked" "$dest"
echo "$version" > "$dest/.quillory-juce-version"
echo "fetch_juce: JUCE $version in $dest"
