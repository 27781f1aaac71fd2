#include "services/tajweed_parser.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

// Class N: noon and the nunation signs the text uses (the four ASCII digits included).
#define TJ_N u"[\u0646\u0034\u0038\u0033\u0036\u08F0\u08F1\u08F2\u0657\u0656\u065E]"
// Class S: silence after the noon.
#define TJ_S u"[\u0652\u06E1\u0627\u0649]"
// Class W: small high pause signs.
#define TJ_W u"[\u06DB\u06DA\u06D7\u06D6\u06D9\u06D8]"

const TajweedRegex TajweedParser::regexGhunna{u"[\u0646|\u0645]\u0651"};
const TajweedRegex TajweedParser::regexQalqala{
    u"[\u0642\u0637\u0628\u062C\u062F](\u0652|\u06E1|[^\u0647]?[^\u0647\u044B\u0430]?[^\u0647\u044B\u0430]$)"};
const TajweedRegex TajweedParser::regexIqlab{u"[\u06E2\u06ED]" TJ_S u"?" TJ_W u"? ?\u0628"};
const TajweedRegex TajweedParser::regexIdgham{
    u"(" TJ_N TJ_S u"?" TJ_W u"? [\u0646\u0645\u064A\u0648]\u0651?)|\u0645[\u0652\u06DB\u06DA\u06D7\u06D6\u06D9\u06D8\u06E1]? \u0645"};
const TajweedRegex TajweedParser::regexIdghamWithoutGhunna{TJ_N TJ_S u"?" TJ_W u"? [\u0631\u0644]"};
const TajweedRegex TajweedParser::regexIkhfa{
    u"(" TJ_N TJ_S u"?" TJ_W
    u"? ?[\u0635\u0630\u062B\u0643\u062C\u0634\u0642\u0633\u062F\u0637\u0632\u0641\u062A\u0636\u0638\u06A9])|\u0645[\u0652\u06E1]? ?\u0628"};

#undef TJ_N
#undef TJ_S
#undef TJ_W

// ---------------------------------------------------------------------------------------------
// TajweedRegex: PCRE2 in 16-bit non-UTF mode is ECMAScript's non-Unicode RegExp for these
// patterns: a class matches one code unit (lone surrogates included), a negated class matches
// line terminators, and with DOLLAR_ENDONLY `$` matches only at the end of the subject.

namespace {

// One match-data block per thread, so parse allocates nothing per call.
struct MatchData {
    pcre2_match_data_16 *md = pcre2_match_data_create_16(1, nullptr);
    ~MatchData() { pcre2_match_data_free_16(md); }
};

pcre2_match_data_16 *threadMatchData()
{
    thread_local MatchData data;
    return data.md;
}

}  // namespace

void TajweedRegex::compile() const
{
    std::call_once(m_once, [this] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Anchored: the search loop over start positions is ours (TajweedParser skips positions
        // where an expression cannot begin); at a given position the match is the same.
        pcre2_code_16 *code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(m_pattern), PCRE2_ZERO_TERMINATED,
                                               PCRE2_ANCHORED | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF
                                                   | PCRE2_NEVER_UCP,
                                               &error, &offset, nullptr);
        // The patterns are fixed; a failure here is a programming error.
        Q_ASSERT_X(code, "TajweedRegex", "pattern does not compile");
        if (code)
            m_jit = pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE) == 0;
        m_code = code;
    });
}

qsizetype TajweedRegex::matchAt(const char16_t *text, qsizetype n, qsizetype at) const
{
    compile();
    auto *code = static_cast<const pcre2_code_16 *>(m_code);
    if (!code || at < 0 || at > n)
        return -1;
    pcre2_match_data_16 *md = threadMatchData();
    const auto subject = reinterpret_cast<PCRE2_SPTR16>(text ? text : u"");
    const int rc = m_jit ? pcre2_jit_match_16(code, subject, PCRE2_SIZE(n), PCRE2_SIZE(at), 0, md, nullptr)
                         : pcre2_match_16(code, subject, PCRE2_SIZE(n), PCRE2_SIZE(at), 0, md, nullptr);
    if (rc < 0)
        return -1;
    return qsizetype(pcre2_get_ovector_pointer_16(md)[1]);
}

// ---------------------------------------------------------------------------------------------

namespace {

enum Rule { Ghunna, Qalqala, Iqlab, Idgham, IdghamWithoutGhunna, Ikhfa, RuleCount };

constexpr std::array<QRgb, RuleCount> kColours = {0xFFFF5722, 0xFF4CAF50, 0xFF9C27B0,
                                                  0xFF2196F3, 0xFF03A9F4, 0xFFE91E63};

const std::array<const TajweedRegex *, RuleCount> &expressions()
{
    static const std::array<const TajweedRegex *, RuleCount> all = {
        &TajweedParser::regexGhunna, &TajweedParser::regexQalqala, &TajweedParser::regexIqlab,
        &TajweedParser::regexIdgham, &TajweedParser::regexIdghamWithoutGhunna, &TajweedParser::regexIkhfa};
    return all;
}

constexpr char16_t kShadda = 0x0651;
constexpr char16_t kSuperscriptAlef = 0x0670;
constexpr char16_t kTakhallus = 0x0614;
constexpr char16_t kMeem = 0x0645;
constexpr char16_t kBeh = 0x0628;

// What a code unit can start, and what it is, for the cheap checks that decide whether an
// expression is worth trying at a position. The sets of each pattern's consecutive items are
// disjoint, so a greedy walk over the optional items finds the only path a match could take;
// the checks are necessary conditions only, the expression decides.
enum : quint16 {
    StartGhunna = 1 << 0,   // noon, meem, '|'
    StartQalqala = 1 << 1,  // qaf, tah, beh, jeem, dal
    StartIqlab = 1 << 2,    // small high / low meem
    ClassN = 1 << 3,        // first item of idgham, idgham without ghunna and ikhfa
    IsMeem = 1 << 4,        // second alternative of idgham and ikhfa
    ClassS = 1 << 5,
    ClassW = 1 << 6,
    IdghamLetter = 1 << 7,  // noon, meem, yeh, waw
    RehLam = 1 << 8,
    IkhfaLetter = 1 << 9,
    Sukun = 1 << 10,        // U+0652 or U+06E1
    AnyStart = StartGhunna | StartQalqala | StartIqlab | ClassN | IsMeem,
};

struct Traits {
    std::array<quint16, 256> arabic{};  // U+0600..U+06FF
    std::array<quint16, 128> ascii{};

    constexpr void set(char16_t c, quint16 bits)
    {
        if (c < 0x80)
            ascii[c] |= bits;
        else
            arabic[c - 0x0600] |= bits;
    }

    constexpr Traits()
    {
        for (char16_t c : {u'\u0646', u'|', u'\u0645'})
            set(c, StartGhunna);
        for (char16_t c : {u'\u0642', u'\u0637', u'\u0628', u'\u062C', u'\u062F'})
            set(c, StartQalqala);
        for (char16_t c : {u'\u06E2', u'\u06ED'})
            set(c, StartIqlab);
        for (char16_t c : {u'\u0646', u'4', u'8', u'3', u'6', u'\u0657', u'\u0656', u'\u065E'})
            set(c, ClassN);  // U+08F0..U+08F2 are handled in traits()
        set(kMeem, IsMeem);
        for (char16_t c : {u'\u0652', u'\u06E1', u'\u0627', u'\u0649'})
            set(c, ClassS);
        for (char16_t c : {u'\u06DB', u'\u06DA', u'\u06D7', u'\u06D6', u'\u06D9', u'\u06D8'})
            set(c, ClassW);
        for (char16_t c : {u'\u0646', u'\u0645', u'\u064A', u'\u0648'})
            set(c, IdghamLetter);
        for (char16_t c : {u'\u0631', u'\u0644'})
            set(c, RehLam);
        for (char16_t c : {u'\u0635', u'\u0630', u'\u062B', u'\u0643', u'\u062C', u'\u0634', u'\u0642', u'\u0633',
                           u'\u062F', u'\u0637', u'\u0632', u'\u0641', u'\u062A', u'\u0636', u'\u0638', u'\u06A9'})
            set(c, IkhfaLetter);
        for (char16_t c : {u'\u0652', u'\u06E1'})
            set(c, Sukun);
    }
};

constexpr Traits kTraits;

inline quint16 traits(char16_t c)
{
    if (char16_t(c - 0x0600) < 0x100)
        return kTraits.arabic[c - 0x0600];
    if (c < 0x80)
        return kTraits.ascii[c];
    if (char16_t(c - 0x08F0) < 3)
        return ClassN;
    return 0;
}

inline bool has(const char16_t *t, qsizetype n, qsizetype i, quint16 bits)
{
    return i < n && (traits(t[i]) & bits);
}

inline bool isAt(const char16_t *t, qsizetype n, qsizetype i, char16_t c)
{
    return i < n && t[i] == c;
}

// The code unit at i, or 0 outside the text (0 is none of the units the offset rules compare).
inline char16_t unitAt(const char16_t *t, qsizetype n, qsizetype i)
{
    return i >= 0 && i < n ? t[i] : 0;
}

qsizetype startOffset(qsizetype start, const char16_t *t, qsizetype n)
{
    if (start <= 0)
        return start;
    switch (unitAt(t, n, start - 1)) {
    case 0x064B: case 0x064C: case 0x064D: case 0x064E: case 0x064F: case 0x0650: case 0x06ED: case 0x06E2:
        break;
    default:
        return start;
    }
    if (start - 2 >= 0 && unitAt(t, n, start - 2) == kShadda)
        return start - 2;
    return start - 1;
}

qsizetype endOffset(qsizetype end, const char16_t *t, qsizetype n)
{
    if (end < n && unitAt(t, n, end) == kShadda)
        return end + 2 < n && unitAt(t, n, end + 2) == kSuperscriptAlef ? end + 3 : end + 2;
    if (end + 1 >= n)
        return end + 2;
    const char16_t c = unitAt(t, n, end + 1);
    if (c == kSuperscriptAlef || c == kShadda)
        return end + 2;
    if (end + 2 >= n)
        return end + 1;
    if (c == kTakhallus)
        return end + 2;
    return end + 1;
}

// Whether the expression of `rule` can match at i (t[i] already fits its first item).
bool worthTrying(int rule, const char16_t *t, qsizetype n, qsizetype i)
{
    switch (rule) {
    case Ghunna:
        return isAt(t, n, i + 1, kShadda);
    case Qalqala:
        return has(t, n, i + 1, Sukun) || (n - i >= 2 && n - i <= 4);
    case Iqlab:
        return true;
    default:
        break;
    }
    qsizetype k = i + 1;
    if (t[i] == kMeem) {  // the meem alternatives
        if (rule == Idgham)
            return (isAt(t, n, k, u' ') || isAt(t, n, ++k, u' ')) && isAt(t, n, k + 1, kMeem);
        if (rule == Ikhfa) {
            k += has(t, n, k, Sukun);
            k += isAt(t, n, k, u' ');
            return isAt(t, n, k, kBeh);
        }
        return false;
    }
    k += has(t, n, k, ClassS);
    k += has(t, n, k, ClassW);
    if (rule == Ikhfa) {
        k += isAt(t, n, k, u' ');
        return has(t, n, k, IkhfaLetter);
    }
    return isAt(t, n, k, u' ') && has(t, n, k + 1, rule == Idgham ? IdghamLetter : RehLam);
}

constexpr std::array<quint16, RuleCount> kStartBits = {StartGhunna, StartQalqala, StartIqlab,
                                                       ClassN | IsMeem, ClassN, ClassN | IsMeem};

// Finds every rule's matches in one pass and hands them to `found(rule, start, end)`, for each
// rule left to right and without overlap, exactly as a global search with its expression would.
template<typename Found>
void scan(const char16_t *t, qsizetype n, Found &&found)
{
    const auto &expr = expressions();
    std::array<qsizetype, RuleCount> from{};  // where each rule's search goes on
    for (qsizetype i = 0; i < n; ++i) {
        const quint16 bits = traits(t[i]) & AnyStart;
        if (!bits)
            continue;
        for (int rule = 0; rule < RuleCount; ++rule) {
            if (!(bits & kStartBits[rule]) || i < from[rule] || !worthTrying(rule, t, n, i))
                continue;
            const qsizetype end = expr[rule]->matchAt(t, n, i);
            if (end < 0)
                continue;
            found(rule, i, end);
            from[rule] = end;
        }
    }
}

// Colour map: 0 for none, else rule + 1. A later rule paints over an earlier one, so a
// position ends with the highest rule that covers it, whatever order the matches come in.
void paint(quint8 *map, qsizetype n, qsizetype a, qsizetype b, int rule)
{
    a = std::max<qsizetype>(a, 0);
    b = std::min(b, n);
    const auto c = quint8(rule + 1);
    for (qsizetype i = a; i < b; ++i)
        map[i] = std::max(map[i], c);
}

void colourMap(const char16_t *t, qsizetype n, quint8 *map)
{
    std::memset(map, 0, size_t(n));
    scan(t, n, [&](int rule, qsizetype s, qsizetype e) {
        switch (rule) {
        case Ghunna:
            paint(map, n, s, endOffset(e, t, n), rule);
            break;
        case Qalqala:
            paint(map, n, s, e + 1 < n && t[e] == kTakhallus ? e + 1 : e, rule);
            break;
        case Iqlab: {
            qsizetype from = s;
            if (s >= 1) {
                const char16_t p = t[s - 1];
                if (p == 0x064E || p == 0x064F || p == 0x0650 || p == 0x06ED)
                    from = s - 2;
            }
            paint(map, n, from, endOffset(e, t, n), rule);
            break;
        }
        case Idgham:
        case Ikhfa:
            paint(map, n, startOffset(s, t, n), endOffset(e, t, n), rule);
            break;
        case IdghamWithoutGhunna:
            paint(map, n, startOffset(s, t, n), e - 1, rule);
            break;
        }
    });
}

// The colour map of one call: on the stack for any real ayah (the longest has 1,189 code units).
class ColourMap {
public:
    explicit ColourMap(const QString &text)
        : m_n(text.size())
    {
        if (m_n > qsizetype(sizeof m_local))
            m_heap.reset(new quint8[size_t(m_n)]);
        colourMap(reinterpret_cast<const char16_t *>(text.constData()), m_n, data());
    }
    quint8 *data() { return m_heap ? m_heap.get() : m_local; }

    // Calls emit(start, end, colour + 1 or 0) for each run; returns the number of runs.
    template<typename Emit>
    qsizetype forEachRun(Emit &&emit)
    {
        const quint8 *map = data();
        qsizetype count = 0;
        for (qsizetype m = 0; m < m_n;) {
            const quint8 c = map[m];
            qsizetype i = m + 1;
            while (i < m_n && map[i] == c)
                ++i;
            emit(m, i, c);
            ++count;
            m = i;
        }
        return count;
    }

private:
    qsizetype m_n;
    quint8 m_local[2048];
    std::unique_ptr<quint8[]> m_heap;
};

}  // namespace

QList<TajweedSpan> TajweedParser::spans(const QString &text, bool showTajweed)
{
    if (!showTajweed)
        return {TajweedSpan{0, int(text.size()), false, 0}};
    QList<TajweedSpan> out;
    if (text.isEmpty())
        return out;
    ColourMap map(text);
    out.reserve(map.forEachRun([](qsizetype, qsizetype, quint8) {}));
    map.forEachRun([&](qsizetype s, qsizetype e, quint8 c) {
        out.append(TajweedSpan{int(s), int(e), c != 0, c ? kColours[c - 1] : 0});
    });
    return out;
}

QList<StyledRun> TajweedParser::parse(const QString &text, const TextStyle &baseStyle, bool showTajweed)
{
    if (!showTajweed)
        return {StyledRun{text, baseStyle}};
    QList<StyledRun> out;
    if (text.isEmpty())
        return out;
    ColourMap map(text);
    out.reserve(map.forEachRun([](qsizetype, qsizetype, quint8) {}));
    std::array<TextStyle, RuleCount> coloured;
    std::array<bool, RuleCount> made{};
    map.forEachRun([&](qsizetype s, qsizetype e, quint8 c) {
        if (!c) {
            out.append(StyledRun{text.mid(s, e - s), baseStyle});
            return;
        }
        if (!made[c - 1]) {
            coloured[c - 1] = baseStyle;
            coloured[c - 1].color = QColor::fromRgba(kColours[c - 1]);
            made[c - 1] = true;
        }
        out.append(StyledRun{text.mid(s, e - s), coloured[c - 1]});
    });
    return out;
}

int TajweedParser::_getStartOffset(int start, const QString &text)
{
    return int(startOffset(start, reinterpret_cast<const char16_t *>(text.constData()), text.size()));
}

int TajweedParser::_getEndOffset(int end, const QString &text)
{
    return int(endOffset(end, reinterpret_cast<const char16_t *>(text.constData()), text.size()));
}

QList<int> TajweedParser::_ruleMatches(int rule, const QString &text)
{
    QList<int> out;
    scan(reinterpret_cast<const char16_t *>(text.constData()), text.size(), [&](int r, qsizetype s, qsizetype e) {
        if (r == rule)
            out << int(s) << int(e);
    });
    return out;
}
