#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QSet>
#include <QTest>

#include <algorithm>

// Every character of the packaged Arabic text has a glyph in each font the reader offers;
// a missing one would show as an empty box or fall back to another font mid-word.
class FontCoverageTest : public QObject {
    Q_OBJECT

    QList<char32_t> m_codePoints;  // every non-space code point of the text, sorted

private Q_SLOTS:
    void initTestCase()
    {
        const QJsonObject quran = builtQuranText();
        QCOMPARE(quran.size(), 114);
        QSet<char32_t> seen;
        int ayahs = 0;
        for (auto it = quran.begin(); it != quran.end(); ++it) {
            const QJsonArray ayahList = it.value().toArray();
            for (const QJsonValue &ayah : ayahList) {
                ++ayahs;
                for (char32_t c : ayah.toString().toUcs4()) {
                    // U+0020 and U+2009 THIN SPACE: spaces are drawn as advances, not glyphs
                    if (!QChar::isSpace(c))
                        seen.insert(c);
                }
            }
        }
        QCOMPARE(ayahs, 6236);
        m_codePoints = seen.values();
        std::sort(m_codePoints.begin(), m_codePoints.end());
        // letters, vowel signs and the small Quranic annotation signs
        QVERIFY2(m_codePoints.size() > 60, qPrintable(QString::number(m_codePoints.size())));
    }

    void everyCodePointHasAGlyph_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Hafs") << QStringLiteral("ScheherazadeNew-Regular.ttf");
        QTest::newRow("Kitab") << QStringLiteral("Amiri-Regular.ttf");
        QTest::newRow("MeQuran") << QStringLiteral("NotoNaskhArabic-Regular.ttf");
    }
    void everyCodePointHasAGlyph()
    {
        QFETCH(QString, file);
        const QRawFont font(builtAssetPath(QStringLiteral("assets/fonts/") + file), 33);
        QVERIFY2(font.isValid(), qPrintable(file));
        QStringList missing;
        for (char32_t c : std::as_const(m_codePoints)) {
            const QString s = QString::fromUcs4(&c, 1);
            const QList<quint32> glyphs = font.glyphIndexesForString(s);
            if (!font.supportsCharacter(c) || glyphs.size() != 1 || glyphs.first() == 0)
                missing << QStringLiteral("U+%1").arg(quint32(c), 4, 16, QLatin1Char('0')).toUpper();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(file + QStringLiteral(" lacks ") + missing.join(u' ')));
    }
};

QTEST_MAIN(FontCoverageTest)
#include "tst_font_coverage.moc"
