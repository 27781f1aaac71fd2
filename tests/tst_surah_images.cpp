#include "services/quran_info.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

// The packaged surah-name images and the bismillah: present in the resources, decodable, white ink on
// a transparent background with nothing cut off at the edges.
class SurahImagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void image_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<int>("height");
        for (int n = 1; n <= QuranInfo::surahCount; ++n)
            QTest::addRow("sname_%d", n) << QStringLiteral(":/assets/images/surah/sname_%1.webp").arg(n)
                                         << QByteArray("webp") << 64;
        QTest::newRow("bismillah") << QStringLiteral(":/assets/images/bismillah.png") << QByteArray("png") << 106;
    }

    void image()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, format);
        QFETCH(int, height);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage decoded = reader.read();
        QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
        QVERIFY(decoded.hasAlphaChannel());
        const QImage image = decoded.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.height(), height);
        QVERIFY(image.width() >= 16);

        int opaque = 0, inkTop = image.height(), inkBottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                // Ink is white at any coverage, so a tint colours it evenly.
                QVERIFY2(qRed(pixel) == 255 && qGreen(pixel) == 255 && qBlue(pixel) == 255,
                    qPrintable(QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(pixel, 8, 16, QLatin1Char('0'))));
                // The outermost frame stays clear: no glyph was cut by the crop.
                QVERIFY2(x > 0 && y > 0 && x < image.width() - 1 && y < image.height() - 1,
                    qPrintable(QStringLiteral("ink at the edge (%1, %2)").arg(x).arg(y)));
                opaque += qAlpha(pixel) == 255;
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
        QVERIFY2(opaque > 50, qPrintable(QStringLiteral("%1 fully opaque pixels").arg(opaque)));
        // Glyphs fill a fair share of the height (even the two-letter names).
        QVERIFY2(inkBottom - inkTop + 1 >= height / 4,
            qPrintable(QStringLiteral("ink %1 rows high").arg(inkBottom - inkTop + 1)));
    }
};

QTEST_MAIN(SurahImagesTest)
#include "tst_surah_images.moc"
