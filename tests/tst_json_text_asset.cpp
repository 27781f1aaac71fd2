// The text assets' scanner, judged against QJsonDocument: it must accept exactly the documents Qt
// accepts as an object and decode the same members and texts. Where the two differ on purpose the
// case is written down here:
//  - Qt takes a raw control character (below 0x20) inside a string as it is; JSON forbids it.
//  - Qt takes an unknown escape such as \q as the escaped byte itself; JSON knows only eight.
//  - Qt takes numbers such as "1.", ".5" and "-.5"; JSON needs digits on both sides of the point.
//  - Qt drops a U+FEFF that starts a string written without escapes (its UTF-8 decoder skips a
//    byte order mark there); the scanner keeps it, as it keeps one anywhere else.
// Each of these is refused (or kept) by the scanner, and the tests check that Qt still differs.
#include "platform/asset_bundle.h"
#include "services/json_text_asset.h"
#include "services/quran_database.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <stdexcept>

using Error = JsonTextAsset::Error;
// Lets the test table carry the code as its own type: againstQt_data() declares a column of it and
// againstQt() fetches it by the same type.
Q_DECLARE_METATYPE(Error::Code)

namespace {

// The mark is three bytes long, which is why describe() compares three bytes at an element's
// offset and why the rows below expect errors at offset 3 right after one mark.
const QByteArray kBom = "\xEF\xBB\xBF";

// Accepted means more than valid JSON: the top level must also be an object, because the scanner
// refuses anything else. The object is empty when the top level is something else or the parse
// failed.
struct QtVerdict {
    bool accepted = false;
    QJsonObject object;
};

QtVerdict qtParse(const QByteArray &document)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    // A valid document such as [] parses without error but fails isObject(), so it counts as
    // refused and matches the scanner's NotAnObject. Calling object() on it is still fine, as Qt
    // then returns an empty object.
    return {error.error == QJsonParseError::NoError && parsed.isObject(), parsed.object()};
}

// The quotes keep a text apart from a kind in the descriptions: the JSON text other becomes
// "other" with quotes, while a number in an array is written as other without them. Quotes inside
// the text are not escaped, since the result is only compared and printed.
QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// One line per member: key, kind, and for an array each element as a text or "other".
QStringList describe(const QJsonObject &object)
{
    QStringList lines;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QString line = quoted(it.key()) + " = ";
        if (it->isNull()) {
            line += "null";
        } else if (it->isArray()) {
            QStringList items;
            // Nested arrays and objects, numbers and booleans all collapse to other, so the count
            // and position of elements are compared but only direct texts are compared by content.
            for (const QJsonValue &v : it->toArray())
                items << (v.isString() ? quoted(v.toString()) : QStringLiteral("other"));
            line += "[" + items.join(", ") + "]";
        } else {
            line += "other";
        }
        lines << line;
    }
    // Members may come in a different order from the two parsers, so both overloads sort their
    // lines and the comparison ignores order. QJsonObject holds one value per key, so a scanner
    // that kept two members for a duplicate key would give an extra line and fail.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Writes the scanner's result in the same form as the overload for QJsonObject, so that two string
// lists can be compared. Any change to the wording here must be made there too, or every document
// with such a member will differ.
QStringList describe(const JsonTextAsset &asset, const QByteArray &document)
{
    QStringList lines;
    for (const JsonTextAsset::Member &m : asset.members()) {
        QString line = quoted(m.key) + " = ";
        switch (m.kind) {
        case JsonTextAsset::Kind::Null: line += "null"; break;
        case JsonTextAsset::Kind::Other: line += "other"; break;
        case JsonTextAsset::Kind::Array: {
            QStringList items;
            for (const JsonTextAsset::Element &e : asset.elements(m)) {
                if (!e.isString) {
                    items << QStringLiteral("other");
                    continue;
                }
                QString text = asset.text(e);
                // As Qt sees it (see the top of this file).
                if (!e.hasEscapes && document.mid(e.offset, 3) == kBom)
                    text.remove(0, 1);
                items << quoted(text);
            }
            line += "[" + items.join(", ") + "]";
            break;
        }
        }
        lines << line;
        // Compares addresses, not contents: find() must return the very entry that members()
        // lists. The added line does not start with a quote as all lines of the Qt side do, so a
        // failed lookup can never match and shows up in the difference.
        if (asset.find(m.key) != &m)
            lines << "lookup of " + quoted(m.key) + " failed";
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The AssetBytes made here is a temporary, so the asset returned cannot rely on it outliving this
// call. The error pointer may be null, which callers use when they only need to know whether the
// scan succeeded.
std::optional<JsonTextAsset> scan(const QByteArray &document, Error *error)
{
    return JsonTextAsset::scan(AssetBytes(document), error);
}

// Needs a depth of at least 2, since depth 1 would leave the key without a value. For 3 it gives
// {"a":[[]]}: the object and two arrays. The first bracket is at offset 5, so the container at
// depth n starts at offset n + 3.
QByteArray nested(int depth)  // `depth` containers, the top-level object included
{
    return "{\"a\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']') + "}";
}

// The number grammar of JSON: 0 or digits without a leading zero, then an optional fraction and
// exponent that each need a digit. So 1.5 and -0.0E-0 match, while 1. and .5 and 01 do not.
bool isStrictNumber(const QByteArray &token)
{
    static const QRegularExpression strict(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return strict.match(QString::fromLatin1(token)).hasMatch();
}

// Why the scanner may refuse what Qt accepts: one of the documented cases, found at the
// reported place. Empty when the refusal is one of them.
QString explainDivergence(const QByteArray &document, const Error &error)
{
    const qsizetype at = error.offset;
    // An error at the very end of the input has no byte to look at, so it can never count as a
    // documented difference.
    if (at < 0 || at >= document.size())
        return "refused at offset " + QString::number(at) + ": " + error.what;
    // The cast matters where char is signed: a byte such as 0xD9 would be negative there and pass
    // for a control character below 0x20.
    const auto byte = uchar(document[at]);
    switch (error.code) {
    case Error::ControlCharacter:
        return byte < 0x20 ? QString() : "no control character at " + QString::number(at);
    case Error::InvalidEscape:
        if (byte == '\\' && at + 1 < document.size() && !QByteArray("\"\\/bfnrtu").contains(document[at + 1]))
            return {};
        return "no unknown escape at " + QString::number(at);
    case Error::InvalidNumber: {
        // The reported offset is the start of the number, so the whole run of number characters is
        // collected from there. For 1.] the token is 1. which has a point and is not strict, so it
        // is excused; 1e has no point and is reported, because Qt refuses that one too.
        qsizetype end = at;
        while (end < document.size() && QByteArray("+-.0123456789eE").contains(document[end]))
            ++end;
        const QByteArray token = document.mid(at, end - at);
        if (token.contains('.') && !isStrictNumber(token))
            return {};
        return "number " + QString::fromLatin1(token) + " is not one of Qt's loose forms";
    }
    default:
        return "refused for another reason: " + error.what + " at " + QString::number(at);
    }
}

} // namespace

// Qt Test runs each private slot as a test, and one with a partner named with _data once for every
// row of that partner. The slots share no state; the comparisons go through scan(), qtParse() and
// the two describe() overloads.
class JsonTextAssetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void againstQt_data();
    void againstQt();
    void byteOrderMarkInsideAText();
    void randomMutations();
    void packagedAssets_data();
    void packagedAssets();
    void mapping_data();
    void mapping();
};

void JsonTextAssetTest::againstQt_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<Error::Code>("code");  // None: accepted
    QTest::addColumn<bool>("qtDiffers");    // a documented divergence
    QTest::addColumn<int>("offset");        // of the error; -1: not checked

    // Both parsers must accept the document, and againstQt() then compares the decoded content as
    // well.
    const auto ok = [](const char *name, const QByteArray &document) {
        QTest::newRow(name) << document << Error::None << false << -1;
    };
    // Both parsers must refuse the document. The code and the offset concern the scanner only;
    // Qt's own error is not compared.
    const auto bad = [](const char *name, const QByteArray &document, Error::Code code, int offset = -1) {
        QTest::newRow(name) << document << code << false << offset;
    };
    // The scanner must refuse what Qt accepts. A row made here also has to satisfy
    // explainDivergence(), so a new kind of difference needs a case there first.
    const auto qtLoose = [](const char *name, const QByteArray &document, Error::Code code, int offset) {
        QTest::newRow(name) << document << code << true << offset;
    };

    // Structure and white space.
    ok("empty object", "{}");
    ok("white space everywhere", " \t\r\n{ \"a\" : [ \"x\" , 1 ] ,\n\"b\":null\t} \r\n");
    ok("kinds of members", R"({"n":null,"a":[],"s":"x","o":{},"t":true,"f":false,"num":-1.5})");
    ok("kinds of elements", R"({"a":["x",null,true,false,0,{"k":["v"]},["y"],""]})");
    ok("empty key and empty texts", R"({"":["",""]})");
    ok("byte order mark before the document", kBom + R"({"a":["x"]})");
    ok("byte order mark, then space", kBom + " \n{}");
    ok("duplicate keys: the last wins", R"({"1":["a"],"2":["b"],"1":null})");
    ok("duplicate keys: an array after null", R"({"1":null,"1":["x"],"1":"s","1":["y","z"]})");
    ok("an escaped key equals the plain one", R"({"\u0031":["escaped"],"1":["plain"]})");
    ok("depth 1024", nested(1024));
    ok("top-level array depth 1024 inside", "{\"a\":[" + QByteArray(1022, '[') + QByteArray(1022, ']') + "]}");
    bad("empty input", "", Error::Empty, 0);
    bad("only white space", " \n\t", Error::Empty, 3);
    bad("only a byte order mark", kBom, Error::Empty, 3);
    bad("byte order mark after a space", " " + kBom + "{}", Error::Syntax, 1);
    bad("two byte order marks", kBom + kBom + "{}", Error::Syntax, 3);
    bad("half a byte order mark", "\xEF\xBB{}", Error::Syntax, 0);
    bad("top level is an array", R"([["a"]])", Error::NotAnObject, -1);
    bad("top level is an empty array", "[]", Error::NotAnObject);
    bad("top level is a text", R"("s")", Error::NotAnObject);
    bad("top level is a number", "5", Error::NotAnObject);
    bad("top level is null", "null", Error::NotAnObject);
    // The fault inside the array is reported, not the wrong top level. NotAnObject is therefore
    // expected only for a top-level value that is valid in itself; the array of depth 1025 below
    // gives TooDeep for the same reason.
    bad("broken array at the top", "[1,]", Error::Syntax, 3);
    // The object is level 1 and the brackets start at offset 5, so the 1024th bracket, which opens
    // level 1025, is at 5 + 1023 = 1028.
    bad("depth 1025", nested(1025), Error::TooDeep, 1028);
    bad("object depth 1025", "{\"a\":" + QByteArray("{\"b\":").repeated(1024) + "1" + QByteArray(1025, '}'),
        Error::TooDeep);
    bad("depth 100000", nested(100000), Error::TooDeep);
    bad("array at the top, depth 1025", QByteArray(1025, '[') + QByteArray(1025, ']'), Error::TooDeep, 1024);
    bad("unterminated object", "{\"a\":[]", Error::Syntax, 7);
    bad("just an opening brace", "{", Error::Syntax, 1);
    bad("key without a value", "{\"a\"", Error::Syntax, 4);
    bad("colon without a value", "{\"a\":", Error::Syntax, 5);
    bad("unterminated array", "{\"a\":[", Error::Syntax, 6);
    bad("unterminated nested array", "{\"a\":[[1]", Error::Syntax, 9);
    // An unterminated text is reported at its opening quote, offset 6, and not where the input
    // ends. The same holds when the input ends within an escape, which is then not an
    // InvalidEscape.
    bad("unterminated text", "{\"a\":[\"x", Error::UnterminatedString, 6);
    bad("text ends in a backslash", "{\"a\":[\"x\\", Error::UnterminatedString, 6);
    bad("text ends inside \\u", "{\"a\":[\"\\u00", Error::UnterminatedString, 6);
    bad("missing colon", R"({"a" []})", Error::Syntax, 5);
    bad("missing comma in an array", R"({"a":[1 2]})", Error::Syntax, 8);
    bad("missing comma between members", R"({"a":[] "b":[]})", Error::Syntax, 8);
    bad("trailing comma in an array", R"({"a":[1,]})", Error::Syntax, 8);
    bad("trailing comma in the object", R"({"a":[],})", Error::Syntax, 8);
    bad("trailing comma in a nested object", R"({"a":{"b":1,}})", Error::Syntax, 12);
    bad("trailing comma in a nested array", R"({"a":[[1,]]})", Error::Syntax, 9);
    bad("leading comma in the object", R"({,"a":[]})", Error::Syntax, 1);
    bad("leading comma in an array", R"({"a":[,1]})", Error::Syntax, 6);
    bad("bare key", R"({a:[]})", Error::Syntax, 1);
    bad("number as a key", R"({1:[]})", Error::Syntax, 1);
    bad("null as a key", R"({null:[]})", Error::Syntax, 1);
    bad("single quotes", R"({'a':[]})", Error::Syntax, 1);
    bad("nested object with a bare key", R"({"a":[{b:1}]})", Error::Syntax, 7);
    bad("garbage after the document", "{} x", Error::TrailingGarbage, 3);
    bad("two documents", "{}{}", Error::TrailingGarbage, 2);
    bad("a closing brace too many", "{}}", Error::TrailingGarbage, 2);
    // The length is given because a QByteArray made from a plain literal ends at the first NUL,
    // which would leave just {} and an accepted document.
    bad("NUL after the document", QByteArray("{}\0", 3), Error::TrailingGarbage, 2);
    bad("byte order mark after the document", "{}" + kBom, Error::TrailingGarbage, 2);
    bad("form feed is no white space", "{\f}", Error::Syntax, 1);
    bad("vertical tab is no white space", "{\v}", Error::Syntax, 1);
    bad("no-break space is no white space", "{\xC2\xA0}", Error::Syntax, 1);
    bad("control character outside a text", "{\x01}", Error::Syntax, 1);

    // Literals.
    bad("truncated true", R"({"a":[tru]})", Error::Syntax, 6);
    bad("capital True", R"({"a":[True]})", Error::Syntax, 6);
    bad("truncated null at the end", R"({"a":nul)", Error::Syntax, 5);
    // The four letters of null are taken as a complete literal at 6 to 9, so the error is at the
    // extra letter, offset 10. A literal that is cut short is reported at its first letter
    // instead.
    bad("null with a tail", R"({"a":[nulll]})", Error::Syntax, 10);
    bad("falsey", R"({"a":[falsey]})", Error::Syntax, 11);

    // Texts and escapes.
    ok("each short escape", R"({"a":["\"\\\/\b\f\n\r\t"]})");
    ok("unicode escapes in both cases", R"({"a":["\u0041\u00e9\u00E9\u4e2D\uABCD\uabcd"]})");
    ok("escaped NUL", R"({"a":["x\u0000y"]})");
    ok("surrogate pair escape", R"({"a":["\ud83d\ude00"]})");
    // A surrogate without its partner is allowed as an escape and must decode to the same lone
    // UTF-16 unit in both parsers. The same code points written as raw UTF-8 bytes are refused in
    // the rows for encoded surrogates.
    ok("lone high surrogate escape", R"({"a":["\ud800"]})");
    ok("lone low surrogate escape", R"({"a":["x\udc00y"]})");
    ok("surrogates in reverse order", R"({"a":["\udc00\ud800"]})");
    ok("high surrogate before a letter", R"({"a":["\ud800\u0041"]})");
    ok("escaped byte order mark", R"({"a":["\ufeffx"]})");
    ok("raw text with escapes between", "{\"a\":[\"\xC3\xA9\\n\xF0\x9F\x98\x80\\u0041\xD9\x82\\t\"]}");
    ok("DEL is no control character", "{\"a\":[\"x\x7Fy\"]}");
    ok("escapes in a key", R"({"k\"\n\u00e9":["v"]})");
    ok("texts in nested values", R"({"a":[{"s\u0041":"\ud800"},["\n"]]})");
    // Offset 7 is the backslash: {"a":[" takes the offsets 0 to 6. Errors within an escape point
    // to where the escape begins, which explainDivergence() depends on.
    bad("bad hex digit", R"({"a":["\uZZZZ"]})", Error::InvalidEscape, 7);
    bad("short \\u", R"({"a":["\u12"]})", Error::InvalidEscape, 7);
    bad("backslash before a non-ASCII byte", "{\"a\":[\"\\\xC3\xA9\"]}", Error::InvalidEscape, 7);
    qtLoose("unknown escape \\q", R"({"a":["\q"]})", Error::InvalidEscape, 7);
    qtLoose("capital \\U", R"({"a":["\U0041"]})", Error::InvalidEscape, 7);
    qtLoose("escaped apostrophe", R"({"a":["\'"]})", Error::InvalidEscape, 7);
    qtLoose("escaped space", R"({"a":["\ "]})", Error::InvalidEscape, 7);
    qtLoose("unknown escape in a key", R"({"\x41":[]})", Error::InvalidEscape, 2);
    qtLoose("raw control character 0x01", "{\"a\":[\"x\x01y\"]}", Error::ControlCharacter, 8);
    qtLoose("raw control character 0x1F", "{\"a\":[\"\x1F\"]}", Error::ControlCharacter, 7);
    qtLoose("raw NUL in a text", QByteArray("{\"a\":[\"\0\"]}", 11), Error::ControlCharacter, 7);
    qtLoose("raw line feed in a text", "{\"a\":[\"x\ny\"]}", Error::ControlCharacter, 8);
    qtLoose("raw tab in a key", "{\"\t\":[]}", Error::ControlCharacter, 2);
    qtLoose("raw control character in a nested text", "{\"a\":[[\"\x02\"]]}", Error::ControlCharacter, 8);

    // UTF-8.
    ok("two-, three- and four-byte sequences", "{\"a\":[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"]}");
    // The pairs are U+0080 and U+07FF, U+0800 and U+FFFF, U+10000 and U+10FFFF. One step beyond
    // these limits are the overlong forms and the value above U+10FFFF that the rows below refuse.
    ok("the first and last of each length", "{\"a\":[\"\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"]}");
    ok("around the surrogates", "{\"a\":[\"\xED\x9F\xBF\xEE\x80\x80\"]}");
    ok("noncharacters are characters", "{\"a\":[\"\xEF\xBF\xBE\xEF\xB7\x90\"]}");
    ok("non-ASCII key", "{\"\xD9\xA1\":[\"x\"]}");
    bad("lone continuation byte", "{\"a\":[\"\x80\"]}", Error::InvalidUtf8, 7);
    bad("overlong NUL", "{\"a\":[\"\xC0\x80\"]}", Error::InvalidUtf8, 7);
    bad("overlong two bytes C1", "{\"a\":[\"\xC1\xBF\"]}", Error::InvalidUtf8, 7);
    bad("overlong three bytes", "{\"a\":[\"\xE0\x9F\xBF\"]}", Error::InvalidUtf8, 7);
    bad("overlong four bytes", "{\"a\":[\"\xF0\x8F\xBF\xBF\"]}", Error::InvalidUtf8, 7);
    bad("encoded high surrogate", "{\"a\":[\"\xED\xA0\x80\"]}", Error::InvalidUtf8, 7);
    bad("encoded low surrogate", "{\"a\":[\"\xED\xBF\xBF\"]}", Error::InvalidUtf8, 7);
    bad("above U+10FFFF", "{\"a\":[\"\xF4\x90\x80\x80\"]}", Error::InvalidUtf8, 7);
    bad("lead byte F5", "{\"a\":[\"\xF5\x80\x80\x80\"]}", Error::InvalidUtf8, 7);
    bad("byte FE", "{\"a\":[\"\xFE\"]}", Error::InvalidUtf8, 7);
    bad("byte FF", "{\"a\":[\"\xFF\"]}", Error::InvalidUtf8, 7);
    bad("two-byte sequence cut short", "{\"a\":[\"\xD9\"]}", Error::InvalidUtf8, 7);
    bad("three-byte sequence cut short", "{\"a\":[\"x\xE2\x82\"]}", Error::InvalidUtf8, 8);
    bad("four-byte sequence cut short", "{\"a\":[\"\xF0\x9F\x98\"]}", Error::InvalidUtf8, 7);
    bad("invalid byte in a key", "{\"\xC0\":[]}", Error::InvalidUtf8, 2);
    // Members that are not arrays are checked byte by byte too, although the scanner only reports
    // them as Other.
    bad("invalid byte in a member that is not an array", "{\"a\":\"\xFF\"}", Error::InvalidUtf8, 6);
    bad("non-ASCII outside a text", "{\"a\":[\xC3\xA9]}", Error::Syntax, 6);

    // Where a text crosses the scanner's 16-byte blocks: Arabic letters at every shift, with a
    // three-byte character among them; and the same with a lead byte cut off at each place.
    const QByteArray qaf = "\xD9\x82";
    for (int shift = 0; shift < 18; ++shift) {
        // The letter takes two bytes, so shifts from 0 to 17 put a block boundary both between
        // letters and inside one, and also at each place of the three-byte character. The document
        // holds the text once without escapes and once on both sides of an escape.
        const QByteArray text = QByteArray(shift, 'x') + qaf.repeated(9) + "\xE2\x82\xAC" + qaf.repeated(9);
        const QByteArray document = "{\"a\":[\"" + text + "\",\"" + text + "\\n" + text + "\"]}";
        QTest::newRow(qPrintable("block shift " + QString::number(shift))) << document << Error::None << false << -1;
        // The text starts at offset 7 and the lone lead byte follows the shift and four letters of
        // two bytes: for shift 3 it is at 7 + 3 + 8 = 18. The stray continuation byte below sits
        // at the same place.
        const QByteArray cut = "{\"a\":[\"" + QByteArray(shift, 'x') + qaf.repeated(4) + "\xD9" + "y" + qaf.repeated(8) + "\"]}";
        QTest::newRow(qPrintable("lead without continuation, shift " + QString::number(shift)))
            << cut << Error::InvalidUtf8 << false << int(7 + shift + 8);
        const QByteArray stray = "{\"a\":[\"" + QByteArray(shift, 'x') + qaf.repeated(4) + "\x82" + qaf.repeated(8) + "\"]}";
        QTest::newRow(qPrintable("continuation without lead, shift " + QString::number(shift)))
            << stray << Error::InvalidUtf8 << false << int(7 + shift + 8);
    }
    // Quotes, escapes and controls at every place of a block.
    for (int at = 0; at < 34; ++at) {
        // Lengths from 0 to 33 cover every position in two whole blocks and the start of a third.
        // The escaped quote must not end the text, wherever it falls in a block.
        const QByteArray head(at, 'x');
        QTest::newRow(qPrintable("escape after " + QString::number(at))) << "{\"a\":[\"" + head + "\\\"y\"]}" << Error::None << false << -1;
        QTest::newRow(qPrintable("control after " + QString::number(at)))
            << "{\"a\":[\"" + head + "\x1Fy\"]}" << Error::ControlCharacter << true << 7 + at;
    }

    // Numbers.
    ok("numbers of every valid shape",
       R"({"a":[0,-0,1,-1,10,1.5,-0.5,1e5,1E5,1e+5,1e-5,0.0e0,-0.0E-0,123456789012345678901234567890]})");
    ok("largest double", R"({"a":[1.7976931348623157e308, 1e308]})");
    // 3e-324 is more than half of the smallest subnormal, about 4.9e-324, and rounds up to it, so
    // it is accepted. 2e-324 is less than half, rounds to zero and is refused further down.
    ok("subnormal", R"({"a":[1e-310, 3e-324]})");
    // The value is exactly zero whatever the exponent, so a zero result must not be taken for an
    // underflow here.
    ok("zero with a huge exponent", R"({"a":[0e-400, 0.000e999]})");
    ok("300 digits", "{\"a\":[" + QByteArray(300, '9') + "]}");
    bad("minus alone", R"({"a":[-]})", Error::InvalidNumber, 6);
    bad("plus sign", R"({"a":[+1]})", Error::Syntax, 6);
    bad("exponent without digits", R"({"a":[1e]})", Error::InvalidNumber, 6);
    bad("exponent sign without digits", R"({"a":[1e+]})", Error::InvalidNumber, 6);
    // The 0 at offset 6 is already a complete number, so the error is a Syntax one at the next
    // digit, where a comma or bracket is due. Two points and two exponents end in the same way
    // after a valid number.
    bad("leading zero", R"({"a":[01]})", Error::Syntax, 7);
    bad("negative leading zero", R"({"a":[-01]})", Error::Syntax, 8);
    bad("double zero", R"({"a":[00]})", Error::Syntax, 7);
    bad("two points", R"({"a":[1.5.3]})", Error::Syntax, 9);
    bad("two minus signs", R"({"a":[--1]})", Error::InvalidNumber, 6);
    bad("two exponents", R"({"a":[1e5e5]})", Error::Syntax, 9);
    bad("hexadecimal", R"({"a":[0x10]})", Error::Syntax, 7);
    bad("Infinity", R"({"a":[Infinity]})", Error::Syntax, 6);
    bad("minus Infinity", R"({"a":[-Infinity]})", Error::InvalidNumber, 6);
    bad("NaN", R"({"a":[NaN]})", Error::Syntax, 6);
    bad("point alone", R"({"a":[.]})", Error::InvalidNumber, 6);
    bad("overflow", R"({"a":[1e400]})", Error::NumberOutOfRange, 6);
    bad("negative overflow", R"({"a":[-1.8e308]})", Error::NumberOutOfRange, 6);
    bad("underflow", R"({"a":[1e-400]})", Error::NumberOutOfRange, 6);
    bad("rounds to zero", R"({"a":[2e-324]})", Error::NumberOutOfRange, 6);
    bad("400 digits", "{\"a\":[" + QByteArray(400, '9') + "]}", Error::NumberOutOfRange, 6);
    bad("too small without an exponent", "{\"a\":[0." + QByteArray(330, '0') + "1]}", Error::NumberOutOfRange, 6);
    bad("member that overflows", R"({"a":1e999})", Error::NumberOutOfRange, 5);
    qtLoose("point without fraction", R"({"a":[1.]})", Error::InvalidNumber, 6);
    qtLoose("zero point", R"({"a":[0.]})", Error::InvalidNumber, 6);
    qtLoose("point before an exponent", R"({"a":[1.e5]})", Error::InvalidNumber, 6);
    qtLoose("fraction without integer", R"({"a":[.5]})", Error::InvalidNumber, 6);
    qtLoose("negative fraction without integer", R"({"a":[-.5]})", Error::InvalidNumber, 6);
}

void JsonTextAssetTest::againstQt()
{
    QFETCH(QByteArray, document);
    QFETCH(Error::Code, code);
    QFETCH(bool, qtDiffers);
    QFETCH(int, offset);

    Error error;
    const std::optional<JsonTextAsset> asset = scan(document, &error);
    QCOMPARE(error.code, code);
    QCOMPARE(asset.has_value(), code == Error::None);
    if (offset >= 0)
        QCOMPARE(error.offset, qsizetype(offset));
    if (code != Error::None)
        QVERIFY(!error.what.isEmpty());

    const QtVerdict qt = qtParse(document);
    // With qtDiffers false both verdicts must be equal; with true they must be opposite. For 1.
    // the scanner has no asset and qtDiffers is true, so Qt is expected to accept. A row fails as
    // soon as Qt becomes strict there.
    QCOMPARE(qt.accepted, asset.has_value() != qtDiffers);
    if (qtDiffers)
        QVERIFY2(explainDivergence(document, error).isEmpty(), qPrintable(explainDivergence(document, error)));
    if (asset && qt.accepted)
        QCOMPARE(describe(*asset, document), describe(qt.object));
}

void JsonTextAssetTest::byteOrderMarkInsideAText()
{
    // The mark stands before a letter, alone, and after a letter. Only the first two start a text,
    // so only there may Qt's result differ.
    const QByteArray document = "{\"a\":[\"" + kBom + "x\",\"" + kBom + "\",\"y" + kBom + "\"]}";
    const std::optional<JsonTextAsset> asset = scan(document, nullptr);
    QVERIFY(asset);
    QStringList texts;
    for (const JsonTextAsset::Element &e : asset->elements(*asset->find(u"a")))
        texts << asset->text(e);
    QCOMPARE(texts, (QStringList{QStringLiteral(u"\uFEFFx"), QStringLiteral(u"\uFEFF"), QStringLiteral(u"y\uFEFF")}));
    // Qt loses the first two.
    QCOMPARE(qtParse(document).object.value("a").toArray().toVariantList(),
             (QVariantList{QStringLiteral("x"), QString(), QStringLiteral(u"y\uFEFF")}));
}

// Small faults in a valid document, seeded: the two must still agree case by case.
void JsonTextAssetTest::randomMutations()
{
    // The key 1 appears twice, so the first array is replaced by the second and its texts are
    // compared only in mutants where the two keys no longer match. The letters of several bytes
    // give the edits sequences to cut apart.
    const QByteArray base =
        R"({"1":["a\"b\\c\/\u0041\ud83d\ude00","é ق 😀 €",1,-2.5e3,true,false,null,{"x":[1,{"y":"z"}]},[]],)"
        R"("2":null,"3":"s","1":["dup","x"],"45":[0.5,"",-0,1E+2],"\u0036":["t\tn\n"],)"
        R"("7":["بِسۡمِ ٱللَّهِ ٱلرَّحۡمَٰنِ ٱلرَّحِيمِ","Во имя Аллаха, Милостивого, Милосердного!"]})";
    QVERIFY(scan(base, nullptr));
    const QByteArray significant = "{}[]\":,\\/ -+.0123456789eEtrufalsnbxu\t\n\r";
    // Whole pieces keep more of the mutants valid, so that their content gets compared too.
    const QList<QByteArray> pieces = {R"("x")", ",", ":", "null", "[]", "{}", R"(\u00e9)", R"(\ud800)", R"(\udc00)",
                                      R"(\n)", R"(\")", "1.5", "-0", "e+9", "\xD9\x82", "\xF0\x9F\x98\x80", R"(,"8":["y"])"};

    // A fixed seed gives the same mutants on each run, so the case number in a failure message is
    // enough to find the document again. Adding or reordering calls to the generator changes all
    // later cases.
    QRandomGenerator random(20240611);
    constexpr int cases = 40000;
    int accepted = 0;
    int documented = 0;
    for (int i = 0; i < cases; ++i) {
        QByteArray document = base;
        const quint32 roll = random.bounded(10);
        // Six rolls in ten make one edit, three make two and one makes three. Few edits keep many
        // mutants valid or nearly so.
        const int edits = roll < 6 ? 1 : roll < 9 ? 2 : 3;
        for (int e = 0; e < edits; ++e) {
            // The position may equal the size, so that an insertion can append. It is drawn anew
            // for each edit because the size changes, and the overwrite below checks it since
            // there is no byte to replace at the end.
            const int at = int(random.bounded(document.size() + 1));
            // About seven in ten bytes are characters with a meaning in JSON; the rest are
            // arbitrary, including control characters and bytes that break UTF-8.
            const char byte = random.bounded(10) < 7 ? significant[random.bounded(int(significant.size()))]
                                                     : char(random.bounded(256));
            switch (random.bounded(5)) {
            case 0: document.insert(at, byte); break;
            case 1: document.remove(at, 1); break;
            case 2: if (at < document.size()) document[at] = byte; break;
            case 3: document.insert(at, pieces[random.bounded(int(pieces.size()))]); break;
            default: document.remove(at, 1 + int(random.bounded(4))); break;
            }
        }

        Error error;
        const std::optional<JsonTextAsset> asset = scan(document, &error);
        const QtVerdict qt = qtParse(document);
        // Percent encoding makes control characters and broken UTF-8 printable; the characters
        // passed along stay readable.
        const QString context = "case " + QString::number(i) + ": " + QString::fromLatin1(document.toPercentEncoding(" {}[]\":,"));
        if (asset.has_value() != qt.accepted) {
            // The differences go one way only: the scanner may be stricter than Qt, but accepting
            // what Qt refuses is always a failure.
            QVERIFY2(qt.accepted, qPrintable("accepted what Qt refuses, " + context));
            const QString why = explainDivergence(document, error);
            QVERIFY2(why.isEmpty(), qPrintable(why + ", " + context));
            ++documented;
            continue;
        }
        // Both refused, so there is no content to compare. Their reasons are not compared either.
        if (!asset)
            continue;
        ++accepted;
        const QStringList ours = describe(*asset, document);
        const QStringList theirs = describe(qt.object);
        if (ours != theirs)
            QFAIL(qPrintable("content differs, " + context + "\n  ours: " + ours.join(" | ") + "\n  Qt:   " + theirs.join(" | ")));
    }
    qInfo("%d cases: %d accepted by both, %d refused only by the scanner (documented)", cases, accepted, documented);
    // The mutations must exercise both sides.
    QVERIFY(accepted > cases / 10);
    QVERIFY(cases - accepted - documented > cases / 10);
}

void JsonTextAssetTest::packagedAssets_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Arabic") << QuranDatabase::arabicAsset;
    QTest::newRow("translation") << QuranDatabase::translationAsset;
}

// Every ayah text of the real assets decodes as Qt decodes it.
void JsonTextAssetTest::packagedAssets()
{
    QFETCH(QString, key);
    const AssetBundle bundle(builtAssetsRoot());
    // Qt reads the bytes from load() and the scanner those from map(), so a difference between the
    // two ways of reading would show up here as well.
    const QByteArray document = bundle.load(key);
    Error error;
    const std::optional<JsonTextAsset> asset = JsonTextAsset::scan(bundle.map(key), &error);
    QVERIFY2(asset, qPrintable(error.what + " at " + QString::number(error.offset)));
    const QtVerdict qt = qtParse(document);
    QVERIFY(qt.accepted);

    // Exactly 114 members, with each of the keys 1 to 114 found below, means that no other key is
    // present.
    QCOMPARE(asset->members().size(), std::size_t(114));
    int ayahs = 0;
    for (int surah = 1; surah <= 114; ++surah) {
        const QString name = QString::number(surah);
        const JsonTextAsset::Member *member = asset->find(name);
        QVERIFY(member);
        QCOMPARE(member->kind, JsonTextAsset::Kind::Array);
        const QJsonArray expected = qt.object.value(name).toArray();
        const auto elements = asset->elements(*member);
        // The counts are compared before the loop, so that a missing or extra text is reported as
        // such and both sides have an element at each index.
        QCOMPARE(qsizetype(elements.size()), expected.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            QVERIFY(elements[i].isString);
            QCOMPARE(asset->text(elements[i]), expected.at(qsizetype(i)).toString());
        }
        ayahs += int(elements.size());
    }
    QCOMPARE(ayahs, 6236);
}

void JsonTextAssetTest::mapping_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // One line is 13 bytes, so the file has 65000 bytes and spans many memory pages. It is not one
    // valid JSON document, which does not matter because mapping() only compares bytes.
    QTest::newRow("a file") << QByteArray("{\"1\":[\"\xD9\x82\"]}\n").repeated(5000) << true;
    QTest::newRow("an empty file") << QByteArray() << true;
    QTest::newRow("no file") << QByteArray() << false;
}

// map() gives the bytes load() gives, and fails as load() fails.
void JsonTextAssetTest::mapping()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString key = QStringLiteral("assets/data/x.json");
    if (exists)
        QVERIFY(writeFile(dir.filePath(key), content));
    const AssetBundle bundle(dir.path());

    // Both calls must throw. If one returns normally its message stays empty and a check below
    // fails: the prefix for load(), the comparison for map().
    if (!exists) {
        QString loadError;
        QString mapError;
        try {
            bundle.load(key);
        } catch (const std::runtime_error &e) {
            loadError = QString::fromUtf8(e.what());
        }
        try {
            bundle.map(key);
        } catch (const std::runtime_error &e) {
            mapError = QString::fromUtf8(e.what());
        }
        QVERIFY2(loadError.startsWith("Unable to load asset: " + key + " ("), qPrintable(loadError));
        QCOMPARE(mapError, loadError);
        return;
    }
    AssetBytes bytes = bundle.map(key);
    QCOMPARE(bytes.view().toByteArray(), bundle.load(key));
    // An empty file has no bytes to map, so only its content is checked.
    if (!content.isEmpty())
        QVERIFY(bytes.isMapped());  // not copied
    // The bytes move with their owner, as a scanned asset keeps them.
    const char *data = bytes.data();
    // The same address after the move shows that the buffer changed hands without a copy, so
    // pointers into it stay valid. The moved-from object is not read again.
    AssetBytes moved = std::move(bytes);
    QVERIFY(moved.data() == data);
    QCOMPARE(moved.view().toByteArray(), content);
}

QTEST_MAIN(JsonTextAssetTest)
#include "tst_json_text_asset.moc"
