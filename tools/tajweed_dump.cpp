// Prints the tajweed runs of texts as JSON lines, for comparing with other implementations.
//
//   tajweed_dump FILE.json      a text asset ({"1": [ayah, ...], ..., "114": [...]}):
//                               {"s":1,"a":1,"runs":[[0,38,null]]} per ayah, surah then ayah order
//   tajweed_dump --strings      one JSON string per stdin line -> one runs array per line
//   tajweed_dump --off          the same with the tajweed switch off
//
// A run is [start, end, colour]: UTF-16 code-unit offsets, end exclusive, colour "0xAARRGGBB" or null.

#include "services/tajweed_parser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Returns the exit status 1 so that a caller can write `return fail(...)` from any function that
// yields main's result. The message goes to stderr, so stdout carries nothing but runs.
int fail(const QString &message)
{
    std::fprintf(stderr, "tajweed_dump: %s\n", qPrintable(message));
    return 1;
}

// Appends one runs array to `out` with no line end: dumpStrings adds the newline, dumpFile closes
// the ayah's object first. A text without spans gives [].
void appendRuns(QByteArray &out, const QString &text, bool showTajweed)
{
    static const char hex[] = "0123456789ABCDEF";
    out += '[';
    bool first = true;
    for (const TajweedSpan &s : TajweedParser::spans(text, showTajweed)) {
        if (!first)
            out += ',';
        first = false;
        out += '[';
        out += QByteArray::number(s.start);
        out += ',';
        out += QByteArray::number(s.end);
        out += ',';
        if (s.coloured) {
            // Opening quote, "0x", eight digits and closing quote make 12 characters, the length
            // appended below; the array's 13th stays zero and is not written.
            char colour[13] = {'"', '0', 'x'};
            // Takes the highest four bits first: i = 0 shifts by 28, i = 7 by 0, so 0xFF00A5C3
            // gives FF00A5C3. Leading zeros are kept, which makes each colour eight digits wide.
            for (int i = 0; i < 8; ++i)
                colour[3 + i] = hex[(s.colour >> (28 - 4 * i)) & 0xF];
            colour[11] = '"';
            out.append(colour, 12);
        } else {
            out += "null";
        }
        out += ']';
    }
    out += ']';
}

void write(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Decodes one JSON string literal, keeping lone surrogates written as \uXXXX (a general JSON
// reader may replace them, and they are inputs worth checking). Surrounding whitespace is allowed.
std::optional<QString> decodeJsonString(const QByteArray &line, QString *error)
{
    // The cursor into `line`, shared with skipSpace; from here on it points at the next byte not
    // yet consumed.
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r' || line[i] == '\n'))
            ++i;
    };
    skipSpace();
    if (i >= n || line[i] != '"') {
        *error = QStringLiteral("expected a JSON string");
        return std::nullopt;
    }
    ++i;
    QByteArray plain;  // a stretch of unescaped UTF-8
    QString text;
    bool badUtf8 = false;
    // Moves the pending bytes into `text`. Each stretch gets a fresh stateless decoder, so a UTF-8
    // sequence cut short by an escape or by the closing quote counts as an error instead of
    // waiting for more bytes. The error is remembered in badUtf8 and reported after the loop, so a
    // syntax error met on the way is reported first.
    auto flush = [&] {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text += utf8.decode(plain);
        badUtf8 = badUtf8 || utf8.hasError();
        plain.clear();
    };
    for (;;) {
        if (i >= n) {
            *error = QStringLiteral("unterminated string");
            return std::nullopt;
        }
        // Scanning byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80
        // or above and cannot be mistaken for a quote or a backslash.
        const char c = line[i++];
        if (c == '"')
            break;
        // JSON requires these characters to be escaped. Without the cast, UTF-8 bytes would be
        // negative where char is signed and would be rejected here too.
        if (uchar(c) < 0x20) {
            *error = QStringLiteral("control character inside the string");
            return std::nullopt;
        }
        if (c != '\\') {
            plain += c;
            continue;
        }
        if (i >= n) {
            *error = QStringLiteral("unterminated escape");
            return std::nullopt;
        }
        const char e = line[i++];
        char16_t unit = 0;
        switch (e) {
        case '"':
            unit = u'"';
            break;
        case '\\':
            unit = u'\\';
            break;
        case '/':
            unit = u'/';
            break;
        case 'b':
            unit = u'\b';
            break;
        case 'f':
            unit = u'\f';
            break;
        case 'n':
            unit = u'\n';
            break;
        case 'r':
            unit = u'\r';
            break;
        case 't':
            unit = u'\t';
            break;
        case 'u': {
            bool ok = false;
            // With fewer than four bytes left `ok` stays false, so a truncated escape is refused
            // without reading past the line.
            unit = char16_t(i + 4 <= n ? line.mid(i, 4).toUShort(&ok, 16) : 0);
            // toUShort accepts a sign or "0x"; JSON wants exactly four hex digits
            for (qsizetype k = i; ok && k < i + 4; ++k)
                ok = std::isxdigit(uchar(line[k]));
            if (!ok) {
                *error = QStringLiteral("bad \\u escape");
                return std::nullopt;
            }
            i += 4;
            break;
        }
        default:
            *error = QStringLiteral("bad escape \\%1").arg(QLatin1Char(e));
            return std::nullopt;
        }
        flush();
        text += QChar(unit);
    }
    flush();
    if (badUtf8) {
        *error = QStringLiteral("invalid UTF-8");
        return std::nullopt;
    }
    skipSpace();
    if (i != n) {
        *error = QStringLiteral("unexpected text after the string");
        return std::nullopt;
    }
    return text;
}

int dumpStrings(bool showTajweed)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read standard input"));
    QByteArray out;
    qint64 lineNumber = 0;
    for (;;) {
        // The newline is kept by readLine, so an empty result means the input has ended, while a
        // blank line arrives as "\n" and is refused by the decoder.
        QByteArray line = in.readLine();
        if (line.isEmpty())
            break;
        ++lineNumber;
        if (line.endsWith('\n'))
            line.chop(1);
        QString error;
        const std::optional<QString> text = decodeJsonString(line, &error);
        if (!text) {
            // Results of the lines before the bad one are still printed, so the output stops just
            // short of the line number in the message.
            write(out);
            return fail(QStringLiteral("line %1: %2").arg(lineNumber).arg(error));
        }
        appendRuns(out, *text, showTajweed);
        out += '\n';
        // Written out in pieces of a little over 64 KiB, so memory does not grow with the length
        // of the input.
        if (out.size() > (1 << 16)) {
            write(out);
            out.clear();
        }
    }
    write(out);
    return 0;
}

// Holds all output until the last ayah has been handled, so a failure leaves stdout empty, unlike
// dumpStrings.
int dumpFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1: invalid JSON at offset %2: %3")
                        .arg(path)
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("%1: expected an object keyed by surah number").arg(path));
    const QJsonObject surahs = doc.object();

    std::vector<std::pair<int, QString>> keys;
    for (auto it = surahs.begin(); it != surahs.end(); ++it) {
        bool ok = false;
        const int number = it.key().toInt(&ok);
        // The round trip through QString::number refuses other spellings of a number: "01" parses
        // as 1 but prints as "1". Two keys can therefore never stand for the same surah.
        if (!ok || number < 1 || QString::number(number) != it.key())
            return fail(QStringLiteral("%1: key \"%2\" is not a surah number").arg(path, it.key()));
        if (!it.value().isArray())
            return fail(QStringLiteral("%1: surah %2 is not an array of ayahs").arg(path, it.key()));
        keys.emplace_back(number, it.key());
    }
    // The object yields its keys in text order, with "10" before "2"; sorting on the parsed number
    // restores surah order.
    std::sort(keys.begin(), keys.end());

    QByteArray out;
    for (const auto &[number, key] : keys) {
        const QJsonArray ayahs = surahs.value(key).toArray();
        for (qsizetype a = 0; a < ayahs.size(); ++a) {
            if (!ayahs[a].isString())
                return fail(QStringLiteral("%1: surah %2, ayah %3 is not a string").arg(path, key).arg(a + 1));
            out += "{\"s\":" + QByteArray::number(number) + ",\"a\":" + QByteArray::number(a + 1) + ",\"runs\":";
            appendRuns(out, ayahs[a].toString(), true);
            out += "}\n";
        }
    }
    write(out);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return fail(QStringLiteral("usage: tajweed_dump FILE.json | --strings | --off"));
    const QString arg = QString::fromLocal8Bit(argv[1]);
    if (arg == QLatin1String("--strings"))
        return dumpStrings(true);
    if (arg == QLatin1String("--off"))
        return dumpStrings(false);
    // Keeps a mistyped option from being opened as a file; a file whose name starts with a dash
    // has to be given with a path, such as ./-name.
    if (arg.startsWith(QLatin1Char('-')))
        return fail(QStringLiteral("unknown option %1; usage: tajweed_dump FILE.json | --strings | --off").arg(arg));
    return dumpFile(arg);
}
