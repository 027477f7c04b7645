#!/usr/bin/env bash
# Starts the built application under a virtual X server and waits until its window appears. Then starts
# it a second time: that start must say the application already runs and leave the store alone.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run"
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/run"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  tmp="$1"
  "$0" > "$tmp/app.log" 2>&1 &
  pid=$!
  appeared=0
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "Tavolin"; then appeared=1; break; fi
    if ! kill -0 $pid 2>/dev/null; then echo "application exited early"; cat "$tmp/app.log"; exit 1; fi
    sleep 0.2
  done
  if [ $appeared -ne 1 ]; then echo "no window within 20 s"; cat "$tmp/app.log"; kill $pid; exit 1; fi
  echo "window appeared"

  "$0" > "$tmp/second.log" 2>&1 &
  second=$!
  said=0
  for i in $(seq 1 100); do
    if grep -q "Tavolin is already running" "$tmp/second.log"; then said=1; break; fi
    if ! kill -0 $second 2>/dev/null; then break; fi
    sleep 0.2
  done
  kill $second 2>/dev/null; wait $second 2>/dev/null
  if [ $said -ne 1 ]; then echo "second start did not refuse"; cat "$tmp/second.log"; kill $pid; exit 1; fi
  if grep -q "Theme is fetched" "$tmp/second.log"; then echo "second start went on"; cat "$tmp/second.log"; kill $pid; exit 1; fi
  echo "second start refused"
  if ! kill -0 $pid 2>/dev/null; then echo "first instance died"; cat "$tmp/app.log"; exit 1; fi
  kill $pid; wait $pid 2>/dev/null; exit 0
' "$exe" "$tmp"
