// Known answers for the keyed-hash signatures of Kraken, KuCoin, Binance, BingX and Bitrue.
//
// Expected values come from the exchanges' own published examples (named at each table), or, where no
// published example exists, were computed independently with the openssl command line (the command is
// next to the value).
#include "api/exchanges/binance_signer.h"
#include "api/exchanges/hex_query_signer.h"
#include "api/exchanges/hmac_signature.h"
#include "api/exchanges/kraken_signer.h"
#include "api/exchanges/kucoin_signer.h"
#include "core/exceptions.h"

#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------------------------------------------
// Kraken

// Kraken's documentation, "Spot REST Authentication" example.
const QString kKrakenSecret =
    QStringLiteral("kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==");
// The same number also stands inside kKrakenAddOrderData, and the digest covers both places.
// Change one without the other and the published signature no longer comes out.
const QString kKrakenNonce = QStringLiteral("1616492376594");
const QString kKrakenAddOrderData =
    QStringLiteral("nonce=1616492376594&ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25");
const QString kKrakenAddOrderSign = QStringLiteral(
    "4/dpxb3iT4tp/ZCVEwSnEsLxx0bqyhLpdfOpc6fn7OR8+UClSV5n9E6aSS8MPtnRfp32bAb0nmbRn6H8ndwLUQ==");

// Runs the overload that takes raw bytes: the secret is decoded first and the digest is handed
// over as the 32 bytes SHA-256 yields. The next test takes the text overload to the same expected
// value, so the two ways in cannot drift apart.
TEST(KrakenSigner, PublishedExampleWithLocalDigest)
{
    const QByteArray digest = KrakenSigner::sha256(kKrakenNonce, kKrakenAddOrderData);
    // Stops the test here, since a digest of another length would make the signature comparison
    // below meaningless.
    ASSERT_EQ(digest.size(), 32);
    const QByteArray key = KrakenSigner::decodeSecret(kKrakenSecret);
    EXPECT_EQ(KrakenSigner::sign(key, QStringLiteral("/0/private/AddOrder"), digest), kKrakenAddOrderSign);
}

// Here the secret and the digest both go in still Base64-encoded, so this overload has to decode
// the two itself before it signs.
TEST(KrakenSigner, PublishedExampleWithDigestAsTheHashServiceAnswersIt)
{
    // The backend answers the digest as Base64; the signature covers its raw bytes.
    const QString hashAnswer = QString::fromLatin1(KrakenSigner::sha256(kKrakenNonce, kKrakenAddOrderData).toBase64());
    EXPECT_EQ(KrakenSigner::sign(kKrakenSecret, QStringLiteral("/0/private/AddOrder"), hashAnswer),
              kKrakenAddOrderSign);
}

// There is no separator between the two parts. With nonce 123 and data "nonce=123" the hashed text
// is "123nonce=123", so the nonce appears twice.
TEST(KrakenSigner, HashInputIsNonceDirectlyFollowedByData)
{
    EXPECT_EQ(KrakenSigner::hashInput(QStringLiteral("123"), QStringLiteral("nonce=123")),
              QStringLiteral("123nonce=123"));
}

// A request without parameters of its own still sends its nonce, so the hashed text is the nonce
// followed by "nonce=" and the nonce again. The digest is checked before the signature: if only
// the second check fails, the fault lies in the HMAC step or in the decoding, not in the hash
// input.
TEST(KrakenSigner, BalanceSignsPathBytesFollowedByRawDigest)
{
    // printf '1616492376594nonce=1616492376594' | openssl dgst -sha256 -binary | base64
    const QString hashAnswer = QStringLiteral("Cfzva48chIyRbxyHvvpCXnVa77VPloNgpVfF9XO5knU=");
    EXPECT_EQ(QString::fromLatin1(KrakenSigner::sha256(kKrakenNonce, QStringLiteral("nonce=1616492376594")).toBase64()),
              hashAnswer);
    // ( printf '/0/private/Balance'; printf '1616492376594nonce=1616492376594' | openssl dgst -sha256 -binary )
    //   | openssl dgst -sha512 -mac HMAC -macopt hexkey:$(echo -n "$SECRET" | base64 -d | xxd -p -c 200) -binary | base64
    const QString expected = QStringLiteral(
        "1nH4vwR+8FHiYh1QT649xXkGd3JR3x0DWkgv3u9Ed/Qqv6KPtgQpEU4m+Emb/VgpEji3j1XNwI+HCbfXxmrTOg==");
    EXPECT_EQ(KrakenSigner::sign(kKrakenSecret, QStringLiteral("/0/private/Balance"), hashAnswer), expected);

    // Signing the digest's Base64 text instead of its bytes must not give the same value.
    const QByteArray key = KrakenSigner::decodeSecret(kKrakenSecret);
    // The wrong variant signs the path plus 44 Base64 characters instead of the path plus 32
    // bytes. Its result is just as long and just as well-formed as the right one, so only
    // comparing the values tells them apart.
    EXPECT_NE(QString::fromLatin1(
                  HmacSignature::hmacSha512(key, QByteArrayLiteral("/0/private/Balance") + hashAnswer.toLatin1()).toBase64()),
              expected);
}

// A bad secret has to end in a FormatException whose message leaves the secret out, because
// exception texts tend to be shown or logged. An exception of another type is not caught here and
// fails the test.
TEST(KrakenSigner, SecretThatIsNotBase64FailsWithoutQuotingIt)
{
    // The three inputs cover punctuation outside the Base64 alphabet, a space in the middle and a
    // non-ASCII letter. A lenient decoder that skips such characters would return a wrong key
    // without any error.
    const QString secrets[] = {QStringLiteral("not*base64!secret"), QStringLiteral("abc d=="),
                               QStringLiteral("ümlautsecret")};
    for (const QString &secret : secrets) {
        try {
            KrakenSigner::decodeSecret(secret);
            // Without this line a call that does not throw would pass unnoticed. It records the
            // failure and lets the loop go on with the next secret.
            ADD_FAILURE() << "accepted " << secret.toStdString();
        } catch (const FormatException &e) {
            EXPECT_FALSE(e.message().contains(secret));
        }
    }
}

// Guards against signing with something that is not a SHA-256 digest: whatever does not decode to
// exactly 32 bytes must throw.
TEST(KrakenSigner, HashAnswerMustBeA32ByteDigest)
{
    // Empty text decodes to 0 bytes and "AAAA" to 3, while "%%%" is not Base64 at all. The last
    // entry is valid Base64 but holds 64 bytes, so checking the alphabet alone would let it
    // through.
    const QString bad[] = {QStringLiteral(""), QStringLiteral("AAAA"), QStringLiteral("%%%"),
                           QString::fromLatin1(QByteArray(64, 'x').toBase64())};
    for (const QString &answer : bad)
        EXPECT_THROW(KrakenSigner::decodeDigest(answer), FormatException) << answer.toStdString();
}

// ---------------------------------------------------------------------------------------------------
// KuCoin

// kucoin-universal-sdk, internal/infra/test_default_signer.py (and the passphrase value computed for the
// same test key in the collected vectors).
const QString kKucoinSecret = QStringLiteral("test_api_secret");

// Both values are Base64 of an HMAC-SHA256 made with the same secret. The passphrase is thus sent
// as a keyed hash and not as plain text.
TEST(KucoinSigner, SdkExampleAndPassphrase)
{
    EXPECT_EQ(KucoinSigner::sign(kKucoinSecret, QStringLiteral("test_plain")),
              QStringLiteral("jie/gxS38wLFFaBwl/cAzFbAzlI8MIny96jSXrB+iP4="));
    EXPECT_EQ(KucoinSigner::signPassphrase(kKucoinSecret, QStringLiteral("test_passphrase")),
              QStringLiteral("Ikr9KjwgA4urCb5Az1TNKgQELW10z84iOq+wsZsRRz0="));
    // An HMAC-SHA256 has 32 bytes. Base64 turns each started group of 3 bytes into 4 characters,
    // so 11 groups make 44, with one "=" as padding.
    EXPECT_EQ(KucoinSigner::signPassphrase(kKucoinSecret, QStringLiteral("test_passphrase")).size(), 44);
}

// The text to sign is timestamp, method and path joined without separators. Leaving out the fourth
// argument of prehash adds nothing after the path, which is the form for a request without a body.
TEST(KucoinSigner, RelayedQuerySignsTimestampMethodAndPathOnly)
{
    const QString prehash = KucoinSigner::prehash(QStringLiteral("1700000000000"), QStringLiteral("GET"),
                                                  QStringLiteral("/api/v1/accounts"));
    EXPECT_EQ(prehash, QStringLiteral("1700000000000GET/api/v1/accounts"));
    // printf '1700000000000GET/api/v1/accounts' | openssl dgst -sha256 -hmac test_api_secret -binary | base64
    const QString signature = KucoinSigner::sign(kKucoinSecret, prehash);
    EXPECT_EQ(signature, QStringLiteral("v7xxsJAnY96izvVbhj8SiBla9d5oHZm6dlFcXtj5h2M="));
    // The data text has to repeat the very timestamp that went into the prehash. The signature's
    // closing "=" stays as it is and does not become "%3D".
    EXPECT_EQ(KucoinSigner::queryData(QStringLiteral("1700000000000"), signature),
              QStringLiteral("timestamp=1700000000000&signature=v7xxsJAnY96izvVbhj8SiBla9d5oHZm6dlFcXtj5h2M="));
}

// One Json body feeds two texts: its compact dump is signed, and its query form is relayed. Both
// must list the fields in the same order with the same values, or the signature would not belong
// to the order that is sent.
TEST(KucoinSigner, MarketOrderSignsCompactJsonBodyAndRelaysItsQueryForm)
{
    // orderBody turns "BUY" into "buy" and adds the type "market". The size stays a JSON string,
    // so its quotes and the trailing zero of "2.0" are part of the signed bytes.
    const Json body = KucoinSigner::orderBody(QStringLiteral("AbC12xYz"), QStringLiteral("BUY"),
                                              QStringLiteral("BTC-USDT"), QStringLiteral("2.0"));
    const QString json = JsonText::dumpString(body);
    // The fields keep the order in which they were inserted. Sorting them by name would put "size"
    // before "symbol" and change the signature.
    EXPECT_EQ(json, QStringLiteral(R"({"clientOid":"AbC12xYz","side":"buy","symbol":"BTC-USDT","type":"market","size":"2.0"})"));
    // The JSON follows the path directly, again without a separator.
    const QString prehash = KucoinSigner::prehash(QStringLiteral("1700000000000"), QStringLiteral("POST"),
                                                  QStringLiteral("/api/v1/orders"), json);
    // printf '1700000000000POST/api/v1/orders{"clientOid":"AbC12xYz","side":"buy","symbol":"BTC-USDT",
    //   "type":"market","size":"2.0"}' | openssl dgst -sha256 -hmac test_api_secret -binary | base64
    const QString signature = KucoinSigner::sign(kKucoinSecret, prehash);
    EXPECT_EQ(signature, QStringLiteral("c+gZ5aL67KPAE8TNIZ8FxBmU12by+l8FbN3fmkpo2h0="));
    // The Base64 signature goes into the data text unencoded; only the body's query form is encoded.
    EXPECT_EQ(KucoinSigner::orderData(QStringLiteral("1700000000000"), signature, body),
              QStringLiteral("timestamp=1700000000000&signature=c+gZ5aL67KPAE8TNIZ8FxBmU12by+l8FbN3fmkpo2h0="
                             "&clientOid=AbC12xYz&side=buy&symbol=BTC-USDT&type=market&size=2.0"));
}

// The mark is tried at the front of a value, at the front of a key and as a whole value. A text
// conversion that drops a leading mark would lose three bytes from the form but not from the
// signed JSON.
TEST(KucoinSigner, QueryFormKeepsEveryByteOfTheSignedBody)
{
    // A leading byte-order mark is part of the signed body; the form must carry it too.
    Json object = Json::object();
    // The literal is split because a hex escape takes in all hex digits that follow it: written in
    // one piece, the "B" of "BTC" would be read as part of "\xBF".
    object["symbol"] = "\xEF\xBB\xBF" "BTC-USDT";
    object["\xEF\xBB\xBF" "name"] = "\xEF\xBB\xBF";
    EXPECT_EQ(KucoinSigner::queryForm(object), QStringLiteral("symbol=%EF%BB%BFBTC-USDT&%EF%BB%BFname=%EF%BB%BF"));
}

// Keys and values are both encoded. A space becomes "+", the characters "/", "&" and "=" become
// escapes so that a value cannot start a new parameter, and letters, digits and "-._~" stay.
TEST(KucoinSigner, QueryFormEncodesComponents)
{
    Json object = Json::object();
    object["a b"] = "x y";
    object["sym"] = "BTC/USDT&x=1";
    object["keep"] = "-._~AZaz09";
    // Each UTF-8 byte gets its own escape: the euro sign has three bytes (E2 82 AC), the accented
    // letter two (C3 A9).
    object["utf"] = "€é";
    object["size"] = "1e-7";
    EXPECT_EQ(KucoinSigner::queryForm(object),
              QStringLiteral("a+b=x+y&sym=BTC%2FUSDT%26x%3D1&keep=-._~AZaz09&utf=%E2%82%AC%C3%A9&size=1e-7"));
}

// ---------------------------------------------------------------------------------------------------
// Binance, Bitrue, BingX: hex HMAC-SHA256 of the parameter text

struct HexCase {
    // Printed when a case fails, to tell which row of the table it was.
    const char *name;
    const char *secret;
    // Signed directly before the body, with nothing in between. Either of the two may be empty,
    // and then the other is the whole signed text.
    const char *query;
    const char *body;
    // The 32 bytes of the HMAC-SHA256 as 64 lower-case hex digits; the comparison is exact, so
    // upper case would fail.
    const char *expected;
};

// Binance's example keys, as used in binance-spot-api-docs rest-api.md and in Bitrue's spot API README.
constexpr const char *kBinanceSecret = "NhqMdurVZNhDcYAxH3XZu3Mcz5G0HFvS2l1XCnSvHtJF41MWplbaD0D1H7pFTf7v";
// BingX-spot-api-doc "REST API.md" example key.
constexpr const char *kBingxSecret = "UuGaeNOp3HThgBYvWXCdJop4eyJtRVv68bhAyxExNEJn10q8atrWD7Qesv42akPH";

// NonAsciiIsSignedAndSentPercentEncodedAsciiAsItIs reads the second row by its index, so new rows
// belong at the end.
const HexCase kBinanceCases[] = {
    // binance-spot-api-docs rest-api.md, "SIGNED Endpoint Examples for POST /api/v3/order".
    {"query only", kBinanceSecret,
     "symbol=LTCBTC&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1&price=0.1&recvWindow=5000&timestamp=1499827319559",
     "", "c8db56825ae71d6d79447849e617115f4a920fa2acdcab2b053c4b2838bd6b71"},
    {"percent-encoded symbol", kBinanceSecret,
     "symbol=%EF%BC%91%EF%BC%92%EF%BC%93%EF%BC%94%EF%BC%95%EF%BC%96&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1"
     "&price=0.1&recvWindow=5000&timestamp=1499827319559",
     "", "e1353ec6b14d888f1164ae9af8228a3dbd508bc82eb867db8ab6046442f33ef3"},
    {"query and body without separator", kBinanceSecret, "symbol=LTCBTC&side=BUY&type=LIMIT&timeInForce=GTC",
     "quantity=1&price=0.1&recvWindow=5000&timestamp=1499827319559",
     "0fd168b8ddb4876a0358a8d14d0c9f3da0e9b20c5d52b2a00fcf7d1c602f9a77"},
};

// The JSON row shows that the signer treats its input as plain text and does not expect a query.
// Its two literals join into one body without a line break or space, as the signature needs.
const HexCase kBitrueCases[] = {
    // Bitrue Spot-official-api-docs README.md.
    {"query", kBinanceSecret,
     "symbol=LTCBTC&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1&price=0.1&recvWindow=5000&timestamp=1499827319559",
     "", "c8db56825ae71d6d79447849e617115f4a920fa2acdcab2b053c4b2838bd6b71"},
    {"JSON body", kBinanceSecret, "",
     R"({"symbol":"LTCBTC","side":"BUY","type":"LIMIT","timeInForce":"GTC","price":0.1,"quantity":1,)"
     R"("timestamp":1499827319559,"recvWindow":5000})",
     "a96755b9616ffcb19b47f38ee1c8e20bb9ff5ffdd3936ace8f457975fbc91a6a"},
};

// Both rows carry the same parameters, but in the second the signed text runs
// "symbol=ETHUSDTtimestamp=..." without an "&". That one missing character is why the two
// signatures differ.
const HexCase kBingxCases[] = {
    // BingX-spot-api-doc "REST API.md".
    {"one text", kBingxSecret, "quoteOrderQty=20&side=BUY&symbol=ETHUSDT&timestamp=1649404670162&type=MARKET", "",
     "428a3c383bde514baff0d10d3c20e5adfaacaf799e324546dafe5ccc480dd827"},
    {"query and body without separator", kBingxSecret, "quoteOrderQty=20&side=BUY&symbol=ETHUSDT",
     "timestamp=1649404670162&type=MARKET", "94e0b4925060a615e1e372d4c929015d4b59d3c89067dc0beeafcfb33a6d8d10"},
};

// Takes a pointer range so that tables of different lengths can share it, and any callable that
// maps secret and text to a hex signature. A failing row does not stop the rows after it.
template<typename Sign>
void checkHexCases(const HexCase *begin, const HexCase *end, Sign sign)
{
    for (const HexCase *c = begin; c != end; ++c) {
        const QString text = QString::fromUtf8(c->query) + QString::fromUtf8(c->body);
        EXPECT_EQ(sign(QString::fromLatin1(c->secret), text), QString::fromLatin1(c->expected)) << c->name;
    }
}

TEST(HexSigners, PublishedExamples)
{
    // The type of the callable is deduced from the function's address, which works as long as sign
    // is not overloaded.
    checkHexCases(std::begin(kBinanceCases), std::end(kBinanceCases), &BinanceSigner::sign);
    checkHexCases(std::begin(kBitrueCases), std::end(kBitrueCases), &BitrueSigner::sign);
    checkHexCases(std::begin(kBingxCases), std::end(kBingxCases), &BingXSigner::sign);
}

// Ties the encoder to the signer: the raw query is first brought into its wire form, and that form
// is signed. Signing the raw text would give another value than the exchange computes from what it
// receives.
TEST(HexSigners, NonAsciiIsSignedAndSentPercentEncodedAsciiAsItIs)
{
    // The published Binance case: the symbol "１２３４５６" (full-width digits) is signed as it travels.
    const QString raw = QString::fromUtf8("symbol=１２３４５６&side=BUY&type=LIMIT&timeInForce=GTC&quantity=1&price=0.1"
                                          "&recvWindow=5000&timestamp=1499827319559");
    const QString wire = HexQuerySigner::percentEncodeNonAscii(raw);
    // Each full-width digit takes three UTF-8 bytes; the digit one, for example, becomes
    // %EF%BC%91.
    EXPECT_EQ(wire, QString::fromLatin1(kBinanceCases[1].query));
    EXPECT_EQ(BinanceSigner::sign(QString::fromLatin1(kBinanceSecret), wire), QString::fromLatin1(kBinanceCases[1].expected));

    // ASCII must pass untouched, even characters that a usual URL encoder would escape. The "%2B"
    // in particular has to survive: encoding its percent sign again would make it "%252B".
    const QString ascii = QStringLiteral("symbol=A%2BB C+D&x=~*'()!$,;:@/?#[]\\\"<>^`{|}");
    EXPECT_EQ(HexQuerySigner::percentEncodeNonAscii(ascii), ascii);
    // The last character lies outside the 16-bit range, so QString holds it as two units. They
    // must be joined into one code point before encoding, which gives the four bytes F0 9F 98 80.
    EXPECT_EQ(HexQuerySigner::percentEncodeNonAscii(QString::fromUtf8("a=é€\U0001F600")),
              QStringLiteral("a=%C3%A9%E2%82%AC%F0%9F%98%80"));

    // orderQuery encodes the symbol itself, so its result can go to sign without another pass
    // through the encoder.
    EXPECT_EQ(BinanceSigner::orderQuery(QString::fromUtf8("１２３４５６"), QStringLiteral("buy"), QStringLiteral("1.0"),
                                        QStringLiteral("1499827319559")),
              QStringLiteral("symbol=%EF%BC%91%EF%BC%92%EF%BC%93%EF%BC%94%EF%BC%95%EF%BC%96&side=BUY&type=MARKET"
                             "&quantity=1.0&timestamp=1499827319559"));
}

TEST(HexSigners, BytesToHexIsLowerCaseHighHalfFirst)
{
    // The length is given because the first byte is zero and would end a C string at once. The
    // bytes 00 and 0f show that leading zeros are kept, giving two digits per byte.
    EXPECT_EQ(BinanceSigner::bytesToHex(QByteArray::fromRawData("\x00\x0f\xa0\xff\x5c", 5)), QStringLiteral("000fa0ff5c"));
    EXPECT_EQ(BinanceSigner::bytesToHex({}), QString());
}

// Follows an order from its parameters to the finished data text. The signature is computed over
// the query alone and appended afterwards, so it never covers itself.
TEST(BinanceSigner, OrderQueryUpperCasesSideAndSignatureEndsTheDataText)
{
    const QString q = BinanceSigner::orderQuery(QStringLiteral("LTCBTC"), QStringLiteral("buy"), QStringLiteral("1.0"),
                                                QStringLiteral("1499827319559"));
    EXPECT_EQ(q, QStringLiteral("symbol=LTCBTC&side=BUY&type=MARKET&quantity=1.0&timestamp=1499827319559"));
    // printf 'symbol=LTCBTC&side=BUY&type=MARKET&quantity=1.0&timestamp=1499827319559'
    //   | openssl dgst -sha256 -hmac "$BINANCE_EXAMPLE_SECRET"
    const QString s = BinanceSigner::sign(QString::fromLatin1(kBinanceSecret), q);
    EXPECT_EQ(s, QStringLiteral("31e281edc3bd275db1029a3d21983f2b295d37eb85c55f4669d64dfd8eb15b38"));
    const QString data = BinanceSigner::signedData(q, s);
    EXPECT_EQ(data, q + QStringLiteral("&signature=") + s);
    EXPECT_EQ(BinanceSigner::accountQuery(QStringLiteral("42")), QStringLiteral("timestamp=42"));
}

// Quantities pass through as written: ".5" is not turned into "0.5", since the text that is signed
// and the text that is sent must agree to the character.
TEST(BingXSigner, ParameterTexts)
{
    EXPECT_EQ(BingXSigner::balanceQuery(QStringLiteral("1649404670162")), QStringLiteral("timestamp=1649404670162"));
    EXPECT_EQ(BingXSigner::orderQuery(QStringLiteral("ETH-USDT"), QStringLiteral("SELL"), QStringLiteral(".5"),
                                      QStringLiteral("1649404670162")),
              QStringLiteral("symbol=ETH-USDT&side=SELL&type=MARKET&quantity=.5&timestamp=1649404670162"));
    // The order id is handled as text. It lies above 2^53, where a double no longer holds every
    // whole number, so a detour through a floating-point value could alter it.
    const QString q = BingXSigner::orderInfoQuery(QStringLiteral("ETH-USDT"), QStringLiteral("1514090846268424192"),
                                                  QStringLiteral("1649404670162"));
    EXPECT_EQ(q, QStringLiteral("symbol=ETH-USDT&orderId=1514090846268424192&timestamp=1649404670162"));
    // printf 'symbol=ETH-USDT&orderId=1514090846268424192&timestamp=1649404670162'
    //   | openssl dgst -sha256 -hmac "$BINGX_EXAMPLE_SECRET"
    EXPECT_EQ(BingXSigner::sign(QString::fromLatin1(kBingxSecret), q),
              QStringLiteral("17c07f03e82b4794cbf74eefda415b49713c3e64d23a2e2896640054cc877ab0"));
}

// The parameter order is part of the contract: the same fields in another order would be a
// different text with a different signature.
TEST(BitrueSigner, ParameterTexts)
{
    EXPECT_EQ(BitrueSigner::balanceQuery(QStringLiteral("1499827319559")), QStringLiteral("timestamp=1499827319559"));
    EXPECT_EQ(BitrueSigner::orderQuery(QStringLiteral("XRPUSDT"), QStringLiteral("BUY"), QStringLiteral("12.5"),
                                       QStringLiteral("1499827319559")),
              QStringLiteral("symbol=XRPUSDT&side=BUY&type=MARKET&quantity=12.5&timestamp=1499827319559"));
    // This id is above 2^53 as well and must come out digit for digit.
    const QString q = BitrueSigner::orderInfoQuery(QStringLiteral("LTCBTC"), QStringLiteral("307650651173648896"),
                                                   QStringLiteral("1499827319559"));
    EXPECT_EQ(q, QStringLiteral("symbol=LTCBTC&orderId=307650651173648896&timestamp=1499827319559"));
    // printf 'symbol=LTCBTC&orderId=307650651173648896&timestamp=1499827319559'
    //   | openssl dgst -sha256 -hmac "$BINANCE_EXAMPLE_SECRET"
    EXPECT_EQ(BitrueSigner::sign(QString::fromLatin1(kBinanceSecret), q),
              QStringLiteral("ae89c7d6ddc4b252cb3e8cd5eb38793ed864fe00041d3bb5e2a3ae184b2ab758"));
}

// In UTF-8 the secret's accented letter is the two bytes C3 A9 and the euro sign is E2 82 AC.
// Latin-1 would give one byte for the first and has no euro sign at all. The expected value covers
// the raw text, so sign does no percent-encoding of its own; that remains a separate step before
// it.
TEST(HexSigners, SecretAndTextAreSignedAsUtf8)
{
    // printf 'x=€' | openssl dgst -sha256 -hmac 'ké'   (UTF-8 terminal)
    const QString expected = QStringLiteral("4e523465ea3e04afa8dcf1e143ef2b14f3170c892f8daf36b487b27f6b4ed6fd");
    EXPECT_EQ(BinanceSigner::sign(QStringLiteral("ké"), QStringLiteral("x=€")), expected);
    EXPECT_EQ(BingXSigner::sign(QStringLiteral("ké"), QStringLiteral("x=€")), expected);
    EXPECT_EQ(BitrueSigner::sign(QStringLiteral("ké"), QStringLiteral("x=€")), expected);
}

} // namespace
