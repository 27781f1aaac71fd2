#include "search/search_query.h"

#include "search/search_text.h"
#include "services/quran_counts.h"

#include <algorithm>

namespace SearchQuery {

std::string quote(std::string_view token, bool prefix)
{
    std::string out = "\"";
    for (char c : token) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += prefix ? "\"*" : "\"";
    return out;
}

TypedReference parseTypedReference(std::string_view userText)
{
    // The folded words: digits of any script are 0-9 there, and separators are gone.
    const std::vector<std::string> words = SearchText::queryTokens(userText, 3, 8);
    if (words.empty() || words.size() > 2)
        return {};
    int numbers[2] = {0, 0};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &w = words[i];
        if (w.empty() || w.size() > 3)
            return {};
        for (char c : w) {
            if (c < '0' || c > '9')
                return {};
            numbers[i] = numbers[i] * 10 + (c - '0');
        }
    }
    // Between the two numbers only a colon, a full stop, a comma, a dash or spaces.
    if (words.size() == 2) {
        std::size_t separators = 0;
        bool digits = false, between = false;
        for (unsigned char c : userText) {
            const bool digit = (c >= '0' && c <= '9') || c >= 0x80;  // Arabic-Indic digits are multi-byte
            if (digit) {
                if (between)
                    break;
                digits = true;
            } else if (digits) {
                between = true;
                if (c != ' ' && ++separators > 1)
                    return {};
                if (c != ' ' && c != ':' && c != '.' && c != ',' && c != '-')
                    return {};
            }
        }
    }
    return {numbers[0], words.size() == 2 ? numbers[1] : -1};
}

Reference parseReference(std::string_view userText)
{
    const TypedReference typed = parseTypedReference(userText);
    if (typed.surah < 1 || typed.surah > QuranCounts::surahs || typed.ayah == 0)
        return {};
    return {typed.surah, std::max(typed.ayah, 0)};
}

Query build(std::string_view userText)
{
    Query q;
    q.tokens = SearchText::queryTokens(userText, maxTokens, maxTokenLetters);
    q.typedReference = parseTypedReference(userText);
    q.reference = parseReference(userText);
    if (q.tokens.empty())
        return q;
    // Typing goes on when the text ends inside a word (the last word was not cut short by the
    // token limits).
    const std::vector<std::string> all = SearchText::queryTokens(userText, maxTokens + 1, std::size_t(-1));
    std::size_t lastChar = 0;  // where the last code point starts, as the tokenizer reads it
    for (std::size_t i = 0; i < userText.size();) {
        lastChar = i;
        SearchText::decodeNext(userText, i);
    }
    const bool typing = all.size() == q.tokens.size() && all.back() == q.tokens.back()
        && !SearchText::queryTokens(userText.substr(lastChar), 1, 1).empty();
    q.lastIsPrefix = typing && SearchText::letters(q.tokens.back()) >= minPrefixLetters;
    for (std::size_t i = 0; i < q.tokens.size(); ++i) {
        q.keys.push_back(SearchText::matchKey(q.tokens[i]));
        if (i > 0)
            q.match += " AND ";
        // The tokenizer stems the word again on its way into FTS5: it is handed the folded word,
        // never the stem (a stem stemmed again may lose more letters).
        q.match += quote(q.tokens[i], q.lastIsPrefix && i + 1 == q.tokens.size());
    }
    return q;
}

}  // namespace SearchQuery
