/*
 * Loads the Arabic and translation assets, then joins them by surah number into ayah records on
 * request. Loading prefers a ready index and falls back to a full parse, throwing if that fails
 * too. Texts are decoded per request, so an element that is not a text surfaces only when its
 * surah is asked for, as an error string and not an exception.
 */
#include "services/quran_text_assets.h"

#include "platform/asset_bundle.h"

#include <QFile>

#include <optional>
#include <stdexcept>

namespace {

TextAsset loadTextAsset(const AssetBundle &assets, const QString &key)
{
    AssetBytes bytes = assets.map(key, TextAsset::padding());
    // The build leaves an index beside each packaged asset; while the asset is the one it was
    // made from, reading it is a checksum, not a parse. Anything else is parsed as usual.
    QFile index(assets.pathOf(key + QLatin1String(TextAsset::indexSuffix)));
    if (index.open(QIODevice::ReadOnly)) {
        // The bytes are not moved here, because the parse below still needs them when the index is
        // rejected.
        if (std::optional<TextAsset> indexed = TextAsset::fromIndex(bytes, index.readAll()))
            return std::move(*indexed);
    }
    TextAsset::Failure failure;
    std::optional<TextAsset> asset = TextAsset::parse(std::move(bytes), &failure);
    if (asset)
        return std::move(*asset);
    QString message = "FormatException: " + key + ": ";
    if (failure.notAnObject)
        message += QStringLiteral("the top level is not a JSON object");
    else if (failure.offset < 0)
        message += failure.what;
    else
        message += failure.what + " at offset " + QString::number(failure.offset);
    throw std::runtime_error(message.toStdString());
}

}  // namespace

void QuranTextAssets::load(const AssetBundle &assets)
{
    // The Arabic text is in place before the translation is even read.
    _arabicText = loadTextAsset(assets, arabicAsset);
    _russianTranslation = loadTextAsset(assets, translationAsset);
}

void QuranTextAssets::clear()
{
    _arabicText = {};
    _russianTranslation = {};
}

QList<AyahRecord> QuranTextAssets::getAyahsForSurah(int surah, QString *error) const
{
    // Clearing first lets a caller tell an absent surah (empty list, empty error) from a malformed
    // one (empty list, message set).
    if (error)
        error->clear();
    const QString key = QString::number(surah);
    const TextAsset::Member *arabic = _arabicText.find(key);
    const TextAsset::Member *russian = _russianTranslation.find(key);

    auto malformed = [&](const QString &what) {
        if (error)
            *error = what;
        return QList<AyahRecord> {};
    };
    // A JSON null counts as absent.
    const bool hasArabic = arabic && arabic->kind != TextAsset::Kind::Null;
    const bool hasRussian = russian && russian->kind != TextAsset::Kind::Null;
    if (hasArabic && arabic->kind != TextAsset::Kind::Array)
        return malformed("surah " + key + " of the Arabic text is not an array");
    if (hasRussian && russian->kind != TextAsset::Kind::Array)
        return malformed("surah " + key + " of the translation is not an array");
    // Comes after both array checks, so a translation of the wrong kind is reported even when the
    // Arabic surah is absent.
    if (!hasArabic)
        return {};

    QStringList a;
    QStringList t;
    // decode returns the index of the first element that is not a text, or a negative value when
    // there is none.
    qsizetype badArabic = _arabicText.decode(*arabic, a);
    qsizetype badRussian = hasRussian ? _russianTranslation.decode(*russian, t) : -1;
    // Only the translations that are matched to an ayah matter.
    const qsizetype ayahs = badArabic < 0 ? a.size() : badArabic + 1;
    // With the Arabic failing at index 4, ayahs is 5, so a translation fault at index 7 is dropped
    // while one at index 2 is kept.
    if (badRussian >= ayahs)
        badRussian = -1;
    // The earlier fault wins: translation index 2 against Arabic index 4 reports ayah 3 of the
    // translation. On a tie the Arabic is reported.
    if (badRussian >= 0 && (badArabic < 0 || badRussian < badArabic))
        return malformed(
            "ayah " + QString::number(badRussian + 1) + " of surah " + key + " of the translation is not a text");
    if (badArabic >= 0)
        return malformed(
            "ayah " + QString::number(badArabic + 1) + " of surah " + key + " of the Arabic text is not a text");

    QList<AyahRecord> records;
    records.reserve(a.size());
    // The Arabic list sets the count: a shorter translation is filled up with missingTranslation,
    // and surplus translations are ignored.
    for (qsizetype i = 0; i < a.size(); ++i)
        records.append({int(i + 1), a[i], i < t.size() ? t[i] : missingTranslation});
    return records;
}
