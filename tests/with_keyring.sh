#!/usr/bin/env bash
# Runs a command against a private, unlocked Secret Service: a D-Bus session of its own and a
# gnome-keyring whose throw-away login keyring lives in a temporary home. The user's own keyring and
# session bus are never touched, and it works headless and as root.
#   tests/with_keyring.sh COMMAND [ARGS...]
set -euo pipefail

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/cache"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" \
  XDG_CACHE_HOME="$tmp/cache"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL XDG_CURRENT_DESKTOP
export TAVOLIN_KEYRING=private

# --unlock reads the new login keyring's password from stdin; with an empty one gnome-keyring wants a
# graphical prompt, so a fixed test password is fed instead. The daemon leaves with the session bus.
dbus-run-session -- bash -c '
  printf "tavolin-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  "$@"
' with_keyring "$@" 2> >(grep -v "Failed to set fd limit" >&2)
