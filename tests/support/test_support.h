#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRgb>
#include <QString>

// Paths of the built application's packaged assets.
inline QString builtAssetsRoot()
{
    return QStringLiteral(LUMORA_BUILD_DIR);
}
inline QString builtAssetPath(const QString &key)
{
    return builtAssetsRoot() + QLatin1Char('/') + key;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The built Arabic text: each surah's number to the array of its ayahs.
inline QJsonObject builtQuranText()
{
    return QJsonDocument::fromJson(readFile(builtAssetPath(QStringLiteral("assets/data/quran_kfgqpc.json")))).object();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Tests that need the supplied tafsir data skip without it, unless LUMORA_REQUIRE_TAFSIR_DATA is
// set (.ci/run, which has the data, sets it): then a build without it fails them.
// A pixel drawn in a colour, not in a shade of grey (the uncoloured text's antialiasing).
inline bool isColoured(QRgb p)
{
    return qAlpha(p) > 0 && !(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
}

inline QString hex(QRgb c)
{
    return QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0'));
}

inline bool tafsirDataRequired()
{
    return qEnvironmentVariableIntValue("LUMORA_REQUIRE_TAFSIR_DATA") != 0;
}
#define LUMORA_SKIP_WITHOUT_TAFSIR_DATA(reason)                                                                        \
    do {                                                                                                               \
        if (tafsirDataRequired())                                                                                      \
            QFAIL(qPrintable(QStringLiteral("the tafsir data is required here (LUMORA_REQUIRE_TAFSIR_DATA): ")         \
                + QStringLiteral(reason)));                                                                            \
        QSKIP(reason);                                                                                                 \
    } while (false)
