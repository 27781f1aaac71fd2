#include "reader/reading_preferences.h"
#include "reader/surah_page_state.h"
#include "support/preference_spies.h"

#include <QTest>

#include <limits>

namespace {

// Each preference by its name, with a valid value other than its default.
const QVariantMap otherValues {{"showTajweed", true}, {"showArabic", false}, {"showTranslation", false},
    {"arabicFontSize", 40.5}, {"translationFontSize", 12.5}, {"arabicFont", QStringLiteral("Kitab")}};

}  // namespace

// The reading preferences as properties: what a write keeps and what it announces.
class ReadingPreferencesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each preference is a property of its own: a write announces it once, by its own signal,
    // and only when the value changes. A preference added gets its row in otherValues.
    void eachPreferenceHasItsOwnSignal()
    {
        const QStringList names = preferenceNames();
        QCOMPARE(
            QSet<QString>(names.begin(), names.end()), QSet<QString>(otherValues.keyBegin(), otherValues.keyEnd()));
        ReadingPreferences prefs;
        for (const QString &name : names) {
            ChangeSpies spies(&prefs);
            const QVariantMap before = valuesOf(&prefs);
            QVERIFY(prefs.setProperty(qPrintable(name), before[name]));  // the same value
            QVERIFY(prefs.setProperty(qPrintable(name), otherValues[name]));
            QVERIFY(prefs.setProperty(qPrintable(name), otherValues[name]));  // and again
            QCOMPARE(spies.counts(), QVariantMap({{name, 1}}));
            QVariantMap want = before;
            want[name] = otherValues[name];
            QCOMPARE(valuesOf(&prefs), want);
        }
    }

    void writesKeepTheRange_data()
    {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
        QTest::newRow("Arabic size above the range") << "arabicFontSize" << QVariant(100.0) << QVariant(48.0);
        QTest::newRow("Arabic size below it") << "arabicFontSize" << QVariant(5.0) << QVariant(20.0);
        QTest::newRow("Arabic size at its top") << "arabicFontSize" << QVariant(48.0) << QVariant(48.0);
        QTest::newRow("Arabic size no number") << "arabicFontSize" << QVariant(nan) << QVariant(33.0);
        QTest::newRow("translation size above") << "translationFontSize" << QVariant(40.0) << QVariant(28.0);
        QTest::newRow("translation size negative") << "translationFontSize" << QVariant(-3.0) << QVariant(12.0);
        QTest::newRow("translation size at its bottom") << "translationFontSize" << QVariant(12.0) << QVariant(12.0);
        QTest::newRow("a font not offered") << "arabicFont" << QVariant("Comic Sans") << QVariant("Hafs");
        QTest::newRow("a font's label, not its value") << "arabicFont" << QVariant("KFGQPC Hafs") << QVariant("Hafs");
        QTest::newRow("no font") << "arabicFont" << QVariant(QString()) << QVariant("Hafs");
        QTest::newRow("MeQuran") << "arabicFont" << QVariant("MeQuran") << QVariant("MeQuran");
    }
    void writesKeepTheRange()
    {
        QFETCH(QString, preference);
        QFETCH(QVariant, written);
        QFETCH(QVariant, stored);
        ReadingPreferences prefs;
        QVERIFY(prefs.setProperty(qPrintable(preference), written));
        QCOMPARE(prefs.property(qPrintable(preference)), stored);
    }

    // The pager's onSettingsChanged sets each preference by its name; those that stay the same
    // announce nothing.
    void onSettingsChangedSetsEachByName()
    {
        SurahPageState pager;
        ChangeSpies spies(pager.preferences());
        pager.onSettingsChanged(true, true, false, 40.5, 18.0, QStringLiteral("Kitab"));
        QCOMPARE(valuesOf(pager.preferences()),
            QVariantMap({{"showTajweed", true}, {"showArabic", true}, {"showTranslation", false},
                {"arabicFontSize", 40.5}, {"translationFontSize", 18.0}, {"arabicFont", QStringLiteral("Kitab")}}));
        QCOMPARE(spies.counts(),
            QVariantMap({{"showTajweed", 1}, {"showTranslation", 1}, {"arabicFontSize", 1}, {"arabicFont", 1}}));
    }
};

QTEST_GUILESS_MAIN(ReadingPreferencesTest)
#include "tst_reading_preferences.moc"

// Constants of this test program, made once at its start; no library's start-up waits for them.
// clazy:excludeall=non-pod-global-static
