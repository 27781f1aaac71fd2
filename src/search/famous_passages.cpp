#include "search/famous_passages.h"

#include "search/search_text.h"
#include "search/surah_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace FamousPassages {
namespace {

// No name comes near this; longer text is ordinary text and is not looked at.
constexpr std::size_t maxInputBytes = 256;
// A name is taken as begun from this many letters on: "аят" alone begins them all.
constexpr std::size_t minPrefixLetters = 5;

struct Entry {
    Passage passage;
    // Other names readers use, in Russian, Latin and Arabic spellings.
    std::array<std::string_view, 8> otherNames;
    // Words that name this passage alone ("курси"); matched whole.
    std::array<std::string_view, 3> words;
};

constexpr Entry table[] = {
    {{"Аят аль-Курси", 2, 255, 255}, {"Аятуль-Курси", "Аят уль-Курси", "Ayat al-Kursi", "Ayatul Kursi", "آية الكرسي"},
        {"курси", "kursi", "الكرسي"}},
    {{"Аманар-расулю", 2, 285, 286},
        {"Амана ар-расулю", "Последние два аята суры Аль-Бакара", "Два последних аята суры Аль-Бакара",
            "Последние аяты суры Аль-Бакара", "Amana ar-Rasul", "آمن الرسول", "خواتيم البقرة"},
        {}},
    {{"Аят о долге", 2, 282, 282}, {"Аят ад-Дайн", "Ayat ad-Dayn", "آية الدين"}, {}},
    {{"Аят о свете", 24, 35, 35}, {"Аят ан-Нур", "Ayat an-Nur", "آية النور"}, {}},
};

// The text as names are compared: articles dropped, then folded as a surah name is.
std::string key(std::string_view text)
{
    std::string joined;
    for (const std::string &w : SearchText::queryTokens(text, 16, 64)) {
        if (SurahNames::isArticle(w))  // "Аят аль-Курси" is "аят курси"
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += w;
    }
    return SurahNames::fold(joined);
}

struct Keys {
    std::vector<std::pair<std::string, std::size_t>> names;  // folded name → index in table
    std::vector<std::pair<std::string, std::size_t>> words;
};

const Keys &keys()
{
    static const Keys out = [] {
        Keys k;
        for (std::size_t i = 0; i < std::size(table); ++i) {
            k.names.emplace_back(key(table[i].passage.name), i);
            for (std::string_view name : table[i].otherNames)
                if (!name.empty())
                    k.names.emplace_back(key(name), i);
            for (std::string_view word : table[i].words)
                if (!word.empty())
                    k.words.emplace_back(key(word), i);
        }
        return k;
    }();
    return out;
}

}  // namespace

const std::vector<Passage> &all()
{
    static const std::vector<Passage> passages = [] {
        std::vector<Passage> out;
        for (const Entry &e : table)
            out.push_back(e.passage);
        return out;
    }();
    return passages;
}

std::vector<const Passage *> find(std::string_view userText)
{
    if (userText.size() > maxInputBytes)
        return {};
    const std::string q = key(userText);
    if (q.empty())
        return {};
    const Keys &k = keys();
    // 3: a whole name, 2: a word of its own, 1: a name begun.
    std::array<int, std::size(table)> best {};
    for (const auto &[name, i] : k.names) {
        if (name == q)
            best[i] = 3;
        else if (SearchText::letters(q) >= minPrefixLetters && name.compare(0, q.size(), q) == 0)
            best[i] = std::max(best[i], 1);
    }
    for (const auto &[word, i] : k.words)
        if (word == q)
            best[i] = std::max(best[i], 2);
    std::vector<const Passage *> out;
    for (int quality = 3; quality >= 1; --quality)
        for (std::size_t i = 0; i < best.size(); ++i)
            if (best[i] == quality)
                out.push_back(&all()[i]);
    return out;
}

}  // namespace FamousPassages
