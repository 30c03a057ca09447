#!/usr/bin/env bash
# Draws everything anew into a temporary folder and compares it with what is committed: the
# generator and its output must not drift apart. Pictures are compared pixel by pixel (with their
# palettes' transparency), so that another build of the PNG encoder does not count as drift.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
/usr/bin/python3 "$root/tools/pictures/generate.py" --out "$out"
/usr/bin/python3 - "$root" "$out" <<'PYTHON'
import sys
from pathlib import Path
from PIL import Image, ImageChops

root, out = Path(sys.argv[1]), Path(sys.argv[2])
committed = sorted(p.name for p in (root / "src/pictures").glob("*.png"))
drawn = sorted(p.name for p in (out / "pictures").glob("*.png"))
failures = [] if committed == drawn else [f"pictures differ in name: {committed} != {drawn}"]
for name in committed:
    a = Image.open(root / "src/pictures" / name).convert("RGBA")
    b = Image.open(out / "pictures" / name).convert("RGBA")
    if a.size != b.size or ImageChops.difference(a, b).getbbox() is not None:
        failures.append(f"{name} is not what the generator draws")
if (root / "src/sound/schuss.wav").read_bytes() != (out / "sound/schuss.wav").read_bytes():
    failures.append("schuss.wav is not what the generator makes")
print("\n".join(failures) or "the committed pictures and sound are what the generator makes")
sys.exit(1 if failures else 0)
PYTHON
