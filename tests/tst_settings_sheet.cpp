#include "reader/arabic_text_item.h"
#include "reader/reading_preferences.h"
#include "services/tajweed_parser.h"
#include "support/preference_spies.h"
#include "support/reader_app.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <tuple>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

// The reading settings sheet through the real reader, offscreen.
class SettingsSheetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    ReaderApp m_app;
    QObject *m_sheet = nullptr;

    ReadingPreferences *prefs() const { return m_app.pager()->preferences(); }
    QQuickItem *inSheet(const QString &name) const
    {
        auto *content = m_sheet->property("contentItem").value<QQuickItem *>();
        return m_app.find(name, content);
    }
    bool openSheet(int surah = 2)
    {
        if (!m_app.click(m_app.find("tuneButton", m_app.view(surah))))
            return false;
        m_sheet = m_app.settingsSheet(surah);
        return QTest::qWaitFor([&] { return ReaderApp::isOpen(m_sheet); });
    }
    QQuickItem *firstArabic(int surah = 2) const
    {
        return m_app.find("ayahArabic", m_app.find("ayahItem1", m_app.view(surah)));
    }
    // Moves a slider as a user does, by its thumb; the sheet hears the slider's moved().
    void moveSlider(QQuickItem *slider, qreal value)
    {
        slider->setProperty("value", value);
        QMetaObject::invokeMethod(slider, "moved");
    }
    QObject *fontMenu() const { return inSheet("fontDropdown")->property("popup").value<QObject *>(); }
    void chooseFont(int index)
    {
        QVERIFY(m_app.click(inSheet("fontDropdown")));
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = m_app.find("fontOption" + QString::number(index))) && option->isVisible());
        QTRY_VERIFY(ReaderApp::isOpen(fontMenu()));  // past the menu's enter transition
        QVERIFY(m_app.click(option));
        QTRY_VERIFY(!m_app.find("fontOption0") || !m_app.find("fontOption0")->isVisible());
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_app.initialize(m_documents.filePath("Documents"))); }
    void init()
    {
        QVERIFY(m_app.load());
        QVERIFY(m_app.openReader(2));
    }
    void cleanup() { m_app.unload(); }

    void showsTheDefaults()
    {
        QVERIFY(openSheet());
        QCOMPARE(m_sheet->property("height").toReal(), m_app.window()->height() * 0.75);
        QCOMPARE(inSheet("showArabicCheck")->property("value").toBool(), true);
        QCOMPARE(inSheet("showTranslationCheck")->property("value").toBool(), true);
        QCOMPARE(inSheet("showTajweedCheck")->property("value").toBool(), false);
        QCOMPARE(inSheet("fontDropdown")->property("displayText").toString(), QStringLiteral("KFGQPC Hafs"));
        QCOMPARE(inSheet("arabicSizeValue")->property("text").toString(), QStringLiteral("33"));
        QCOMPARE(inSheet("translationSizeValue")->property("text").toString(), QStringLiteral("18"));
        QCOMPARE(inSheet("arabicSizeSlider")->property("value").toReal(), 33.0);
        QCOMPARE(inSheet("translationSizeSlider")->property("value").toReal(), 18.0);
        m_app.saveScreenshot("settings_sheet_defaults");
    }

    // The "?" beside the tajweed switch shows what each colour means: the parser's six colours,
    // each with its rule's Russian name; Escape closes the legend and leaves the sheet open.
    void tajweedLegend()
    {
        QVERIFY(openSheet());
        auto *button = inSheet("tajweedLegendButton");
        QVERIFY(button && button->isVisible());
        // Beside the switch, on its line.
        QQuickItem *check = inSheet("showTajweedCheck");
        const QRectF box = check->mapRectToScene(QRectF(0, 0, check->width(), check->height()));
        const QRectF mark = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY(mark.left() >= box.right() && mark.left() - box.right() < 16);
        QVERIFY(std::abs(mark.center().y() - box.center().y()) < 2);
        QVERIFY(m_app.click(button));
        QQuickItem *title = nullptr;
        QTRY_VERIFY((title = m_app.find("tajweedLegendTitle")) != nullptr);
        QTRY_VERIFY(title->isVisible() && title->opacity() > 0.99);
        const QStringList names
            = {u"Гунна"_qs, u"Калькаля"_qs, u"Икляб"_qs, u"Идгам с гунной"_qs, u"Идгам без гунны"_qs, u"Ихфа"_qs};
        const QList<QColor> colours = TajweedParser::ruleColours();
        QCOMPARE(colours.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            auto *rule = m_app.find("tajweedRule" + QString::number(i));
            QVERIFY(rule && rule->isVisible());
            QCOMPARE(m_app.find("swatch", rule)->property("color").value<QColor>(), colours[i]);
            bool named = false;
            for (QQuickItem *child : rule->childItems())
                named = named || child->property("text").toString() == names[i];
            QVERIFY2(named, qPrintable(names[i]));
        }
        QTRY_VERIFY(ReaderApp::isOpen(m_sheet->findChild<QObject *>("tajweedLegend")));  // past its enter transition
        m_app.saveScreenshot("tajweed_legend");
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!title->isVisible());
        QVERIFY(ReaderApp::isOpen(m_sheet));
    }

    // Each control changes its own preference, named in the row, and no other.
    void eachControlChangesOnlyItsValue_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Таджвид") << "showTajweedCheck" << QVariant() << "showTajweed" << QVariant(true);
        QTest::newRow("Арабский") << "showArabicCheck" << QVariant() << "showArabic" << QVariant(false);
        QTest::newRow("Перевод") << "showTranslationCheck" << QVariant() << "showTranslation" << QVariant(false);
        QTest::newRow("arabic size") << "arabicSizeSlider" << QVariant(41.25) << "arabicFontSize" << QVariant(41.25);
        QTest::newRow("translation size")
            << "translationSizeSlider" << QVariant(12.0) << "translationFontSize" << QVariant(12.0);
        QTest::newRow("Kitab") << "fontDropdown" << QVariant(1) << "arabicFont" << QVariant(QStringLiteral("Kitab"));
        QTest::newRow("MeQuran") << "fontDropdown" << QVariant(2) << "arabicFont"
                                 << QVariant(QStringLiteral("MeQuran"));
    }
    void eachControlChangesOnlyItsValue()
    {
        QFETCH(QString, control);
        QFETCH(QVariant, input);
        QFETCH(QString, preference);
        QFETCH(QVariant, expected);
        // Start from sizes that differ from the defaults and from the expected ones.
        QVERIFY(m_app.setPreferences({{"arabicFontSize", 30.5}, {"translationFontSize", 20.5}}));
        const QVariantMap before = valuesOf(prefs());
        QVERIFY(openSheet());
        ChangeSpies spies(prefs());
        if (control.endsWith("Check"))
            QVERIFY(m_app.click(inSheet(control)));
        else if (control.endsWith("Slider"))
            moveSlider(inSheet(control), input.toReal());
        else
            chooseFont(input.toInt());
        QCOMPARE(spies.counts(), QVariantMap({{preference, 1}}));
        QVariantMap want = before;
        want[preference] = expected;
        QCOMPARE(valuesOf(prefs()), want);
        QVERIFY(ReaderApp::isOpen(m_sheet));  // no confirm step: the sheet stays
        if (control == QStringLiteral("fontDropdown")) {
            // The font chosen is the one the box shows and the ayahs are drawn in.
            QCOMPARE(inSheet(control)->property("displayText"), expected);
            QCOMPARE(firstArabic()->property("fontFamily"), expected);
            m_app.saveScreenshot("settings_sheet_" + expected.toString().toLower());
        }
    }

    // 27.5 is stored and drawn unrounded; only the label rounds.
    void fractionalSize()
    {
        QVERIFY(openSheet());
        moveSlider(inSheet("arabicSizeSlider"), 27.5);
        QCOMPARE(prefs()->arabicFontSize(), 27.5);
        QCOMPARE(firstArabic()->property("fontSize").toReal(), 27.5);
        QCOMPARE(qobject_cast<ArabicTextItem *>(firstArabic())->textLayout().rawFont().pixelSize(), 27.5);
        QCOMPARE(inSheet("arabicSizeValue")->property("text").toString(), QStringLiteral("28"));
        QCOMPARE(inSheet("arabicSizeSlider")->property("value").toReal(), 27.5);
    }

    // A size is labelled by the nearest whole number, halves away from zero.
    void sizeLabels()
    {
        // The Arabic size and its label, the translation's and its label.
        const QList<std::tuple<QString, qreal, QString, qreal, QString>> cases = {
            {"half up", 27.5, "28", 17.5, "18"},
            {"half of an even number, away from zero", 26.5, "27", 12.5, "13"},
            {"below half", 32.49, "32", 27.49, "27"},
            {"whole", 20.0, "20", 12.0, "12"},
            {"top half", 47.5, "48", 27.5, "28"},
        };
        QVERIFY(openSheet());
        for (const auto &[name, arabic, arabicLabel, translation, translationLabel] : cases) {
            QVERIFY(m_app.setPreferences({{"arabicFontSize", arabic}, {"translationFontSize", translation}}));
            QVERIFY2(inSheet("arabicSizeValue")->property("text").toString() == arabicLabel, qPrintable(name));
            QVERIFY2(
                inSheet("translationSizeValue")->property("text").toString() == translationLabel, qPrintable(name));
        }
    }

    // A real drag: the text behind the sheet follows the thumb before the button is released.
    void textFollowsTheThumb()
    {
        QVERIFY(openSheet());
        auto *slider = inSheet("arabicSizeSlider");
        auto *thumb = m_app.find("thumb", slider);
        QSignalSpy sent(prefs(), &ReadingPreferences::arabicFontSizeChanged);
        QPointF at = thumb->mapToScene(QPointF(thumb->width() / 2, thumb->height() / 2));
        QTest::mousePress(m_app.window(), Qt::LeftButton, {}, at.toPoint());
        for (int i = 0; i < 6; ++i) {
            at.rx() += 20;
            QTest::mouseMove(m_app.window(), at.toPoint());
            QTest::qWait(20);
            QVERIFY(prefs()->arabicFontSize() > 33);
            QCOMPARE(firstArabic()->property("fontSize").toReal(), prefs()->arabicFontSize());
        }
        QVERIFY(sent.count() >= 4);
        QTest::mouseRelease(m_app.window(), Qt::LeftButton, {}, at.toPoint());
        QVERIFY(prefs()->arabicFontSize() <= 48);
    }

    // Both texts off: the items keep only their header rows.
    void bothTextsOff()
    {
        QVERIFY(openSheet());
        QVERIFY(m_app.click(inSheet("showArabicCheck")));
        QVERIFY(m_app.click(inSheet("showTranslationCheck")));
        QVERIFY(!prefs()->showArabic() && !prefs()->showTranslation());
        QCOMPARE(inSheet("showArabicCheck")->property("value").toBool(), false);
        QCOMPARE(inSheet("showTranslationCheck")->property("value").toBool(), false);
        QVERIFY(!m_app.find("checkMark", inSheet("showArabicCheck"))->isVisible());
        auto *item = m_app.find("ayahItem1", m_app.view(2));
        QVERIFY(!m_app.find("ayahArabic", item)->isVisible());
        QVERIFY(!m_app.find("ayahTranslation", item)->isVisible());
        QVERIFY(!m_app.find("ayahGap", item)->isVisible());
        QTest::qWait(50);
        m_app.saveScreenshot("settings_sheet_all_off");
    }

    // The change reaches a page built after it, and a new reader starts from the defaults.
    void appliesToOtherPagesUntilTheReaderCloses()
    {
        QVERIFY(openSheet());
        QVERIFY(m_app.click(inSheet("showTajweedCheck")));
        moveSlider(inSheet("translationSizeSlider"), 14);
        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!ReaderApp::isShown(m_sheet));
        QVERIFY(m_app.reader());
        // A swipe from right to left to the next surah.
        const QPointF mid(m_app.window()->width() / 2.0, m_app.window()->height() / 2.0);
        m_app.drag(mid + QPointF(150, 0), mid - QPointF(150, 0));
        QTRY_COMPARE(m_app.reader()->property("currentView").value<QQuickItem *>(), m_app.view(3));
        QTRY_VERIFY(firstArabic(3));
        QCOMPARE(firstArabic(3)->property("showTajweed").toBool(), true);
        QCOMPARE(m_app.find("ayahTranslation", m_app.find("ayahItem1", m_app.view(3)))
                     ->property("font")
                     .value<QFont>()
                     .pixelSize(),
            14);

        m_app.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_app.reader());
        QVERIFY(m_app.openReader(2));
        ReadingPreferences defaults;
        QCOMPARE(valuesOf(prefs()), valuesOf(&defaults));
        QCOMPARE(valuesOf(prefs()),
            QVariantMap({{"showTajweed", false}, {"showArabic", true}, {"showTranslation", true},
                {"arabicFontSize", 33.0}, {"translationFontSize", 18.0}, {"arabicFont", QStringLiteral("Hafs")}}));
        QVERIFY(openSheet());
        QCOMPARE(inSheet("showTajweedCheck")->property("value").toBool(), false);
        QCOMPARE(inSheet("translationSizeValue")->property("text").toString(), QStringLiteral("18"));
    }

    // Escape, a tap outside and a drag down close the sheet and keep the reader; a drag up
    // raises it no higher than 95 %.
    void closesAndDrags_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << "escape";
        QTest::newRow("tap outside") << "tap";
        QTest::newRow("mouse back button") << "back";
        QTest::newRow("drag down") << "down";
    }
    void closesAndDrags()
    {
        QFETCH(QString, how);
        QVERIFY(openSheet());
        const qreal h = m_app.window()->height();
        const QPointF title = inSheet("contentTitle")->mapToScene(QPointF(40, 5));
        if (how == "escape") {
            m_app.key(Qt::Key_Escape);
        } else if (how == "tap") {
            QTest::mouseClick(m_app.window(), Qt::LeftButton, {}, QPoint(200, 40));
        } else if (how == "back") {
            QTest::mouseClick(m_app.window(), Qt::BackButton, {}, QPoint(200, 40));
        } else {
            m_app.drag(title, title + QPointF(0, h * 0.1));
            QVERIFY(ReaderApp::isShown(m_sheet));
            QVERIFY(qAbs(m_sheet->property("height").toReal() - h * 0.65) < 2);
            m_app.drag(title + QPointF(0, h * 0.1), title + QPointF(0, h * 0.45));
        }
        QTRY_VERIFY(!ReaderApp::isShown(m_sheet));
        QVERIFY(m_app.reader());
        QVERIFY(m_app.view(2));
    }

    // Dragged down, the sheet rests where it is let go, at half the window at the lowest, with
    // the ayahs above it in sight; dragged on well past half, it closes.
    void dragDownRestsAtHalf_data()
    {
        QTest::addColumn<qreal>("to");  // where the drag ends, as a share of the window's height
        QTest::addColumn<qreal>("rests");  // 0: closed
        QTest::newRow("to 60 %") << 0.6 << 0.6;
        QTest::newRow("to half") << 0.5 << 0.5;
        QTest::newRow("a little past half") << 0.42 << 0.5;
        QTest::newRow("well past half") << 0.3 << 0.0;
    }
    void dragDownRestsAtHalf()
    {
        QFETCH(qreal, to);
        QFETCH(qreal, rests);
        // Into the ayahs, past the surah's card.
        QQuickItem *list = m_app.list(2);
        list->setProperty("contentY", list->property("originY").toReal() + 400);
        // The app bar went with the text: opened as its tuning button opens it.
        QMetaObject::invokeMethod(m_app.view(2), "showSettingsBottomSheet");
        m_sheet = m_app.settingsSheet(2);
        QTRY_VERIFY(ReaderApp::isOpen(m_sheet));
        const qreal h = m_app.window()->height();
        const QPointF title = inSheet("contentTitle")->mapToScene(QPointF(40, 5));
        m_app.drag(title, title + QPointF(0, h * (0.75 - to)));
        if (rests == 0.0) {
            QTRY_VERIFY(!ReaderApp::isShown(m_sheet));
            return;
        }
        QTRY_VERIFY2(qAbs(m_sheet->property("height").toReal() - h * rests) < 2,
            qPrintable(QString::number(m_sheet->property("height").toReal() / h)));
        QVERIFY(ReaderApp::isOpen(m_sheet));
        // At half, an ayah's text stands above the sheet, and a change shows on it.
        const qreal sheetTop = m_sheet->property("y").toReal();
        if (to == 0.5)
            m_app.saveScreenshot("settings_sheet_at_half");
        bool seen = false;
        for (int n = 1; n <= 10 && !seen; ++n) {
            QQuickItem *arabic = m_app.find("ayahArabic", m_app.find("ayahItem" + QString::number(n), m_app.view(2)));
            seen = arabic && arabic->isVisible() && arabic->mapToScene(QPointF()).y() >= 0
                && arabic->mapToScene(QPointF(0, arabic->height())).y() <= sheetTop;
        }
        QVERIFY(seen || rests > 0.5);
        QVERIFY(m_app.click(inSheet("showTranslationCheck")));
        QVERIFY(!prefs()->showTranslation());
        QVERIFY(ReaderApp::isOpen(m_sheet));
    }

    // The drop-down shows the current font; its menu, opened by the keyboard, marks the current
    // font and lights the row the arrows are on, and Enter chooses it.
    void fontMenuByKeyboard()
    {
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        QVERIFY(openSheet());
        QQuickItem *box = inSheet("fontDropdown");
        box->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(box->property("displayText").toString(), QStringLiteral("KFGQPC Hafs"));
        m_app.key(Qt::Key_Space);
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = m_app.find("fontOption2")) && option->isVisible());
        QTRY_VERIFY(ReaderApp::isOpen(fontMenu()));  // past the menu's enter transition
        m_app.key(Qt::Key_Down);
        m_app.key(Qt::Key_Down);
        QTRY_COMPARE(box->property("highlightedIndex").toInt(), 2);
        const QImage shot = m_app.grab();
        const qreal dpr = m_app.window()->devicePixelRatio();
        // A pixel of each row's background, right of its label.
        QList<QRgb> backgrounds;
        for (int k = 0; k < 3; ++k) {
            QQuickItem *o = m_app.find("fontOption" + QString::number(k));
            QVERIFY(o && o->isVisible());
            const QPointF at = o->mapToScene(QPointF(o->width() - 12, o->height() / 2)) * dpr;
            backgrounds << shot.pixel(at.toPoint());
            // The current font's label in white and bold, the others not.
            QQuickItem *label = m_app.find("fontOptionText", o);
            QVERIFY(label);
            const QFont font = label->property("font").value<QFont>();
            QCOMPARE(font.bold(), k == 0);
            QCOMPARE(label->property("color").value<QColor>() == QColor(Qt::white), k == 0);
        }
        const auto apart = [](QRgb a, QRgb b) {
            return std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))});
        };
        QVERIFY2(apart(backgrounds[2], backgrounds[0]) >= 16 && apart(backgrounds[2], backgrounds[1]) >= 16
                && apart(backgrounds[0], backgrounds[1]) <= 4,
            qPrintable(QStringLiteral("%1 %2 %3")
                           .arg(backgrounds[0], 0, 16)
                           .arg(backgrounds[1], 0, 16)
                           .arg(backgrounds[2], 0, 16)));
        m_app.saveScreenshot("settings_font_menu_keyboard");
        m_app.key(Qt::Key_Return);
        QTRY_COMPARE(prefs()->arabicFont(), QStringLiteral("MeQuran"));
        QTRY_COMPARE(box->property("displayText").toString(), QStringLiteral("MeQuran"));
    }

    // The menu answers the keys however it was opened; Escape closes the menu alone.
    void fontMenuKeys_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("font");  // chosen afterwards
        QTest::newRow("mouse, Down Down Enter")
            << true << QList<int> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << QStringLiteral("MeQuran");
        QTest::newRow("mouse, Down Up Down Enter")
            << true << QList<int> {Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Enter} << QStringLiteral("Kitab");
        QTest::newRow("mouse, Escape") << true << QList<int> {Qt::Key_Down, Qt::Key_Escape} << QStringLiteral("Hafs");
        QTest::newRow("keyboard, Escape") << false << QList<int> {Qt::Key_Escape} << QStringLiteral("Hafs");
    }
    void fontMenuKeys()
    {
        QFETCH(bool, byMouse);
        QFETCH(QList<int>, keys);
        QFETCH(QString, font);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
        QVERIFY(openSheet());
        QQuickItem *box = inSheet("fontDropdown");
        if (byMouse) {
            QVERIFY(m_app.click(box));
        } else {
            box->forceActiveFocus(Qt::TabFocusReason);
            m_app.key(Qt::Key_Space);
        }
        QQuickItem *option = nullptr;
        QTRY_VERIFY((option = m_app.find("fontOption2")) && option->isVisible());
        QTRY_VERIFY(ReaderApp::isOpen(box->property("popup").value<QObject *>()));  // entered
        // A click gives the keyboard to the box without the mark.
        if (byMouse)
            QVERIFY(!QuickApp::findIn(box, "focusMark") || !QuickApp::findIn(box, "focusMark")->isVisible());
        for (int key : keys)
            m_app.key(key);
        QTRY_VERIFY(!m_app.find("fontOption0") || !m_app.find("fontOption0")->isVisible());
        QTRY_COMPARE(m_app.pager()->preferences()->arabicFont(), font);
        // A sheet closing by mistake would have started to go in this time.
        QTest::qWait(100);
        QVERIFY(ReaderApp::isOpen(m_sheet));
        QVERIFY(box->isVisible());
    }

    void dragsUpToNinetyFivePercent()
    {
        QVERIFY(openSheet());
        const qreal h = m_app.window()->height();
        const QPointF title = inSheet("contentTitle")->mapToScene(QPointF(40, 5));
        m_app.drag(title, title - QPointF(0, h * 0.1));
        QVERIFY(qAbs(m_sheet->property("height").toReal() - h * 0.85) < 2);
        m_app.drag(title - QPointF(0, h * 0.1), QPointF(title.x(), 2));
        QCOMPARE(m_sheet->property("height").toReal(), h * 0.95);
        QVERIFY(ReaderApp::isOpen(m_sheet));
    }
};

QTEST_MAIN(SettingsSheetTest)
#include "tst_settings_sheet.moc"
