#!/usr/bin/env bash
# The save killed at random a thousand times while it is being written (four
# saves in folders of their own, 250 kills each, side by side): no save lost
# or unreadable, nothing beside it but at most its one temporary file. The
# folders are in memory where the system has it: flushing to disk a thousand
# times would only make the test slow.
set -u
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/bd-save-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
for seed in 1 2 3 4; do
  mkdir "$work/$seed"
  "${BD_E2E_BIN:?}/e2e_save_kill_app" "$work/$seed" 250 "$seed" > "$work/$seed.out" 2>&1 &
done
failures=0
for seed in 1 2 3 4; do
  wait -n || failures=$((failures + 1))
done
for seed in 1 2 3 4; do
  out=$(cat "$work/$seed.out")
  [ "$out" = ok ] || { echo "seed $seed: $out"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
