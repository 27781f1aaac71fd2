#pragma once

#include <array>
#include <string_view>

// The reader's three Arabic font choices: the name the settings store, the label the drop-down
// shows, and the packaged open-licence font that stands behind the name.
struct ArabicFont {
    std::string_view name;
    std::string_view label;
    std::string_view family;
    std::string_view file;
};

inline constexpr std::array<ArabicFont, 3> arabicFonts {{
    {"Hafs", "KFGQPC Hafs", "Scheherazade New", "ScheherazadeNew-Regular.ttf"},
    {"Kitab", "Kitab", "Amiri", "Amiri-Regular.ttf"},
    {"MeQuran", "MeQuran", "Noto Naskh Arabic", "NotoNaskhArabic-Regular.ttf"},
}};
