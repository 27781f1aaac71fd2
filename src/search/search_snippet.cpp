#include "search/search_snippet.h"

#include "search/search_text.h"

#include <algorithm>
#include <bit>

namespace SearchSnippet {
namespace {

struct Word {
    std::size_t start;
    std::size_t end;
    std::uint32_t matched;  // bit i: query word i matches one of this word's forms
};

class Words : public SearchText::TokenSink {
public:
    Words(const std::vector<std::string> &keys, bool lastIsPrefix) : _keys(keys), _lastIsPrefix(lastIsPrefix) { }
    bool token(std::string_view folded, std::size_t start, std::size_t end, bool colocated) override
    {
        if (!colocated || words.empty())
            words.push_back({start, end, 0});
        const std::size_t n = std::min<std::size_t>(_keys.size(), 32);
        for (std::size_t i = 0; i < n; ++i) {
            const std::string &key = _keys[i];
            const bool prefix = _lastIsPrefix && i + 1 == _keys.size();
            if (key.empty() ? false : prefix ? folded.substr(0, key.size()) == key : folded == key)
                words.back().matched |= std::uint32_t(1) << i;
        }
        return true;
    }
    // A stem is the start of its word, so a word that no key begins can match none.
    bool wantsStem(std::string_view folded) const override
    {
        for (const std::string &key : _keys)
            if (!key.empty() && folded.substr(0, key.size()) == key)
                return true;
        return false;
    }
    std::vector<Word> words;

private:
    const std::vector<std::string> &_keys;
    bool _lastIsPrefix;
};

// A piece of the source, its own marker characters (never in real text) made spaces.
void appendText(std::string &out, std::string_view piece)
{
    for (char c : piece)
        out += (c == markOpen || c == markClose) ? ' ' : c;
}

}  // namespace

Snippet make(std::string_view text, const std::vector<std::string> &keys, bool lastIsPrefix, std::size_t maxWords)
{
    Snippet out;
    Words w(keys, lastIsPrefix);
    SearchText::tokenize(text, SearchText::Mode::Document, w);
    const std::vector<Word> &words = w.words;
    if (words.empty() || maxWords == 0)
        return out;

    const std::size_t n = std::min<std::size_t>(keys.size(), 32);
    const std::uint32_t all = n == 32 ? ~std::uint32_t(0) : (std::uint32_t(1) << n) - 1;
    std::uint32_t seen = 0;
    for (const Word &word : words)
        seen |= word.matched;
    out.anyWord = seen != 0;
    out.allWords = n > 0 && (seen & all) == all;

    // The window that shows the most different query words, then the most marked words; it
    // starts two words before a marked word, or at the text's start.
    std::size_t best = 0;
    int bestDistinct = -1, bestCount = -1;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].matched && i != 0)
            continue;
        const std::size_t from = i >= 2 ? i - 2 : 0;
        const std::size_t to = std::min(words.size(), from + maxWords);
        std::uint32_t distinct = 0;
        int count = 0;
        for (std::size_t k = from; k < to; ++k) {
            distinct |= words[k].matched;
            count += words[k].matched ? 1 : 0;
        }
        const int d = std::popcount(distinct);
        if (d > bestDistinct || (d == bestDistinct && count > bestCount)) {
            best = from;
            bestDistinct = d;
            bestCount = count;
        }
    }
    const std::size_t to = std::min(words.size(), best + maxWords);

    if (best > 0)
        out.text += ellipsis;
    std::size_t at = words[best].start;
    for (std::size_t k = best; k < to; ++k) {
        appendText(out.text, text.substr(at, words[k].start - at));
        if (words[k].matched) {
            out.text += markOpen;
            appendText(out.text, text.substr(words[k].start, words[k].end - words[k].start));
            out.text += markClose;
        } else {
            appendText(out.text, text.substr(words[k].start, words[k].end - words[k].start));
        }
        at = words[k].end;
    }
    if (to < words.size())
        out.text += ellipsis;
    else
        appendText(out.text, text.substr(at));  // closing punctuation
    return out;
}

}  // namespace SearchSnippet
