#!/usr/bin/env bash
# The built application answers --help, --version and a bad option in a terminal without any window
# system: no DISPLAY, no Wayland, no Qt platform chosen. It must neither abort nor open a window.
set -u
exe="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failed=0

# expect NAME CODE STREAM TEXT -- ARGS...: the exit code, and TEXT found in stdout or stderr.
expect() {
  local name="$1" code="$2" stream="$3" text="$4"; shift 5
  timeout 20 "$exe" "$@" > "$tmp/out" 2> "$tmp/err"
  local got=$?
  if [ "$got" -ne "$code" ]; then
    echo "FAIL $name: exit code $got, expected $code"; cat "$tmp/out" "$tmp/err"; failed=1; return
  fi
  if ! grep -qF -- "$text" "$tmp/$stream"; then
    echo "FAIL $name: '$text' not in $stream"; cat "$tmp/out" "$tmp/err"; failed=1; return
  fi
  if grep -qiE "could not connect to display|platform plugin" "$tmp/out" "$tmp/err"; then
    echo "FAIL $name: the window system was touched"; cat "$tmp/err"; failed=1; return
  fi
  echo "ok $name"
}

expect help 0 out "--backend-url" -- --help
expect help-short 0 out "--exchange-host" -- -h
expect version 0 out "Tavolin " -- --version
expect bad-option 2 err "Unknown option 'no-such-option'" -- --no-such-option
expect bad-address 2 err "--backend-url: not an http(s) address" -- --backend-url ftp://example.org
exit $failed
