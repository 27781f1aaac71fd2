#pragma once

#include "services/text_asset.h"

#include <QList>
#include <QString>

class AssetBundle;

struct AyahRecord {
    int ayah_num = 0;
    QString arabic;
    QString russian;

    bool operator==(const AyahRecord &) const = default;
};

// The Arabic text and the Russian translation: each asset is mapped and indexed once, and a
// surah's texts are decoded when that surah is asked for.
class QuranTextAssets {
public:
    static inline const QString arabicAsset = QStringLiteral("assets/data/quran_kfgqpc.json");
    static inline const QString translationAsset = QStringLiteral("assets/data/ru_tarsen.json");
    static inline const QString missingTranslation = QStringLiteral("Перевод отсутствует");

    // Loads the Arabic text, then the translation. Throws std::runtime_error ("FormatException: "
    // and the asset) at the first that cannot be read or is not a JSON object; what was loaded
    // before it stays.
    void load(const AssetBundle &assets);
    // Back to two empty objects.
    void clear();

    // The surah's ayahs in order; empty for a surah that does not exist. A malformed entry in an
    // asset yields an empty list and, when `error` is given, a description of the fault.
    QList<AyahRecord> getAyahsForSurah(int surah, QString *error = nullptr) const;

private:
    // The assets' own bytes with an index of them.
    TextAsset _arabicText;
    TextAsset _russianTranslation;
};
