// Tajweed colouring: worked cases, the offset rules, and agreement with ECMAScript (node's RegExp
// running the same expressions and algorithm) over the whole packaged text and random strings.
#include "services/tajweed_parser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// Both directory macros are pasted onto string literals, so the build must define them as quoted
// strings. kDump names a separate program, which must already be built when the dump tests run.
const QString kReference = QStringLiteral(LUMORA_SOURCE_DIR "/tests/tajweed_reference.mjs");
const QString kQuranText = QStringLiteral(LUMORA_SOURCE_DIR "/assets/data/quran_kfgqpc.json");
const QString kDump = QStringLiteral(LUMORA_BUILD_DIR "/tajweed_dump");

// The values are ARGB with full alpha, so none of them equals 0. That leaves 0 free to mean "base
// style" in Run.
constexpr QRgb kGhunna = 0xFFFF5722, kQalqala = 0xFF4CAF50, kIqlab = 0xFF9C27B0, kIdgham = 0xFF2196F3,
               kIdghamWithoutGhunna = 0xFF03A9F4, kIkhfa = 0xFFE91E63;

// Texts are spelled as UTF-16 code units because offsets and sizes in these tests count units, and
// because lone surrogates must be possible. The QString constructor copies the units, so the
// result outlives the list.
QString units(std::initializer_list<char16_t> list)
{
    return QString(reinterpret_cast<const QChar *>(std::data(list)), qsizetype(list.size()));
}

// A JSON string literal with every code unit outside printable ASCII escaped, so lone
// surrogates survive the trip to node.
QByteArray jsonString(const QString &s)
{
    QByteArray out = "\"";
    for (QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += char(c);
        else
            out += "\\u" + QByteArray::number(c, 16).rightJustified(4, '0');
    }
    return out + '"';
}

QByteArray colourJson(bool coloured, QRgb colour)
{
    // toUpper() applies to the digits and not to the prefix, giving "0xFF4CAF50" with a small x.
    // The result is compared byte for byte with node's output, so case and padding matter.
    return coloured ? "\"0x" + QByteArray::number(colour, 16).toUpper().rightJustified(8, '0') + '"'
                    : QByteArray("null");
}

QByteArray runsJson(const QList<TajweedSpan> &spans)
{
    // Written without spaces, for example [[0,2,null],[2,5,"0xFFFF5722"]]; an empty list gives [].
    // A size above 1 means that something already follows the opening bracket, so a comma is due.
    QByteArray out = "[";
    for (const TajweedSpan &s : spans) {
        if (out.size() > 1)
            out += ',';
        out += '[' + QByteArray::number(s.start) + ',' + QByteArray::number(s.end) + ','
            + colourJson(s.coloured, s.colour) + ']';
    }
    return out + ']';
}

QStringList quranAyahs()
{
    QFile file(kQuranText);
    // An unreadable file gives an empty list, not an error. Callers must check for 6236 ayahs
    // first, or their loops would pass without testing anything.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject surahs = QJsonDocument::fromJson(file.readAll()).object();
    QStringList out;
    // Surahs are fetched by number because a JSON object keeps its keys in string order, where
    // "10" comes before "2". A missing surah adds nothing and shows up in the callers' count.
    for (int s = 1; s <= 114; ++s) {
        const QJsonArray ayahs = surahs.value(QString::number(s)).toArray();
        for (const QJsonValue &v : ayahs)
            out << v.toString();
    }
    return out;
}

// Random texts over the code units the expressions and offset rules look at, and a few they
// must treat as ordinary: line terminators, Cyrillic, a surrogate pair and lone surrogates.
QStringList randomTexts(int count, quint32 seed)
{
    // Built once, on the first call. Entries are strings rather than units so that the surrogate
    // pair can be drawn whole as well as in halves.
    static const std::vector<QString> alphabet = [] {
        std::vector<QString> a;
        const char16_t singles[] = {// expressions
            0x0646, 0x0645, u'|', 0x0651, 0x0642, 0x0637, 0x0628, 0x062C, 0x062F, 0x0652, 0x06E1, 0x0647, 0x044B,
            0x0430, 0x06E2, 0x06ED, 0x0627, 0x0649, 0x06DB, 0x06DA, 0x06D7, 0x06D6, 0x06D9, 0x06D8, u'4', u'8', u'3',
            u'6', 0x08F0, 0x08F1, 0x08F2, 0x0657, 0x0656, 0x065E, 0x064A, 0x0648, 0x0631, 0x0644, 0x0635, 0x0630,
            0x062B, 0x0643, 0x0634, 0x0633, 0x0632, 0x0641, 0x062A, 0x0636, 0x0638, 0x06A9,
            // offset rules
            0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x0670, 0x0614,
            // ordinary units
            u'\n', u'\r', 0x2028, u'0', u'5', u'a', 0x0639, 0x0671, 0x064C, 0xD83D, 0xDE00};
        for (char16_t c : singles)
            a.push_back(QString(QChar(c)));
        // Each copy is a separate entry in a uniform draw, so a space is six times as likely as a
        // unit listed once.
        for (int i = 0; i < 6; ++i)  // spaces matter to four expressions
            a.push_back(QStringLiteral(" "));
        a.push_back(units({0xD83D, 0xDE00}));
        return a;
    }();
    // Near-matches: a start unit, the optional silence and pause signs, zero to two spaces and a
    // following letter, each part drawn from its class or left out, with marks around them.
    static const QString before = units({0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x06ED, 0x06E2, 0x0651});
    static const QString starts = units({0x0646, u'|', 0x0645, u'4', u'8', u'3', u'6', 0x08F0, 0x08F1, 0x08F2, 0x0657,
        0x0656, 0x065E, 0x06E2, 0x06ED, 0x0642, 0x0637, 0x0628, 0x062C, 0x062F});
    static const QString silence = units({0x0652, 0x06E1, 0x0627, 0x0649});
    static const QString pauses = units({0x06DB, 0x06DA, 0x06D7, 0x06D6, 0x06D9, 0x06D8});
    static const QString letters
        = units({0x0646, 0x0645, 0x064A, 0x0648, 0x0631, 0x0644, 0x0628, 0x0647, 0x0635, 0x0630, 0x062B, 0x0643, 0x062C,
            0x0634, 0x0642, 0x0633, 0x062F, 0x0637, 0x0632, 0x0641, 0x062A, 0x0636, 0x0638, 0x06A9});
    static const QString after = units({0x064E, 0x0651, 0x0670, 0x0614, 0x0652, 0x06E1});

    // The seed fixes the sequence, so the same build makes the same texts on each run and a
    // reported text index can be looked up again.
    QRandomGenerator rng(seed);
    // The set must not be empty, since the index is drawn from below its size.
    auto pick = [&](const QString &set) { return set[rng.bounded(quint32(set.size()))]; };
    auto maybe = [&](const QString &set) { return rng.bounded(2) ? QString(pick(set)) : QString(); };
    QStringList out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString s;
        // This counts steps, not units, and ranges from 0 to 24, so empty texts occur as well. One
        // step adds one or two units from the alphabet, or two to nine from a near-match.
        const int length = int(rng.bounded(25));
        for (int k = 0; k < length; ++k) {
            // Three steps in four take a single alphabet entry; the fourth builds a near-match.
            // Uniform draws alone would seldom put a start unit, its signs and a fitting letter
            // side by side.
            if (rng.bounded(4)) {
                s += alphabet[rng.bounded(quint32(alphabet.size()))];
                continue;
            }
            // Only the start unit and the letter are certain to be there, which gives the minimum
            // of two units. With zero to two spaces between them, both the spacings a rule accepts
            // and those it refuses come up.
            s += maybe(before) + pick(starts) + maybe(silence) + maybe(pauses) + QString(int(rng.bounded(3)), u' ')
                + pick(letters) + maybe(after) + maybe(after);
        }
        out << s;
    }
    return out;
}

struct ProcessResult {
    // Stays -1 when the program did not start, did not finish in time or crashed, so a caller that
    // tests for 0 or for a positive code rejects all three.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end, feeding it the whole input at once. It reports failures through the
// result instead of failing the test, so callers must check exitCode before they use out.
ProcessResult run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(20000)) {
        r.err = "could not start " + program.toUtf8() + ": " + p.errorString().toUtf8();
        return r;
    }
    p.write(input);
    // The channel closes once the pending input has been written. A child that reads standard
    // input to its end would otherwise wait until the timeout.
    p.closeWriteChannel();
    // Waiting here also keeps writing the input and collecting the output, so a large exchange
    // does not stall on full pipes. The limit is four minutes.
    if (!p.waitForFinished(240000)) {
        p.kill();
        // Waits for the killed child to be gone before p is destroyed at the return.
        p.waitForFinished();
        r.err = program.toUtf8() + " did not finish";
        return r;
    }
    // exitCode() means nothing after a crash, so a crash is mapped to -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

QString nodePath()
{
    // Gives an empty string when node is not on PATH, which REQUIRE_NODE tests for.
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// A macro because QFAIL returns from the function it stands in; inside a helper it would leave
// only the helper and the test would go on. It also declares var, and it makes a missing node a
// failure, not a skip.
#define REQUIRE_NODE(var)                                                                                              \
    const QString var = nodePath();                                                                                    \
    if (var.isEmpty())                                                                                                 \
        QFAIL("node is not on PATH: the ECMAScript reference needs it (Debian package nodejs)");

// One expected run of the table in runs_data. It holds just text and colour, since runs() checks
// the rest of the style separately.
struct Run {
    QString text;
    QRgb colour;  // 0: base style
};

}  // namespace

// Lets QList<Run> be a column type for addColumn and QFETCH. It has to stand outside the anonymous
// namespace, because it specialises a template of Qt's own, and before the first use of the type.
Q_DECLARE_METATYPE(QList<Run>)

class TajweedParserTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these slots through the meta-object and calls each _data slot to fill the rows
    // of the test with the same name. Renaming one without the other cuts the test off from its
    // rows.
    void patternsAreTheOnesNodeRuns();
    void runs_data();
    void runs();
    void switchedOff();
    void offsets_data();
    void offsets();
    void parseAndSpansAgree();
    void runTextsAreOrdinaryStrings();
    void agreesWithEcmaScript();
    void dumpMatchesReferenceOnPackagedText();
    void dumpStrings_data();
    void dumpStrings();
    void dumpRejectsBadInput_data();
    void dumpRejectsBadInput();
};

void TajweedParserTest::patternsAreTheOnesNodeRuns()
{
    // The order must be that of the array the reference script prints, because the two are
    // compared index by index.
    const QList<const TajweedRegex *> ours
        = {&TajweedParser::regexGhunna, &TajweedParser::regexQalqala, &TajweedParser::regexIqlab,
            &TajweedParser::regexIdgham, &TajweedParser::regexIdghamWithoutGhunna, &TajweedParser::regexIkhfa};
    // Lengths in UTF-16 units. They are compared before REQUIRE_NODE, so this half of the test
    // runs even where node is absent. A deliberate change to a pattern needs its length changed
    // here too.
    const QList<int> lengths = {6, 32, 23, 55, 34, 61};
    for (int i = 0; i < ours.size(); ++i)
        QCOMPARE(ours[i]->pattern().size(), lengths[i]);

    REQUIRE_NODE(node);
    const ProcessResult r = run(node, {kReference, QStringLiteral("patterns")});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QJsonArray theirs = QJsonDocument::fromJson(r.out).array();
    // Output that is not a JSON array parses to an empty one, so this size check catches it before
    // the loop starts.
    QCOMPARE(theirs.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i)
        QCOMPARE(ours[i]->pattern(), theirs[i].toString());
}

void TajweedParserTest::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<Run>>("expected");

    const char16_t kasra = 0x0650, fatha = 0x064E, meem = 0x0645, noon = 0x0646, shadda = 0x0651, beh = 0x0628,
                   reh = 0x0631, sukun = 0x0652, khahSukun = 0x06E1, highMeem = 0x06E2;

    // The five units split into [0,2) plain and [2,5) coloured. The kasra before the noon stays
    // plain here, while in the idgham without ghunna row below it is coloured along with the noon.
    QTest::newRow("ghunna widened to the end")
        << units({0x0625, kasra, noon, shadda, fatha})
        << QList<Run> {{units({0x0625, kasra}), 0}, {units({noon, shadda, fatha}), kGhunna}};
    // The beh is a qalqala letter as well, yet [3,7) must come out as one run in iqlab's colour,
    // with no qalqala run inside it.
    QTest::newRow("iqlab over qalqala") << units({meem, kasra, noon, highMeem, u' ', beh,
        fatha}) << QList<Run> {{units({meem, kasra, noon}), 0}, {units({highMeem, u' ', beh, fatha}), kIqlab}};
    // The seven units split at 1 and 5: the run starts one unit before the noon, taking in its
    // kasra, and ends after the space.
    QTest::newRow("idgham without ghunna leaves the reh out")
        << units({meem, kasra, noon, khahSukun, u' ', reh, fatha})
        << QList<Run> {{units({meem}), 0}, {units({kasra, noon, khahSukun, u' '}), kIdghamWithoutGhunna},
               {units({reh, fatha}), 0}};
    QTest::newRow("nothing matches") << QStringLiteral("hello, world") << QList<Run> {{"hello, world", 0}};
    QTest::newRow("qalqala letter last is plain")
        << units({meem, fatha, beh}) << QList<Run> {{units({meem, fatha, beh}), 0}};
    QTest::newRow("qalqala with sukun mid-text") << units({0x0627, beh, sukun, 0x0639, fatha, 0x0644, 0x0627})
                                                 << QList<Run> {{units({0x0627}), 0}, {units({beh, sukun}), kQalqala},
                                                        {units({0x0639, fatha, 0x0644, 0x0627}), 0}};
    // This row and the next two move the end of the text nearer to the dal at index 1. With four
    // units after it the dal stays plain; with three or two the colour runs from the dal to the
    // end. A heh in that stretch prevents it, as the "stops at heh" row shows.
    QTest::newRow("qalqala letter four units before the end")
        << units({0x0627, 0x062F, fatha, 0x0644, 0x0627, 0x0639})
        << QList<Run> {{units({0x0627, 0x062F, fatha, 0x0644, 0x0627, 0x0639}), 0}};
    QTest::newRow("qalqala letter three units before the end")
        << units({0x0627, 0x062F, fatha, 0x0644, 0x0627})
        << QList<Run> {{units({0x0627}), 0}, {units({0x062F, fatha, 0x0644, 0x0627}), kQalqala}};
    QTest::newRow("qalqala reaching the end")
        << units({0x0627, 0x062F, fatha, 0x0644})
        << QList<Run> {{units({0x0627}), 0}, {units({0x062F, fatha, 0x0644}), kQalqala}};
    QTest::newRow("qalqala stops at heh")
        << units({0x0627, 0x062F, 0x0647}) << QList<Run> {{units({0x0627, 0x062F, 0x0647}), 0}};
    // takhallus right after a qalqala match joins it only when the text goes on
    QTest::newRow("qalqala takes takhallus")
        << units({0x062F, sukun, 0x0614, 0x0639, fatha, 0x0639, fatha})
        << QList<Run> {{units({0x062F, sukun, 0x0614}), kQalqala}, {units({0x0639, fatha, 0x0639, fatha}), 0}};
    QTest::newRow("idgham needs one space")
        << units({0x0627, noon, sukun, u' ', meem, fatha, 0x0639})
        << QList<Run> {{units({0x0627}), 0}, {units({noon, sukun, u' ', meem, fatha}), kIdgham}, {units({0x0639}), 0}};
    QTest::newRow("idgham not with two spaces")
        << units({0x0627, noon, sukun, u' ', u' ', meem, fatha, 0x0639})
        << QList<Run> {{units({0x0627, noon, sukun, u' ', u' ', meem, fatha, 0x0639}), 0}};
    QTest::newRow("ikhfa with a space") << units({0x0627, noon, sukun, u' ', 0x062A, fatha, 0x0639})
                                        << QList<Run> {{units({0x0627}), 0},
                                               {units({noon, sukun, u' ', 0x062A, fatha}), kIkhfa},
                                               {units({0x0639}), 0}};
    QTest::newRow("ikhfa without a space")
        << units({0x0627, noon, sukun, 0x062A, fatha, 0x0639})
        << QList<Run> {{units({0x0627}), 0}, {units({noon, sukun, 0x062A, fatha}), kIkhfa}, {units({0x0639}), 0}};
    // the vertical line and the digit four are members of the classes, the ordinary nunation is not
    QTest::newRow("vertical line with shadda is ghunna")
        << units({u'|', shadda, u'x', u'x'}) << QList<Run> {{units({u'|', shadda, u'x'}), kGhunna}, {units({u'x'}), 0}};
    // The plain x after the letter is coloured too, because the end offset moves at least one unit
    // on; compare "plain letters" in offsets_data, where 2 becomes 3.
    QTest::newRow("digit four starts ikhfa")
        << units({u'4', 0x062A, u'x', u'x'}) << QList<Run> {{units({u'4', 0x062A, u'x'}), kIkhfa}, {units({u'x'}), 0}};
    QTest::newRow("fathatan does not start ikhfa")
        << units({0x064B, 0x062A, u'x', u'x'}) << QList<Run> {{units({0x064B, 0x062A, u'x', u'x'}), 0}};
    // two ghunna ranges meeting make one run; a range followed by another colour, no gap
    QTest::newRow("same colours merge") << units({noon, shadda, fatha, meem, shadda, fatha, u'x',
        u'x'}) << QList<Run> {{units({noon, shadda, fatha, meem, shadda, fatha}), kGhunna}, {units({u'x', u'x'}), 0}};
    // The noon is at 3, but the ikhfa range reaches back over the fatha and shadda before it and
    // starts at 1. The overlap goes to ikhfa, so ghunna keeps only the meem, and the runs are
    // [0,1), [1,7) and [7,8).
    QTest::newRow("ghunna then ikhfa") << units({meem, shadda, fatha, noon, sukun, 0x062A, fatha, u'x'})
                                       << QList<Run> {{units({meem}), kGhunna},
                                              {units({shadda, fatha, noon, sukun, 0x062A, fatha}), kIkhfa},
                                              {units({u'x'}), 0}};
    // The carriage return after the shadda is coloured just as an ordinary x would be, and the
    // surrogate halves pass through unchanged. The runs split at 2 and 5.
    QTest::newRow("line breaks and lone surrogates")
        << units({0xD800, u'\n', noon, shadda, u'\r', 0xDC00, u'x'})
        << QList<Run> {
               {units({0xD800, u'\n'}), 0}, {units({noon, shadda, u'\r'}), kGhunna}, {units({0xDC00, u'x'}), 0}};
    // With colouring on, an empty text gives no runs at all. With it off it gives one empty run,
    // as switchedOff() checks.
    QTest::newRow("empty") << QString() << QList<Run> {};
}

void TajweedParserTest::runs()
{
    QFETCH(QString, text);
    QFETCH(QList<Run>, expected);
    TextStyle base;
    // Size and family are set explicitly so that a run which fails to carry them over from the
    // base style differs from base below.
    base.fontSize = 40;
    base.fontFamily = QStringLiteral("Kitab");

    const QList<StyledRun> got = TajweedParser::parse(text, base, true);
    QList<Run> actual;
    for (const StyledRun &r : got) {
        TextStyle uncoloured = r.style;
        uncoloured.color = base.color;
        QCOMPARE(uncoloured, base);  // only the colour may change
        // A run in the base colour is recorded as 0, the mark for plain text in the expected rows.
        actual.append({r.text, r.style.color == base.color ? 0 : r.style.color.rgba()});
    }
    // Both lists are turned into escaped text before the comparison, so a failure message shows
    // code points and colours instead of combining marks that are hard to tell apart.
    auto show = [](const QList<Run> &runs) {
        QStringList parts;
        for (const Run &r : runs)
            parts << QString::fromLatin1(jsonString(r.text)) + QLatin1Char(':') + QString::number(r.colour, 16);
        return parts.join(QLatin1Char(' '));
    };
    QCOMPARE(show(actual), show(expected));
}

void TajweedParserTest::switchedOff()
{
    TextStyle base;
    const QString text = units({0x0625, 0x0650, 0x0646, 0x0651, 0x064E});
    // Switched off, the whole text comes back as a single run in the base style. The outer
    // parentheses are needed because the preprocessor would otherwise split the macro's arguments
    // at the comma inside the braces.
    QCOMPARE(TajweedParser::parse(text, base, false), (QList<StyledRun> {{text, base}}));
    QCOMPARE(TajweedParser::parse(QString(), base, false), (QList<StyledRun> {{QString(), base}}));
    // The span is half-open and ends at the text's length, 5. Its colour is 0 because it is not
    // coloured.
    QCOMPARE(TajweedParser::spans(text, false), (QList<TajweedSpan> {{0, 5, false, 0}}));
    QCOMPARE(TajweedParser::spans(QString(), false), (QList<TajweedSpan> {{0, 0, false, 0}}));
    QVERIFY(TajweedParser::spans(QString(), true).isEmpty());
}

void TajweedParserTest::offsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");  // _getStartOffset(position)
    QTest::addColumn<int>("end");  // _getEndOffset(position)

    // Here alef is the superscript alef 0x0670, a mark that follows a letter, not the letter
    // 0x0627 used in runs_data.
    const char16_t x = u'x', fatha = 0x064E, shadda = 0x0651, alef = 0x0670, takhallus = 0x0614;
    QTest::newRow("at 0") << units({x, x, x, x}) << 0 << 0 << 1;
    QTest::newRow("plain letters") << units({x, x, x, x, x}) << 2 << 2 << 3;
    QTest::newRow("vowel before") << units({x, fatha, x, x, x}) << 2 << 1 << 3;
    // The start steps back over both marks, from 2 to 0, where the row above, with one vowel,
    // steps back to 1.
    QTest::newRow("shadda and vowel before") << units({shadda, fatha, x, x, x}) << 2 << 0 << 3;
    QTest::newRow("small low meem before") << units({x, 0x06ED, x, x, x}) << 2 << 1 << 3;
    // A shadda at the position takes the unit after it as well, so the end is 4 instead of 3. A
    // superscript alef behind that unit moves it on to 5, as in the next row.
    QTest::newRow("shadda at end") << units({x, x, shadda, x, x}) << 2 << 2 << 4;
    QTest::newRow("shadda, superscript alef") << units({x, x, shadda, x, alef, x}) << 2 << 2 << 5;
    QTest::newRow("mark then superscript alef") << units({x, x, fatha, alef, x}) << 2 << 2 << 4;
    QTest::newRow("mark then shadda") << units({x, x, fatha, shadda, x}) << 2 << 2 << 4;
    // The takhallus at index 3 is taken when a unit follows it, which gives 4. As the last unit of
    // the text, in the next row, it is left out and the end is 3.
    QTest::newRow("takhallus, text goes on") << units({x, x, fatha, takhallus, x}) << 2 << 2 << 4;
    QTest::newRow("takhallus ends the text") << units({x, x, fatha, takhallus}) << 2 << 2 << 3;
    // From here on the expected end lies beyond the text: 4 for a length of 3, then 5 for 3, 7 for
    // 2 and 2 for 0. Code that uses this offset must limit it to the text's length before cutting.
    QTest::newRow("one unit left") << units({x, x, x}) << 2 << 2 << 4;
    QTest::newRow("at the end") << units({x, x, fatha}) << 3 << 2 << 5;
    QTest::newRow("past the end") << units({x, x}) << 5 << 5 << 7;
    QTest::newRow("empty text") << QString() << 0 << 0 << 2;
}

void TajweedParserTest::offsets()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, end);
    QCOMPARE(TajweedParser::_getStartOffset(position, text), start);
    QCOMPARE(TajweedParser::_getEndOffset(position, text), end);
}

void TajweedParserTest::parseAndSpansAgree()
{
    const QStringList ayahs = quranAyahs();
    QCOMPARE(ayahs.size(), 6236);
    TextStyle base;
    // Counts coloured spans over the whole text. Without the check on it at the end, two functions
    // that both coloured nothing would agree and pass.
    int coloured = 0;
    for (const QString &text : ayahs) {
        const QList<TajweedSpan> spans = TajweedParser::spans(text, true);
        const QList<StyledRun> runs = TajweedParser::parse(text, base, true);
        // Must come before the loop, which indexes spans by the number of runs.
        QCOMPARE(runs.size(), spans.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const TajweedSpan &s = spans[i];
            QCOMPARE(runs[i].text, text.mid(s.start, s.end - s.start));
            QCOMPARE(runs[i].style.color.rgba(), s.coloured ? s.colour : base.color.rgba());
            coloured += s.coloured;
        }
    }
    QVERIFY(coloured > 10000);  // the text is fully vocalised: most ayahs have some rule
}

// The texts of one call's runs share one block; each must still behave as a string of its own.
void TajweedParserTest::runTextsAreOrdinaryStrings()
{
    // Eight units that make three runs, [0,2), [2,5) and [5,8), so there is one at each end of the
    // shared block and one in the middle.
    const QString text = units({0x0625, 0x0650, 0x0646, 0x0651, 0x064E, u' ', 0x0627, 0x0644});
    QList<StyledRun> runs = TajweedParser::parse(text, TextStyle(), true);
    QCOMPARE(runs.size(), 3);
    QStringList expected;
    for (const StyledRun &r : runs) {
        expected << QString(r.text.constData(), r.text.size());  // deep copies
        // utf16() must give a terminated string even for a run whose text is followed in the block
        // by the next run's.
        QCOMPARE(r.text.utf16()[r.text.size()], u'\0');
    }
    QCOMPARE(expected.join(QString()), text);

    runs[1].text.append(QStringLiteral("xyz"));  // still shared: must detach
    runs[0].text.prepend(QLatin1Char('<'));
    QCOMPARE(runs[1].text, expected[1] + QStringLiteral("xyz"));
    QCOMPARE(runs[0].text, QLatin1Char('<') + expected[0]);
    QCOMPARE(runs[2].text, expected[2]);

    // Once it is the last one holding the block, a run may grow in place over the others.
    const QString filler(64, QLatin1Char('y'));
    QString first = runs[0].text;
    // The temporary list dies at the end of this statement, which leaves middle as the only holder
    // of that call's block. Growing it at both ends below must still keep exactly its own units.
    QString middle = TajweedParser::parse(text, TextStyle(), true).at(1).text;
    middle.append(filler);
    middle.insert(0, filler);
    QCOMPARE(middle, filler + expected[1] + filler);
    QCOMPARE(first, QLatin1Char('<') + expected[0]);
    // Drops the list's copy, so first no longer shares its text with runs[0] when it grows.
    runs.clear();
    first.append(filler);
    QCOMPARE(first, QLatin1Char('<') + expected[0] + filler);
}

void TajweedParserTest::agreesWithEcmaScript()
{
    REQUIRE_NODE(node);
    // The packaged ayahs must come first: the loop below takes an index of 6236 or more to be a
    // random text.
    QStringList texts = quranAyahs();
    QCOMPARE(texts.size(), 6236);
    texts += randomTexts(30000, 20240611);

    QByteArray input;
    for (const QString &t : texts)
        input += jsonString(t) + '\n';
    const ProcessResult r = run(node, {kReference, QStringLiteral("compare")}, input);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QList<QByteArray> lines = r.out.split('\n');
    // Splitting after the final newline leaves an extra empty item, so there may be more lines
    // than texts. Fewer would make lines[i] read out of range.
    QVERIFY(lines.size() >= texts.size());

    int mismatches = 0;
    QList<int> randomMatches(6);  // per rule, so the random set cannot quietly miss one
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Rebuilds the line that node prints, to be compared byte for byte. For "abc", where no
        // rule matches, it is {"m":[[],[],[],[],[],[]],"r":[[0,3,null]]}.
        QByteArray ours = "{\"m\":[";
        for (int rule = 0; rule < 6; ++rule) {
            const QList<int> m = TajweedParser::_ruleMatches(rule, texts[i]);
            // The list is flat, with two numbers for each match, so half its size is the number of
            // matches.
            if (i >= 6236)
                randomMatches[rule] += int(m.size() / 2);
            ours += rule ? ",[" : "[";
            for (qsizetype k = 0; k < m.size(); ++k)
                ours += (k ? "," : "") + QByteArray::number(m[k]);
            ours += ']';
        }
        ours += "],\"r\":" + runsJson(TajweedParser::spans(texts[i], true)) + '}';
        // Each mismatch is counted, but only the first five are printed. The increment runs only
        // when the lines differ, so the order of the two conditions matters.
        if (ours != lines[i] && ++mismatches <= 5)
            qWarning().noquote() << "text" << i << jsonString(texts[i]) << "\n  ours: " << ours
                                 << "\n  node: " << lines[i];
    }
    QCOMPARE(mismatches, 0);
    qInfo() << "matches per rule in the random texts:" << randomMatches;
    for (int count : randomMatches)
        QVERIFY(count >= 500);
}

void TajweedParserTest::dumpMatchesReferenceOnPackagedText()
{
    REQUIRE_NODE(node);
    // Both programs read the packaged file themselves, so this also covers the dump tool's
    // reading, its order of ayahs and its formatting, which agreesWithEcmaScript does not touch.
    const ProcessResult ours = run(kDump, {kQuranText});
    QVERIFY2(ours.exitCode == 0, ours.err.constData());
    const ProcessResult theirs = run(node, {kReference, QStringLiteral("dump"), kQuranText});
    QVERIFY2(theirs.exitCode == 0, theirs.err.constData());
    QCOMPARE(ours.out.count('\n'), 6236);
    // Pins the shape of a line: surah and ayah numbers counted from 1, then the runs. The first
    // ayah is a single plain run of 38 units.
    QVERIFY(ours.out.startsWith("{\"s\":1,\"a\":1,\"runs\":[[0,38,null]]}\n"));
    QVERIFY(ours.out == theirs.out);
}

void TajweedParserTest::dumpStrings_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");

    // Each input line gives one output line, even for an empty string, which prints []. The third
    // line ends in CRLF, and the carriage return must not count as part of the input.
    QTest::newRow("runs per line") << "--strings"
                                   << QByteArray("\"\\u0625\\u0650\\u0646\\u0651\\u064e\"\n\"\"\n\"abc\"\r\n")
                                   << QByteArray("[[0,2,null],[2,5,\"0xFFFF5722\"]]\n[]\n[[0,3,null]]\n");
    // The four raw bytes are noon and shadda in UTF-8. With the quote at 0 and the surrogate at 1
    // they become units 2 and 3, so the coloured run is [2,4): offsets count UTF-16 units, not
    // bytes.
    QTest::newRow("raw UTF-8, escapes, lone surrogate")
        << "--strings" << QByteArray("\"\\\"\\ud800\xd9\x86\xd9\x91\"\n")
        << QByteArray("[[0,2,null],[2,4,\"0xFFFF5722\"]]\n");
    QTest::newRow("last line without newline")
        << "--strings" << QByteArray("  \"x\"  ") << QByteArray("[[0,1,null]]\n");
    QTest::newRow("no input") << "--strings" << QByteArray() << QByteArray();
    // The empty string gives [[0,0,null]] here, not [], matching what spans() returns when
    // colouring is off.
    QTest::newRow("switched off") << "--off" << QByteArray("\"\\u0646\\u0651\\u064e\"\n\"\"\n")
                                  << QByteArray("[[0,3,null]]\n[[0,0,null]]\n");
}

void TajweedParserTest::dumpStrings()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    const ProcessResult r = run(kDump, {option}, input);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QCOMPARE(r.out, output);
}

void TajweedParserTest::dumpRejectsBadInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("fileContent");  // written to FILE, which replaces "FILE" in args
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("message");

    const QStringList file = {QStringLiteral("FILE")};
    QTest::newRow("no arguments") << QStringList() << QByteArray() << QByteArray() << QByteArray("usage");
    QTest::newRow("unknown option") << QStringList {"--colour"} << QByteArray() << QByteArray()
                                    << QByteArray("unknown option --colour");
    QTest::newRow("missing file") << QStringList {"/nonexistent/q.json"} << QByteArray() << QByteArray()
                                  << QByteArray("cannot open /nonexistent/q.json");
    QTest::newRow("not JSON") << file << QByteArray("{\"1\": [") << QByteArray() << QByteArray("invalid JSON");
    QTest::newRow("not an object") << file << QByteArray("[\"a\"]") << QByteArray() << QByteArray("expected an object");
    // Surah 1 is valid and comes before the bad key, yet dumpRejectsBadInput() expects no output,
    // so the tool has to check the whole file before it prints.
    QTest::newRow("bad key") << file << QByteArray("{\"1\":[\"a\"],\"x\":[]}") << QByteArray()
                             << QByteArray("key \"x\" is not a surah number");
    QTest::newRow("surah not an array") << file << QByteArray("{\"1\":\"a\"}") << QByteArray()
                                        << QByteArray("surah 1 is not an array");
    // Positions in messages count from 1: the 7 is the second element, hence ayah 2.
    QTest::newRow("ayah not a string") << file << QByteArray("{\"2\":[\"a\",7]}") << QByteArray()
                                       << QByteArray("surah 2, ayah 2 is not a string");
    QTest::newRow("line not a string") << QStringList {"--strings"} << QByteArray() << QByteArray("\"a\"\n12\n")
                                       << QByteArray("line 2: expected a JSON string");
    QTest::newRow("empty line") << QStringList {"--off"} << QByteArray() << QByteArray("\n")
                                << QByteArray("line 1: expected a JSON string");
    QTest::newRow("unterminated") << QStringList {"--strings"} << QByteArray() << QByteArray("\"abc\n")
                                  << QByteArray("line 1: unterminated string");
    QTest::newRow("bad escape") << QStringList {"--strings"} << QByteArray() << QByteArray("\"\\u12g4\"\n")
                                << QByteArray("line 1: bad \\u escape");
    QTest::newRow("two strings") << QStringList {"--strings"} << QByteArray() << QByteArray("\"a\" \"b\"\n")
                                 << QByteArray("line 1: unexpected text after the string");
    QTest::newRow("invalid UTF-8") << QStringList {"--strings"} << QByteArray() << QByteArray("\"\xff\"\n")
                                   << QByteArray("line 1: invalid UTF-8");
}

void TajweedParserTest::dumpRejectsBadInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, fileContent);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("text.json"));
    // Only an argument list that is exactly FILE is replaced by the path of the temporary file;
    // the other rows pass their arguments as they are.
    if (args == QStringList {QStringLiteral("FILE")}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(fileContent);
        args = QStringList {path};
    }
    const ProcessResult r = run(kDump, args, input);
    // Greater than 0, not merely different from 0: run() gives -1 for a crash or timeout, and the
    // tool has to refuse bad input by exiting with an error code of its own.
    QVERIFY2(r.exitCode > 0, r.err.constData());
    QVERIFY2(r.err.contains(message), r.err.constData());
    // Rows that feed standard input have no file content and skip this check, since lines before
    // the bad one may already have been answered.
    if (!fileContent.isEmpty())
        QVERIFY(r.out.isEmpty());  // nothing half-printed for a bad file
}

// Starts a QCoreApplication instead of a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TajweedParserTest)
#include "tst_tajweed_parser.moc"

// Constants of this test program, made once at its start; no library's start-up waits for them.
// clazy:excludeall=non-pod-global-static
