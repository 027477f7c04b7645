/*
 * Converts between JSON text and Json values. The parse overloads all end in the string_view one,
 * which lets the library's event reader drive DepthLimitedBuilder; that class counts open arrays
 * and objects and passes the events on to the library's own builder, which fills the result.
 * Reader errors and too deep nesting both leave as FormatException.
 */
#include "core/json.h"

#include "core/exceptions.h"

namespace JsonText {

namespace {

// Builds the value with the library's own builder while counting how deep the text nests, and stops the
// reader at the first array or object beyond kMaxDepth: the reader itself keeps its nesting on the heap,
// so the refusal comes before anything recurses over the value.
class DepthLimitedBuilder
{
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The builder writes into result by reference, so result must outlive it. The true lets it
    // throw on a syntax error instead of marking the value as discarded.
    explicit DepthLimitedBuilder(Json &result) : builder_(result, true) {}

    bool tooDeep() const { return tooDeep_; }

    bool null() { return builder_.null(); }
    bool boolean(bool value) { return builder_.boolean(value); }
    bool number_integer(number_integer_t value) { return builder_.number_integer(value); }
    bool number_unsigned(number_unsigned_t value) { return builder_.number_unsigned(value); }
    bool number_float(number_float_t value, const string_t &text) { return builder_.number_float(value, text); }
    bool string(string_t &value) { return builder_.string(value); }
    bool binary(binary_t &value) { return builder_.binary(value); }
    // enter() runs first, so a refused object never reaches the library's builder; the false
    // returned stops the reader.
    bool start_object(std::size_t members) { return enter() && builder_.start_object(members); }
    bool key(string_t &name) { return builder_.key(name); }
    bool end_object()
    {
        --depth_;
        return builder_.end_object();
    }
    bool start_array(std::size_t elements) { return enter() && builder_.start_array(elements); }
    bool end_array()
    {
        --depth_;
        return builder_.end_array();
    }
    template<class Exception>
    bool parse_error(std::size_t position, const std::string &token, const Exception &error)
    {
        return builder_.parse_error(position, token, error); // throws the reader's own error
    }

private:
    bool enter()
    {
        // depth_ counts the containers now open: with a limit of 512, the 512th nested one is
        // accepted and the 513th refused.
        if (depth_ == kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> builder_;
    std::size_t depth_ = 0;
    bool tooDeep_ = false;
};

} // namespace

Json parse(std::string_view text)
{
    Json result;
    try {
        DepthLimitedBuilder builder(result);
        // The returned bool can be ignored: syntax errors throw, and the depth refusal is read
        // from tooDeep() below.
        Json::sax_parse(text.begin(), text.end(), &builder);
        if (builder.tooDeep())
            throw FormatException(QStringLiteral("JSON text nested deeper than %1 levels").arg(kMaxDepth));
    } catch (const Json::exception &e) {
        throw FormatException(QString::fromUtf8(e.what()));
    }
    return result;
}

Json parse(const QByteArray &text) { return parse(std::string_view(text.constData(), std::size_t(text.size()))); }

// The temporary UTF-8 bytes live until the call returns, long enough for the view taken of them.
Json parse(const QString &text) { return parse(text.toUtf8()); }

Json parse(const char *text) { return parse(std::string_view(text)); }

QByteArray dump(const Json &value) { return QByteArray::fromStdString(value.dump()); }

QString dumpString(const Json &value) { return QString::fromStdString(value.dump()); }

} // namespace JsonText
