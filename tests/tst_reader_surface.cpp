// What a reader sees around the text, through the real QML with real clicks (offscreen, and the
// press highlights also on an X server, where what the screen shows is read back): press
// highlights, notices over the bottom bars, the audio bar's play button, clicks that close a
// popup, the floating app bar after recitation, scroll indicators and the ayah marker's font.
// Recitation plays real MP3 files fetched from a server on 127.0.0.1.
#include "home/main_activity_state.h"
#include "reader/surah_content_view_state.h"
#include "reader/surah_page_state.h"
#include "support/reader_app.h"
#include "support/recitation_sandbox.h"
#include "support/recording_audio_player.h"
#include "ui/pressable.h"

#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QSignalSpy>
#include <QTextLayout>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

// Pixels of the image inside the rectangle for which the test holds.
int countPixels(const QImage &image, const QRect &rect, const std::function<bool(QColor)> &test)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

bool near(QColor c, QRgb want, int tolerance)
{
    return qAbs(c.red() - qRed(want)) <= tolerance && qAbs(c.green() - qGreen(want)) <= tolerance
        && qAbs(c.blue() - qBlue(want)) <= tolerance;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

}  // namespace

class ReaderSurfaceTest : public QObject {
    Q_OBJECT

    RecitationSandbox m_sandbox;
    ReaderApp m_app;
    static constexpr int surah = 1;

    RecitationServer &server() { return m_sandbox.server; }
    QQuickItem *view() const { return m_app.view(surah); }
    SurahContentViewState *state() const { return m_app.state(surah); }
    QQuickItem *inView(const QString &name) const { return view() ? m_app.find(name, view()) : nullptr; }
    QQuickItem *list() const { return m_app.list(surah); }
    bool shows(const QString &name) const
    {
        QQuickItem *item = inView(name);
        return item && item->isVisible();
    }
    // The list at rest: no drag, flick, bounce or animated scroll.
    bool listAtRest() const
    {
        QQuickItem *l = list();
        return l && !l->property("moving").toBool() && !m_app.settling(surah);
    }
    qreal contentY() const { return list()->property("contentY").toReal(); }
    // The floating app bar is on its way to wholly shown or wholly hidden.
    bool appBarSnapping() const
    {
        QQuickItem *motion = inView("listMotion");
        QObject *snap = motion ? motion->findChild<QObject *>("appBarSnap") : nullptr;
        return snap && snap->property("running").toBool();
    }
    // Nothing drawn is on its way: the list and the app bar at rest, every notice wholly shown or
    // gone, no press's ripple growing or fading.
    bool still() const
    {
        if (!listAtRest() || appBarSnapping())
            return false;
        QList<QQuickItem *> notices;
        QuickApp::findAllIn(m_app.window()->contentItem(), "snackBar", notices);
        if (!std::all_of(notices.cbegin(), notices.cend(), QuickApp::noticeAtRest))
            return false;
        const std::function<bool(QQuickItem *)> inked = [&](QQuickItem *item) {
            if (auto *p = qobject_cast<Pressable *>(item); p && p->ink() != (p->isPressed() ? 1.0 : 0.0))
                return true;
            const auto children = item->childItems();
            return std::any_of(children.begin(), children.end(), inked);
        };
        return !inked(m_app.window()->contentItem());
    }
    // What the window shows once nothing on it moves or fades; a null image when that never comes.
    QImage settledGrab() const
    {
        if (!QTest::qWaitFor([&] { return still(); }, 5000))
            return {};
        // On a window system, what the screen shows once a frame of the still scene is on it;
        // offscreen, the scene drawn afresh.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QSignalSpy swapped(m_app.window(), &QQuickWindow::frameSwapped);
            m_app.window()->update();
            if (!swapped.wait(5000))
                return {};
            return QGuiApplication::primaryScreen()->grabWindow(m_app.window()->winId()).toImage();
        }
        return m_app.grab();
    }
    QObject *settingsSheet() const { return m_app.settingsSheet(surah); }
    QQuickItem *inSheet(const QString &name) const
    {
        return m_app.find(name, settingsSheet()->property("contentItem").value<QQuickItem *>());
    }
    bool openSettings() const
    {
        return m_app.click(inView("tuneButton")) && QTest::qWaitFor([&] { return ReaderApp::isOpen(settingsSheet()); });
    }
    // Greys of Material's dark ripple (white at 12 % on black): #202020 and its neighbours.
    static bool rippleGrey(QColor c) { return near(c, qRgb(0x20, 0x20, 0x20), 8) && qAbs(c.red() - c.blue()) <= 2; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_sandbox.setUp());
        QVERIFY(m_sandbox.serveSurah(surah, 7, 300));
        QVERIFY(m_app.initialize(m_sandbox.documents(), RecordingAudioPlayer::factory()));
    }
    void init()
    {
        m_sandbox.clearDocuments();
        server().behaviour = RecitationServer::Behaviour::Serve;
        QVERIFY(m_app.load());
        QVERIFY(m_app.openReader(surah));
        QTRY_VERIFY(inView("ayahItem1"));
        QTRY_COMPARE(view()->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    }
    void cleanup()
    {
        m_app.unload();
        QTRY_COMPARE(m_app.services()->recitations()->fetcher()->activeFetches(), 0);
    }

    // After a press, nothing is left drawn away from the pressed control: no grey disc over the
    // app bar's corner, the band and the surah tile.
    void pressLeavesNothingBehind_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("click on Автопрокрутка") << 0;
        QTest::newRow("settings sheet dragged, then Escape") << 1;
        QTest::newRow("audio started from the bar, then closed") << 2;
    }
    void pressLeavesNothingBehind()
    {
        QFETCH(int, how);
        const QRect corner(0, 0, 180, 180);
        const QImage first = settledGrab();
        QVERIFY(!first.isNull());
        const int before = countPixels(first, corner, rippleGrey);
        if (how == 0) {
            QVERIFY(m_app.click(inView("readerNavItem1")));
            QTRY_VERIFY(state()->autoScroll()->isAutoScrolling());
        } else if (how == 1) {
            QVERIFY(openSettings());  // open: slid in
            QQuickItem *title = inSheet("contentTitle");
            const QPointF from = title->mapToScene(QPointF(title->width() + 40, 0));
            m_app.drag(from, from + QPointF(0, 60), 8);
            QVERIFY(ReaderApp::isOpen(settingsSheet()));
            // The pointer comes to rest over the bottom bar, under the sheet's dim.
            QTest::mouseMove(m_app.window(), inView("readerNavItem1")->mapToScene(QPointF(40, 20)).toPoint());
            m_app.key(Qt::Key_Escape);
            QTRY_VERIFY(!ReaderApp::isShown(settingsSheet()));
        } else {
            QVERIFY(m_app.click(inView("readerNavItem2")));
            QTRY_VERIFY(shows("audioControlBar") && state()->recitation()->isPlaying());
            QVERIFY(m_app.click(inView("closeAudioButton")));
            QTRY_VERIFY(shows("readerNavigationBar"));
        }
        const QImage after = settledGrab();
        QVERIFY(!after.isNull());
        const int grey = countPixels(after, corner, rippleGrey);
        after.save(QStringLiteral(LUMORA_BUILD_DIR "/screenshots/reader_after_press_%1.png").arg(how));
        // Anti-aliased text edges give a few such greys; a disc gives thousands.
        QVERIFY2(grey <= before + 400,
            qPrintable(QStringLiteral("%1 grey pixels in the corner, %2 before").arg(grey).arg(before)));
    }

    // A notice stands above whichever bottom bar is shown and covers none of it.
    void noticeStandsAboveTheBottomBar_data()
    {
        QTest::addColumn<bool>("audio");
        QTest::newRow("navigation bar") << false;
        QTest::newRow("audio control bar, a failed fetch") << true;
    }
    void noticeStandsAboveTheBottomBar()
    {
        QFETCH(bool, audio);
        QString bar = QStringLiteral("readerNavigationBar");
        if (audio) {
            server().behaviour = RecitationServer::Behaviour::Status;
            server().status = 404;
            QVERIFY(m_app.click(inView("readerNavItem2")));
            bar = QStringLiteral("audioControlBar");
        } else {
            state()->snackBarHost()->show(QStringLiteral("Проверка уведомления"));
        }
        QQuickItem *notice = m_app.find("snackBar", m_app.reader());
        QTRY_VERIFY(notice->isVisible() && notice->opacity() == 1.0);
        QTRY_VERIFY(shows(bar));
        const QRectF noticeRect = sceneRect(notice);
        const QRectF barRect = sceneRect(inView(bar));
        QVERIFY2(noticeRect.bottom() <= barRect.top(),
            qPrintable(
                QStringLiteral("notice ends at %1, the bar starts at %2").arg(noticeRect.bottom()).arg(barRect.top())));
        QCOMPARE(noticeRect.width(), barRect.width());
        QTRY_VERIFY(still());
        m_app.saveScreenshot(audio ? "reader_notice_over_audio_bar" : "reader_notice_over_navigation_bar");
    }

    // The audio bar's play/pause is a small floating action button: an accent disc, white icon.
    void playButtonIsAnAccentDisc()
    {
        QVERIFY(writeFile(m_sandbox.cached(surah, 1), m_sandbox.tone(surah, 1)));
        QVERIFY(m_app.click(inView("readerNavItem2")));
        QTRY_VERIFY(shows("playPauseButton"));
        QQuickItem *button = inView("playPauseButton");
        const QRect area = sceneRect(button).toAlignedRect();
        QVERIFY(area.width() >= 40 && area.height() >= 40);
        const QImage image = settledGrab();
        QVERIFY(!image.isNull());
        const int blue = countPixels(image, area, [](QColor c) { return near(c, 0xFF3B75B5, 12); });
        const int white = countPixels(image, area, [](QColor c) { return near(c, 0xFFFFFFFF, 24); });
        // Most of a 40 px disc (1,257 px) is accent blue; the icon is white.
        QVERIFY2(blue >= 900, qPrintable(QStringLiteral("%1 accent pixels").arg(blue)));
        QVERIFY2(white >= 40, qPrintable(QStringLiteral("%1 white pixels").arg(white)));
        // Its centre is the disc's, not the bar's.
        QCOMPARE(image.pixelColor(area.center() + QPoint(0, 14)).rgb(), QColor::fromRgb(0xFF3B75B5).rgb());
        m_app.saveScreenshot("reader_audio_bar_play_button");
    }

    // A click that closes the font drop-down does nothing else: the slider under it stays.
    void clickClosingTheFontMenuGoesNoFurther()
    {
        QVERIFY(openSettings());
        QQuickItem *slider = inSheet("translationSizeSlider");
        const qreal value = slider->property("value").toReal();
        QCOMPARE(value, 18.0);
        QVERIFY(m_app.click(inSheet("fontDropdown")));
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = m_app.find("fontOption2")) && option->isVisible());
        QTRY_VERIFY(ReaderApp::isOpen(inSheet("fontDropdown")->property("popup").value<QObject *>()));
        // Near the slider's right end, well outside the open list.
        const QPointF at = slider->mapToScene(QPointF(slider->width() * 0.85, slider->height() / 2));
        QVERIFY(!sceneRect(option).contains(at));
        QTest::mouseClick(m_app.window(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(!m_app.find("fontOption0") || !m_app.find("fontOption0")->isVisible());
        // The slider must not move in this time, as it would under a click that went on to it.
        QTest::qWait(100);
        QCOMPARE(slider->property("value").toReal(), value);
        QCOMPARE(m_app.pager()->preferences()->translationFontSize(), 18.0);
        QCOMPARE(m_app.pager()->preferences()->arabicFont(), QStringLiteral("Hafs"));
        QVERIFY(ReaderApp::isOpen(settingsSheet()));
        // The next click is a click again.
        QTest::mouseClick(m_app.window(), Qt::LeftButton, {}, at.toPoint());
        QTRY_VERIFY(slider->property("value").toReal() > 24);
    }

    // The floating app bar is wholly shown or wholly hidden once the list is at rest, also after
    // recitation reaches the end of the surah and the navigation bar comes back.
    void appBarSnapsAfterRecitationEnds()
    {
        QVERIFY(m_app.click(inView("readerNavItem2")));
        QTRY_VERIFY(shows("audioControlBar"));
        state()->recitation()->playAyah(6);
        QTRY_VERIFY_WITH_TIMEOUT(state()->recitation()->currentAyah() == 7 && state()->recitation()->isPlaying(), 8000);
        QTRY_VERIFY_WITH_TIMEOUT(!state()->recitation()->showAudioControls(), 8000);
        QTRY_VERIFY(shows("readerNavigationBar"));
        QQuickItem *bar = inView("readerAppBar");
        const auto shown = [&] {
            const qreal top = bar->mapToItem(list(), QPointF()).y();
            return qBound(0.0, top + bar->height(), bar->height());
        };
        QTRY_VERIFY(listAtRest());
        // The bars swapped in place: the text still ends at the list's end, where a bottom bar
        // gone for a moment would have scrolled it back and pulled the app bar out.
        QCOMPARE(contentY(), list()->property("maxY").toReal());
        QTRY_VERIFY2(shown() == 0.0 || shown() == bar->height(),
            qPrintable(QStringLiteral("%1 of %2 px of the app bar shown").arg(shown()).arg(bar->height())));
        // And so it stays: any snap under way has ended there too.
        QTRY_VERIFY(listAtRest() && !appBarSnapping());
        QVERIFY(shown() == 0.0 || shown() == bar->height());
        m_app.saveScreenshot("reader_after_recitation");

        // Pulled back a little by hand, it comes out in full once the list rests.
        const qreal y = contentY();
        QVERIFY(y > list()->property("originY").toReal() + 200);
        const QPointF from = list()->mapToScene(QPointF(200, 300));
        m_app.drag(from, from + QPointF(0, 20), 4);
        QTRY_VERIFY(listAtRest());
        QTRY_VERIFY2(shown() == 0.0 || shown() == bar->height(), qPrintable(QString::number(shown())));
    }

    // Scroll indicators keep off the controls and the text, and hide when not in use.
    void scrollIndicatorKeepsOffTheContent()
    {
        QQuickItem *l = list();
        m_app.wheel(l->mapToScene(QPointF(200, 400)), -480);
        QTRY_VERIFY(listAtRest() && contentY() > l->property("originY").toReal() + 200);
        // Dragged back a little: the app bar comes out in full over the text.
        const QPointF from = l->mapToScene(QPointF(200, 300));
        m_app.drag(from, from + QPointF(0, 120), 8);
        QTRY_VERIFY(listAtRest());
        QQuickItem *tune = inView("tuneButton");
        QTRY_COMPARE(tune->mapToItem(l, QPointF()).y(), (56 - tune->height()) / 2);
        QQuickItem *indicator = inView("ayahScrollBar");
        QVERIFY(indicator && indicator->isVisible());
        const QRectF bar = sceneRect(indicator);
        QVERIFY(bar.width() > 0 && bar.height() > 0);
        QList<QQuickItem *> content {inView("tuneButton")};
        for (int n = 1; n <= 7; ++n) {
            if (QQuickItem *item = inView("ayahItem" + QString::number(n))) {
                for (const char *part : {"ayahArabic", "ayahTranslation", "infoButton", "playButton", "ayahMarker"})
                    content << m_app.find(part, item);
            }
        }
        for (QQuickItem *item : std::as_const(content)) {
            if (item && item->isVisible())
                QVERIFY2(!bar.intersects(sceneRect(item)),
                    qPrintable(item->objectName() + QStringLiteral(" lies under the scroll indicator")));
        }
        // Hidden again a while after the wheel.
        QQuickItem *handle = indicator->property("contentItem").value<QQuickItem *>();
        QTRY_COMPARE_WITH_TIMEOUT(handle->opacity(), 0.0, 6000);
    }

    // The same in the tafsir sheet: the indicator stays off the text.
    void tafsirScrollIndicatorKeepsOffTheText()
    {
        state()->showTafsirDialog(1);
        QObject *sheet = m_app.tafsirSheet(surah);
        QTRY_VERIFY(ReaderApp::isOpen(sheet));
        QQuickItem *body = sheet->property("contentItem").value<QQuickItem *>();
        QQuickItem *scroller = m_app.find("tafsirScroll", body);
        QQuickItem *text = m_app.find("tafsirText", body);
        if (scroller->property("contentHeight").toReal() <= scroller->height())
            LUMORA_SKIP_WITHOUT_TAFSIR_DATA("the tafsir of 1:1 is long enough to scroll only with the supplied data");
        m_app.wheel(scroller->mapToScene(QPointF(100, 100)), -120);
        QQuickItem *indicator = m_app.find("tafsirScrollBar", body);
        QVERIFY(indicator);
        QTRY_VERIFY(indicator->isVisible() && indicator->property("active").toBool());
        QVERIFY2(!sceneRect(indicator).intersects(sceneRect(text)), "the indicator lies over the text");
        m_app.saveScreenshot("tafsir_scrolled");
    }

    // The ayah marker is drawn whole in one packaged font that has the ornate parentheses, at
    // size 13, bold: no glyph of it comes from a fallback font.
    void ayahMarkerInOneFont()
    {
        QQuickItem *marker = m_app.find("ayahMarker", inView("ayahItem3"));
        const QFont font = marker->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 13);
        QVERIFY(font.bold());
        const QString text = marker->property("text").toString();
        QCOMPARE(text, QString::fromUtf8("\u200E\uFD3E 3 \uFD3F\u200E"));
        QTextLayout layout(text, font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        QVERIFY(!runs.isEmpty());
        QStringList families;
        for (const QGlyphRun &run : runs) {
            const QRawFont raw = run.rawFont();
            if (!families.contains(raw.familyName()))
                families << raw.familyName();
            QVERIFY(raw.supportsCharacter(QChar(0xFD3E)) && raw.supportsCharacter(QChar(0xFD3F)));
        }
        QCOMPARE(families.size(), 1);
        // A packaged font, found by its family among the fonts the app registered.
        QVERIFY2(QFontInfo(font).family() == families.first(), qPrintable(families.join(", ")));
        QCOMPARE(families.first(), QStringLiteral("Amiri"));
        QVERIFY(runs.first().rawFont().weight() >= QFont::Bold);
        m_app.saveScreenshot("reader_ayah_markers");
    }

    // The ornate parentheses enclose the number, "(3)", never ")3(": the marker's own text in its
    // own font, drawn large, has each bracket bulging outwards, in a line of either direction.
    void ayahMarkerEnclosesTheNumber_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left-to-right line") << false;
        QTest::newRow("right-to-left line") << true;
    }
    void ayahMarkerEnclosesTheNumber()
    {
        QFETCH(bool, rightToLeft);
        QQuickItem *marker = m_app.find("ayahMarker", inView("ayahItem3"));
        QFont font = marker->property("font").value<QFont>();
        font.setPixelSize(120);
        const QString text = marker->property("text").toString();
        QImage image(900, 240, QImage::Format_ARGB32);
        image.fill(Qt::black);
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::white);
            p.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
            option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            p.drawText(QRectF(10, 10, 880, 220), text, option);
        }
        // The ink's extent, then each bracket: a third of the width at each side.
        int left = image.width(), right = -1, top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 128) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        QVERIFY(right > left && bottom > top);
        const int third = (right - left) / 4;
        // The outermost ink of a bracket in a band of rows: its leftmost x for the left bracket,
        // its rightmost for the right one.
        auto outermost = [&](bool leftBracket, double from, double to) {
            int best = leftBracket ? image.width() : -1;
            for (int y = top + int((bottom - top) * from); y <= top + int((bottom - top) * to); ++y) {
                for (int x = leftBracket ? left : right - third; x <= (leftBracket ? left + third : right); ++x)
                    if (qGray(image.pixel(x, y)) > 128)
                        best = leftBracket ? std::min(best, x) : std::max(best, x);
            }
            return best;
        };
        const int leftMiddle = outermost(true, 0.4, 0.6), leftEnds = outermost(true, 0.0, 0.15);
        const int rightMiddle = outermost(false, 0.4, 0.6), rightEnds = outermost(false, 0.0, 0.15);
        QDir().mkpath(QStringLiteral(LUMORA_BUILD_DIR) + "/screenshots");
        image.save(QStringLiteral(LUMORA_BUILD_DIR) + "/screenshots/"
            + (rightToLeft ? "ayah_marker_rtl" : "ayah_marker_ltr") + ".png");
        // "(": the middle lies further out than the ends; ")" mirrors it.
        QVERIFY2(leftMiddle < leftEnds, qPrintable(QStringLiteral("left %1 vs %2").arg(leftMiddle).arg(leftEnds)));
        QVERIFY2(rightMiddle > rightEnds, qPrintable(QStringLiteral("right %1 vs %2").arg(rightMiddle).arg(rightEnds)));
    }
};

QTEST_MAIN(ReaderSurfaceTest)
#include "tst_reader_surface.moc"
