// Time of QuranDatabase::initialize with the tafsir database already in the documents folder.
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "services/quran_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const AssetBundle assets(QStringLiteral(LUMORA_BUILD_DIR));
    QTemporaryDir home;
    const DocumentsFolder documents(home.filePath(QStringLiteral("Documents")));
    QuranDatabase::initialize(assets, documents);  // first start: copies the database

    constexpr int runs = 31;
    std::vector<double> init, json;
    for (int i = 0; i < runs; ++i) {
        QuranDatabase::reset();
        QElapsedTimer t;
        t.start();
        QuranDatabase::initialize(assets, documents);
        init.push_back(t.nsecsElapsed() / 1e6);

        const QByteArray a = assets.load(QuranDatabase::arabicAsset);
        const QByteArray r = assets.load(QuranDatabase::translationAsset);
        t.restart();
        const auto da = QJsonDocument::fromJson(a);
        const auto dr = QJsonDocument::fromJson(r);
        json.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("QuranDatabase.initialize (database already copied): median %.2f ms, min %.2f ms over %d runs (target <= 15 ms)\n",
                median(init), *std::min_element(init.begin(), init.end()), runs);
    std::printf("  of which decoding both JSON texts: median %.2f ms\n", median(json));
    return 0;
}
