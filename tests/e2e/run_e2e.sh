#!/usr/bin/env bash
# Runs one end-to-end scenario on a fresh data directory.
# Usage: run_e2e.sh OFFROAD_EXE E2E_DIR NAME
set -euo pipefail
exe="$1"; dir="$2"; name="$3"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
extra=()
if [ -f "$dir/$name.args" ]; then read -r -a extra < "$dir/$name.args"; fi
# Ads fill only where a scenario asks for them with NAME.ads.json: everywhere else a
# full-screen ad would stand between the script and the screen it drives.
if [ -f "$dir/$name.ads.json" ]; then
  export OFFROAD_ADS="$dir/$name.ads.json"
else
  export OFFROAD_ADS='{"fill": 0}'
fi
if [ -f "$dir/$name.txt" ]; then
  "$exe" --headless --renderer null --data-dir "$data" "${extra[@]}" --script "$dir/$name.txt"
  exit $?
fi
i=1
while [ -f "$dir/$name.$i.txt" ]; do
  echo "e2e: run $i of $name" >&2
  "$exe" --headless --renderer null --data-dir "$data" "${extra[@]}" --script "$dir/$name.$i.txt"
  i=$((i+1))
done
