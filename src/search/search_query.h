#pragma once

// A user's search text turned into what the index is asked: the folded words, an FTS5 MATCH
// expression made only of those words, each quoted here (the user's text is never FTS5 syntax),
// and a reference such as "2:255" or "2 255" when the text is one. Plain C++, without Qt.

#include <string>
#include <string_view>
#include <vector>

namespace SearchQuery {

// Words of a query beyond these are ignored; a longer word keeps its first letters.
inline constexpr std::size_t maxTokens = 16;
inline constexpr std::size_t maxTokenLetters = 64;

struct Reference {
    int surah = 0;  // 1..114, or 0 when the text is no reference
    int ayah = 0;  // 0 for a surah alone
};

// The numbers of a text written as a reference, whether or not they name a surah and an ayah
// ("115:1", "2:0"): so that the screen can say why nothing is there.
struct TypedReference {
    int surah = -1;  // 0..999; -1 when the text is not written as a reference
    int ayah = -1;  // 0..999; -1 for a surah number alone
};

// The word still being typed (the last, with no space after it) also matches as a prefix once
// it has this many letters; a shorter word is taken whole ("ад" is not the start of "Адам").
inline constexpr std::size_t minPrefixLetters = 3;

struct Query {
    std::vector<std::string> tokens;  // the folded words
    std::vector<std::string> keys;  // what each word is matched by (a Russian word's stem)
    bool lastIsPrefix = false;
    // Every word, all required (in any of the ayah's texts); empty without words.
    std::string match;
    Reference reference;
    TypedReference typedReference;
};

Query build(std::string_view userText);

// One quoted FTS5 string for a folded word: "word", or "word"* as a prefix.
std::string quote(std::string_view token, bool prefix);

// "2:255", "2 255", "2.255", "٢:٢٥٥" or a surah number alone; surah 1..114, ayah 1..999.
Reference parseReference(std::string_view userText);
// The same forms, any numbers of up to three digits.
TypedReference parseTypedReference(std::string_view userText);

}  // namespace SearchQuery
