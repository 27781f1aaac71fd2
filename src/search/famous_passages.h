#pragma once

// Passages of the Quran known by a name of their own ("Аят аль-Курси", "Аманар-расулю", "Аят о
// долге", "Аят о свете"), found as readers type those names: folded as surah names are (case,
// hyphens, "аль"/"ал", й = и, doubled letters), with an article word dropped wherever it stands.
// Plain C++ over UTF-8, without Qt.

#include <string_view>
#include <vector>

namespace FamousPassages {

struct Passage {
    std::string_view name;  // as shown: "Аят аль-Курси"
    int surah;
    int firstAyah;
    int lastAyah;  // == firstAyah for a single ayah
};

// Every passage of the table, in its order.
const std::vector<Passage> &all();

// The passages the text names: a name typed whole, or begun (five letters or more of it), or a
// word that only that passage's names have ("курси"). Best first, each passage once; empty for
// text that names none.
std::vector<const Passage *> find(std::string_view userText);

}  // namespace FamousPassages
