#pragma once

// Surahs found by the names readers type: the catalogue's Russian name ("Аль-Бакара", "Йа Син"),
// its meaning ("Корова"), the Arabic name ("البقرة") and the Latin transliteration ("Al-Baqarah"),
// in the spellings people use ("Ясин", "Мариам", "бакара", "Yasin", "Baqara"). Plain C++ over
// UTF-8, without Qt; cheap enough for every keystroke.
//
// Folding (fold): SearchText's folding (case, ё = е, Arabic marks and hamza forms, ة = ه), then
// apostrophes dropped, a leading "сура"/"surah"/"سورة" word and a leading article word (Аль, Ал,
// Ан, Ат, Ас, Аш, Ад, Аз, Ар, Уль, Ул; al, an, at, as, ash, ath, ad, adh, az, ar, ul; ال) dropped when more words
// follow, the words joined without spaces, ь and ъ dropped, й = и, "иа" = "я", "иу" = "ю", "ля" = "ла",
// "ee" = "i", "oo" = "u", q = k, a doubled Cyrillic or Latin letter single, a final Latin "ah" = "a",
// and a leading ال dropped. fold(fold(x)) == fold(x), malformed UTF-8 included (read as SearchText
// reads it).

#include <string>
#include <string_view>
#include <vector>

namespace SurahNames {

// How a surah matched; find lists better matches first.
inline constexpr int oneEdit = 1;  // one letter added, dropped, changed or swapped (4+ letters)
// The query begins a name (3+ letters), or each word begins a word of it; or it is the meaning in
// other forms of its words, as the texts are stemmed ("Пчела" for "Пчелы": byMeaningStem).
inline constexpr int prefix = 2;
inline constexpr int exact = 3;  // the folded query is a folded name

struct Match {
    int surah;  // 1..114
    int quality;  // exact, prefix or oneEdit
    bool byMeaningStem = false;  // matched by nothing but its meaning's stems
};

// The surahs the text names, best first (by quality, then by surah number); each surah once.
// Empty for text that names none, for "сура" alone, and for text too long to be a name.
std::vector<Match> find(std::string_view userText);

// The surah whose folded name is nearest to the text, within a few edits for its length (none
// under four letters, one up to five, two up to eight, three beyond), the lower number on a tie;
// 0 when none is that near.
int nearest(std::string_view userText);

// The folded form of a text, as names and queries are compared.
std::string fold(std::string_view text);

// Whether a word (folded by SearchText) is an article written on its own: "аль", "уль", "an", "ال".
bool isArticle(std::string_view word);

}  // namespace SurahNames
