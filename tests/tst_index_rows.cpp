// The index's two sideways rows (quick links, selectors) and its scroll indicator, through the
// real QML offscreen: the wheel and the touchpad move the rows, the selected pill's border, the
// pills' places, and the indicator kept off the surah-name images.
#include "support/home_app.h"

#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class IndexRowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    HomeApp app;
    MainActivityState *m_state = nullptr;

    QQuickItem *index() const { return app.index(); }
    qreal contentX(QQuickItem *row) const { return row->property("contentX").toReal(); }
    qreal maxContentX(QQuickItem *row) const { return row->property("contentWidth").toReal() - row->width(); }
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // A wheel event as each device sends it: angle in eighths of a degree, pixels from a touchpad.
    void send(QPointF at, QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers) const
    {
        QTest::mouseMove(app.window(), at.toPoint());
        static quint64 time = 100000;
        time += 200;
        const QPointingDevice *device = QPointingDevice::primaryPointingDevice();
        QWheelEvent event(at, app.window()->mapToGlobal(at), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase,
            false, Qt::MouseEventNotSynthesized, device);
        event.setTimestamp(time);
        QGuiApplication::sendEvent(app.window(), &event);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(app.initialize(m_documents.filePath("Documents"))); }
    void init()
    {
        QVERIFY(app.loadHome());
        m_state = app.home();
    }
    void cleanup() { app.unload(); }

    // At 360 px both rows are wider than the window; the wheel over a row moves it sideways,
    // forward and back, and the list under it stays where it is.
    void wheelMovesTheRowsSideways_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QPoint>("angle");  // one step forward
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<int>("modifiers");
        for (const char *row : {"quickLinkRow", "selectorRow"}) {
            QTest::addRow("%s, vertical wheel", row) << row << QPoint(0, -120) << QPoint() << int(Qt::NoModifier);
            QTest::addRow("%s, Shift+wheel", row) << row << QPoint(0, -120) << QPoint() << int(Qt::ShiftModifier);
            QTest::addRow("%s, sideways wheel", row) << row << QPoint(-120, 0) << QPoint() << int(Qt::NoModifier);
            QTest::addRow("%s, touchpad swipe", row) << row << QPoint(-60, 0) << QPoint(-30, 0) << int(Qt::NoModifier);
        }
    }
    void wheelMovesTheRowsSideways()
    {
        QFETCH(QString, row);
        QFETCH(QPoint, angle);
        QFETCH(QPoint, pixels);
        QFETCH(int, modifiers);
        app.window()->resize(360, 800);
        QQuickItem *r = app.find(row);
        QTRY_COMPARE(r->width(), 360.0);
        QVERIFY(maxContentX(r) > 0);
        const qreal listY = index()->property("contentY").toReal();
        const QPointF at = r->mapToScene(QPointF(180, r->height() / 2));
        // Forward to the end, and never beyond it.
        for (int i = 0; i < 40 && contentX(r) < maxContentX(r); ++i) {
            const qreal before = contentX(r);
            send(at, angle, pixels, Qt::KeyboardModifiers(modifiers));
            QTRY_VERIFY2(contentX(r) > before, qPrintable(QStringLiteral("step %1 did not move the row").arg(i)));
        }
        QTRY_COMPARE(contentX(r), maxContentX(r));
        send(at, angle, pixels, Qt::KeyboardModifiers(modifiers));
        QTest::qWait(50);
        QCOMPARE(contentX(r), maxContentX(r));
        QCOMPARE(index()->property("contentY").toReal(), listY);
        if (row == QLatin1String("selectorRow")) {
            // The last selector, "Руку", is whole on screen.
            const QRectF last = sceneRect(app.find("selector4"));
            QVERIFY2(last.right() <= 360 && last.left() >= 0, qPrintable(QString::number(last.right())));
            if (angle.y() != 0 && modifiers == Qt::NoModifier)
                app.saveScreenshot("index_360_selectors_scrolled");
        }
        // And back to the start.
        for (int i = 0; i < 40 && contentX(r) > 0; ++i) {
            const qreal before = contentX(r);
            send(at, -angle, -pixels, Qt::KeyboardModifiers(modifiers));
            QTRY_VERIFY2(contentX(r) < before, qPrintable(QStringLiteral("step %1 back did not move the row").arg(i)));
        }
        QTRY_COMPARE(contentX(r), 0.0);
        QCOMPARE(index()->property("contentY").toReal(), listY);
    }

    // Where the row fits, the wheel over it scrolls the list as anywhere else.
    void wheelOverAFittingRowScrollsTheList()
    {
        app.window()->resize(1280, 1024);
        QQuickItem *r = app.find("selectorRow");
        // The row spans the reading column: wide enough for every selector.
        QTRY_VERIFY(r->width() >= 600);
        QVERIFY(maxContentX(r) <= 0);
        send(r->mapToScene(QPointF(r->width() / 2, r->height() / 2)), QPoint(0, -360), QPoint(), Qt::NoModifier);
        QTRY_VERIFY(index()->property("contentY").toReal() > 0);
        QCOMPARE(contentX(r), 0.0);
    }

    // The selected pill's thin border shows on all four edges, and the pills keep their places
    // and widths whichever is selected (the bold label is no wider than the room kept for it).
    void selectedPillBorderAndPlaces()
    {
        QList<QRectF> places;
        for (int i = 0; i < 5; ++i)
            places << sceneRect(app.find("selector" + QString::number(i)));
        for (int selected : {1, 2, 3, 4, 0}) {
            QVERIFY(app.click("selector" + QString::number(selected)));
            QTRY_COMPARE(int(m_state->selectedListType()), selected);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(sceneRect(app.find("selector" + QString::number(i))), places[i]);

            const QImage image = app.grab();
            const QRect pill = places[selected].toAlignedRect();
            // Brightest green within two pixels of an edge's middle: the border is white at 10 %
            // (about 0x1A over black, 0x27 over the fill), the fill is 0x10, the page 0.
            const auto edge = [&](QPoint middle, QPoint inward) {
                int best = 0;
                for (int d = -1; d <= 2; ++d) {
                    const QPoint p = middle + inward * d;
                    if (image.rect().contains(p))
                        best = qMax(best, image.pixelColor(p).green());
                }
                return best;
            };
            const int midX = pill.center().x(), midY = pill.center().y();
            const struct {
                const char *name;
                int green;
            } edges[] = {
                {"top", edge({midX, pill.top()}, {0, 1})},
                {"bottom", edge({midX, pill.bottom()}, {0, -1})},
                {"left", edge({pill.left(), midY}, {1, 0})},
                {"right", edge({pill.right(), midY}, {-1, 0})},
            };
            for (const auto &e : edges)
                QVERIFY2(e.green >= 0x17,
                    qPrintable(QStringLiteral("pill %1, %2 edge: green %3")
                                   .arg(selected)
                                   .arg(QLatin1String(e.name))
                                   .arg(e.green)));
        }
        app.saveScreenshot("index_selectors");
    }

    // The index's scroll indicator stays off the surah-name images and hides when not in use.
    void scrollIndicatorKeepsOffTheImages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("430×860") << QSize(430, 860);
        QTest::newRow("1280×1024") << QSize(1280, 1024);
    }
    void scrollIndicatorKeepsOffTheImages()
    {
        QFETCH(QSize, size);
        app.window()->resize(size);
        QTRY_COMPARE(index()->width(), qreal(size.width()));
        app.wheel(index()->mapToScene(QPointF(100, 400)), -480);
        QQuickItem *indicator = app.find("indexScrollBar");
        QVERIFY(indicator);
        QTRY_VERIFY(indicator->property("active").toBool());
        QTRY_VERIFY(!index()->property("moving").toBool());
        // Hovered, it is at its widest (where the platform has hover effects; offscreen it has none).
        const QRectF bar0 = sceneRect(indicator);
        QTest::mouseMove(app.window(), bar0.center().toPoint());
        QTRY_VERIFY(!indicator->property("hoverEnabled").toBool() || indicator->property("hovered").toBool());
        const QRectF bar = sceneRect(indicator);
        int images = 0;
        for (int k = 1; k <= 114; ++k) {
            QQuickItem *row = app.find("indexRow" + QString::number(k), index());
            QQuickItem *image = row ? QuickApp::findIn(row, "rowImage") : nullptr;
            if (!image || !image->isVisible() || image->width() <= 0)
                continue;
            ++images;
            QVERIFY2(!bar.intersects(sceneRect(image)), qPrintable(QStringLiteral("over the image of row %1").arg(k)));
        }
        QVERIFY(images > 5);
        app.saveScreenshot(QStringLiteral("index_scrolled_%1").arg(size.width()));
        QTest::mouseMove(app.window(), QPoint(10, 300));
        QQuickItem *handle = indicator->property("contentItem").value<QQuickItem *>();
        QTRY_COMPARE_WITH_TIMEOUT(handle->opacity(), 0.0, 6000);
    }
};

QTEST_MAIN(IndexRowsTest)
#include "tst_index_rows.moc"
