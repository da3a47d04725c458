#!/usr/bin/env bash
# Paints every picture of resources/ again: builds the painter in a scratch folder, runs it offscreen,
# and turns the chat-contact button into the GIF the reseller page names (ImageMagick). The program's own icon
# lands in resources/icons/ at the four sizes the package installs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake -S "$here" -B "$scratch" -G Ninja >/dev/null
cmake --build "$scratch" >/dev/null
QT_QPA_PLATFORM=offscreen "$scratch/resourcepainter" "$root/resources"
convert "$root/resources/html/qq.png" -background white -alpha remove -alpha off "$root/resources/html/qq.gif"
rm -f "$root/resources/html/qq.png"
