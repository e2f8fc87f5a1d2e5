#!/usr/bin/env bash
# Runs one end-to-end scenario on a fresh data directory.
# Usage: run_e2e.sh OFFROAD_EXE E2E_DIR NAME
set -euo pipefail
exe="$1"; dir="$2"; name="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
extra=()
if [ -f "$dir/$name.args" ]; then read -r -a extra < "$dir/$name.args"; fi
# Ads fill only where a scenario asks for them with NAME.ads.json: everywhere else a
# full-screen ad would stand between the script and the screen it drives.
if [ -f "$dir/$name.ads.json" ]; then
  export OFFROAD_ADS="$dir/$name.ads.json"
else
  export OFFROAD_ADS='{"fill": 0}'
fi

# Every run of the scenario, in order, on one data directory made for this attempt.
scenario() {
  local data="$work/data.$1"
  mkdir -p "$data"
  if [ -f "$dir/$name.txt" ]; then
    "$exe" --headless --renderer null --data-dir "$data" "${extra[@]}" --script "$dir/$name.txt"
    return $?
  fi
  local i=1
  while [ -f "$dir/$name.$i.txt" ]; do
    echo "e2e: run $i of $name" >&2
    "$exe" --headless --renderer null --data-dir "$data" "${extra[@]}" --script "$dir/$name.$i.txt" || return $?
    i=$((i+1))
  done
}

# The leak checker's own thread can crash while it stops the process at exit (it does
# so now and then beside the software GL driver's threads, under load). That says
# nothing about the scenario, so the whole scenario is played once more from a fresh
# data directory; any other failure stands.
status=0
scenario 1 2> "$work/stderr.1" || status=$?
cat "$work/stderr.1" >&2
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$work/stderr.1"; then
  echo "e2e: the leak checker itself crashed at exit; playing $name once more" >&2
  status=0
  scenario 2 || status=$?
fi
exit "$status"
