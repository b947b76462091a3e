#!/usr/bin/env bash
# Fails when a file outside src/platform/ includes a header of the platform libraries.
cd "$(dirname "$0")/.."
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|SDL2/|cairo|pango|fluidsynth|sndfile|libav|libsw|glib)'
hits=$(grep -rEn "$pattern" src tools tests bench --include='*.h' --include='*.cpp' 2>/dev/null | grep -v '^src/platform/')
if [ -n "$hits" ]; then
    echo "Platform headers included outside src/platform/:"
    echo "$hits"
    exit 1
fi
echo "platform fence: ok"
