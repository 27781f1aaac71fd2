// The index of a packaged text asset, written beside it when the app is built:
//   make_text_asset_index <asset.json> <asset.json.index>
// Fails, and writes nothing, when the asset is not a JSON object.
#include "services/text_asset.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_text_asset_index <asset.json> <index>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    TextAsset::Failure failure;
    const std::optional<TextAsset> asset = TextAsset::parse(in.readAll(), &failure);
    if (!asset) {
        std::fprintf(stderr, "%s: %s (offset %lld)\n", argv[1], qPrintable(failure.what), qlonglong(failure.offset));
        return 1;
    }
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(asset->index()) < 0 || !out.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
