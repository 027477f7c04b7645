#!/usr/bin/env bash
# Runs the end-to-end journey against a private, unlocked Secret Service (tests/with_keyring.sh: its
# own HOME, XDG folders and runtime folder, so the single-instance lock and the stores are the test's
# own) and a virtual X server.
#   tests/e2e/run_journey.sh TAVOLIN FAKE_BACKEND_SERVER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
unset QT_QPA_PLATFORM
exec timeout 560 "$here/../with_keyring.sh" \
  xvfb-run -a -s "-screen 0 1280x800x24" "$here/journey.sh" "$1" "$2"
