#!/usr/bin/env bash
# Builds the art generator with the system's Qt and writes the pictures into assets/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 "$root/tools/art/generate_shell_art.cpp" -o "$work/generate_shell_art" \
  $(pkg-config --cflags --libs Qt6Gui)
"$work/generate_shell_art" "$root/assets"
