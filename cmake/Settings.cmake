# Build-time settings: addresses of the backend service, the web site, the exchanges and the web pages,
# and the few fixed values the product ships with. Override any of them with -D at configure time.
set(TAVOLIN_BACKEND_URL "https://api.tavolin.app" CACHE STRING "Backend service base address")
set(TAVOLIN_WEBSITE_URL "https://tavolin.app" CACHE STRING "Product web site")
set(TAVOLIN_INSTALLER_URL "https://tavolin.app/download/Tavolin-Setup.msix" CACHE STRING "Installer package address on the web site")
set(TAVOLIN_TERMS_URL "https://tavolin.app/terms" CACHE STRING "Terms of use page")
set(TAVOLIN_PRIVACY_URL "https://tavolin.app/privacy" CACHE STRING "Privacy policy page")
set(TAVOLIN_RELAY_IP "203.0.113.10" CACHE STRING "The relay's fixed client address that API keys must allow")
set(TAVOLIN_KUCOIN_PASSPHRASE "47291638" CACHE STRING "KuCoin API passphrase signed into every private request")
set(TAVOLIN_STORE_REVIEW_ACCOUNTS "" CACHE STRING "Comma separated e-mail addresses of store-review accounts")
set(TAVOLIN_PLACEHOLDER_IMAGE_URL "https://tavolin.app/images/alert-circle.png" CACHE STRING "Placeholder coin image")

set(TAVOLIN_KRAKEN_URL "https://api.kraken.com" CACHE STRING "Kraken REST host")
set(TAVOLIN_KUCOIN_URL "https://api.kucoin.com" CACHE STRING "KuCoin REST host")
set(TAVOLIN_BINANCE_URL "https://api.binance.com" CACHE STRING "Binance REST host")
set(TAVOLIN_BINGX_URL "https://open-api.bingx.com" CACHE STRING "BingX REST host")
set(TAVOLIN_BITRUE_URL "https://openapi.bitrue.com" CACHE STRING "Bitrue REST host")
set(TAVOLIN_COINBASE_URL "https://api.coinbase.com" CACHE STRING "Coinbase brokerage host (relayed requests)")
set(TAVOLIN_COINBASE_MARKET_URL "https://api.exchange.coinbase.com" CACHE STRING "Coinbase market-data host")
