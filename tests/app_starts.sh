#!/usr/bin/env bash
# Starts the built application under a virtual X server and waits until its window appears.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" > "'"$tmp"'/app.log" 2>&1 &
  pid=$!
  for i in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q "Tavolin"; then
      echo "window appeared"; kill $pid; wait $pid 2>/dev/null; exit 0
    fi
    if ! kill -0 $pid 2>/dev/null; then echo "application exited early"; cat "'"$tmp"'/app.log"; exit 1; fi
    sleep 0.2
  done
  echo "no window within 20 s"; cat "'"$tmp"'/app.log"; kill $pid; exit 1
' "$exe"
