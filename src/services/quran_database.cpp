/*
 * Forwards static calls to one text store held by a plain pointer, so callers need no object.
 * serve must come before initialize, which throws without a store, while the other calls fall back
 * to an empty or not-initialized answer. The store clears the pointer when it dies.
 */
#include "services/quran_database.h"

#include <QTimer>

#include <stdexcept>

namespace {

TextStore *served = nullptr;

}  // namespace

TextStore::~TextStore()
{
    // Another store may have been served since, and destroying this one must not disconnect it.
    if (served == this)
        served = nullptr;
}

void QuranDatabase::serve(TextStore *store)
{
    served = store;
}

void QuranDatabase::initialize(const AssetBundle &assets, const DocumentsFolder &documents)
{
    if (!served)
        throw std::runtime_error("no text store to initialize");
    // If opening the tafsir database throws, the texts loaded here stay usable.
    served->texts.load(assets);
    served->tafsir.open(assets, documents);
}

QList<AyahRecord> QuranDatabase::getAyahsForSurah(int surah, QString *error)
{
    if (!served) {
        if (error)
            error->clear();
        return {};
    }
    return served->texts.getAyahsForSurah(surah, error);
}

void QuranDatabase::getTafsir(int surah, int ayah, const QObject *context, std::function<void(const QString &)> done)
{
    // The store is looked up when the answer is made.
    QTimer::singleShot(0, context, [surah, ayah, done = std::move(done)] {
        done(served ? served->tafsir.lookup(surah, ayah) : tafsirNotInitialized);
    });
}

std::optional<AyahRange> QuranDatabase::getTafsirGroup(int surah, int ayah)
{
    return served ? served->tafsir.groupOf(surah, ayah) : std::nullopt;
}

bool QuranDatabase::isDatabaseOpen()
{
    return served && served->tafsir.isOpen();
}

void QuranDatabase::finishBackgroundCheck()
{
    if (served)
        served->tafsir.finishBackgroundCheck();
}

void QuranDatabase::reset()
{
    if (!served)
        return;
    served->tafsir.close();
    // The store stays served, so initialize can follow without another serve.
    served->texts.clear();
}

void QuranDatabase::setPageCheckStarter(PageCheckStarter starter)
{
    if (served)
        served->tafsir.setPageCheckStarter(std::move(starter));
}
