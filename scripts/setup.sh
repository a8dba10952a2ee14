#!/usr/bin/env bash
# Everything a fresh Debian 12 machine needs before a build: packages, JUCE and the typeface.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/install_deps.sh"
"$here/fetch_juce.sh"
"$here/fetch_font.sh"
