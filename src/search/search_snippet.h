#pragma once

// The part of a text shown for a search result: a window of its words around the matched ones,
// each word that a query word matches enclosed in markers. Made by the same tokenizer as the
// index, so a word is marked exactly when the index matched it (both spellings of an Arabic word
// included). Plain C++, without Qt.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SearchSnippet {

inline constexpr char markOpen = '\x02';
inline constexpr char markClose = '\x03';
inline constexpr std::string_view ellipsis = "\u2026";

struct Snippet {
    std::string text;  // with markers; "…" where the text goes on
    bool allWords = false;  // every query word matches a word of the text
    bool anyWord = false;
};

// `keys`: what each query word is matched by (SearchText::matchKey; at most 32 count), the last
// also as a prefix when `lastIsPrefix`. The window holds at most maxWords words.
Snippet make(std::string_view text, const std::vector<std::string> &keys, bool lastIsPrefix, std::size_t maxWords);

}  // namespace SearchSnippet
