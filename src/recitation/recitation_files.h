#pragma once

#include <QString>

// The names of one ayah's recitation file, in the documents folder and under the recitation
// server's base address: the surah and the ayah each written with three digits.
namespace RecitationFiles {
// verdani_002_005.mp3 for surah 2, ayah 5.
QString cachedName(int surah, int ayah);
// data/Verdani_128kbps/002005.mp3 for surah 2, ayah 5, relative to the base address.
QString remoteName(int surah, int ayah);
}
