#include "services/tajweed_parser.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QtAlgorithms>

// MSVC has no __SSE2__, but every x64 processor has SSE2.
#if defined(__SSE2__) || defined(_M_X64)
#define TAJWEED_SSE2 1
#include <emmintrin.h>
#endif
// AVX2 is used only where the processor has it (checked at run time). GCC and Clang compile the
// functions that use it with a target attribute; MSVC compiles AVX2 intrinsics anywhere.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TAJWEED_AVX2 1
#define TJ_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#elif defined(_M_X64) && defined(_MSC_VER) && !defined(__clang__)
#define TAJWEED_AVX2 1
#define TJ_AVX2
#include <immintrin.h>
#include <intrin.h>
#endif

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

const TajweedRegex TajweedParser::regexGhunna {u"[\u0646|\u0645]\u0651"};
const TajweedRegex TajweedParser::regexQalqala {
    u"[\u0642\u0637\u0628\u062C\u062F](\u0652|\u06E1|[^\u0647]?[^\u0647\u044B\u0430]?[^\u0647\u044B\u0430]$)"};
const TajweedRegex TajweedParser::regexIqlab {u"[\u06E2\u06ED]" TJ_S u"?" TJ_W u"? ?\u0628"};
const TajweedRegex TajweedParser::regexIdgham {u"(" TJ_N TJ_S u"?" TJ_W u"? "
                                               u"[\u0646\u0645\u064A\u0648]\u0651?)|\u0645["
                                               u"\u0652\u06DB\u06DA\u06D7\u06D6\u06D9\u06D8\u06E1]? \u0645"};
const TajweedRegex TajweedParser::regexIdghamWithoutGhunna {TJ_N TJ_S u"?" TJ_W u"? [\u0631\u0644]"};
const TajweedRegex TajweedParser::regexIkhfa {
    u"(" TJ_N TJ_S u"?" TJ_W u"? "
    u"?["
    u"\u0635\u0630\u062B\u0643\u062C\u0634\u0642\u0633\u062F\u0637\u0632\u0641\u062A\u0636"
    u"\u0638\u06A9])|\u0645[\u0652\u06E1]? ?\u0628"};

#undef TJ_N
#undef TJ_S
#undef TJ_W

// ---------------------------------------------------------------------------------------------
// TajweedRegex: PCRE2 in 16-bit non-UTF mode is ECMAScript's non-Unicode RegExp for these
// patterns: a class matches one code unit (lone surrogates included), a negated class matches
// line terminators, and with DOLLAR_ENDONLY `$` matches only at the end of the subject.

namespace {

// One match-data block per thread, so parse allocates nothing per call. The pointer is plain
// (no guard on each access); its owner frees it when the thread ends.
struct MatchDataOwner {
    pcre2_match_data_16 *md = nullptr;
    ~MatchDataOwner() { pcre2_match_data_free_16(md); }
};

pcre2_match_data_16 *threadMatchData()
{
    thread_local pcre2_match_data_16 *md = nullptr;
    if (Q_LIKELY(md))
        return md;
    thread_local MatchDataOwner owner;
    md = owner.md = pcre2_match_data_create_16(1, nullptr);
    return md;
}

}  // namespace

const void *TajweedRegex::compiled() const
{
    if (const void *code = _code.load(std::memory_order_acquire))
        return code;
    std::call_once(_once, [this] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Anchored: the search loop over start positions is ours (TajweedParser skips positions
        // where an expression cannot begin); at a given position the match is the same.
        pcre2_code_16 *code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(_pattern), PCRE2_ZERO_TERMINATED,
            PCRE2_ANCHORED | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP, &error, &offset, nullptr);
        // The patterns are fixed; a failure here is a programming error.
        Q_ASSERT_X(code, "TajweedRegex", "pattern does not compile");
        if (code)
            _jit = pcre2_jit_compile_16(code, PCRE2_JIT_COMPLETE) == 0;
        _code.store(code, std::memory_order_release);
    });
    return _code.load(std::memory_order_acquire);
}

qsizetype TajweedRegex::matchAt(const char16_t *text, qsizetype n, qsizetype at) const
{
    auto *code = static_cast<const pcre2_code_16 *>(compiled());
    if (!code || at < 0 || at > n)
        return -1;
    pcre2_match_data_16 *md = threadMatchData();
    const auto subject = reinterpret_cast<PCRE2_SPTR16>(text ? text : u"");
    const int rc = _jit ? pcre2_jit_match_16(code, subject, PCRE2_SIZE(n), PCRE2_SIZE(at), 0, md, nullptr)
                        : pcre2_match_16(code, subject, PCRE2_SIZE(n), PCRE2_SIZE(at), 0, md, nullptr);
    if (rc < 0)
        return -1;
    return qsizetype(pcre2_get_ovector_pointer_16(md)[1]);
}

// ---------------------------------------------------------------------------------------------

namespace {

enum Rule { Ghunna, Qalqala, Iqlab, Idgham, IdghamWithoutGhunna, Ikhfa, RuleCount };

constexpr std::array<QRgb, RuleCount> kColours
    = {0xFFFF5722, 0xFF4CAF50, 0xFF9C27B0, 0xFF2196F3, 0xFF03A9F4, 0xFFE91E63};

const std::array<const TajweedRegex *, RuleCount> &expressions()
{
    static const std::array<const TajweedRegex *, RuleCount> all
        = {&TajweedParser::regexGhunna, &TajweedParser::regexQalqala, &TajweedParser::regexIqlab,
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
    StartGhunna = 1 << 0,  // noon, meem, '|'
    StartQalqala = 1 << 1,  // qaf, tah, beh, jeem, dal
    StartIqlab = 1 << 2,  // small high / low meem
    ClassN = 1 << 3,  // first item of idgham, idgham without ghunna and ikhfa
    IsMeem = 1 << 4,  // second alternative of idgham and ikhfa
    ClassS = 1 << 5,
    ClassW = 1 << 6,
    IdghamLetter = 1 << 7,  // noon, meem, yeh, waw
    RehLam = 1 << 8,
    IkhfaLetter = 1 << 9,
    Sukun = 1 << 10,  // U+0652 or U+06E1
    AnyStart = StartGhunna | StartQalqala | StartIqlab | ClassN | IsMeem,
};

struct Traits {
    std::array<quint16, 256> arabic {};  // U+0600..U+06FF
    std::array<quint16, 128> ascii {};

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
    case 0x064B:
    case 0x064C:
    case 0x064D:
    case 0x064E:
    case 0x064F:
    case 0x0650:
    case 0x06ED:
    case 0x06E2:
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

inline quint16 traitsAt(const char16_t *t, qsizetype n, qsizetype i)
{
    return i < n ? traits(t[i]) : 0;
}

// Positions of a block where one of the checks in scan() can pass, one bit per position:
// `ghunna` where a noon, meem or '|' stands before a shadda and `qalqala` where a qalqala letter
// stands before a sukun (both exactly the positions those rules must try, away from the end of
// the text); `other` where a noon or meem stands before a space, a letter, a sukun or a pause
// sign, or where any other unit that may start a match stands (rare in real text: '|', the
// digits, the open and inverted marks, the small meems) or any unit outside the Arabic block.
// A superset of what scan() acts on, so skipping the rest is safe.
struct Promising {
    unsigned ghunna, qalqala, other;
};

#if defined(TAJWEED_SSE2)
inline Promising promising8(const char16_t *t, qsizetype i)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i + 1));
    auto eq = [](__m128i x, char16_t c) { return _mm_cmpeq_epi16(x, _mm_set1_epi16(short(c))); };
    auto in = [](__m128i x, char16_t lo, char16_t hi) {  // lo <= x <= hi, unsigned
        const __m128i off = _mm_sub_epi16(x, _mm_set1_epi16(short(lo)));
        return _mm_cmpeq_epi16(_mm_subs_epu16(off, _mm_set1_epi16(short(hi - lo))), _mm_setzero_si128());
    };
    const __m128i noonOrMeem = in(a, 0x0645, 0x0646);
    const __m128i bSukun = _mm_or_si128(eq(b, 0x0652), eq(b, 0x06E1));
    const __m128i ghunna = _mm_and_si128(_mm_or_si128(noonOrMeem, eq(a, u'|')), eq(b, kShadda));
    const __m128i qalqalaLetter = _mm_or_si128(_mm_or_si128(eq(a, 0x0642), eq(a, 0x0637)),
        _mm_or_si128(_mm_or_si128(eq(a, 0x0628), eq(a, 0x062C)), eq(a, 0x062F)));
    const __m128i qalqala = _mm_and_si128(qalqalaLetter, bSukun);
    const __m128i goesOn = _mm_or_si128(_mm_or_si128(eq(b, u' '), in(b, 0x0621, 0x064A)),
        _mm_or_si128(_mm_or_si128(bSukun, in(b, 0x06D6, 0x06DB)), eq(b, 0x06A9)));
    const __m128i nOrMeem = _mm_and_si128(noonOrMeem, goesOn);
    const __m128i rare
        = _mm_or_si128(_mm_or_si128(_mm_andnot_si128(eq(a, u' '), _mm_cmplt_epi16(a, _mm_set1_epi16(0x0600))),
                           _mm_cmpgt_epi16(a, _mm_set1_epi16(0x06FF))),  // signed: units from 0x8000 count as low
            _mm_or_si128(in(a, 0x0656, 0x065E), _mm_or_si128(eq(a, 0x06E2), eq(a, 0x06ED))));
    auto bits = [](__m128i m) { return unsigned(_mm_movemask_epi8(m)) & 0x5555u; };  // one of two bits per unit
    return {bits(ghunna), bits(qalqala), bits(_mm_or_si128(nOrMeem, rare))};
}
#endif

#if defined(TAJWEED_AVX2)
// promising8 for sixteen positions, where the processor has AVX2 (checked at run time).
TJ_AVX2 inline __m256i eq16(__m256i x, char16_t c)
{
    return _mm256_cmpeq_epi16(x, _mm256_set1_epi16(short(c)));
}

TJ_AVX2 inline __m256i in16(__m256i x, char16_t lo, char16_t hi)
{
    const __m256i off = _mm256_sub_epi16(x, _mm256_set1_epi16(short(lo)));
    return _mm256_cmpeq_epi16(_mm256_subs_epu16(off, _mm256_set1_epi16(short(hi - lo))), _mm256_setzero_si256());
}

TJ_AVX2 inline unsigned bits16(__m256i m)
{
    return unsigned(_mm256_movemask_epi8(m)) & 0x55555555u;  // one of two bits per unit
}

TJ_AVX2 Promising promising16(const char16_t *t, qsizetype i)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t + i + 1));
    const __m256i noonOrMeem = in16(a, 0x0645, 0x0646);
    const __m256i bSukun = _mm256_or_si256(eq16(b, 0x0652), eq16(b, 0x06E1));
    const __m256i ghunna = _mm256_and_si256(_mm256_or_si256(noonOrMeem, eq16(a, u'|')), eq16(b, kShadda));
    const __m256i qalqalaLetter = _mm256_or_si256(_mm256_or_si256(eq16(a, 0x0642), eq16(a, 0x0637)),
        _mm256_or_si256(_mm256_or_si256(eq16(a, 0x0628), eq16(a, 0x062C)), eq16(a, 0x062F)));
    const __m256i qalqala = _mm256_and_si256(qalqalaLetter, bSukun);
    const __m256i goesOn = _mm256_or_si256(_mm256_or_si256(eq16(b, u' '), in16(b, 0x0621, 0x064A)),
        _mm256_or_si256(_mm256_or_si256(bSukun, in16(b, 0x06D6, 0x06DB)), eq16(b, 0x06A9)));
    const __m256i nOrMeem = _mm256_and_si256(noonOrMeem, goesOn);
    const __m256i rare = _mm256_or_si256(
        _mm256_andnot_si256(eq16(a, u' '), _mm256_xor_si256(in16(a, 0x0600, 0x06FF), _mm256_set1_epi16(-1))),
        _mm256_or_si256(in16(a, 0x0656, 0x065E), _mm256_or_si256(eq16(a, 0x06E2), eq16(a, 0x06ED))));
    return {bits16(ghunna), bits16(qalqala), bits16(_mm256_or_si256(nOrMeem, rare))};
}
#undef TJ_AVX2

bool hasAvx2()
{
#if defined(_MSC_VER) && !defined(__clang__)
    // CPUID leaf 7 names AVX2; the system must also save the YMM registers (XGETBV).
    static const bool has = [] {
        int info[4] = {};
        __cpuid(info, 1);
        const bool osSavesYmm = (info[2] & (1 << 27)) && (_xgetbv(0) & 0x6) == 0x6;
        __cpuidex(info, 7, 0);
        return osSavesYmm && (info[1] & (1 << 5));
    }();
#else
    static const bool has = __builtin_cpu_supports("avx2");
#endif
    return has;
}
#endif

// Finds every rule's matches in one pass and hands them to `found(rule, start, end)`, for each
// rule left to right and without overlap, exactly as a global search with its expression would.
// A position is tried with an expression only when the units after it can continue a match.
template<typename Found> void scan(const char16_t *t, qsizetype n, Found &&found)
{
    const auto &expr = expressions();
    std::array<qsizetype, RuleCount> from {};  // where each rule's search goes on
    auto tryAt = [&](int rule, qsizetype i) {
        if (i < from[rule])
            return;
        const qsizetype end = expr[rule]->matchAt(t, n, i);
        if (end < 0)
            return;
        found(rule, i, end);
        from[rule] = end;
    };
    // All checks at position i; ghunna and qalqala only when `all` (the block loops try those
    // rules from their own exact masks).
    auto at = [&](qsizetype i, bool all) {
        const quint16 start = traits(t[i]) & AnyStart;
        if (!start)
            return;
        const quint16 next = traitsAt(t, n, i + 1);
        if (all && (start & StartGhunna) && isAt(t, n, i + 1, kShadda))
            tryAt(Ghunna, i);
        if (all && (start & StartQalqala) && ((next & Sukun) || (n - i >= 2 && n - i <= 4)))
            tryAt(Qalqala, i);
        if (start & StartIqlab)
            tryAt(Iqlab, i);
        if (start & ClassN) {  // N S? W? then " " and a letter, or an ikhfa letter
            qsizetype k = i + 1;
            k += bool(traitsAt(t, n, k) & ClassS);
            k += bool(traitsAt(t, n, k) & ClassW);
            if (isAt(t, n, k, u' ')) {
                const quint16 letter = traitsAt(t, n, k + 1);
                if (letter & IdghamLetter)
                    tryAt(Idgham, i);
                if (letter & RehLam)
                    tryAt(IdghamWithoutGhunna, i);
                if (letter & IkhfaLetter)
                    tryAt(Ikhfa, i);
            } else if (traitsAt(t, n, k) & IkhfaLetter) {
                tryAt(Ikhfa, i);
            }
        }
        if (start & IsMeem) {
            qsizetype k = i + 1 + bool(next & (Sukun | ClassW));  // idgham: meem, sign?, " ", meem
            if (isAt(t, n, k, u' ') && isAt(t, n, k + 1, kMeem))
                tryAt(Idgham, i);
            k = i + 1 + bool(next & Sukun);  // ikhfa: meem, sukun?, " "?, beh
            k += isAt(t, n, k, u' ');
            if (isAt(t, n, k, kBeh))
                tryAt(Ikhfa, i);
        }
    };
    // Each rule's positions within a block come in order, and blocks in order.
    auto block = [&](qsizetype i, const Promising &p) {
        for (unsigned m = p.ghunna; m; m &= m - 1)
            tryAt(Ghunna, i + qCountTrailingZeroBits(m) / 2);
        for (unsigned m = p.qalqala; m; m &= m - 1)
            tryAt(Qalqala, i + qCountTrailingZeroBits(m) / 2);
        for (unsigned m = p.other; m; m &= m - 1)
            at(i + qCountTrailingZeroBits(m) / 2, false);
    };
    qsizetype i = 0;
    // The last four positions are left to the plain loop: there qalqala needs no sukun.
#if defined(TAJWEED_AVX2)
    if (n >= 20 && hasAvx2())
        for (; i + 20 <= n; i += 16)
            block(i, promising16(t, i));
#endif
#if defined(TAJWEED_SSE2)
    for (; i + 12 <= n; i += 8)
        block(i, promising8(t, i));
#endif
    for (; i < n; ++i)
        at(i, true);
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

// Fills the colour map of t[0, n) and returns how many ranges were painted.
qsizetype colourMap(const char16_t *t, qsizetype n, quint8 *map)
{
    std::memset(map, 0, size_t(n));
    qsizetype ranges = 0;
    scan(t, n, [&](int rule, qsizetype s, qsizetype e) {
        ++ranges;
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
    return ranges;
}

// The first position from m on whose colour differs from c (or n); eight at a time, as runs
// are mostly long stretches of uncoloured text.
qsizetype runEnd(const quint8 *map, qsizetype m, qsizetype n, quint8 c)
{
    qsizetype i = m;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    const quint64 all = 0x0101010101010101ull * c;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, map + i, 8);
        if (const quint64 diff = word ^ all)
            return i + qCountTrailingZeroBits(diff) / 8;
    }
#endif
    while (i < n && map[i] == c)
        ++i;
    return i;
}

// The colour map of one call: on the stack for any real ayah (the longest has 1,189 code units).
class ColourMap {
public:
    explicit ColourMap(const QString &text) : _n(text.size())
    {
        if (_n > qsizetype(sizeof _local))
            _heap.reset(new quint8[size_t(_n)]);
        _ranges = colourMap(reinterpret_cast<const char16_t *>(text.constData()), _n, data());
    }
    quint8 *data() { return _heap ? _heap.get() : _local; }
    // n painted ranges cut the text into at most 2n + 1 runs
    qsizetype maxRuns() const { return std::min(2 * _ranges + 1, _n); }

    // Calls visit(start, end, rule + 1 or 0) for each run, in order.
    template<typename Visit> void forEachRun(Visit &&visit)
    {
        const quint8 *map = data();
        for (qsizetype m = 0; m < _n;) {
            const quint8 c = map[m];
            const qsizetype i = runEnd(map, m + 1, _n, c);
            visit(m, i, c);
            m = i;
        }
    }

private:
    qsizetype _n;
    qsizetype _ranges = 0;
    quint8 _local[2048];
    std::unique_ptr<quint8[]> _heap;
};

}  // namespace

QList<TajweedSpan> TajweedParser::spans(const QString &text, bool showTajweed)
{
    if (!showTajweed)
        return {TajweedSpan {0, int(text.size()), false, 0}};
    QList<TajweedSpan> out;
    if (text.isEmpty())
        return out;
    ColourMap map(text);
    out.resize(map.maxRuns());
    TajweedSpan *span = out.data();
    map.forEachRun([&](qsizetype s, qsizetype e, quint8 c) {
        *span++ = TajweedSpan {int(s), int(e), c != 0, c ? kColours[c - 1] : 0};
    });
    out.resize(span - out.constData());
    return out;
}

QList<StyledRun> TajweedParser::parse(const QString &text, const TextStyle &baseStyle, bool showTajweed)
{
    // The app paints from spans(); this is the same runs as texts with their styles.
    const QList<TajweedSpan> runs = spans(text, showTajweed);
    QList<StyledRun> out;
    out.reserve(runs.size());
    for (const TajweedSpan &span : runs) {
        TextStyle style = baseStyle;
        if (span.coloured)
            style.color = QColor::fromRgba(span.colour);
        out.append(StyledRun {text.mid(span.start, span.end - span.start), style});
    }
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

QList<QColor> TajweedParser::ruleColours()
{
    QList<QColor> out;
    for (const QRgb c : kColours)
        out.append(QColor::fromRgba(c));
    return out;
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
