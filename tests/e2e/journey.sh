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
  # A picture of the screen at the failure helps where a click missed; kept only when asked for.
  if [ -n "${JOURNEY_SHOT:-}" ] && command -v import >/dev/null; then import -window root "$JOURNEY_SHOT" 2>/dev/null || true; fi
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
log_since() { tail -n +"$1" "$work/app.log" | grep -qE -- "$2"; }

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

# Opens a rail page ($1: the rail entry's y, $2: the page's name) and waits until it says it is shown.
# A click that lands while a pushed page is still closing is lost on a slow machine: it is tried again.
rail_to() {
  local mark
  for _ in 1 2 3; do
    # Already the page last shown (a page that closed may have led back to it): nothing to click.
    [ "$(grep -F 'Page shown: ' "$work/app.log" | tail -n 1)" = "Page shown: $2" ] && return 0
    mark="$(wc -l < "$work/app.log")"
    click_at 32 "$1" 0.3
    wait_for 3 bash -c "tail -n +$((mark + 1)) '$work/app.log' | grep -qF 'Page shown: $2'" && return 0
  done
  return 1
}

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

# ---- step: Profile tab, Wallet Assets: the fake backend's addresses are listed; a new one is added
# through the form (its field has the focus; Enter sends it) and the form closes on success
wallet_assets_add() {
  local from; from="$(wc -l < "$work/app.log")"
  click_at 32 276
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: Profile'" || fail "the Profile tab did not open"
  click_at 665 551
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: WalletAssets'" || fail "Wallet Assets did not open"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'Wallet addresses shown: [0-9]+'" || fail "the watched addresses were not listed"
  backend_got "^REQUEST GET /api/wallet$" || fail "the watched addresses were not asked for"
  click_at 400 110
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: AddWalletAsset'" || fail "the add form did not open"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool type --delay 10 "rJourneyWatchedAddress1234567890ab"
  xdotool key Return
  wait_for 10 backend_got "^REQUEST POST /api/wallet$" || fail "the new address was not sent"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Wallet address added'" || fail "adding the address did not succeed"
  # The form closed itself: one back press leads from the list to the main window. The success
  # snackbar may lie over the back button: the first press can only dismiss it, so press twice (on the
  # main window the second press lands on the rail's Portfolio entry, which is harmless).
  click_at 20 50 1.2
  click_at 20 50
  local back; back="$(wc -l < "$work/app.log")"
  click_at 32 155
  wait_for 5 bash -c "tail -n +$back '$work/app.log' | grep -qF 'Page shown: MeineAssets'" || fail "the main window was not back after the wallet pages"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "wallet address added"
}

# ---- step: the History tab lists the fake backend's closed trades, exports the year's PDF (the file the
# fake served is written; no viewer is needed for that) and opens one closed trade
history_tab_exports() {
  local from; from="$(wc -l < "$work/app.log")"
  click_at 32 "${HISTORY_RAIL_Y:-205}"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: History'" || fail "the History tab did not open"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'History entries shown: [1-9]'" || fail "the History tab did not list the closed trades"
  backend_got "^REQUEST GET /api/history$" || fail "the closed trades were not asked for"
  click_at "${HISTORY_EXPORT_X:-1247}" "${HISTORY_EXPORT_Y:-340}"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Storage Path: '" || fail "the export did not finish"
  backend_got "^REQUEST GET /api/export$" || fail "the export was not asked for"
  local pdf; pdf="$(tail -n +"$from" "$work/app.log" | sed -n 's/^.*Storage Path: //p' | tail -n 1)"
  case "$pdf" in */History_*.pdf) ;; *) fail "unexpected export file name: $pdf" ;; esac
  [ -f "$pdf" ] || fail "the export was not written: $pdf"
  grep -qF "Tavolin history export" "$pdf" || fail "the written export is not the file the fake served"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  click_at "${HISTORY_DETAILS_X:-300}" "${HISTORY_DETAILS_Y:-470}" 1
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: HistoryDetails'" || fail "no closed trade opened"
  wait_for 5 backend_got "^REQUEST GET /api/history/detail/" || fail "the closed trade's detail was not asked for"
  click_at 20 50
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page closed: HistoryDetails'" || fail "the closed trade did not close"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "history tab exports and opens a closed trade"
}

# ---- step: the Portfolio tab fills its holdings doughnut from the fake backend; the Trade tab's asset
# package entry lists the backend's packages, and its back button leads back to the Trade tab.
# Coordinates: the package button sits right of the trade card's centre (1280 px window, narrow rail).
portfolio_doughnut_and_packages() {
  # The second profile signed in now has no key pair of its own, and the session trades only with the
  # profile's own pairs: the Trade tab's package entry needs one.
  local from; from="$(wc -l < "$work/app.log")"
  save_kraken_key_from_profile
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  rail_to 55 PortfolioPage || fail "the Portfolio tab did not open"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'Holdings chart filled: [0-9]+ slices'" || fail "the holdings doughnut was not filled from the backend"
  backend_got "^REQUEST GET /api/kraken-order/account" || fail "the holdings were not asked for"
  local requests; requests="$(grep -c '^REQUEST GET /api/ticker-info-package' "$work/server.log")"
  click_at 32 "${TRADE_RAIL_Y:-113}"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: Trade'" || fail "the Trade tab did not open"
  sleep 0.5
  click_at 771 224
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: AssetPackagePage'" || fail "the asset packages did not open"
  wait_for 10 bash -c "[ \$(grep -c '^REQUEST GET /api/ticker-info-package' '$work/server.log') -gt $requests ]" || fail "the packages were not asked for"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'Asset packages loaded: [0-9]+'" || fail "the packages were not listed"
  # Back on the main window: the rail answers again (the Portfolio tab opens). A snackbar of the key
  # just saved can still cover the back button: tried again once it is gone.
  local back closed=""
  for _ in 1 2 3; do
    back="$(wc -l < "$work/app.log")"
    click_at 20 50
    click_at 32 55
    if wait_for 5 bash -c "tail -n +$back '$work/app.log' | grep -qF 'Page shown: PortfolioPage'"; then closed=1; break; fi
  done
  [ -n "$closed" ] || fail "the package page did not close"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "portfolio doughnut filled, asset packages listed"
}

# ---- step: the Portfolio tab's hide-balances eye (in its app bar, left of the exchange selector) masks
# the portfolio value and the available balance, and a second press shows them again
portfolio_hides_balances() {
  local from; from="$(wc -l < "$work/app.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  click_at 32 155 1 # by way of Assets, so the Portfolio page opens anew
  click_at 32 55 2
  wait_for 5 log_since "$from" "Page shown: PortfolioPage" || fail "the Portfolio page did not open"
  click_at "${PORTFOLIO_EYE_X:-1159}" "${PORTFOLIO_EYE_Y:-48}" 0.5
  wait_for 5 log_since "$from" "Portfolio figures: value hidden, balance (hidden|absent)" || fail "the eye did not hide the portfolio figures"
  local shown; shown="$(wc -l < "$work/app.log")"
  click_at "${PORTFOLIO_EYE_X:-1159}" "${PORTFOLIO_EYE_Y:-48}" 0.5
  wait_for 5 log_since "$shown" "Portfolio figures: value shown, balance (shown|absent)" || fail "the eye did not show the portfolio figures again"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "portfolio eye hides and shows the balances"
}

# ---- step: Deposit from the Portfolio page: the first asset and method give the address, asked through
# the signed relay; back, then a small withdrawal to the fake Kraken's bank account, slid on the
# confirmation, relayed signed and reported, ending on the main window. Kraken's keys are stored for
# the current profile first when it has none.
deposit_address_and_withdraw() {
  local from; from="$(wc -l < "$work/app.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  click_at 32 155 1 # by way of Assets, so the Portfolio page opens anew wherever the journey stood
  click_at 32 55 2
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: PortfolioPage'" || fail "the Portfolio page did not open"
  if tail -n +"$from" "$work/app.log" | grep -qF "Key is not set for kraken"; then
    save_kraken_key_from_profile
    rail_to 55 PortfolioPage || fail "the Portfolio page did not open after the key was saved"
    sleep 1
  fi
  local requests; requests="$(wc -l < "$work/server.log")"
  click_at 988 130 1.5 # Deposit
  wait_for 5 bash -c "tail -n +$requests '$work/server.log' | grep -qF 'REQUEST GET /0/public/Assets'" || fail "the deposit screen asked for no assets"
  click_at 640 132 0.6; xdotool key Return # the first asset
  wait_for 10 bash -c "tail -n +$requests '$work/server.log' | grep -qF 'RELAY kraken /0/private/DepositMethods signature valid'" || fail "no signed deposit-methods request"
  sleep 0.5
  click_at 640 210 0.6; xdotool key Return # its first method
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Deposit address shown for XBT (Bitcoin)'" || fail "no deposit address shown"
  tail -n +"$requests" "$work/server.log" | grep -qF "RELAY kraken /0/private/DepositAddresses signature valid" || fail "no signed deposit-addresses request"
  grep -qF "bc1qxdsh4sdd29h6ldehz0se5c61asq8cgwyjf2y3z" "$work/app.log" && fail "the deposit address reached the log"
  click_at 20 50 1
  click_at 902 130 1.5 # Withdraw
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'User selected My Bank'" || fail "no withdrawal destination chosen"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Withdrawable balance loaded'" || fail "the balance did not arrive"
  xdotool type --delay 20 "20"
  xdotool key Return
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Withdrawal fee for the confirmed amount: 0.91'" || fail "the fee was not asked for the confirmed amount"
  sleep 0.5
  xdotool mousemove 283 732 mousedown 1
  for x in 400 550 700 850 1000 1015; do xdotool mousemove "$x" 732; sleep 0.05; done
  xdotool mouseup 1
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Withdrawal accepted'" || fail "the withdrawal was not reported"
  tail -n +"$requests" "$work/server.log" | grep -qF "RELAY kraken /0/private/Withdraw signature valid" || fail "no signed withdrawal request"
  tail -n +"$from" "$work/app.log" | grep -qF "Withdrawal failed" && fail "the withdrawal failed"
  sleep 1
  click_at 32 55 1
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "deposit address shown and a withdrawal sent"
}

# ---- step: a position's details from the Assets tab: tag it with the star, write a note and go back
# right away (the note must be saved on leaving, before its typing pause ends). Whichever position
# comes first is used: other steps may have added some.
position_details_tag_and_note() {
  local from; from="$(wc -l < "$work/app.log")"
  local sfrom; sfrom="$(wc -l < "$work/server.log")"
  click_at 32 155
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: MeineAssets'" || fail "the Assets tab did not open"
  sleep 1
  click_at 300 560 1
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: OrderDetails'" || fail "a tap on the first asset card opened no position details"
  click_at 634 341 # the star of the tag buttons, centred under the header band
  wait_for 5 bash -c "tail -n +$sfrom '$work/server.log' | grep -qE '^EDIT position [0-9]+ tag='" || fail "the tag change did not reach the backend"
  # The notes field: scrolled to the end of the page, it lies above the partial sales.
  xdotool mousemove 634 400
  for _ in $(seq 1 30); do xdotool click 5; done
  sleep 0.5
  click_at 634 510 0.3
  xdotool type --delay 20 "e2e note"
  click_at 20 50
  wait_for 5 bash -c "tail -n +$sfrom '$work/server.log' | grep -qE '^EDIT position [0-9]+ notes=e2e note$'" || fail "the note typed just before leaving was not saved"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'NavigationResult: tagged'" || fail "the Assets tab was not told about the tag change"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "position tagged and annotated"
}

# ---- step: a ticker's chart shows the fake Kraken host's candles. From the Trade tab the first ticker
# card opens the buy screen, whose "Chart" button (top right) opens the asset detail screen; two backs
# and a rail click return to a rail page.
chart_shows_candles() {
  local from
  # Through the Assets tab, so the Trade tab opens anew whichever rail page was selected before.
  click_at 32 155
  from="$(wc -l < "$work/app.log")"
  click_at 32 "${TRADE_RAIL_Y:-113}"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: Trade'" || fail "the Trade tab did not open for the chart"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Tickers loaded: '" || fail "no tickers to open a chart from"
  click_at 271 423 1
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'EntryValue: TickerInfo'" || fail "the buy screen did not open from the ticker card"
  click_at 1170 49 1 # "Chart" in the buy screen's bar
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'Chart shows [1-9][0-9]* candles of [A-Z]+ at 60 min'" || fail "the chart showed no candles"
  backend_got "^REQUEST GET /0/public/OHLC$" || fail "the candles were not asked of the Kraken host"
  click_at 20 50
  click_at 20 50
  local back; back="$(wc -l < "$work/app.log")"
  click_at 32 155
  wait_for 5 bash -c "tail -n +$back '$work/app.log' | grep -qF 'Page shown: MeineAssets'" || fail "no rail page after leaving the chart"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "chart shows the candles"
}

# ---- step: add a held asset. The fake Kraken holds 0.01234 XXBT that no position tracks: the Assets
# tab's add entry lists it, its row opens the form (the price field has the focus once the pair is
# found), Enter adds it, and both pages close with "added".
add_held_asset() {
  local from; from="$(wc -l < "$work/app.log")"
  local creations; creations="$(grep -c '^BODY POST /api/kraken-order' "$work/server.log")"
  # The balances come from Kraken: the profile signed in now needs the key pair.
  save_kraken_key_from_profile
  rail_to 155 MeineAssets || fail "the Assets tab did not open"
  click_at 672 339
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: AddAsset'" || fail "the add entry did not open the held assets"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'SnapshotSeries: ['" || fail "the tracked amounts were not loaded"
  backend_got "^REQUEST GET /api/kraken-order/account$" || fail "the tracked amounts were not asked for"
  click_at 640 186
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: AddSelectedAsset'" || fail "the XXBT row did not open the form"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'FoundTickerInfo: '" || fail "the trading pair of XXBT was not found"
  sleep 0.3
  local lists; lists="$(grep -c '^REQUEST GET /api/kraken-order$' "$work/server.log")"
  xdotool type --delay 10 "30010"
  xdotool key Return
  wait_for 10 bash -c "[ \$(grep -c '^BODY POST /api/kraken-order' '$work/server.log') -gt $creations ]" || fail "no creation request reached the backend"
  local body; body="$(grep '^BODY POST /api/kraken-order' "$work/server.log" | tail -n 1)"
  for part in '"asset":"XXBT"' '"tradingPairName":"XXBTEUR"' '"anzahl":0.01234' '"stueckpreisZumKauf":30010.0' '"stueckpreisAktuell":30010.0'; do
    grep -qF -- "$part" <<< "$body" || fail "the creation request lacks $part: $body"
  done
  grep -qE '"kaufdatum":"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:.]{12}"' <<< "$body" || fail "the purchase date is not local ISO time: $body"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qF 'ResponseValue: added'" || fail "the form did not close with added"
  wait_for 10 bash -c "[ \$(grep -c '^REQUEST GET /api/kraken-order$' '$work/server.log') -gt $lists ]" || fail "the Assets tab did not reload after the asset was added"
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "held asset added"
}

# ---- step: a limit buy placed from the buy screen is listed among the open orders and cancelled there.
# The window is 1280x760 at 0,0 and an exchange is selected (no setup card above the Trade card): the
# first ticker card, the Limit button, the amount and limit fields, the slide control and the Trade
# card's Open Orders button sit where the coordinates say. The filter
# narrows the list to the order placed here (its unusual price), whatever orders other steps left.
limit_order_then_cancel() {
  local from; from="$(wc -l < "$work/app.log")"
  local server_from; server_from="$(wc -l < "$work/server.log")"
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  click_at 32 55 0.5
  click_at 32 "${TRADE_RAIL_Y:-113}"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: Trade'" || fail "the Trade tab did not open"
  wait_for 10 bash -c "grep -qE 'Tickers loaded: [1-9]' '$work/app.log'" || fail "the Trade tab listed no tickers"
  sleep 1
  # The profile signed in now may have no Kraken key pair: save one through the Profile tab's API-key
  # management (the key field has the focus; Enter moves on and Enter saves).
  if tail -n +"$from" "$work/app.log" | grep -qF "Key is not set for kraken"; then
    save_kraken_key_from_profile
    rail_to "${TRADE_RAIL_Y:-113}" Trade || fail "the Trade tab did not open after the key was saved"
    sleep 1
  fi
  click_at 273 420 1
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'EntryValue: TickerInfo'" || fail "the buy screen did not open"
  # The buy screen may still be coming up on a slow machine: the Limit choice is pressed until the
  # screen says it took it, so the fields below are where the coordinates say.
  local limit_tries=0
  until tail -n +"$from" "$work/app.log" | grep -qF 'Order type: limit'; do
    [ "$limit_tries" -lt 5 ] || fail "the Limit choice was not taken"
    click_at 267 113 0.5
    limit_tries=$((limit_tries + 1))
    wait_for 2 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Order type: limit'" || true
  done
  sleep 0.5
  click_at 600 262 0.2
  xdotool type --delay 20 "50"
  click_at 672 340 0.2 # the limit price field, under the "Enter a limit price" line
  xdotool type --delay 20 "41234.5"
  sleep 0.5
  xdotool mousemove 284 732 mousedown 1
  for x in 400 550 700 850 1000 1040; do xdotool mousemove "$x" 732; sleep 0.05; done
  xdotool mouseup 1
  wait_for 10 bash -c "tail -n +$server_from '$work/server.log' | grep -qF 'ORDER kraken ordertype=limit type=buy'" || fail "no limit buy reached the fake Kraken"
  tail -n +"$server_from" "$work/server.log" | grep -qF "RELAY kraken /0/private/AddOrder signature valid" || fail "the limit buy was not signed right"
  sleep 1
  click_at 564 224 1
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Page shown: OpenOrders'" || fail "the open orders did not open"
  wait_for 10 bash -c "tail -n +$from '$work/app.log' | grep -qE 'OpenTrades: [1-9]'" || fail "the open orders were not listed"
  click_at 200 164 0.2
  xdotool type --delay 20 "41234.5"
  sleep 0.5
  click_at 1113 352 1
  wait_for 10 bash -c "tail -n +$server_from '$work/server.log' | grep -qF 'CANCELLED kraken OJRNY'" || fail "the placed order was not cancelled at the fake Kraken"
  tail -n +"$server_from" "$work/server.log" | grep -qF "RELAY kraken /0/private/CancelOrder signature valid" || fail "the cancel was not signed right"
  wait_for 5 bash -c "tail -n +$from '$work/app.log' | grep -qF 'Order cancelled successfully: OJRNY'" || fail "the cancel was not reported as done"
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || fail "the application died"
  echo "limit order placed and cancelled"
}

# ---- buy and sell steps. Coordinates are those of the 1280x760 window at 0,0: the slide-to-confirm
# track sits at the bottom of the buy and sell screens; the amount field's unit switch at its right end.
drag_slider() { # $1 y, $2 x of the knob, $3 x of the track's end: pressed, moved in steps, released
  xdotool mousemove "$2" "$1" mousedown 1
  for x in $(seq "$2" 50 "$3"); do xdotool mousemove "$x" "$1"; sleep 0.01; done
  xdotool mousemove "$3" "$1"; sleep 0.1; xdotool mouseup 1
}
relayed_orders() { grep -c "^RELAY kraken /0/private/AddOrder signature valid type=$1 " "$work/server.log"; }

# ---- step: from the Trade tab buy 0.01 SOL at market on the fake Kraken host, see it bought, then
# sell it from its new card on the Assets tab; both orders reach the fake through the relay, signed
# The Kraken key pair of the profile now signed in, saved through Profile > Manage API keys (the key
# field has the focus; Enter moves to the secret and Enter saves), whatever the profile had before. The
# form fills itself in once the stored keys are read: typing waits for that, and when the key test
# fails on an entry that lost keystrokes, the page is opened afresh and the pair typed once more.
save_kraken_key_from_profile() {
  local from; from="$(wc -l < "$work/app.log")"
  local attempt typed
  click_at 32 276
  wait_for 5 log_since "$from" "Page shown: Profile" || fail "the Profile tab did not open"
  for attempt in 1 2; do
    typed="$(wc -l < "$work/app.log")"
    click_at 665 431 1
    wait_for 5 log_since "$typed" "Page shown: ManageAPIKeys|Reloaded ExchangeDropdownList" || fail "API-key management did not open"
    wait_for 5 log_since "$typed" "Loading keys for exchange Kraken" || true
    sleep 0.5
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key ctrl+a; xdotool type --delay 15 "fake-kraken-key-7Q2m"
    xdotool key Return
    xdotool key ctrl+a
    xdotool type --delay 10 "kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg=="
    xdotool key Return
    wait_for 15 log_since "$typed" "Key pair stored for Kraken|ApiKeyValid: false" || true
    if log_since "$typed" "Key pair stored for Kraken"; then
      click_at 20 50
      return 0
    fi
    click_at 20 50 1
  done
  fail "the Kraken key pair was not stored"
}

buy_and_sell_at_market() {
  save_kraken_key_from_profile
  local from; from="$(wc -l < "$work/app.log")"
  local buys; buys="$(relayed_orders buy)"
  local sells; sells="$(relayed_orders sell)"
  local balances; balances="$(grep -c '^RELAY kraken /0/private/Balance signature valid' "$work/server.log")"
  rail_to "${TRADE_RAIL_Y:-113}" Trade || fail "the Trade tab did not open"
  sleep 0.5
  click_at 1070 420 0.3 # the SOL/EUR card, third of the fake backend's tickers
  wait_for 5 log_since "$from" "EntryValue: TickerInfo\\{id: 3, altname: SOLEUR" || fail "the buy screen did not open for SOL"
  wait_for 10 bash -c "[ \$(grep -c '^RELAY kraken /0/private/Balance signature valid' '$work/server.log') -gt $balances ]" \
    || fail "the buy screen asked for no balance"
  click_at 1135 262 0.3 # enter the amount in SOL
  click_at 596 262 0.2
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
  click_at 1135 262 0.3
  click_at 596 262 0.2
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
  rail_to 167 MeineAssets || fail "the Assets tab did not open"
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
wallet_assets_add
history_tab_exports
portfolio_doughnut_and_packages
portfolio_hides_balances
deposit_address_and_withdraw
position_details_tag_and_note
chart_shows_candles
add_held_asset
limit_order_then_cancel
buy_and_sell_at_market
batch_sell_two_positions
echo "journey passed"
