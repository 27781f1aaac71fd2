#pragma once

// Folding and tokenising of search text, shared by the index generator (build time), the
// index's tokenizer inside SQLite and the query: the same code at both ends, so a query token
// and an indexed token fold alike. Plain C++ over UTF-8, without Qt.
//
// Folding: letters lower-cased, ё = е; Arabic harakat, sukun forms, shadda, tanwin, tatweel, the
// superscript alef, the small high letters and signs (U+06D6–U+06ED) dropped; the hamza forms
// of alef (أ إ آ ٱ) to ا, ؤ to و, ئ ى ی to ي, ة to ه, ک to ك, Arabic-Indic digits to 0–9.
// Words are runs of letters, digits and marks; anything else separates them.
//
// An indexed Arabic word also yields its standard (imla'i) spelling at the same position when
// that differs from the plain folding (ٱلصَّلَوٰةَ: الصلوه and الصلاه), so either spelling of
// the query finds it, and its forms without leading clitics (والكتاب: الكتاب, كتاب).
//
// A Russian word is indexed and asked by its Snowball stem (милостивого, милостивому: милостив),
// but for a few names that the stemmer would fold into a common word (Адам is not ад).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace SearchText {

// Receives one token: its folded text, the byte range of its word in the source, and whether it
// stands at the same position as the token before it (a spelling variant).
class TokenSink {
public:
    virtual ~TokenSink() = default;
    // Returns false to stop tokenising.
    virtual bool token(std::string_view folded, std::size_t start, std::size_t end, bool colocated) = 0;
    // Whether a folded Russian word is wanted as its stem; a sink that only looks for words that
    // begin with given stems says no to the rest and receives them unstemmed, which is cheaper.
    virtual bool wantsStem(std::string_view /*folded*/) const { return true; }
};

enum class Mode {
    Fold,  // one folded token per word, Russian words unstemmed
    Query,  // one token per word, Russian words by their stem
    Document,  // as Query, and Arabic words add their spelling and clitic variants
};

// Every token of a UTF-8 text, in order. Malformed UTF-8 separates words (see decodeNext).
void tokenize(std::string_view utf8, Mode mode, TokenSink &sink);

// The folded words of a query (unstemmed), at most maxTokens of at most maxTokenLetters code
// points each.
std::vector<std::string> queryTokens(
    std::string_view utf8, std::size_t maxTokens = 16, std::size_t maxTokenLetters = 64);

// The query folding of a text: its tokens joined by single spaces.
std::string fold(std::string_view utf8);

// What a folded query word is matched by: its stem for a Russian word, else the word.
std::string matchKey(std::string_view foldedWord);

// Code points in a UTF-8 text.
std::size_t letters(std::string_view utf8);

// The forms of a folded Arabic word without its leading conjunction, preposition and article.
std::vector<std::string> clitics(std::string_view foldedWord);

// The standard spelling of one Uthmani word, folded; empty when the word has no Arabic letter.
// A vocative يَٰ at its start gives two words ("يا قوم"), joined by a space.
std::string standardSpelling(std::string_view utf8Word);

// ---- Code points: the one UTF-8 reader and writer of the search ----------------------------
//
// Malformed UTF-8 (a byte that starts no complete sequence, a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF) is read as U+FFFD, one byte at a time, and
// reading goes on at the next byte: a sequence that follows a broken one is read as itself.
// U+FFFD separates words, so broken bytes never join or end up in a folded word.
inline constexpr char32_t replacementCharacter = 0xFFFD;

// The code point at `at`, which moves past it.
char32_t decodeNext(std::string_view utf8, std::size_t &at);
std::u32string decode(std::string_view utf8);
void appendUtf8(std::string &out, char32_t cp);
std::string encode(std::u32string_view text);

// Optimal string alignment distance (a letter added, dropped or changed, or two neighbours
// swapped, is one edit); limit + 1 once it is known to exceed `limit`.
int editDistance(std::u32string_view a, std::u32string_view b, int limit);

}  // namespace SearchText
