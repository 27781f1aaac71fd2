// libFuzzer target for TajweedParser::parse; built and run by tools/run_fuzz.sh.
//
// Properties: parse never fails; the runs are non-empty and concatenate to the input; two
// neighbouring runs never share a colour; a run's style is the base style with at most its
// colour replaced, by one of the six rule colours; spans() describes the same runs; with the
// switch off the whole text is one run; each rule's matches are those of a plain search that
// tries its expression at every position (so skipping positions loses nothing); the run texts
// behave as independent strings.
#include "services/tajweed_parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

struct TajweedFuzzProbe {
    static QList<int> ruleMatches(int rule, const QString &text) { return TajweedParser::_ruleMatches(rule, text); }
};

namespace {

// Code units the rules look at, and some they must treat as ordinary.
constexpr char16_t kAlphabet[] = {0x0646, 0x0645, u'|', 0x0651, 0x0642, 0x0637, 0x0628, 0x062C, 0x062F, 0x0652, 0x06E1,
    0x0647, 0x044B, 0x0430, 0x06E2, 0x06ED, 0x0627, 0x0649, 0x06DB, 0x06DA, 0x06D7, 0x06D6, 0x06D9, 0x06D8, u' ', u'4',
    u'8', u'3', u'6', 0x08F0, 0x08F1, 0x08F2, 0x0657, 0x0656, 0x065E, 0x064A, 0x0648, 0x0631, 0x0644, 0x0635, 0x0630,
    0x062B, 0x0643, 0x0634, 0x0633, 0x0632, 0x0641, 0x062A, 0x0636, 0x0638, 0x06A9, 0x064B, 0x064C, 0x064D, 0x064E,
    0x064F, 0x0650, 0x0670, 0x0614, u'\n', u'\r', 0x2028, 0xD83D, 0xDE00, u'x', 0x0639, 0x2009};

constexpr QRgb kColours[] = {0xFFFF5722, 0xFF4CAF50, 0xFF9C27B0, 0xFF2196F3, 0xFF03A9F4, 0xFFE91E63};

void require(bool ok)
{
    if (!ok)
        std::abort();
}

const TajweedRegex &expression(int rule)
{
    const TajweedRegex *all[] = {&TajweedParser::regexGhunna, &TajweedParser::regexQalqala, &TajweedParser::regexIqlab,
        &TajweedParser::regexIdgham, &TajweedParser::regexIdghamWithoutGhunna, &TajweedParser::regexIkhfa};
    return *all[rule];
}

// ECMAScript's global search, literally: try the expression at every position from the last end.
QList<int> plainMatches(int rule, const QString &text)
{
    const auto *t = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    QList<int> out;
    for (qsizetype p = 0; p < n; ++p) {
        const qsizetype end = expression(rule).matchAt(t, n, p);
        if (end < 0)
            continue;
        out << int(p) << int(end);
        p = end - 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // First byte: odd = the rest is raw UTF-16 (any code unit); even = one unit per byte from
    // the alphabet, which reaches the rules much sooner.
    QString text;
    if (size > 0 && (data[0] & 1)) {
        for (size_t i = 1; i + 1 < size; i += 2)
            text += QChar(char16_t(data[i] | (data[i + 1] << 8)));
    } else {
        for (size_t i = 1; i < size; ++i)
            text += QChar(kAlphabet[data[i] % (sizeof kAlphabet / sizeof kAlphabet[0])]);
    }

    TextStyle base;
    base.fontSize = 21;
    const QList<StyledRun> runs = TajweedParser::parse(text, base, true);
    const QList<TajweedSpan> spans = TajweedParser::spans(text, true);
    require(runs.size() == spans.size());
    require(text.isEmpty() == runs.isEmpty());
    QString joined;
    qsizetype at = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const StyledRun &r = runs[i];
        require(!r.text.isEmpty());
        require(r.text.utf16()[r.text.size()] == 0);
        joined += r.text;
        TextStyle uncoloured = r.style;
        uncoloured.color = base.color;
        require(uncoloured == base);
        const TajweedSpan &s = spans[i];
        require(s.start == at && s.end == at + r.text.size());
        at = s.end;
        if (s.coloured) {
            require(std::find(std::begin(kColours), std::end(kColours), s.colour) != std::end(kColours));
            require(r.style.color.rgba() == s.colour);
        } else {
            require(r.style.color == base.color);
        }
        if (i > 0)
            require(spans[i - 1].coloured != s.coloured || (s.coloured && spans[i - 1].colour != s.colour));
    }
    require(joined == text);

    const QList<StyledRun> off = TajweedParser::parse(text, base, false);
    require(off.size() == 1 && off[0].text == text && off[0].style == base);

    for (int rule = 0; rule < 6; ++rule)
        require(TajweedFuzzProbe::ruleMatches(rule, text) == plainMatches(rule, text));

    if (runs.size() >= 2) {  // run texts share a block: changing one must leave the rest alone
        QList<StyledRun> copy = runs;
        copy[0].text.append(QStringLiteral("appended"));
        for (qsizetype i = 1; i < copy.size(); ++i)
            require(copy[i].text == runs[i].text);
        QString last = copy.last().text;
        copy.clear();
        last.append(QString(40, QLatin1Char('y')));
        require(last.startsWith(runs.last().text));
    }
    return 0;
}
