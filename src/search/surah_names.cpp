#include "search/surah_names.h"

#include "search/search_text.h"
#include "search/surah_name_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace SurahNames {
namespace {

// No name comes near this; longer text is ordinary text and is not looked at.
constexpr std::size_t maxInputBytes = 256;
// Longer than any folded name.
constexpr std::size_t maxLetters = 64;

// An apostrophe inside a transliteration ("Ma'idah", "Al-'Alaq") joins, where SearchText's
// folding would split the word. Read as code points, by SearchText's reader: a mark recovered
// from broken bytes is dropped as any other.
std::string withoutApostrophes(std::string_view s)
{
    static constexpr std::u32string_view marks = U"'`\u2018\u2019\u02BB\u02BC\u02BF\u00B4";
    std::u32string text = SearchText::decode(s);
    std::erase_if(text, [](char32_t c) { return marks.find(c) != std::u32string_view::npos; });
    return SearchText::encode(text);
}

bool isCyrillic(char32_t c)
{
    return c >= 0x0400 && c <= 0x04FF;
}

bool isLatin(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 0x00E0 && c <= 0x00FF);
}

constexpr char32_t kI = U'и', kShortI = U'й', kSoft = U'ь', kHard = U'ъ', kA = U'а', kU = U'у', kYa = U'я', kYu = U'ю',
                   kL = U'л';

// The letter rules on one folded word or on the joined words.
std::u32string foldLetters(std::u32string_view w)
{
    std::u32string mapped;
    mapped.reserve(w.size());
    for (char32_t c : w) {
        if (c == kSoft || c == kHard)
            continue;
        mapped += c == kShortI ? kI : c == U'q' ? U'k' : c;
    }
    std::u32string paired;
    paired.reserve(mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
        const char32_t c = mapped[i];
        const char32_t next = i + 1 < mapped.size() ? mapped[i + 1] : 0;
        if (c == kI && (next == kA || next == kU)) {
            paired += next == kA ? kYa : kYu;
            ++i;
        } else if ((c == U'e' || c == U'o') && next == c) {
            paired += c == U'e' ? U'i' : U'u';
            ++i;
        } else {
            paired += c;
        }
    }
    // The soft and the hard l are one sound here: "Ихляс" and "Ихлас", "Аляк" and "Алак".
    for (std::size_t i = 1; i < paired.size(); ++i)
        if (paired[i] == kYa && paired[i - 1] == kL)
            paired[i] = kA;
    std::u32string out;
    out.reserve(paired.size());
    for (char32_t c : paired)
        if (out.empty() || out.back() != c || !(isCyrillic(c) || isLatin(c)))
            out += c;
    if (out.size() >= 2 && out.back() == U'h' && out[out.size() - 2] == U'a')
        out.pop_back();
    return out;
}

// ال written onto the word, dropped while a word of two letters or more remains: "البقره" is
// "بقره". Repeated, so that the result folds to itself.
void dropArabicArticle(std::u32string &w)
{
    static constexpr std::u32string_view al = U"\u0627\u0644";
    while (w.size() >= al.size() + 2 && std::u32string_view(w).substr(0, al.size()) == al)
        w.erase(0, al.size());
}

std::u32string foldWord(std::u32string_view w)
{
    std::u32string out = foldLetters(w);
    dropArabicArticle(out);
    return out;
}

std::vector<std::u32string> foldedList(std::initializer_list<std::u32string_view> words)
{
    std::vector<std::u32string> out;
    for (std::u32string_view w : words)
        out.push_back(foldLetters(w));
    return out;
}

bool among(const std::vector<std::u32string> &list, std::u32string_view w)
{
    return std::find(list.begin(), list.end(), w) != list.end();
}

bool isArticle(std::u32string_view folded)
{
    static const std::vector<std::u32string> articles
        = foldedList({U"аль", U"ал", U"ан", U"ат", U"ас", U"аш", U"ад", U"аз", U"ар", U"уль", U"ул", U"al", U"an",
            U"at", U"as", U"ash", U"ath", U"ad", U"adh", U"az", U"ar", U"ul", U"\u0627\u0644"});
    return among(articles, folded);
}

bool isSurahWord(std::u32string_view folded)
{
    static const std::vector<std::u32string> words
        = foldedList({U"сура", U"суры", U"сурат", U"sura", U"surah", U"surat", U"\u0633\u0648\u0631\u0647"});
    return among(words, folded);
}

// A text's words after SearchText's folding, each still without the letter rules.
std::vector<std::u32string> rawWords(std::string_view text)
{
    const std::u32string folded = SearchText::decode(SearchText::fold(withoutApostrophes(text)));
    std::vector<std::u32string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(U' ', start);
        if (end == std::u32string::npos)
            end = folded.size();
        if (end > start)
            words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

struct Folded {
    std::u32string key;  // the whole text, as fold gives it
    std::u32string withArticle;  // the same with its article word kept; empty when it has none
    std::vector<std::u32string> words;  // each word folded alone, articles and empty words left out
    bool surahWordAlone = false;  // "сура" and nothing else: on its way to a name, not one
};

Folded foldText(std::string_view text)
{
    std::vector<std::u32string> words = rawWords(text);
    Folded out;
    if (!words.empty() && isSurahWord(foldLetters(words.front()))) {
        out.surahWordAlone = words.size() == 1;
        if (words.size() > 1)
            words.erase(words.begin());
    }
    std::u32string joined;
    for (const std::u32string &w : words)
        joined += w;
    if (words.size() > 1 && isArticle(foldLetters(words.front()))) {
        out.withArticle = foldWord(joined);
        joined.erase(0, words.front().size());
        words.erase(words.begin());
    }
    out.key = foldWord(joined);
    for (const std::u32string &w : words) {
        std::u32string f = foldWord(w);
        if (!f.empty() && !isArticle(f))
            out.words.push_back(std::move(f));
    }
    return out;
}

bool startsWith(std::u32string_view s, std::u32string_view p)
{
    return s.size() >= p.size() && s.substr(0, p.size()) == p;
}

struct Key {
    std::u32string text;
    int surah;
};

struct Names {
    std::vector<Key> keys;  // every folded name, with and without its article, in text order
    std::array<std::vector<std::size_t>, maxLetters + 1> byLength;  // indexes into keys
    std::array<std::vector<std::u32string>, surahCount> words;  // each surah's folded name words
    std::array<std::string, surahCount> meaningStems;  // each meaning's words by their stems
};

// The words of a text by the stems the texts are searched by, a leading "сура" left out:
// "Пчела" and "Пчелы" are both "пчел".
std::string stems(std::string_view text)
{
    std::vector<std::string> words = SearchText::queryTokens(text, 8, maxLetters);
    if (words.size() > 1 && isSurahWord(foldLetters(SearchText::decode(words.front()))))
        words.erase(words.begin());
    std::string out;
    for (const std::string &w : words) {
        if (!out.empty())
            out += ' ';
        out += SearchText::matchKey(w);
    }
    return out;
}

const Names &names()
{
    static const Names table = [] {
        Names out;
        for (int s = 1; s <= surahCount; ++s) {
            const NameRow &row = nameTable[std::size_t(s - 1)];
            std::vector<std::u32string> &words = out.words[std::size_t(s - 1)];
            out.meaningStems[std::size_t(s - 1)] = stems(row.meaning);
            const std::size_t first = out.keys.size();
            for (std::string_view name : {row.russian, row.meaning, row.arabic, row.latin}) {
                Folded f = foldText(name);
                for (std::u32string *k : {&f.key, &f.withArticle}) {
                    const bool known = std::any_of(out.keys.begin() + std::ptrdiff_t(first), out.keys.end(),
                        [&](const Key &key) { return key.text == *k; });
                    if (!k->empty() && !known)
                        out.keys.push_back({std::move(*k), s});
                }
                for (std::u32string &w : f.words)
                    if (!among(words, w))
                        words.push_back(std::move(w));
            }
        }
        std::sort(out.keys.begin(), out.keys.end(),
            [](const Key &a, const Key &b) { return a.text < b.text || (a.text == b.text && a.surah < b.surah); });
        for (std::size_t i = 0; i < out.keys.size(); ++i)
            if (out.keys[i].text.size() <= maxLetters)
                out.byLength[out.keys[i].text.size()].push_back(i);
        return out;
    }();
    return table;
}

// Every query word begins a word of the name (a word under three letters must be a whole one),
// and one of them has three letters or more.
bool wordsBegin(const std::vector<std::u32string> &query, const std::vector<std::u32string> &name)
{
    bool long_ = false;
    for (const std::u32string &q : query) {
        const bool whole = q.size() < 3;
        const bool found = std::any_of(
            name.begin(), name.end(), [&](const std::u32string &w) { return whole ? w == q : startsWith(w, q); });
        if (!found)
            return false;
        long_ = long_ || !whole;
    }
    return long_;
}

}  // namespace

bool isArticle(std::string_view word)
{
    return isArticle(std::u32string_view(foldLetters(SearchText::decode(word))));
}

std::string fold(std::string_view text)
{
    return SearchText::encode(foldText(text).key);
}

std::vector<Match> find(std::string_view userText)
{
    if (userText.size() > maxInputBytes)
        return {};
    const Folded q = foldText(userText);
    const std::size_t n = q.key.size();
    if (n == 0 || q.surahWordAlone)
        return {};
    std::array<int, surahCount + 1> best {};
    const Names &table = names();
    // The names the query begins lie together from where it would sort.
    auto it = std::lower_bound(
        table.keys.begin(), table.keys.end(), q.key, [](const Key &k, const std::u32string &t) { return k.text < t; });
    for (; it != table.keys.end() && startsWith(it->text, q.key); ++it) {
        int &b = best[std::size_t(it->surah)];
        b = std::max(b, it->text.size() == n ? exact : n >= 3 ? prefix : 0);
    }
    if (n >= 4 && n < maxLetters) {
        for (std::size_t length = std::max<std::size_t>(n - 1, 4); length <= n + 1; ++length) {
            for (std::size_t i : table.byLength[length]) {
                const Key &k = table.keys[i];
                int &b = best[std::size_t(k.surah)];
                if (b < oneEdit && SearchText::editDistance(q.key, k.text, 1) <= 1)
                    b = oneEdit;
            }
        }
    }
    if (!q.words.empty()) {
        for (int s = 1; s <= surahCount; ++s) {
            int &b = best[std::size_t(s)];
            if (b < prefix && wordsBegin(q.words, table.words[std::size_t(s - 1)]))
                b = prefix;
        }
    }
    // A meaning in another form of its words, as the texts are searched: "Пчела" for "Пчелы".
    std::array<bool, surahCount + 1> byStem {};
    if (const std::string typed = stems(userText); !typed.empty()) {
        for (int s = 1; s <= surahCount; ++s) {
            int &b = best[std::size_t(s)];
            if (b < prefix && table.meaningStems[std::size_t(s - 1)] == typed) {
                b = prefix;
                byStem[std::size_t(s)] = true;
            }
        }
    }
    std::vector<Match> out;
    for (int quality : {exact, prefix, oneEdit})
        for (int s = 1; s <= surahCount; ++s)
            if (best[std::size_t(s)] == quality)
                out.push_back({s, quality, byStem[std::size_t(s)]});
    return out;
}

int nearest(std::string_view userText)
{
    if (userText.size() > maxInputBytes)
        return 0;
    const Folded q = foldText(userText);
    const std::u32string &key = q.key;
    const std::size_t n = key.size();
    if (n == 0 || q.surahWordAlone)
        return 0;
    const int limit = n < 4 ? 0 : n <= 5 ? 1 : n <= 8 ? 2 : 3;
    int bestSurah = 0;
    int bestDistance = limit + 1;
    for (const Key &k : names().keys) {
        const int d = SearchText::editDistance(key, k.text, limit);
        if (d < bestDistance || (d == bestDistance && d <= limit && k.surah < bestSurah)) {
            bestDistance = d;
            bestSurah = k.surah;
        }
    }
    return bestDistance <= limit ? bestSurah : 0;
}

}  // namespace SurahNames
