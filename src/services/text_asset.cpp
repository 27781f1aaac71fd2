#include "services/text_asset.h"

#include "platform/crc32c.h"

#include <simdjson.h>

#include <charconv>
#include <limits>

namespace od = simdjson::ondemand;

namespace {

// One parser for every document: its buffers grow to the largest one and are kept.
od::parser &sharedParser()
{
    static od::parser parser;
    return parser;
}

// Containers may nest this deep, the top-level object included. It must stay below the parser's
// own limit: simdjson checks that one only in its development builds (an assertion) and relies
// on the caller otherwise.
constexpr int maxDepth = 1000;
static_assert(maxDepth < int(simdjson::DEFAULT_MAX_DEPTH));

simdjson::error_code validate(od::value value, int depth);

// Every element of an array whose elements sit `depth` containers deep.
simdjson::error_code validateElements(od::array array, int depth)
{
    for (auto element : array) {
        od::value item;
        if (auto error = element.get(item))
            return error;
        if (auto error = validate(item, depth))
            return error;
    }
    return simdjson::SUCCESS;
}

// A string, number, boolean or null, read whole: a value inside the document, or the document
// itself when its top level is one (simdjson gives the two no common type).
template<typename Scalar> simdjson::error_code validateScalar(Scalar &scalar, od::json_type type)
{
    switch (type) {
    case od::json_type::string: {
        std::string_view text;
        return scalar.get_string().get(text);
    }
    case od::json_type::number: {
        double number;
        return scalar.get_double().get(number);
    }
    case od::json_type::boolean: {
        bool flag;
        return scalar.get_bool().get(flag);
    }
    case od::json_type::null: {
        bool isNull = false;
        if (auto error = scalar.is_null().get(isNull))
            return error;
        return isNull ? simdjson::SUCCESS : simdjson::N_ATOM_ERROR;
    }
    case od::json_type::array:
    case od::json_type::object:
        break;
    }
    return simdjson::INCORRECT_TYPE;
}

// Reads a value whole, so that every fault in it is found now and not when a surah is shown.
// `depth` counts the containers around it.
simdjson::error_code validate(od::value value, int depth)
{
    od::json_type type;
    if (auto error = value.type().get(type))
        return error;
    switch (type) {
    case od::json_type::array: {
        if (depth + 1 > maxDepth)
            return simdjson::DEPTH_ERROR;
        od::array array;
        if (auto error = value.get_array().get(array))
            return error;
        return validateElements(array, depth + 1);
    }
    case od::json_type::object: {
        if (depth + 1 > maxDepth)
            return simdjson::DEPTH_ERROR;
        od::object object;
        if (auto error = value.get_object().get(object))
            return error;
        for (auto field : object) {
            std::string_view key;
            if (auto error = field.unescaped_key().get(key))
                return error;
            if (auto error = validate(field.value(), depth + 1))
                return error;
        }
        return simdjson::SUCCESS;
    }
    case od::json_type::string:
        // Stage one has checked the UTF-8 and the control characters; only escapes are left,
        // and most texts have none: they are not copied out here.
        if (value.raw_json_token().find('\\') == std::string_view::npos)
            return simdjson::SUCCESS;
        return validateScalar(value, type);
    default:
        return validateScalar(value, type);
    }
}

// A document whose top level is not an object: is it valid JSON all the same?
simdjson::error_code validateRoot(od::document &document, od::json_type type)
{
    if (type == od::json_type::array) {
        od::array array;
        if (auto error = document.get_array().get(array))
            return error;
        return validateElements(array, 1);
    }
    return validateScalar(document, type);
}

// Nothing but white space after the top-level value.
bool atEnd(od::document &document)
{
    const char *at = nullptr;
    return document.current_location().get(at) == simdjson::OUT_OF_BOUNDS;
}

}  // namespace

qsizetype TextAsset::padding()
{
    return qsizetype(simdjson::SIMDJSON_PADDING);
}

std::optional<TextAsset> TextAsset::parse(const QByteArray &bytes, Failure *failure)
{
    return parse(AssetBytes(bytes, padding()), failure);
}

// Offsets are kept in 32 bits, and the parser may read padding() bytes past the end.
static bool fitsParser(const AssetBytes &bytes)
{
    return bytes.size() <= qsizetype(std::numeric_limits<std::uint32_t>::max()) - TextAsset::padding()
        && bytes.readableSize() >= bytes.size() + TextAsset::padding();
}

std::optional<TextAsset> TextAsset::parse(AssetBytes bytes, Failure *failure)
{
    TextAsset asset;
    const qsizetype length = bytes.size();
    if (!fitsParser(bytes)) {
        if (failure)
            *failure = {QStringLiteral("the document is too large or not padded"), -1, false};
        return std::nullopt;
    }
    const char *const base = bytes.data();

    od::document document;
    auto where = [&]() -> qsizetype {
        const char *at = nullptr;
        if (document.current_location().get(at) != simdjson::SUCCESS || !at)
            return length;  // past the end: the document stopped short
        return qsizetype(at - base);
    };
    auto fail = [&](simdjson::error_code error, qsizetype offset) -> std::optional<TextAsset> {
        if (failure)
            *failure = {QString::fromUtf8(simdjson::error_message(error)), offset, false};
        return std::nullopt;
    };

    // Room for a somewhat larger document than this one, so that the next asset (the two are of a
    // size) reuses the buffers instead of faulting in new ones.
    od::parser &parser = sharedParser();
    if (parser.capacity() < std::size_t(length) && parser.allocate(std::size_t(length) + std::size_t(length) / 4)) {
        // iterate() below allocates what it needs itself, and reports a failure.
    }
    if (auto error = parser.iterate(base, std::size_t(length), std::size_t(bytes.readableSize())).get(document))
        return fail(error, -1);
    od::json_type type;
    if (auto error = document.type().get(type))
        return fail(error, where());
    if (type != od::json_type::object) {
        if (auto error = validateRoot(document, type))
            return fail(error, where());
        if (!atEnd(document))
            return fail(simdjson::TRAILING_CONTENT, where());
        if (failure)
            *failure = {QStringLiteral("the top level is not a JSON object"), 0, true};
        return std::nullopt;
    }

    od::object object;
    if (auto error = document.get_object().get(object))
        return fail(error, where());
    for (auto field : object) {
        std::string_view key;
        if (auto error = field.unescaped_key().get(key))
            return fail(error, where());
        od::value value;
        if (auto error = field.value().get(value))
            return fail(error, where());
        od::json_type valueType;
        if (auto error = value.type().get(valueType))
            return fail(error, where());
        Member member;
        if (valueType == od::json_type::array) {
            const std::string_view token = value.raw_json_token();
            member.kind = Kind::Array;
            member.begin = std::uint32_t(token.data() - base);
        } else if (valueType == od::json_type::null) {
            member.kind = Kind::Null;
        }
        if (auto error = validate(value, 1))
            return fail(error, where());
        if (member.kind == Kind::Array)
            member.end = std::uint32_t(where());  // the comma or brace after the array
        asset._members.insert(QString::fromUtf8(key.data(), qsizetype(key.size())), member);
    }
    if (!atEnd(document))
        return fail(simdjson::TRAILING_CONTENT, where());

    // Read whole once to index it; afterwards a surah's text is read only when it is asked for.
    bytes.releaseResidentPages();
    asset._bytes = std::move(bytes);
    return asset;
}

// The index is text: a header line, the size, the checksum, then one line per member with its
// kind, its array's bounds and its key, percent-encoded.
static constexpr char kIndexHeader[] = "lumora-text-index 1";

QByteArray TextAsset::index() const
{
    QByteArray out = QByteArray(kIndexHeader) + '\n';
    out += "size " + QByteArray::number(_bytes.size()) + '\n';
    out += "crc32c " + QByteArray::number(crc32c(_bytes.view())) + '\n';
    QStringList keys = _members.keys();
    keys.sort();  // the same file from the same asset
    for (const QString &key : keys) {
        const Member &m = _members[key];
        const char kind = m.kind == Kind::Array ? 'a' : m.kind == Kind::Null ? 'n' : 'o';
        out += kind;
        out += ' ' + QByteArray::number(m.begin) + ' ' + QByteArray::number(m.end) + ' ';
        out += key.toUtf8().toPercentEncoding() + '\n';
    }
    return out;
}

namespace {

// The next line of `text` from `at`, without its line break; false at the end.
bool nextLine(QByteArrayView text, qsizetype &at, QByteArrayView &line)
{
    if (at >= text.size())
        return false;
    const qsizetype end = text.indexOf('\n', at);
    if (end < 0)
        return false;  // every line of an index ends with one
    line = text.sliced(at, end - at);
    at = end + 1;
    return true;
}

// "<name> <number>", the number in decimal and whole.
bool namedNumber(QByteArrayView line, QByteArrayView name, std::uint64_t &value)
{
    if (!line.startsWith(name) || line.size() <= name.size() || line[name.size()] != ' ')
        return false;
    const char *first = line.data() + name.size() + 1, *last = line.data() + line.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last && first != last;
}

// The first field of `line` from `at` up to a blank, as a number.
bool field(QByteArrayView line, qsizetype &at, std::uint32_t &value)
{
    const char *first = line.data() + at, *last = line.data() + line.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first || ptr == last || *ptr != ' ')
        return false;
    at = qsizetype(ptr - line.data()) + 1;
    return true;
}

}  // namespace

std::optional<TextAsset> TextAsset::fromIndex(AssetBytes &bytes, QByteArrayView index)
{
    const qsizetype length = bytes.size();
    if (!fitsParser(bytes))  // decode() reads the arrays with the parser
        return std::nullopt;
    qsizetype at = 0;
    QByteArrayView line;
    std::uint64_t size = 0, checksum = 0;
    if (!nextLine(index, at, line) || line != QByteArrayView(kIndexHeader) || !nextLine(index, at, line)
        || !namedNumber(line, "size", size) || size != std::uint64_t(length) || !nextLine(index, at, line)
        || !namedNumber(line, "crc32c", checksum))
        return std::nullopt;
    TextAsset asset;
    asset._members.reserve(index.count('\n'));
    while (nextLine(index, at, line)) {
        if (line.size() < 2 || line[1] != ' ')
            return std::nullopt;
        Member member;
        switch (line[0]) {
        case 'a':
            member.kind = Kind::Array;
            break;
        case 'n':
            member.kind = Kind::Null;
            break;
        case 'o':
            member.kind = Kind::Other;
            break;
        default:
            return std::nullopt;
        }
        qsizetype pos = 2;
        if (!field(line, pos, member.begin) || !field(line, pos, member.end))
            return std::nullopt;
        // An array lies inside the bytes and begins as one; the checksum below vouches for the rest.
        if (member.kind == Kind::Array ? !(
                member.begin < member.end && member.end <= std::uint64_t(length) && bytes.data()[member.begin] == '[')
                                       : member.begin != 0 || member.end != 0)
            return std::nullopt;
        const QByteArrayView key = line.sliced(pos);
        asset._members.insert(key.contains('%') ? QString::fromUtf8(QByteArray::fromPercentEncoding(key.toByteArray()))
                                                : QString::fromUtf8(key),
            member);
    }
    if (at != index.size() || crc32c(bytes.view()) != checksum)
        return std::nullopt;
    bytes.releaseResidentPages();
    asset._bytes = std::move(bytes);
    return asset;
}

const TextAsset::Member *TextAsset::find(QStringView key) const
{
    const auto it = _members.constFind(key.toString());
    return it == _members.cend() ? nullptr : &it.value();
}

qsizetype TextAsset::decode(const Member &member, QStringList &texts) const
{
    texts.clear();
    if (member.kind != Kind::Array)
        return 0;
    // The array was validated whole when the asset was parsed; here it is only read.
    const char *begin = _bytes.data() + member.begin;
    const std::size_t length = member.end - member.begin;
    const std::size_t capacity = std::size_t(_bytes.readableSize()) - member.begin;
    od::document document;
    od::array array;
    if (sharedParser().iterate(begin, length, capacity).get(document) || document.get_array().get(array))
        return 0;
    qsizetype index = 0;
    for (auto element : array) {
        std::string_view text;
        if (element.get_string().get(text))
            return index;
        texts.append(QString::fromUtf8(text.data(), qsizetype(text.size())));
        ++index;
    }
    return -1;
}
