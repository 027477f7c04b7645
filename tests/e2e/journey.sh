#!/usr/bin/env bash
# The user's journey through the shipped application, one helper per step. Runs inside a private
# Secret Service and a virtual X server (see run_journey.sh); every wait is bounded.
#   journey.sh TAVOLIN FAKE_BACKEND_SERVER
set -uo pipefail
app="$1"
server="$2"
work="$(mktemp -d)"
server_pid=""
app_pid=""

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- application log"; cat "$work/app.log" 2>/dev/null | tail -n 60
  echo "---- backend requests"; cat "$work/server.log" 2>/dev/null | tail -n 40
  exit 1
}

# Polls a condition every 0.1 s for at most $1 seconds.
wait_for() {
  local seconds="$1"; shift
  local tries=$((seconds * 10))
  for _ in $(seq 1 "$tries"); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}

log_has() { grep -qF -- "$1" "$work/app.log"; }
backend_got() { grep -qE -- "$1" "$work/server.log"; }

# ---- step: the fake backend service on loopback
start_backend() {
  "$server" > "$work/server.log" 2>&1 &
  server_pid=$!
  wait_for 10 grep -q "^PORT " "$work/server.log" || fail "the fake backend did not start"
  backend_url="http://127.0.0.1:$(sed -n 's/^PORT //p' "$work/server.log" | head -n 1)"
  echo "fake backend at $backend_url"
}

# ---- step: the application on the fake backend; every exchange host on loopback too
start_app() {
  # A recent update check: the start-up download of the installer must not reach the web site.
  local prefs="$XDG_CONFIG_HOME/Tavolin/Tavolin"
  mkdir -p "$prefs"
  printf '{"lastUpdateCheck": %s}\n' "$(($(date +%s) * 1000))" > "$prefs/preferences.json"
  local hosts=()
  for name in kraken kucoin binance bingx bitrue coinbase; do
    hosts+=(--exchange-host "$name=$backend_url")
  done
  # The placeholder coin logo lives on the web site: point it at loopback, where nothing answers.
  LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 LANGUAGE=en "$app" --backend-url "$backend_url" "${hosts[@]}" \
    --image-url "http://127.0.0.1:9/placeholder.png" > "$work/app.log" 2>&1 &
  app_pid=$!
  wait_for 20 xdotool search --name "^Tavolin$" > /dev/null 2>&1 || fail "no window"
  window="$(xdotool search --name "^Tavolin$" | head -n 1)"
  log_has "Backend address overridden: $backend_url" || fail "the backend address was not taken from the command line"
  # Nothing stored yet: the form shows and no sign-in is sent by itself.
  wait_for 10 log_has "Selected Profile: " || fail "the sign-in screen did not read the store"
  sleep 0.5
  backend_got "^REQUEST POST /login" && fail "signed in without being asked"
  echo "sign-in screen shown"
}

# ---- step: sign in through the form (the e-mail field has focus; Tab to the password; Enter submits)
sign_in() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool type --delay 20 "demo@tavolin.app"
  xdotool key Tab
  xdotool type --delay 20 "demo-password-1"
  xdotool key Return
  wait_for 10 backend_got "^REQUEST GET /api/account/status" || fail "no account status request after Enter"
  backend_got "^REQUEST POST /login" || fail "no login request"
  echo "signed in from the form"
}

# ---- step: the main window with its rail, on the Assets page
expect_main_window() {
  wait_for 10 log_has "Page shown: MeineAssets" || fail "the main window did not open on the Assets page"
  wait_for 5 backend_got "^REQUEST GET /api/status" || fail "the main window asked for no server notice"
  xdotool search --name "^Tavolin$" > /dev/null || fail "the window is gone"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "main window shown"
}

# ---- step: save a Kraken key pair. No pair is set up yet, so the main window opens API-key
# management by itself; the key field has the focus, Enter moves to the secret and Enter saves.
# The key test goes through the relay, where the fake checks Kraken's signature.
save_kraken_key_pair() {
  wait_for 10 log_has "Page shown: ManageAPIKeys" || fail "API-key management did not open"
  wait_for 10 backend_got "^REQUEST GET /api/exchange" || fail "API-key management asked for no exchange list"
  sleep 0.5
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool type --delay 10 "fake-kraken-key-7Q2m"
  xdotool key Return
  xdotool type --delay 5 "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg=="
  xdotool key Return
  wait_for 15 backend_got "^RELAY kraken /0/private/Balance signature" || fail "the key test was not relayed"
  backend_got "^RELAY kraken /0/private/Balance signature invalid" && fail "the key test's relayed request was not signed right"
  backend_got "^RELAY kraken /0/private/Balance signature valid" || fail "no validly signed key test"
  wait_for 10 log_has "ApiKeyValid: true" || fail "the key test did not pass"
  wait_for 10 log_has "Key pair stored for Kraken" || fail "the key pair was not stored"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  grep -qF "kQH5HW/8p1uGOVjbgWA7" "$work/app.log" && fail "the API secret reached the log"
  echo "Kraken key pair saved"
}

# ---- Profile tab steps. The window is placed at 0,0 with a fixed size, so its controls sit where the
# coordinates below say (they follow the layout of the Profile tab, Settings and the profiles page).
click_at() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-0.8}"; }

# ---- step: past API-key management (pushed at sign-in while no key is set up) to the Profile tab
open_profile_tab() {
  xdotool windowsize "$window" 1280 760; xdotool windowmove "$window" 0 0
  sleep 5 # the "API Key must be set" card covers the back button for a few seconds
  click_at 20 50
  click_at 32 276
  wait_for 5 log_has "Page shown: Profile" || fail "the Profile tab did not open"
  echo "profile tab shown"
}

# ---- step: Settings, the dark theme
switch_to_dark_theme() {
  click_at 665 491
  click_at 264 379
  wait_for 5 log_has "Theme was set to dark" || fail "the dark theme was not applied"
  wait_for 5 grep -qE '"theme": *"dark"' "$XDG_CONFIG_HOME/Tavolin/Tavolin/preferences.json" || fail "the dark theme was not stored"
  click_at 20 50
  echo "dark theme chosen"
}

# ---- step: a second profile, created on the profiles page and opened
create_and_open_second_profile() {
  click_at 665 311
  click_at 1259 48
  click_at 640 126 0.3
  xdotool type --delay 20 "second"
  click_at 640 170
  wait_for 5 log_has "profile second was created" || fail "the second profile was not created"
  click_at 546 149 1.5
  wait_for 5 log_has "Profile LocalUserProfile{profileName: second} was selected" || fail "the second profile was not opened"
  # No credentials stored for it yet: the sign-in form shows; sign in again under the new profile.
  local logins; logins="$(grep -c '^REQUEST POST /login' "$work/server.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
  sign_in_again_as_demo
  wait_for 10 bash -c "[ \$(grep -c '^REQUEST POST /login' '$work/server.log') -gt $logins ]" || fail "no sign-in under the second profile"
  wait_for 10 log_has "Writing secure storage key: second.email" || fail "the credentials were not stored for the second profile"
  echo "second profile opened and signed in"
}

sign_in_again_as_demo() {
  xdotool key ctrl+a; xdotool type --delay 20 "demo@tavolin.app"
  xdotool key Tab; xdotool key ctrl+a; xdotool type --delay 20 "demo-password-1"
  xdotool key Return
}

# ---- step: sign out of the second profile
sign_out() {
  open_profile_tab
  local from; from="$(wc -l < "$work/app.log")"
  click_at 665 670
  click_at 741 396 # "Ok" of the confirmation, centred over the window
  sleep 1
  tail -n +"$from" "$work/app.log" | grep -qF "Clearing secure storage key: second.email" || fail "signing out did not clear the profile's credentials"
  tail -n +"$from" "$work/app.log" | grep -qF "Clearing secure storage key: email" && fail "signing out touched the default profile's credentials"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Selected Profile: '" || fail "no sign-in screen after signing out"
  echo "signed out"
}

# ---- step: signed in again, the Assets tab lists the fake backend's positions as cards
assets_tab_lists_positions() {
  local from; from="$(wc -l < "$work/app.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
  sign_in_again_as_demo
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: MeineAssets'" || fail "the Assets tab did not open after signing in"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'Assets shown: 2 \\(.*ETH'" || fail "the Assets tab did not list the fake backend's positions"
  backend_got "^REQUEST GET /api/kraken-order$" || fail "the positions were not asked for"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Checking for unsynced orders'" || fail "the unsynced orders were not checked"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "assets tab lists the positions"
}

# ---- step: the Trade tab lists the fake backend's tickers of the current exchange
trade_tab_lists_tickers() {
  local from; from="$(wc -l < "$work/app.log")"
  click_at 32 "${TRADE_RAIL_Y:-113}"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: Trade'" || fail "the Trade tab did not open"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Tickers loaded: 3'" || fail "the Trade tab did not list the fake backend's tickers"
  backend_got "^REQUEST GET /api/ticker$" || fail "the tickers were not asked for"
  backend_got "^REQUEST GET /api/ticker/favorite$" || fail "the favourites were not asked for"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "trade tab lists the tickers"
}

# ---- buy and sell steps. Coordinates are those of the 1280x760 window at 0,0: the slide-to-confirm
# track sits at the bottom of the buy and sell screens; the amount field's unit switch at its right end.
drag_slider() { # $1 y, $2 x of the knob, $3 x of the track's end: pressed, moved in steps, released
  xdotool mousemove "$2" "$1" mousedown 1
  for x in $(seq "$2" 50 "$3"); do xdotool mousemove "$x" "$1"; sleep 0.01; done
  xdotool mousemove "$3" "$1"; sleep 0.1; xdotool mouseup 1
}
relayed_orders() { grep -c "^RELAY kraken /0/private/AddOrder signature valid type=$1 " "$work/server.log"; }
log_since() { tail -n +"$1" "$work/app.log" | grep -qE -- "$2"; }

# ---- step: from the Trade tab buy 0.01 SOL at market on the fake Kraken host, see it bought, then
# sell it from its new card on the Assets tab; both orders reach the fake through the relay, signed
# The Kraken key pair of the profile now signed in, saved through Profile > Manage API keys (the key
# field has the focus; Enter moves to the secret and Enter saves), whatever the profile had before.
save_kraken_key_from_profile() {
  local from; from="$(wc -l < "$work/app.log")"
  click_at 32 276
  wait_for 5 log_since "$from" "Page shown: Profile" || fail "the Profile tab did not open"
  click_at 665 431 1
  wait_for 5 log_since "$from" "Page shown: ManageAPIKeys|Reloaded ExchangeDropdownList" || fail "API-key management did not open"
  xdotool key ctrl+a; xdotool type --delay 10 "fake-kraken-key-7Q2m"
  xdotool key Return
  xdotool key ctrl+a
  xdotool type --delay 5 "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg=="
  xdotool key Return
  wait_for 15 log_since "$from" "Key pair stored for Kraken" || fail "the Kraken key pair was not stored"
  click_at 20 50
}

buy_and_sell_at_market() {
  save_kraken_key_from_profile
  local from; from="$(wc -l < "$work/app.log")"
  local buys; buys="$(relayed_orders buy)"
  local sells; sells="$(relayed_orders sell)"
  local balances; balances="$(grep -c '^RELAY kraken /0/private/Balance signature valid' "$work/server.log")"
  click_at 32 "${TRADE_RAIL_Y:-113}"
  wait_for 5 log_since "$from" "Page shown: Trade" || fail "the Trade tab did not open"
  click_at 1070 420 0.3 # the SOL/EUR card, third of the fake backend's tickers
  wait_for 5 log_since "$from" "EntryValue: TickerInfo\\{id: 3, altname: SOLEUR" || fail "the buy screen did not open for SOL"
  wait_for 10 bash -c "[ \$(grep -c '^RELAY kraken /0/private/Balance signature valid' '$work/server.log') -gt $balances ]" \
    || fail "the buy screen asked for no balance"
  click_at 1135 240 0.3 # enter the amount in SOL
  click_at 596 240 0.2
  xdotool type --delay 30 "0.01"
  sleep 0.5
  drag_slider 732 275 1020
  wait_for 15 bash -c "[ \$(grep -cE '^RELAY kraken /0/private/AddOrder signature valid type=buy volume=0?\\.01 pair=SOLEUR' '$work/server.log') -gt 0 ]" \
    || fail "no signed market buy of 0.01 SOLEUR was relayed"
  wait_for 15 log_since "$from" "NavigatorValue: .*boughtSuccessfully" || fail "the buy screen did not close as bought"
  [ "$(relayed_orders buy)" -eq $((buys + 1)) ] || fail "the buy was sent more than once"

  # The search narrows the Assets tab to SOL; sorted by purchase date, the bought position (bought
  # now) is the last card of the first row.
  local shown; shown="$(wc -l < "$work/app.log")"
  click_at 32 155
  wait_for 5 log_since "$shown" "Page shown: MeineAssets" || fail "the Assets tab did not open"
  click_at 650 405 0.2
  xdotool type --delay 30 "SOL"
  wait_for 10 log_since "$shown" "Assets shown: [0-9]+ \\((SOL, )*SOL\\)" || fail "the bought SOL position is not listed"
  local count; count="$(tail -n +"$shown" "$work/app.log" | grep -oE 'Assets shown: [0-9]+ \((SOL, )*SOL\)' | tail -n 1 | sed -E 's/Assets shown: ([0-9]+).*/\1/')"
  [ "$count" -gt 3 ] && count=3
  sleep 0.5
  click_at $((424 + (count - 1) * 391)) 568 0.5 # the Sell button of that card
  wait_for 5 log_since "$shown" "Check if open limit orders" || fail "the sell screen did not open"
  click_at 1135 274 0.3
  click_at 596 274 0.2
  xdotool type --delay 30 "0.01"
  sleep 0.5
  drag_slider 732 275 1020
  wait_for 15 bash -c "[ \$(grep -cE '^RELAY kraken /0/private/AddOrder signature valid type=sell volume=0?\\.01 pair=SOLEUR' '$work/server.log') -gt 0 ]" \
    || fail "no signed market sale of 0.01 SOLEUR was relayed"
  [ "$(relayed_orders sell)" -eq $((sells + 1)) ] || fail "the sale was sent more than once"
  wait_for 10 log_since "$shown" "ReturnValue: sold" || fail "the sell screen did not close as sold"
  backend_got "^RELAY kraken /0/private/AddOrder signature invalid" && fail "an order was relayed with a bad signature"
  # Back to the whole list: the search field still has the focus.
  click_at 650 405 0.2
  xdotool key ctrl+a BackSpace
  sleep 0.6
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "bought 0.01 SOL at market and sold it"
}

# ---- step: select the first two positions of the Assets tab (a long press on each card), open the
# batch sale from the selection bar and slide; both sales reach the fake through the relay, signed
long_press_at() { xdotool mousemove "$1" "$2" mousedown 1; sleep 0.8; xdotool mouseup 1; sleep 0.3; }
batch_sell_two_positions() {
  save_kraken_key_from_profile
  local from; from="$(wc -l < "$work/app.log")"
  local sells; sells="$(relayed_orders sell)"
  # Through another rail page (History: below where a snackbar may still cover the rail) so that the
  # Assets tab is shown anew, whichever page was on.
  click_at 32 221 0.5
  click_at 32 167
  wait_for 5 log_since "$from" "Page shown: MeineAssets" || fail "the Assets tab did not open"
  sleep 0.5
  long_press_at 200 610
  long_press_at 590 610
  click_at 1211 690 1 # "Batch Verkauf" at the right end of the selection bar
  drag_slider 505 299 1000 # two cards of four to one, then the slide-to-confirm control
  wait_for 15 bash -c "[ \$(grep -c '^RELAY kraken /0/private/AddOrder signature valid type=sell ' '$work/server.log') -ge $((sells + 2)) ]" \
    || fail "the batch sale did not relay two signed sales"
  [ "$(relayed_orders sell)" -eq $((sells + 2)) ] || fail "the batch sale sent other than two sales"
  wait_for 5 log_since "$from" "Selling Order\\{" || fail "the batch sale logged no sale"
  backend_got "^RELAY kraken /0/private/AddOrder signature invalid" && fail "an order was relayed with a bad signature"
  sleep 0.5 # the batch sale closes itself on the Assets tab
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "batch-sold two positions"
}

start_backend
start_app
sign_in
expect_main_window
save_kraken_key_pair
open_profile_tab
switch_to_dark_theme
create_and_open_second_profile
sign_out
assets_tab_lists_positions
trade_tab_lists_tickers
buy_and_sell_at_market
batch_sell_two_positions
echo "journey passed"
