#include "reader/arabic_text_item.h"
#include "services/tajweed_parser.h"
#include "support/test_support.h"
#include "ui/app_fonts.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The ayah text item in a real scene: its layout (tst_ayah_text_layout) drawn, coloured and
// re-laid out as its properties change.
class ArabicTextItemTest : public QObject {
    Q_OBJECT

    QJsonObject m_quran;

    QString ayah(int surah, int number) const
    {
        return m_quran.value(QString::number(surah)).toArray().at(number - 1).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(AppFonts::registerAll(builtAssetsRoot()));
        m_quran = builtQuranText();
        QCOMPARE(m_quran.size(), 114);
    }

    // The real QML item in a Column, rendered by the scene graph and grabbed.
    void qmlItemInAColumn()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString qml = dir.filePath(QStringLiteral("Ayah.qml"));
        QVERIFY(writeFile(qml, R"(
import QtQuick
import Lumora
Rectangle {
    width: 390; height: 1000; color: "black"
    Column {
        width: parent.width
        Item { width: parent.width; height: 20 }
        ArabicTextItem { objectName: "ayah"; width: parent.width; showTajweed: true }
        Rectangle { objectName: "below"; width: parent.width; height: 4; color: "gray" }
    }
}
)"));
        QQuickView view;
        view.setSource(QUrl::fromLocalFile(qml));
        QCOMPARE(view.status(), QQuickView::Ready);
        auto *item = view.rootObject()->findChild<ArabicTextItem *>(QStringLiteral("ayah"));
        auto *below = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("below"));
        QVERIFY(item && below);
        QCOMPARE(item->fontSize(), 33.0);
        QCOMPARE(item->fontFamily(), QStringLiteral("Hafs"));
        QCOMPARE(item->color(), QColor(Qt::white));

        item->setText(ayah(2, 255));
        QVERIFY(item->lineCount() >= 6);
        QCOMPARE(item->implicitHeight(), item->lineCount() * 33 * 1.8);
        QCOMPARE(item->height(), item->implicitHeight());

        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTRY_COMPARE(below->y(), 20 + item->height());
        QImage shot = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
        shot.save(QDir::temp().filePath(QStringLiteral("lumora_ayah_tajweed.png")));

        // Every rule colour shows inside the ink of its own glyphs.
        const QPointF origin = item->mapToScene(QPointF());
        const qreal dpr = qreal(shot.width()) / view.width();  // the grab may not carry its ratio
        int colouredSpans = 0;
        for (const TajweedSpan &span : item->spans()) {
            if (!span.coloured)
                continue;
            ++colouredSpans;
            QRectF ink;
            for (const AyahGlyph &g : item->textLayout().glyphs()) {
                if (g.charIndex >= span.start && g.charIndex < span.end)
                    ink |= item->textLayout().rawFont().boundingRect(g.index).translated(g.position);
            }
            if (ink.isEmpty())
                continue;  // a span of spaces only
            const QRect area = QRectF(ink.translated(origin).topLeft() * dpr, ink.size() * dpr).toAlignedRect();
            int hits = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    hits += shot.pixel(x, y) == span.colour;
            }
            QVERIFY2(hits > 0,
                qPrintable(
                    QStringLiteral("no %1 pixel at [%2,%3)").arg(hex(span.colour)).arg(span.start).arg(span.end)));
        }
        QVERIFY(colouredSpans >= 3);

        // Tajweed off: the same text in plain white, and no colour anywhere.
        item->setShowTajweed(false);
        QTRY_VERIFY([&] {
            const QImage plain = view.grabWindow().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < plain.height(); ++y) {
                for (int x = 0; x < plain.width(); ++x) {
                    if (isColoured(plain.pixel(x, y)))
                        return false;
                }
            }
            return true;
        }());

        // A narrower column wraps into more lines, and what follows moves down with it.
        const int lines = item->lineCount();
        view.rootObject()->setWidth(250);
        QVERIFY(item->lineCount() > lines);
        QCOMPARE(item->implicitHeight(), item->lineCount() * 33 * 1.8);
        QTRY_COMPARE(below->y(), 20 + item->height());

        // A bigger font re-lays out as well, and so does another line height.
        const qreal before = item->implicitHeight();
        item->setFontSize(44);
        QVERIFY(item->implicitHeight() > before);
        QCOMPARE(item->implicitHeight(), item->lineCount() * 44 * 1.8);
        item->setLineHeight(2.5);
        QCOMPARE(item->implicitHeight(), item->lineCount() * 44 * 2.5);
        QTRY_COMPARE(below->y(), 20 + item->height());
    }
};

QTEST_MAIN(ArabicTextItemTest)
#include "tst_arabic_text_item.moc"
