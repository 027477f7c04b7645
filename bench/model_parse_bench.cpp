// Turning backend JSON text into model objects: the ticker page (250), a page of tracked positions (200)
// and the closed-trade history (1000), each from the text as it arrives. Beside them, one flat object with
// tens of thousands of members (an exchange's balance or asset map can grow that wide): parsing it shows
// whether member lookup stays cheap as an object grows.
#include "core/json.h"
#include "model/history_entity.h"
#include "model/order.h"
#include "model/ticker_info.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The index goes into the id, logo, name, symbol and slug, so no two entries of a page share these
// strings: metadata(7) gives "Coin 7", "C7" and "coin-7".
std::string metadata(int i)
{
    // A raw string ends at the first parenthesis followed by a quote, so JSON quotes need no
    // escapes here, but no fragment may contain that pair itself.
    return R"({"id":)" + std::to_string(i) + R"(,"logo":"https://s2.coinmarketcap.example/static/img/coins/64x64/)"
           + std::to_string(i) + R"(.png","name":"Coin )" + std::to_string(i) + R"(","symbol":"C)" + std::to_string(i)
           + R"(","slug":"coin-)" + std::to_string(i) + R"("})";
}

std::string pair(int i)
{
    return R"({"id":)" + std::to_string(i) + R"(,"altname":"C)" + std::to_string(i) + R"(EUR","wsname":"C)" + std::to_string(i)
           + R"(/EUR","base":"C)" + std::to_string(i) + R"(","quote":"ZEUR","lot_decimals":8,"ordermin":0.0001,"costmin":0.5})";
}

// One ticker is three objects: itself, its metadata and its trading pair, the last two built from
// the same index so that their names agree.
std::string ticker(int i)
{
    return R"({"id":)" + std::to_string(i) + R"(,"altname":"C)" + std::to_string(i)
           + R"(EUR","price":42123.45,"open":41000.1,"change":1.0273,"volume":1234.56789,"volumeCounter":52000000.25,)"
             R"("trades":48213,"cmcAssetMetadata":)"
           + metadata(i) + R"(,"tradingPair":)" + pair(i) + "}";
}

// The heaviest entry: the pair and the metadata stand in it directly and again inside the nested
// ticker, which makes six objects per position. Amounts come both as numbers and as quoted strings
// ("anzahl", "pnlEuro"), and two members are null, so the factory's handling of each form is part
// of the measured time.
std::string position(int i)
{
    return R"({"id":)" + std::to_string(100000 + i) + R"(,"kaufdatum":"2024-01-05T10:00:00.123Z","tradingPairName":"C)"
           + std::to_string(i) + R"(EUR","asset":"C)" + std::to_string(i)
           + R"(","anzahl":"0.12345678","stueckpreisZumKauf":40000.5,"gesamtwertZumKaufdatum":4938.33,)"
             R"("botAutoSellThreshold":null,"stueckpreisAktuell":42123.45,"gesamtwertAktuell":5200.71,"txid":"OQCLML-BW3P3-BUCMWZ",)"
             R"("tag":"star","fee":12.5,"tradingPair":)"
           + pair(i) + R"(,"tickerInfo":)" + ticker(i) + R"(,"cmcAssetMetadata":)" + metadata(i)
           + R"(,"pnl":1.0531,"pnlEuro":"262.38","notes":"","lastSync":"2024-02-01T00:00:00Z","takeProfitTxId":null})";
}

// The member names differ from a position's in places, such as "pnleuro" here against "pnlEuro"
// there; keep each spelling when editing, since JSON keys are case-sensitive.
std::string history(int i)
{
    return R"({"id":)" + std::to_string(i) + R"(,"kaufdatum":"2023-03-01T08:00:00Z","asset":"C)" + std::to_string(i)
           + R"(","anzahlVerkauft":2.5,"stueckpreisZumKauf":1500.25,"stueckpreisZumVerkauf":1800.75,"pnleuro":751.25,)"
             R"("gesamtwertZumKauf":3750.625,"gesamtwertZumVerkauf":4501.875,"pnl":1.2003,"verkaufsdatum":"2023-09-01T12:30:00Z",)"
             R"("tag":"","krakenOrderID":)"
           + std::to_string(900000 + i)
           + R"(,"krakenBuyOrderTxid":"OB-1","krakenSellOrderTxid":"OS-1","buyOrderFee":1.5,"sellOrderFee":1.8,)"
             R"("notes":"","email":"user@example.com","tradingPair":)"
           + pair(i) + R"(,"cmcAssetMetadata":)" + metadata(i) + "}";
}

// Wraps the entries in a page object; a count of 0 still gives valid JSON with an empty "content"
// array.
QByteArray page(int count, std::string (*entry)(int))
{
    std::string text = R"({"content":[)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before each entry but the first, because JSON allows none after the last.
        if (i)
            text += ',';
        text += entry(i);
    }
    text += R"(],"totalElements":)" + std::to_string(count) + "}";
    return QByteArray::fromStdString(text);
}

template<typename T>
void parsePage(benchmark::State &state, int count, std::string (*entry)(int))
{
    // Built once before the loop, so putting the text together is not timed.
    const QByteArray text = page(count, entry);
    for (auto _ : state) {
        const Json json = JsonText::parse(text);
        auto list = T::fromJsonList(json["content"]);
        // A factory that dropped entries would do less work and look faster, so a short list marks
        // the run as failed.
        if (list.size() != count)
            state.SkipWithError("entries were dropped");
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * text.size());
}

// The model step alone, from JSON already parsed: what the factories add on top of the JSON reader.
template<typename T>
void modelsOnly(benchmark::State &state, int count, std::string (*entry)(int))
{
    // Parsed outside the loop; setting this result against parsePage's for the same entries shows
    // the share of the JSON reader.
    const Json json = JsonText::parse(page(count, entry));
    for (auto _ : state) {
        auto list = T::fromJsonList(json["content"]);
        benchmark::DoNotOptimize(list);
    }
    // No byte rate here, as the loop reads no text.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Tickers250(benchmark::State &state) { parsePage<TickerInfo>(state, 250, ticker); }
void BM_Positions200(benchmark::State &state) { parsePage<Order>(state, 200, position); }
void BM_History1000(benchmark::State &state) { parsePage<HistoryEntity>(state, 1000, history); }

void BM_Tickers250_ModelsOnly(benchmark::State &state) { modelsOnly<TickerInfo>(state, 250, ticker); }
void BM_Positions200_ModelsOnly(benchmark::State &state) { modelsOnly<Order>(state, 200, position); }
void BM_History1000_ModelsOnly(benchmark::State &state) { modelsOnly<HistoryEntity>(state, 1000, history); }

// {"A0ZEUR":"0.0000000000","A1ZEUR":"1.0000000000",...}: every member a new key, as in a balance map.
QByteArray wideObject(int members)
{
    std::string text = "{";
    for (int i = 0; i < members; ++i) {
        if (i)
            text += ',';
        text += "\"A" + std::to_string(i) + "ZEUR\":\"" + std::to_string(i) + ".0000000000\"";
    }
    text += '}';
    return QByteArray::fromStdString(text);
}

// Compare the item rates of the two sizes: with constant-cost lookup, 80000 members take about
// four times as long as 20000 and the rate holds, while a linear scan per member would take about
// sixteen times as long and cut the rate to a quarter.
void BM_WideObject(benchmark::State &state)
{
    const int members = int(state.range(0));
    const QByteArray text = wideObject(members);
    for (auto _ : state) {
        const Json json = JsonText::parse(text);
        // The keys are all distinct, so the parsed size must equal the member count.
        if (json.size() != std::size_t(members))
            state.SkipWithError("members were dropped");
        benchmark::DoNotOptimize(json);
    }
    state.SetItemsProcessed(state.iterations() * members);
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_WideObject)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tickers250_ModelsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Positions200_ModelsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History1000_ModelsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tickers250)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Positions200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_History1000)->Unit(benchmark::kMillisecond);

// The library's plain main creates no Qt application object, so code measured here must not depend
// on one or on a running event loop.
BENCHMARK_MAIN();
