/*
 * Checks a JSON text held in memory and records where its parts lie, so that array elements are
 * decoded when asked for. scan first lets Scanner walk the bytes: it checks the grammar, lists the
 * top-level members in raw form and writes the elements of their arrays straight into the asset. A
 * second pass checks the UTF-8, after which the member names are decoded, sorted and rid of
 * duplicates for the binary search in find. Places are byte offsets into the buffer, which the
 * asset takes over at the end. decodeString checks nothing itself and relies on both passes having
 * succeeded.
 */
#include "services/json_text_asset.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using Error = JsonTextAsset::Error;
using Kind = JsonTextAsset::Kind;
using uchar = unsigned char;

// Bytes a string may hold as they are: all but the quote, the backslash and controls below 0x20.
constexpr std::array<bool, 256> plainTable = [] {
    std::array<bool, 256> table{};
    // Bytes from 0x80 up count as plain, so non-ASCII text does not interrupt a run; whether it is
    // well-formed UTF-8 is settled later, in scan.
    for (int c = 0x20; c < 256; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}();

bool isSpace(uchar c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(uchar c) { return c >= '0' && c <= '9'; }
bool isHex(uchar c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Needs a byte that isHex accepts. Setting bit 0x20 turns a capital into its small letter: 'F'
// (0x46) becomes 'f' (0x66), and 0x66 - 0x61 + 10 is 15.
int hexValue(uchar c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The first byte at or after p that ends the plain run of a string, or end.
const uchar *skipPlain(const uchar *p, const uchar *end)
{
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    // SSE2 has no unsigned less-than for bytes, so a control is recognised as a byte equal to its
    // minimum with 0x1F: 0x0A stays 0x0A and hits, 0x41 becomes 0x1F and does not.
    const __m128i lastControl = _mm_set1_epi8(0x1F);
    // A block is loaded only while 16 bytes remain, so nothing past end is read; the table loop
    // below takes the tail.
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, quote), _mm_cmpeq_epi8(x, backslash)),
                                         _mm_cmpeq_epi8(_mm_min_epu8(x, lastControl), x));
        // Bit i of the mask stands for byte i, so the count of trailing zeros is the distance to
        // the first hit: mask 0b1000 gives p + 3. The test for zero must stay, as __builtin_ctz(0)
        // is undefined.
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && plainTable[*p])
        ++p;
    return p;
}

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0.
int sequenceLength(const uchar *p, const uchar *end)
{
    // p must lie before end, since the first byte is read unchecked. Later bytes go through `in`,
    // which also turns down a sequence cut off by end.
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    const auto in = [&](int i, uchar low, uchar high) { return end - p > i && p[i] >= low && p[i] <= high; };
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so two-byte leads start at 0xC2.
    if (b >= 0xC2 && b <= 0xDF)
        return in(1, 0x80, 0xBF) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        // The second byte has narrower bounds after two of the leads: below 0xA0 after 0xE0 it
        // would give a value under U+0800, an overlong form, and above 0x9F after 0xED a surrogate
        // (ED A0 80 would be U+D800).
        const uchar low = b == 0xE0 ? 0xA0 : 0x80;
        const uchar high = b == 0xED ? 0x9F : 0xBF;
        return in(1, low, high) && in(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would give a value under U+10000, again overlong. F4
        // 8F BF BF is U+10FFFF, the last code point, hence the upper bound of 0x8F after 0xF4.
        const uchar low = b == 0xF0 ? 0x90 : 0x80;
        const uchar high = b == 0xF4 ? 0x8F : 0xBF;
        return in(1, low, high) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

// The first byte that is not part of well-formed UTF-8, or null.
const uchar *firstInvalidUtf8(const uchar *p, const uchar *end)
{
#ifdef __SSE2__
    // The texts are Arabic and Cyrillic: almost all two-byte sequences. A block of ASCII, two-byte
    // leads and continuations is valid exactly when the continuations are the bytes after the leads.
    const __m128i firstLead = _mm_set1_epi8(char(0xC1));      // signed: leads are > 0xC1 ...
    const __m128i firstLongLead = _mm_set1_epi8(char(0xE0));  // ... and < 0xE0
    const __m128i firstNonContinuation = _mm_set1_epi8(char(0xC0));
    int pending = 0;  // 1 when the previous block ended with a lead, whose continuation is byte 0 here
    while (end - p >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const int high = _mm_movemask_epi8(x);
        // As signed bytes the continuations 0x80 to 0xBF are -128 to -65, the only values below
        // 0xC0 (-64); ASCII is not negative.
        const int continuations = _mm_movemask_epi8(_mm_cmplt_epi8(x, firstNonContinuation));
        const int leads = _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(x, firstLead), _mm_cmplt_epi8(x, firstLongLead)));
        // The first test sends a block with any other high byte (0xC0, 0xC1, 0xE0 and up) to the
        // slow path. The second shifts each lead to where its continuation must be: for D8 A7 at
        // bytes 0 and 1, leads has bit 0 and continuations must have bit 1. A lead in byte 15
        // shifts out of the 16 bits and is carried into the next block as pending.
        if ((high & ~(continuations | leads)) == 0 && continuations == (((leads << 1) | pending) & 0xFFFF)) {
            pending = leads >> 15;
            p += 16;
            continue;
        }
        // Longer sequences or a fault: from the last sequence start, one sequence at a time.
        p -= pending;
        // The loop below stops between two sequences, perhaps a few bytes past blockEnd, so the
        // next block begins with no lead waiting.
        pending = 0;
        for (const uchar *blockEnd = p + 16; p < blockEnd;) {
            const int n = sequenceLength(p, end);
            if (!n)
                return p;
            p += n;
        }
    }
    // A lead that closed the last fast block has not met its continuation yet, so the tail starts
    // from the lead itself.
    p -= pending;
#endif
    while (p < end) {
        const int n = sequenceLength(p, end);
        if (!n)
            return p;
        p += n;
    }
    return nullptr;
}

// A number outside the range of double, or a non-zero one that rounds to zero, is refused, as
// by QJsonDocument.
bool numberInRange(const uchar *begin, const uchar *end)
{
    double value = 0;
    const auto result = std::from_chars(reinterpret_cast<const char *>(begin), reinterpret_cast<const char *>(end), value);
    // number has already checked the grammar, so an error here is one of range.
    return result.ec == std::errc();
}

// A top-level member as the scan finds it, its name still undecoded and placed without its quotes.
// firstElement and elementCount mark its stretch of the shared element list and stay 0 unless the
// value is an array.
struct RawMember {
    std::uint32_t keyOffset;
    std::uint32_t keySize;
    bool keyEscaped;
    Kind kind;
    std::uint32_t firstElement;
    std::uint32_t elementCount;
};

// A cursor over the document. A parsing method starts at m_p, moves it past what it accepts and
// returns true, or records the error through fail and returns false. After a false the cursor and
// the two output lists may be left halfway, so callers return at once and scan discards the
// result.
class Scanner {
public:
    Scanner(const char *data, qsizetype size, std::vector<RawMember> &members,
            std::vector<JsonTextAsset::Element> &elements)
        : m_begin(reinterpret_cast<const uchar *>(data)), m_p(m_begin), m_end(m_begin + size), m_members(members),
          m_elements(elements)
    {
    }

    Error error;
    const uchar *text = nullptr;  // after the byte order mark, if any
    bool isObject = false;

    // A top level that is not an object is still parsed to the end, so its syntax errors are
    // reported first; scan turns it down afterwards by isObject.
    bool document()
    {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        text = m_p;
        skipSpace();
        if (m_p == m_end)
            return fail(Error::Empty, "empty document");
        if (*m_p == '{') {
            if (!topObject())
                return false;
            isObject = true;
        } else if (!value(0)) {
            return false;
        }
        skipSpace();
        if (m_p != m_end)
            return fail(Error::TrailingGarbage, "garbage at the end of the document");
        return true;
    }

private:
    const uchar *m_begin;
    const uchar *m_p;
    const uchar *m_end;
    std::vector<RawMember> &m_members;
    std::vector<JsonTextAsset::Element> &m_elements;

    // Offsets count from the first byte of the buffer, a byte order mark included. The false it
    // returns lets a caller record the error and leave in one statement.
    bool fail(Error::Code code, const char *what, const uchar *at = nullptr)
    {
        error.code = code;
        error.what = QString::fromLatin1(what);
        error.offset = (at ? at : m_p) - m_begin;
        return false;
    }

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // The cast loses nothing, because scan refuses buffers of 2^30 bytes or more.
    std::uint32_t offsetOf(const uchar *p) const { return std::uint32_t(p - m_begin); }

    // At the opening quote; leaves the inside in [begin, end) and stops after the closing quote.
    bool string(const uchar *&begin, const uchar *&end, bool &escaped)
    {
        // Kept so that an unterminated string is reported where it opens, not at the end of the
        // document.
        const uchar *open = m_p;
        const uchar *p = m_p + 1;
        begin = p;
        escaped = false;
        for (;;) {
            p = skipPlain(p, m_end);
            if (p == m_end)
                return fail(Error::UnterminatedString, "unterminated string", open);
            if (*p == '"')
                break;
            // skipPlain stops at a quote, a backslash or a control character, so what is neither
            // of the first two is the third.
            if (*p != '\\')
                return fail(Error::ControlCharacter, "control character in a string", p);
            escaped = true;
            if (m_end - p < 2)
                return fail(Error::UnterminatedString, "unterminated string", open);
            switch (p[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                // Both bytes are stepped over together, so an escaped quote does not end the
                // string and the second of two backslashes does not begin a new escape.
                p += 2;
                continue;
            case 'u':
                for (int i = 2; i < 6; ++i) {
                    // The end is tested before each digit is read, so a document that breaks off
                    // inside the escape counts as an unterminated string, not as a bad escape.
                    if (p + i == m_end)
                        return fail(Error::UnterminatedString, "unterminated string", open);
                    if (!isHex(p[i]))
                        return fail(Error::InvalidEscape, "invalid escape sequence", p);
                }
                p += 6;
                continue;
            default:
                return fail(Error::InvalidEscape, "invalid escape sequence", p);
            }
        }
        end = p;
        m_p = p + 1;
        return true;
    }

    bool number()
    {
        const uchar *start = m_p;
        const uchar *p = m_p;
        // Steps over a run of digits and tells whether there was at least one, which is what
        // refuses "-", "1." and "1e".
        const auto digits = [&] {
            const uchar *first = p;
            while (p < m_end && isDigit(*p))
                ++p;
            return p != first;
        };
        if (*p == '-')
            ++p;
        // A leading zero stands alone: in 01 the number ends after the 0, and the caller then
        // meets the 1 where it expects a separator or the end.
        if (p < m_end && *p == '0')
            ++p;
        else if (!digits())
            return fail(Error::InvalidNumber, "illegal number", start);
        if (p < m_end && *p == '.') {
            ++p;
            if (!digits())
                return fail(Error::InvalidNumber, "illegal number", start);
        }
        bool exponent = false;
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            exponent = true;
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            if (!digits())
                return fail(Error::InvalidNumber, "illegal number", start);
        }
        m_p = p;
        // Without an exponent, 300 characters can neither overflow nor underflow a double.
        if ((exponent || p - start > 300) && !numberInRange(start, p))
            return fail(Error::NumberOutOfRange, "number out of range", start);
        return true;
    }

    bool literal(const char *word, std::size_t size)
    {
        if (std::size_t(m_end - m_p) < size || std::memcmp(m_p, word, size) != 0)
            return fail(Error::Syntax, "illegal value");
        // Letters right after the word, as in "truex", are left to the caller, which finds no
        // separator there and fails.
        m_p += size;
        return true;
    }

    // A member's name and the separator after it, up to the start of its value.
    bool memberName()
    {
        const uchar *begin;
        const uchar *end;
        bool escaped;
        // Names inside nested values must be well formed too, but their places are dropped, since
        // lookup covers the top level alone.
        return memberName(begin, end, escaped);
    }

    bool memberName(const uchar *&begin, const uchar *&end, bool &escaped)
    {
        if (m_p == m_end)
            return fail(Error::Syntax, "unterminated object");
        if (*m_p != '"')
            return fail(Error::Syntax, "a member name was expected");
        if (!string(begin, end, escaped))
            return false;
        skipSpace();
        if (m_p == m_end || *m_p != ':')
            return fail(Error::Syntax, "missing name separator");
        ++m_p;
        skipSpace();
        return true;
    }

    // Any value, inside `outer` open containers; iterative, so depth costs no stack.
    bool value(int outer)
    {
        std::array<char, JsonTextAsset::maxDepth> closers;  // of the containers opened here
        int open = 0;
        for (;;) {
            if (m_p == m_end)
                return fail(Error::Syntax, "a value was expected");
            switch (*m_p) {
            case '{':
            case '[': {
                // This test also guards closers: open stays below maxDepth at each push. `outer`
                // counts the containers the caller has already entered, so with outer 2 the first
                // one opened here is at depth 3.
                if (outer + open + 1 > JsonTextAsset::maxDepth)
                    return fail(Error::TooDeep, "too deeply nested document");
                const char closer = *m_p == '{' ? '}' : ']';
                ++m_p;
                skipSpace();
                // An empty container is already a complete value, so it is not pushed; the break
                // leads to the closing loop below.
                if (m_p < m_end && *m_p == closer) {
                    ++m_p;
                    break;
                }
                closers[open++] = closer;
                // In an object the first name must be read before the outer loop can read a value;
                // in an array the value comes at once.
                if (closer == '}' && !memberName())
                    return false;
                continue;
            }
            case '"': {
                const uchar *begin;
                const uchar *end;
                bool escaped;
                if (!string(begin, end, escaped))
                    return false;
                break;
            }
            case 't':
                if (!literal("true", 4))
                    return false;
                break;
            case 'f':
                if (!literal("false", 5))
                    return false;
                break;
            case 'n':
                if (!literal("null", 4))
                    return false;
                break;
            // A leading point is sent to number as well, which refuses it as an illegal number
            // instead of an illegal value.
            case '-': case '.':
            case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
                if (!number())
                    return false;
                break;
            default:
                return fail(Error::Syntax, "illegal value");
            }
            // A value is complete: close what it completes, or move on to the next one.
            for (;;) {
                // In [[1],2] the first bracket after the 1 closes the inner array, and the loop
                // goes round again for the outer one; there the comma leaves this loop, and the
                // outer loop reads the 2. Once nothing is open, the value asked for is complete.
                if (open == 0)
                    return true;
                skipSpace();
                const char closer = closers[open - 1];
                if (m_p == m_end)
                    return fail(Error::Syntax, closer == '}' ? "unterminated object" : "unterminated array");
                if (*m_p == closer) {
                    ++m_p;
                    --open;
                    continue;
                }
                if (*m_p != ',')
                    return fail(Error::Syntax, "missing value separator");
                // Something must follow a comma: [1,] fails in the switch, where the bracket is an
                // illegal value, and {"a":1,} fails in memberName, which wants a quote.
                ++m_p;
                skipSpace();
                if (closer == '}' && !memberName())
                    return false;
                break;
            }
        }
    }

    // A top-level array: every element's place is recorded.
    bool array()
    {
        ++m_p;
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        for (;;) {
            JsonTextAsset::Element element;
            if (m_p < m_end && *m_p == '"') {
                const uchar *begin;
                const uchar *end;
                bool escaped;
                if (!string(begin, end, escaped))
                    return false;
                // A string is placed without its quotes, so text can decode the range as it is.
                // The place of another value covers it whole, brackets included.
                element.offset = offsetOf(begin);
                element.size = std::uint32_t(end - begin);
                element.isString = 1;
                element.hasEscapes = escaped;
            } else {
                const uchar *begin = m_p;
                // Two containers are open around an element: the top-level object and this array.
                if (!value(2))
                    return false;
                element.offset = offsetOf(begin);
                element.size = std::uint32_t(m_p - begin);
            }
            m_elements.push_back(element);
            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (m_p < m_end && *m_p == ']') {
                ++m_p;
                return true;
            }
            return fail(Error::Syntax, m_p == m_end ? "unterminated array" : "missing value separator");
        }
    }

    bool topObject()
    {
        ++m_p;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        for (;;) {
            const uchar *keyBegin;
            const uchar *keyEnd;
            bool keyEscaped;
            if (!memberName(keyBegin, keyEnd, keyEscaped))
                return false;

            RawMember member{offsetOf(keyBegin), std::uint32_t(keyEnd - keyBegin), keyEscaped, Kind::Other, 0, 0};
            if (m_p < m_end && *m_p == '[') {
                member.kind = Kind::Array;
                // The elements of one array lie together, because arrays nested in it go through
                // value, which records nothing. If 5 elements are stored already, an array of 3
                // gets firstElement 5 and elementCount 3.
                member.firstElement = std::uint32_t(m_elements.size());
                if (!array())
                    return false;
                member.elementCount = std::uint32_t(m_elements.size()) - member.firstElement;
            } else {
                const uchar *start = m_p;
                if (!value(1))
                    return false;
                // value has accepted the text, so a first byte of n can only belong to null.
                if (*start == 'n')
                    member.kind = Kind::Null;
            }
            m_members.push_back(member);

            skipSpace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                skipSpace();
                continue;
            }
            if (m_p < m_end && *m_p == '}') {
                ++m_p;
                return true;
            }
            return fail(Error::Syntax, m_p == m_end ? "unterminated object" : "missing value separator");
        }
    }
};

} // namespace

// Returns an asset only when all checks pass. Otherwise error tells of the first that failed, in
// the order size, syntax, UTF-8, kind of top level. The pointer may be null; what it points to is
// reset at the start, so it holds no stale error after a success.
std::optional<JsonTextAsset> JsonTextAsset::scan(AssetBytes bytes, Error *error)
{
    Error local;
    Error &result = error ? *error : local;
    result = Error();
    // Element sizes have 30 bits.
    if (bytes.size() >= (qsizetype(1) << 30)) {
        result = {Error::TooLarge, QStringLiteral("document too large"), 0};
        return std::nullopt;
    }

    JsonTextAsset asset;
    std::vector<RawMember> members;
    // A guess that spares most regrowth of the one large vector; untouched capacity costs nothing.
    asset.m_elements.reserve(std::size_t(bytes.size() / 64 + 16));
    Scanner scanner(bytes.data(), bytes.size(), members, asset.m_elements);
    if (!scanner.document()) {
        result = scanner.error;
        return std::nullopt;
    }
    // Only strings may hold non-ASCII bytes, so checking the whole text checks every string.
    const auto *begin = reinterpret_cast<const uchar *>(bytes.data());
    if (const uchar *bad = firstInvalidUtf8(scanner.text, begin + bytes.size())) {
        result = {Error::InvalidUtf8, QStringLiteral("invalid UTF-8"), bad - begin};
        return std::nullopt;
    }
    if (!scanner.isObject) {
        result = {Error::NotAnObject, QStringLiteral("the top level is not a JSON object"), -1};
        return std::nullopt;
    }

    asset.m_members.reserve(members.size());
    // Names are decoded only now, after the UTF-8 check, because decodeString reads sequences
    // without checking them.
    for (const RawMember &m : members)
        asset.m_members.push_back({decodeString(bytes.data() + m.keyOffset, m.keySize, m.keyEscaped), m.kind,
                                   m.firstElement, m.elementCount});
    // Sorted for lookup; of equal keys the last one stands, as in QJsonObject.
    std::stable_sort(asset.m_members.begin(), asset.m_members.end(),
                     [](const Member &a, const Member &b) { return a.key < b.key; });
    // Closes the gaps in place. The stable sort left equal keys in document order, so an entry
    // followed by its own key is skipped and the last survives: for a, a, b the second a moves to
    // slot 0, b to slot 1, and the rest is erased. Element ranges are unaffected, as each member
    // carries its own.
    auto out = asset.m_members.begin();
    for (auto it = asset.m_members.begin(); it != asset.m_members.end(); ++it) {
        const auto next = it + 1;
        if (next != asset.m_members.end() && next->key == it->key)
            continue;
        if (out != it)
            *out = std::move(*it);
        ++out;
    }
    asset.m_members.erase(out, asset.m_members.end());
    // Comes last, since the scanner and the decoding of names above read through bytes. The
    // elements hold offsets, not pointers, and so do not depend on which object owns the buffer.
    asset.m_bytes = std::move(bytes);
    return asset;
}

// The binary search depends on scan having left the keys sorted and unique. The result is null for
// an unknown key; otherwise it points into m_members and must not be used after the asset is gone.
const JsonTextAsset::Member *JsonTextAsset::find(QStringView key) const
{
    const auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
                                     [](const Member &m, QStringView k) { return QStringView(m.key) < k; });
    return it != m_members.end() && QStringView(it->key) == key ? &*it : nullptr;
}

// The element must come from this same asset, because its offset is applied to this asset's
// buffer.
QString JsonTextAsset::text(const Element &element) const
{
    return decodeString(m_bytes.data() + element.offset, element.size, element.hasEscapes);
}

// Expects the inside of a string that scan has accepted: the byte after a backslash, the four hex
// digits and the continuation bytes are read without a bounds check. Text without escapes goes
// straight to Qt; the loop below is for strings that hold at least one backslash.
QString JsonTextAsset::decodeString(const char *begin, qsizetype size, bool hasEscapes)
{
    if (!hasEscapes) {
        // QString::fromUtf8 drops a byte order mark at the start; inside a string it is a character.
        if (size >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
            return QString::fromUtf8(begin + 3, size - 3).prepend(QChar(0xFEFF));
        return QString::fromUtf8(begin, size);
    }
    // Never more UTF-16 units than bytes.
    QString out(size, Qt::Uninitialized);
    QChar *d = out.data();
    const auto *p = reinterpret_cast<const uchar *>(begin);
    const uchar *end = p + size;
    while (p < end) {
        const uchar c = *p;
        if (c == '\\') {
            switch (p[1]) {
            case 'b': *d++ = QChar(0x08); break;
            case 'f': *d++ = QChar(0x0C); break;
            case 'n': *d++ = QChar(0x0A); break;
            case 'r': *d++ = QChar(0x0D); break;
            case 't': *d++ = QChar(0x09); break;
            case 'u':
                // Each escape is one UTF-16 unit; a pair of them forms a surrogate pair by itself.
                *d++ = QChar(char16_t(hexValue(p[2]) << 12 | hexValue(p[3]) << 8 | hexValue(p[4]) << 4 | hexValue(p[5])));
                // This escape takes six bytes, so it must bypass the two-byte step that the other
                // escapes share.
                p += 6;
                continue;
            default: *d++ = QChar(p[1]); break;  // " \ /
            }
            p += 2;
        } else if (c < 0x80) {
            *d++ = QChar(c);
            ++p;
        } else {
            char32_t code;
            if (c < 0xE0) {
                // The lead gives the upper five bits and the continuation the lower six: for D8
                // A7, 0x18 << 6 is 0x600, and with 0x27 that makes U+0627.
                code = char32_t(c & 0x1F) << 6 | (p[1] & 0x3F);
                p += 2;
            } else if (c < 0xF0) {
                code = char32_t(c & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
                p += 3;
            } else {
                code = char32_t(c & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
                p += 4;
            }
            if (QChar::requiresSurrogates(code)) {
                *d++ = QChar(QChar::highSurrogate(code));
                *d++ = QChar(QChar::lowSurrogate(code));
            } else {
                *d++ = QChar(char16_t(code));
            }
        }
    }
    // Cuts off the units that were not written: a letter followed by \n takes three bytes but
    // yields two units.
    out.truncate(d - out.constData());
    return out;
}
