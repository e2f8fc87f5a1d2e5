#!/usr/bin/env bash
# Runs the built-in headless demo on a fresh data directory; it must exit 0.
set -euo pipefail
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$1" --headless --renderer null --data-dir "$data"
