#include "services/quran_database.h"

#include <QTimer>

namespace {

// Made on first use and never destroyed: they serve the whole run, and at exit a page check may
// still be running on a worker thread that the destructor would have to wait for.
QuranTextAssets &texts()
{
    static auto *instance = new QuranTextAssets;
    return *instance;
}

TafsirDatabase &tafsir()
{
    static auto *instance = new TafsirDatabase;
    return *instance;
}

}  // namespace

void QuranDatabase::initialize(const AssetBundle &assets, const DocumentsFolder &documents)
{
    texts().load(assets);
    tafsir().open(assets, documents);
}

QList<AyahRecord> QuranDatabase::getAyahsForSurah(int surah, QString *error)
{
    return texts().getAyahsForSurah(surah, error);
}

void QuranDatabase::getTafsir(int surah, int ayah, const QObject *context, std::function<void(const QString &)> done)
{
    QTimer::singleShot(0, context, [surah, ayah, done = std::move(done)] { done(tafsir().lookup(surah, ayah)); });
}

std::optional<AyahRange> QuranDatabase::getTafsirGroup(int surah, int ayah)
{
    return tafsir().groupOf(surah, ayah);
}

bool QuranDatabase::isDatabaseOpen()
{
    return tafsir().isOpen();
}

void QuranDatabase::finishBackgroundCheck()
{
    tafsir().finishBackgroundCheck();
}

void QuranDatabase::reset()
{
    tafsir().close();
    texts().clear();
}

void QuranDatabase::setPageCheckStarter(PageCheckStarter starter)
{
    tafsir().setPageCheckStarter(std::move(starter));
}
