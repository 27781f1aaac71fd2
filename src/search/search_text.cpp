#include "search/search_text.h"

#include <libstemmer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <unordered_map>

namespace SearchText {

char32_t decodeNext(std::string_view s, std::size_t &i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return replacementCharacter;
    }
    if (i + std::size_t(len) > s.size()) {
        ++i;
        return replacementCharacter;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + std::size_t(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return replacementCharacter;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return replacementCharacter;
    }
    i += std::size_t(len);
    return cp;
}

std::u32string decode(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        out += decodeNext(utf8, i);
    return out;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = replacementCharacter;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string encode(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (const char32_t c : text)
        appendUtf8(out, c);
    return out;
}

int editDistance(std::u32string_view a, std::u32string_view b, int limit)
{
    // Only the cells within `limit` of the diagonal can stay under the limit, so only those are
    // computed, on three rotating rows (a swap looks two rows back).
    limit = std::max(limit, 0);
    const int over = limit + 1;
    const int n = int(a.size());
    const int m = int(b.size());
    if (std::abs(n - m) > limit)
        return over;
    constexpr std::size_t stackWidth = 65;  // every word of the texts fits
    std::array<int, 3 * stackWidth> onStack;
    std::vector<int> onHeap;
    const std::size_t width = std::size_t(m) + 1;
    int *cells = onStack.data();
    if (width > stackWidth) {
        onHeap.resize(3 * width);
        cells = onHeap.data();
    }
    auto row = [&](int i) { return cells + std::size_t(i % 3) * width; };
    for (int j = 0; j <= m; ++j)
        row(0)[j] = std::min(j, over);
    for (int i = 1; i <= n; ++i) {
        int *current = row(i);
        const int *previous = row(i - 1);
        const int *before = row(i + 1);  // i - 2
        const int from = std::max(1, i - limit);
        const int to = std::min(m, i + limit);
        // The cells just outside the band are read by the next row.
        current[0] = std::min(i, over);
        current[from - 1] = from == 1 ? current[0] : over;
        if (to < m)
            current[to + 1] = over;
        int rowMin = from == 1 ? current[0] : over;
        for (int j = from; j <= to; ++j) {
            const char32_t ai = a[std::size_t(i - 1)], bj = b[std::size_t(j - 1)];
            int d = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ai == bj ? 0 : 1)});
            if (i > 1 && j > 1 && ai == b[std::size_t(j - 2)] && a[std::size_t(i - 2)] == bj)
                d = std::min(d, before[j - 2] + 1);
            current[j] = std::min(d, over);
            rowMin = std::min(rowMin, current[j]);
        }
        if (rowMin >= over)
            return over;
    }
    return row(n)[m];
}

namespace {

constexpr char32_t kInvalid = replacementCharacter;

// One code point and where it starts in the source.
struct CodePoint {
    char32_t cp;
    std::size_t at;
};

// Marks inside a word that folding drops: they never separate words.
bool isMark(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F)  // combining diacritics (a stress mark on а́)
        || (c >= 0x0483 && c <= 0x0489)  // Cyrillic combining marks
        || (c >= 0x0610 && c <= 0x061A)  // Arabic honorific signs
        || (c >= 0x064B && c <= 0x065F)  // harakat, tanwin, shadda, sukun, maddah, hamza marks
        || c == 0x0640  // tatweel
        || c == 0x0670  // superscript alef
        || (c >= 0x06D6 && c <= 0x06ED)  // small high letters and signs
        || (c >= 0x08D3 && c <= 0x08FF)  // extended Arabic marks
        || c == 0x00AD  // soft hyphen
        || (c >= 0x200B && c <= 0x200F)  // zero-width and direction marks
        || (c >= 0xFE00 && c <= 0xFE0F)  // variation selectors
        || (c >= 0xFE20 && c <= 0xFE2F) || c == 0xFEFF;
}

bool isSeparator(char32_t c)
{
    if (c < 0x80)
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    return (c >= 0x0080 && c <= 0x00BF) || c == 0x00D7 || c == 0x00F7
        || (c >= 0x2000 && c <= 0x2BFF && !isMark(c))  // punctuation, symbols
        || (c >= 0x3000 && c <= 0x303F) || c == 0x060C || c == 0x060D || c == 0x061B || c == 0x061E || c == 0x061F
        || (c >= 0x066A && c <= 0x066D) || c == 0x06D4 || c == 0x06DD || c == 0x06DE || c == 0x06E9 || c == 0xFD3E
        || c == 0xFD3F || (c >= 0xFE10 && c <= 0xFE1F) || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF0F)
        || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xE000 && c <= 0xF8FF)  // private use
        || c >= 0x1F000 || c == kInvalid || c == 0xFFFC;
}

bool isArabicLetter(char32_t c)
{
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D5) || (c >= 0x06EE && c <= 0x06FF)
        || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// The folded form of one letter or digit, appended to `out`.
void foldLetter(char32_t c, std::string &out)
{
    if (c >= 'A' && c <= 'Z')
        c += 0x20;
    else if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)
        c += 0x20;
    else if (c >= 0x0410 && c <= 0x042F)
        c += 0x20;
    else if (c >= 0x0400 && c <= 0x040F)
        c += 0x50;
    switch (c) {
    case 0x0451:
        c = 0x0435;
        break;  // ё
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
    case 0x0672:
    case 0x0673:
    case 0x0675:
        c = 0x0627;
        break;  // alef with hamza, madda or wasla
    case 0x0624:
        c = 0x0648;
        break;  // ؤ
    case 0x0626:
    case 0x0649:
    case 0x06CC:
    case 0x06D0:
        c = 0x064A;
        break;  // ئ ى ی ې
    case 0x0629:
    case 0x06C0:
    case 0x06D5:
    case 0x06BE:
        c = 0x0647;
        break;  // ة ۀ ە ھ
    case 0x06A9:
        c = 0x0643;
        break;  // ک
    case 0xFEF5:
    case 0xFEF6:
    case 0xFEF7:
    case 0xFEF8:
    case 0xFEF9:
    case 0xFEFA:
    case 0xFEFB:
    case 0xFEFC:
        appendUtf8(out, 0x0644);  // lam-alef ligatures
        c = 0x0627;
        break;
    default:
        if (c >= 0x0660 && c <= 0x0669)
            c = '0' + (c - 0x0660);
        else if (c >= 0x06F0 && c <= 0x06F9)
            c = '0' + (c - 0x06F0);
        break;
    }
    appendUtf8(out, c);
}

// ---- The standard spelling of an Uthmani word -------------------------------------------

// A base letter with the marks written on it.
struct Letter {
    char32_t base;
    std::u32string marks;
    bool has(char32_t m) const { return marks.find(m) != std::u32string::npos; }
    bool hasAny(std::u32string_view ms) const
    {
        for (char32_t m : ms)
            if (has(m))
                return true;
        return false;
    }
};

constexpr char32_t kAlef = 0x0627, kHamza = 0x0621, kWaw = 0x0648, kYeh = 0x064A, kAlefMaksura = 0x0649,
                   kTatweel = 0x0640, kSuperscriptAlef = 0x0670, kHeh = 0x0647;
constexpr std::u32string_view kKasra = U"\u0650\u064D\u0656";  // kasra, kasratan, open kasratan
constexpr std::u32string_view kDamma = U"\u064F\u064C\u0657";  // damma, dammatan, open dammatan
constexpr std::u32string_view kFathatan = U"\u064B\u065E";

// The letter that carries a hamza written on tatweel or on the line inside a word, by the
// usual rule: a kasra (its own or the letter before it, or a yeh before it) seats it on yeh,
// else a damma on waw, else alef.
char32_t hamzaSeat(const std::vector<Letter> &w, std::size_t i)
{
    const Letter *prev = i > 0 ? &w[i - 1] : nullptr;
    if (w[i].hasAny(kKasra) || (prev && (prev->hasAny(kKasra) || prev->base == kYeh || prev->base == kAlefMaksura)))
        return kYeh;
    if (w[i].hasAny(kDamma) || (prev && prev->hasAny(kDamma)))
        return kWaw;
    return kAlef;
}

bool nextIsAlef(const std::vector<Letter> &w, std::size_t i)
{
    return i + 1 < w.size() && (w[i + 1].base == kAlef || w[i + 1].base == 0x0622 || w[i + 1].base == 0x0671);
}

// Rewrites the word's letters in the standard spelling (unfolded); `split` receives the
// position after a vocative يا that the standard spelling writes as a word of its own.
std::u32string standardLetters(const std::vector<Letter> &w, std::size_t &split)
{
    std::u32string out;
    split = std::u32string::npos;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const Letter &l = w[i];
        const bool dagger = l.has(kSuperscriptAlef);
        const bool last = i + 1 == w.size();
        switch (l.base) {
        case kTatweel:
            if (l.has(0x0654) || l.has(0x0655)) {
                // A hamza carried by tatweel: آ before an alef (بِـَٔايَةٖ), else on its seat.
                if (nextIsAlef(w, i) && !l.hasAny(kFathatan))
                    break;
                out += hamzaSeat(w, i);
            } else if (l.has(0x06E7)) {
                out += kYeh;  // إِبۡرَٰهِـۧمَ
            } else if (dagger) {
                out += kAlef;
            }
            break;
        case kHamza:
            if (nextIsAlef(w, i)) {
                // ءا is آ: ءَامَنُواْ, ٱلۡقُرۡءَانُ
            } else if (last || i == 0) {
                out += kHamza;
            } else if (w[i - 1].base == kAlef || w[i - 1].base == kWaw) {
                // After a long vowel the hamza stays on the line unless it has a kasra.
                out += w[i].hasAny(kKasra) ? kYeh : kHamza;
            } else {
                out += hamzaSeat(w, i);
            }
            break;
        case kWaw:
            if (dagger && (last || nextIsAlef(w, i) || w[i + 1].base == 0x0629)) {
                // وٰ is the alef of ٱلصَّلَوٰةَ; an alef written after it is silent (ٱلرِّبَوٰاْ).
                out += kAlef;
                if (nextIsAlef(w, i))
                    ++i;
            } else if (dagger) {
                out += kWaw;  // ٱلسَّمَٰوَٰتِ
                out += kAlef;
            } else {
                out += kWaw;
            }
            break;
        case kAlefMaksura:
            // Final ىٰ stays ى (عَلَىٰ); inside a word it is an alef (ٱلتَّوۡرَىٰةَ).
            out += (dagger && !last) ? kAlef : kAlefMaksura;
            break;
        case kYeh: {
            // The vocative written joined: يَٰٓأَيُّهَا, يَـٰٓأَيُّهَا, وَيَٰقَوۡمِ
            const bool daggerOnTatweel = i + 1 < w.size() && w[i + 1].base == kTatweel && w[i + 1].has(kSuperscriptAlef)
                && !w[i + 1].has(0x0654);
            if ((dagger || daggerOnTatweel) && i + 1 < w.size()
                && (i == 0 || (i == 1 && (w[0].base == kWaw || w[0].base == 0x0641)))) {
                out += kYeh;
                out += kAlef;
                split = out.size();
                if (daggerOnTatweel)
                    ++i;
                break;
            }
        }
            [[fallthrough]];
        default:
            out += l.base;
            if (dagger && l.base != kAlef)
                out += kAlef;
            break;
        }
        // Small yeh and small high yeh stand for a letter the standard spelling writes, except
        // the small yeh of a pronoun (بِهِۦ).
        if (l.base != kTatweel && (l.has(0x06E7) || (l.has(0x06E6) && l.base != kHeh)))
            out += kYeh;
    }
    return out;
}

// A few words whose Uthmani spelling drops a letter that no rule restores (folded forms).
void restoreDroppedLetters(std::string &w)
{
    // ٱلَّيۡلِ, وَٱلَّيۡلِ, بِٱلَّيۡلِ: الليل
    static constexpr std::string_view night = "\u0627\u0644\u064A\u0644";
    static constexpr std::string_view lam = "\u0644";
    for (std::size_t p : {std::size_t(0), std::size_t(2)}) {
        if (w.size() >= p + night.size() && w.compare(p, night.size(), night) == 0) {
            w.insert(p + 2, lam);
            return;
        }
    }
}

std::vector<Letter> lettersOf(const std::vector<CodePoint> &cps, std::size_t from, std::size_t to)
{
    std::vector<Letter> w;
    for (std::size_t k = from; k < to; ++k) {
        const char32_t c = cps[k].cp;
        if (c == kTatweel || !isMark(c))
            w.push_back({c, {}});
        else if (!w.empty())
            w.back().marks += c;
    }
    return w;
}

std::string foldAll(std::u32string_view letters)
{
    std::string out;
    for (char32_t c : letters)
        if (!isMark(c))
            foldLetter(c, out);
    return out;
}

// The folded standard spelling, and where it splits in two words (npos when it does not).
std::string standardFolded(const std::vector<CodePoint> &cps, std::size_t from, std::size_t to, std::size_t &splitAt)
{
    std::size_t split = 0;
    const std::u32string letters = standardLetters(lettersOf(cps, from, to), split);
    splitAt = std::string::npos;
    if (split != std::u32string::npos && split < letters.size()) {
        std::string head = foldAll(std::u32string_view(letters).substr(0, split));
        std::string tail = foldAll(std::u32string_view(letters).substr(split));
        restoreDroppedLetters(tail);
        splitAt = head.size();
        return head + tail;
    }
    std::string all = foldAll(letters);
    restoreDroppedLetters(all);
    return all;
}

// ---- Russian stems and Arabic clitics ----------------------------------------------------

bool isCyrillicLetter(char32_t c)
{
    return c >= 0x0400 && c <= 0x04FF;
}

// Names of the texts that Snowball would fold into a common word (Адам into ад "hell", Ной into
// но "but"): their forms are kept as one name, as a search engine's protected words are.
struct ProtectedName {
    std::string_view name;
    std::array<std::string_view, 6> forms;
};
constexpr ProtectedName protectedNames[] = {
    {"адам", {"адам", "адама", "адаму", "адамом", "адаме"}},
    {"ной", {"ной", "ноя", "ною", "ноем", "ное"}},
    {"абу", {"абу"}},
    {"али", {"али"}},
    {"асия", {"асия", "асии", "асие", "асию", "асией"}},
    {"худ", {"худ", "худа", "худу", "худом", "худе"}},
    {"исрафил", {"исрафил", "исрафила", "исрафилу", "исрафилом", "исрафиле"}},
    {"йахья", {"йахья", "йахьи", "йахье", "йахью", "йахьей"}},
};

constexpr std::size_t longestProtectedForm = [] {
    std::size_t bytes = 0;
    for (const ProtectedName &n : protectedNames)
        for (const std::string_view &f : n.forms)
            bytes = std::max(bytes, f.size());
    return bytes;
}();

struct StemmerDeleter {
    void operator()(sb_stemmer *s) const { sb_stemmer_delete(s); }
};

std::string_view protectedName(std::string_view word)
{
    // Asked for every Russian word of a text: one hash look-up, not a walk of the list.
    static const auto names = [] {
        std::unordered_map<std::string_view, std::string_view> out;
        for (const ProtectedName &n : protectedNames)
            for (std::string_view f : n.forms)
                if (!f.empty())
                    out.emplace(f, n.name);
        return out;
    }();
    if (word.size() > longestProtectedForm)
        return {};
    const auto it = names.find(word);
    return it == names.end() ? std::string_view() : it->second;
}

// The Snowball stem of a folded Russian word (lower case, ё as е). One stemmer per thread:
// a stemmer keeps its result in a buffer of its own.
void appendStem(std::string_view word, std::string &out)
{
    if (const std::string_view name = protectedName(word); !name.empty()) {
        out += name;
        return;
    }
    thread_local std::unique_ptr<sb_stemmer, StemmerDeleter> stemmer(sb_stemmer_new("russian", "UTF_8"));
    const sb_symbol *stem = stemmer
        ? sb_stemmer_stem(stemmer.get(), reinterpret_cast<const sb_symbol *>(word.data()), int(word.size()))
        : nullptr;
    if (!stem) {
        out += word;  // out of memory: the word as it is still matches itself
        return;
    }
    out.append(reinterpret_cast<const char *>(stem), std::size_t(sb_stemmer_length(stemmer.get())));
}

std::size_t letterCount(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        decodeNext(s, i);
    return n;
}

constexpr std::string_view kWawS = "\u0648", kFehS = "\u0641", kBehS = "\u0628", kKafS = "\u0643", kLamS = "\u0644",
                           kArticleS = "\u0627\u0644";

// The forms of a folded Arabic word without its leading clitics: a conjunction (و ف), then a
// preposition (ب ك ل, with ل before the article written لل), then the article ال. What is left
// keeps two letters after a conjunction and three after a preposition or the article, so a
// short word (له, لهم) is not read as a clitic and a stem.
void cliticForms(std::string_view w, std::vector<std::string> &out)
{
    auto add = [&](std::string s) {
        for (const std::string &o : out)
            if (o == s)
                return;
        out.push_back(std::move(s));
    };
    auto startsWith = [](std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; };
    std::string_view rest = w;
    if ((startsWith(rest, kWawS) || startsWith(rest, kFehS)) && letterCount(rest) >= 3) {
        rest.remove_prefix(kWawS.size());
        add(std::string(rest));
    }
    std::string withArticle;
    if (startsWith(rest, kLamS) && startsWith(rest.substr(kLamS.size()), kLamS) && letterCount(rest) >= 3) {
        // للناس is ل + الناس; لله is ل + الله, whose own two lams the shadda joins
        withArticle = rest == "\u0644\u0644\u0647"
            ? std::string("\u0627\u0644\u0644\u0647")
            : std::string(kArticleS) + std::string(rest.substr(2 * kLamS.size()));
        add(withArticle);
        rest = withArticle;
    } else if ((startsWith(rest, kBehS) || startsWith(rest, kKafS) || startsWith(rest, kLamS))
        && letterCount(rest) >= 4) {
        rest.remove_prefix(kBehS.size());
        add(std::string(rest));
    }
    if (startsWith(rest, kArticleS) && letterCount(rest) >= 5) {
        rest.remove_prefix(kArticleS.size());
        add(std::string(rest));
    }
}

class Tokenizer {
public:
    Tokenizer(std::string_view s, Mode mode, TokenSink &sink) : _s(s), _mode(mode), _sink(sink) { }

    void run()
    {
        std::size_t i = 0;
        while (i < _s.size()) {
            const std::size_t at = i;
            const char32_t c = decodeNext(_s, i);
            if (isSeparator(c)) {
                if (!flush(at))
                    return;
                continue;
            }
            if (_word.empty())
                _wordStart = at;
            _word.push_back({c, at});
        }
        flush(_s.size());
    }

private:
    bool flush(std::size_t end)
    {
        if (_word.empty())
            return true;
        bool arabic = false, cyrillic = false;
        std::string &plain = _plain;
        plain.clear();
        for (const CodePoint &c : _word) {
            if (isMark(c.cp))
                continue;
            arabic = arabic || isArabicLetter(c.cp);
            cyrillic = cyrillic || isCyrillicLetter(c.cp);
            foldLetter(c.cp, plain);
        }
        bool go = true;
        if (plain.empty()) {
            _word.clear();
            return go;
        }
        if (cyrillic && !arabic && _mode != Mode::Fold) {
            // A Russian word is indexed and asked by its stem.
            _stem.clear();
            if (_sink.wantsStem(plain) || !protectedName(plain).empty())
                appendStem(plain, _stem);
            else
                _stem = plain;
            go = _sink.token(_stem, _wordStart, end, false);
            _word.clear();
            return go;
        }
        go = _sink.token(plain, _wordStart, end, false);
        // Variants share the word's position: the standard spelling and the forms without
        // clitics, of each.
        if (go && arabic && _mode == Mode::Document) {
            _variants.clear();
            cliticForms(plain, _variants);
            std::size_t split = std::string::npos;
            const std::string standard = standardFolded(_word, 0, _word.size(), split);
            if (!standard.empty() && standard != plain) {
                if (split != std::string::npos) {
                    go = _sink.token(std::string_view(standard).substr(0, split), _wordStart, end, true)
                        && _sink.token(std::string_view(standard).substr(split), _wordStart, end, true);
                    cliticForms(std::string_view(standard).substr(split), _variants);
                } else {
                    go = _sink.token(standard, _wordStart, end, true);
                    cliticForms(standard, _variants);
                }
            }
            for (std::size_t k = 0; go && k < _variants.size(); ++k)
                if (_variants[k] != plain && _variants[k] != standard)
                    go = _sink.token(_variants[k], _wordStart, end, true);
        }
        _word.clear();
        return go;
    }

    std::string_view _s;
    Mode _mode;
    TokenSink &_sink;
    std::vector<CodePoint> _word;
    std::string _plain;  // reused from word to word
    std::string _stem;
    std::vector<std::string> _variants;
    std::size_t _wordStart = 0;
};

class Collect : public TokenSink {
public:
    Collect(std::size_t maxTokens, std::size_t maxLetters) : _max(maxTokens), _maxLetters(maxLetters) { }
    bool token(std::string_view folded, std::size_t, std::size_t, bool) override
    {
        std::size_t i = 0, letters = 0;
        while (i < folded.size() && letters < _maxLetters) {
            decodeNext(folded, i);
            ++letters;
        }
        tokens.emplace_back(folded.substr(0, i));
        return tokens.size() < _max;
    }
    std::vector<std::string> tokens;

private:
    std::size_t _max;
    std::size_t _maxLetters;
};

}  // namespace

void tokenize(std::string_view utf8, Mode mode, TokenSink &sink)
{
    Tokenizer(utf8, mode, sink).run();
}

std::vector<std::string> queryTokens(std::string_view utf8, std::size_t maxTokens, std::size_t maxTokenLetters)
{
    if (maxTokens == 0)
        return {};
    Collect c(maxTokens, maxTokenLetters == 0 ? 1 : maxTokenLetters);
    tokenize(utf8, Mode::Fold, c);
    return std::move(c.tokens);
}

std::string fold(std::string_view utf8)
{
    std::string out;
    for (const std::string &t : queryTokens(utf8, std::size_t(-1), std::size_t(-1))) {
        if (!out.empty())
            out += ' ';
        out += t;
    }
    return out;
}

std::string matchKey(std::string_view foldedWord)
{
    std::string key;
    class First : public TokenSink {
    public:
        explicit First(std::string &out) : _out(out) { }
        bool token(std::string_view folded, std::size_t, std::size_t, bool) override
        {
            _out.assign(folded);
            return false;
        }

    private:
        std::string &_out;
    } first(key);
    tokenize(foldedWord, Mode::Query, first);
    return key;
}

std::size_t letters(std::string_view utf8)
{
    return letterCount(utf8);
}

std::vector<std::string> clitics(std::string_view foldedWord)
{
    std::vector<std::string> out;
    cliticForms(foldedWord, out);
    return out;
}

std::string standardSpelling(std::string_view utf8Word)
{
    std::vector<CodePoint> cps;
    bool arabic = false;
    for (std::size_t i = 0; i < utf8Word.size();) {
        const std::size_t at = i;
        const char32_t c = decodeNext(utf8Word, i);
        arabic = arabic || isArabicLetter(c);
        if (!isSeparator(c))
            cps.push_back({c, at});
    }
    if (!arabic)
        return {};
    std::size_t split = std::string::npos;
    std::string s = standardFolded(cps, 0, cps.size(), split);
    if (split != std::string::npos)
        s.insert(split, 1, ' ');
    return s;
}

}  // namespace SearchText
