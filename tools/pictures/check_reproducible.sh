#!/usr/bin/env bash
# Draws everything anew into a temporary folder and compares it byte for byte with what is
# committed: the generator and its output must not drift apart.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 "$root/tools/pictures/generate.py" --out "$out"
status=0
for file in "$root"/src/pictures/*.png; do
    cmp "$file" "$out/pictures/$(basename "$file")" || status=1
done
cmp "$root/src/sound/schuss.wav" "$out/sound/schuss.wav" || status=1
[ "$(ls "$out/pictures" | wc -l)" -eq "$(ls "$root"/src/pictures/*.png | wc -l)" ] || status=1
exit $status
