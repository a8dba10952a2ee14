#!/usr/bin/env bash
# Sets up, builds Release, installs Quillory.vst3 into ~/.vst3 and starts Quillory Standalone.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" --target Quillory_VST3 Quillory_Standalone
bundle="$root/build/Quillory_artefacts/Release/VST3/Quillory.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quillory.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quillory.vst3"
exec "$root/build/Quillory_artefacts/Release/Standalone/Quillory"
