/*
 * Checks the QuranInfo tables and the lookups built on them, in two ways. Tables are compared with
 * expected values written out here, with rules such as strict ascent, and in one test with the
 * packaged Arabic text. The page and ruku lookups are then compared with divisionOf, a binary
 * search over the whole list of starts, which gives an independent answer. That search holds only
 * for sorted starts, so when the invariant tests fail, look at them before the lookup tests.
 * Numbers of surahs, ayahs, pages and rukus count from 1, while the tables are indexed from 0,
 * hence the many "- 1".
 */
#include "services/quran_info.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <numeric>
#include <set>
#include <span>

// Lets a position travel through QVariant, which addColumn and QFETCH need for the AyahPosition
// columns below. The macro has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(AyahPosition)

namespace {

const QString kMeccan = QStringLiteral("Мекканская");
const QString kMedinan = QStringLiteral("Мединская");

// The text is allocated with new[], the form QCOMPARE expects from a toString, since it frees the
// string itself.
char *describe(const AyahPosition &p)
{
    return QTest::toString(QStringLiteral("(%1, %2)").arg(p.surah).arg(p.ayah));
}

// Joins the two parallel page arrays into one list, so that pages can go through the same
// checkStarts and divisionOf as rukuStarts. Element i is the start of page i + 1.
std::vector<AyahPosition> pageStarts()
{
    std::vector<AyahPosition> starts;
    for (int i = 0; i < QuranInfo::pageCount; ++i)
        starts.push_back({QuranInfo::pageStartSurah[i], QuranInfo::pageStartAyah[i]});
    return starts;
}

// Count of starts at or before the position: the number of the division holding it.
int divisionOf(std::span<const AyahPosition> starts, AyahPosition p)
{
    // With starts (1, 1), (2, 1), (2, 6), position (2, 5) stops at index 2, so the answer is
    // division 2; (2, 6) itself runs past it and gives 3. A lower_bound would put each start in
    // the division before it. A position ahead of the first start gives 0.
    return int(std::upper_bound(starts.begin(), starts.end(), p) - starts.begin());
}

}  // namespace

namespace QTest {
// QCOMPARE finds this specialization and prints both positions on a mismatch. It has to be seen
// before the first comparison of positions in this file.
template<> char *toString(const AyahPosition &p)
{
    return describe(p);
}
}  // namespace QTest

// Qt Test runs the private slots, and calls a slot named with _data first to fill the rows for the
// test of the same name. checkStarts is kept out of the slots section so that it is not run as a
// test.
class QuranInfoTest : public QObject {
    Q_OBJECT

private:
    // Starts of a division: begin at (1, 1), strictly ascending, each an existing ayah.
    static void checkStarts(std::span<const AyahPosition> starts)
    {
        // front() needs a non-empty list. A failed check here returns from this helper only: the
        // running test is marked as failed, but its caller carries on.
        QCOMPARE(starts.front(), (AyahPosition {1, 1}));
        for (size_t i = 0; i < starts.size(); ++i) {
            const AyahPosition p = starts[i];
            // Must come before the ayah check, which uses the surah number as an index into the
            // catalogue; the return on failure keeps that index in range.
            QVERIFY2(p.surah >= 1 && p.surah <= QuranInfo::surahCount, describe(p));
            QVERIFY2(p.ayah >= 1 && p.ayah <= QuranInfo::surahCatalogue[p.surah - 1].ayahs, describe(p));
            // Equal neighbours fail too: a repeated start would leave a division with no ayahs,
            // and the binary search would never return its number.
            if (i > 0)
                QVERIFY2(starts[i - 1] < p, describe(p));
        }
    }

private Q_SLOTS:
    void catalogueRows()
    {
        int total = 0;
        for (int k = 1; k <= QuranInfo::surahCount; ++k) {
            const SurahRecord &row = QuranInfo::surahCatalogue[k - 1];
            // Row k - 1 holds surah k. The other tests, and checkStarts above, index the catalogue
            // by number on the strength of this.
            QCOMPARE(row.num, k);
            QVERIFY(row.ayahs >= 3);
            total += row.ayahs;
            // Every text present and without stray spaces (the meanings' source has some).
            for (QStringView text : {row.name, row.translated, row.arabic}) {
                // Also guards the front() calls after the loop, which are not allowed on an empty
                // view.
                QVERIFY2(!text.isEmpty(), qPrintable(QString::number(k)));
                QCOMPARE(text.trimmed(), text);
            }
            // Only the first character's script is looked at, enough to catch swapped columns
            // without tripping over spaces or hyphens further on.
            QVERIFY2(row.arabic.front().script() == QChar::Script_Arabic, qPrintable(row.arabic.toString()));
            QVERIFY2(row.name.front().script() == QChar::Script_Cyrillic, qPrintable(row.name.toString()));
            // A subtitle is a meaning, written as a title like the others.
            QVERIFY2(row.translated.front().isUpper(), qPrintable(row.translated.toString()));
        }
        // The sum catches a wrong count that is still at least 3. Two errors that cancel out would
        // pass here, but not in ayahCountsMatchPackagedText, which compares surah by surah.
        QCOMPARE(total, 6236);
    }

    void catalogueTypes()
    {
        // Surahs missing from this set must carry the other type, so a row with any third text, or
        // an empty one, fails as well.
        const std::set<int> medinan {
            2, 3, 4, 5, 8, 9, 13, 22, 24, 33, 47, 48, 49, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 76, 98, 99, 110};
        for (const SurahRecord &row : QuranInfo::surahCatalogue)
            QCOMPARE(row.type.toString(), medinan.count(row.num) ? kMedinan : kMeccan);
    }

    void catalogueTellingRows_data()
    {
        // The columns are filled in this order by the << chains below, and the types must match
        // exactly; plain string literals are accepted for the QString columns.
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("ayahs");
        QTest::addColumn<QString>("arabic");
        QTest::newRow("1") << 1 << "Аль-Фатиха"
                           << "Открывающая Книгу" << kMeccan << 7 << "الفاتحة";
        QTest::newRow("2") << 2 << "Аль-Бакара"
                           << "Корова" << kMedinan << 286 << "البقرة";
        QTest::newRow("3") << 3 << "Али Имран"
                           << "Семейство Имрана" << kMedinan << 200 << "آل عمران";
        QTest::newRow("11") << 11 << "Худ"
                            << "Худ" << kMeccan << 123 << "هود";
        QTest::newRow("20") << 20 << "Та Ха"
                            << "Та Ха" << kMeccan << 135 << "طه";
        QTest::newRow("25") << 25 << "Аль-Фуркан"
                            << "Различение" << kMeccan << 77 << "الفرقان";
        QTest::newRow("36") << 36 << "Йа Син"
                            << "Йа Син" << kMeccan << 83 << "يس";
        QTest::newRow("37") << 37 << "Ас-Саффат"
                            << "Выстроившиеся в ряды" << kMeccan << 182 << "الصافات";
        QTest::newRow("112") << 112 << "Аль-Ихляс"
                             << "Очищение веры" << kMeccan << 4 << "الإخلاص";
        QTest::newRow("114") << 114 << "Ан-Нас"
                             << "Люди" << kMeccan << 6 << "الناس";
    }

    void catalogueTellingRows()
    {
        QFETCH(int, num);
        const SurahRecord &row = QuranInfo::surahCatalogue[num - 1];
        QCOMPARE(row.num, num);
        // QTEST compares with the named column of the current data row. The catalogue's texts are
        // turned into QString first because both sides must have the column's type.
        QTEST(row.name.toString(), "name");
        QTEST(row.translated.toString(), "translated");
        QTEST(row.type.toString(), "type");
        QTEST(row.ayahs, "ayahs");
        QTEST(row.arabic.toString(), "arabic");
    }

    void ayahCountExtremes()
    {
        // 286 for surah 2, 227 the most of the others; 3 the fewest, for 103, 108 and 110.
        std::vector<int> most, fewest;
        // Surah 2 is left out of the second maximum because its 286 would hide the runner-up. The
        // minimum starts at 1000, above any count expected here, so the first row replaces it.
        int max = 0, maxOutside2 = 0, min = 1000;
        for (const SurahRecord &row : QuranInfo::surahCatalogue) {
            max = std::max(max, row.ayahs);
            if (row.num != 2)
                maxOutside2 = std::max(maxOutside2, row.ayahs);
            min = std::min(min, row.ayahs);
        }
        // A second pass is needed because the extremes are known only after the first. The numbers
        // are collected in catalogue order, so the expected lists must be ascending.
        for (const SurahRecord &row : QuranInfo::surahCatalogue) {
            if (row.num != 2 && row.ayahs == maxOutside2)
                most.push_back(row.num);
            if (row.ayahs == min)
                fewest.push_back(row.num);
        }
        QCOMPARE(max, 286);
        QCOMPARE(QuranInfo::surahCatalogue[1].ayahs, 286);
        QCOMPARE(maxOutside2, 227);
        QCOMPARE(most, std::vector<int> {26});
        QCOMPARE(min, 3);
        QCOMPARE(fewest, (std::vector<int> {103, 108, 110}));
    }

    // The reader walks a surah's ayahs up to `ayahs`: it must match the packaged Arabic text.
    void ayahCountsMatchPackagedText()
    {
        const QString path = builtAssetPath(QStringLiteral("assets/data/quran_kfgqpc.json"));
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(path), &error);
        // A parse error yields a null document, so this one check covers both malformed text and a
        // top level that is not an object.
        QVERIFY2(doc.isObject(), qPrintable(path + ": " + error.errorString()));
        const QJsonObject text = doc.object();
        // Together with the lookup of every surah number below, an equal size means that the file
        // has no other keys.
        QCOMPARE(text.size(), QuranInfo::surahCount);
        int total = 0;
        for (const SurahRecord &row : QuranInfo::surahCatalogue) {
            // A missing key gives an undefined value, which fails the array check with the surah's
            // number instead of passing as an empty list.
            const QJsonValue ayahs = text.value(QString::number(row.num));
            QVERIFY2(ayahs.isArray(), qPrintable(QString::number(row.num)));
            QCOMPARE(ayahs.toArray().size(), row.ayahs);
            total += ayahs.toArray().size();
        }
        QCOMPARE(total, 6236);
    }

    void pageInvariants()
    {
        const auto starts = pageStarts();
        checkStarts(starts);
    }

    void pageTellingRows_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<AyahPosition>("start");
        // Besides pages that open a surah, the rows include pages that begin inside one, such as
        // 106 at (4, 176) and 599 at (98, 8).
        const QList<std::pair<int, AyahPosition>> rows {
            {1, {1, 1}},
            {2, {2, 1}},
            {3, {2, 6}},
            {4, {2, 17}},
            {50, {3, 1}},
            {77, {4, 1}},
            {106, {4, 176}},
            {267, {15, 91}},
            {582, {78, 1}},
            {597, {95, 1}},
            {598, {97, 1}},
            {599, {98, 8}},
            {600, {100, 10}},
            {601, {103, 1}},
            {602, {106, 1}},
            {603, {109, 1}},
            {604, {112, 1}},
        };
        for (const auto &[page, start] : rows)
            QTest::addRow("page %d", page) << page << start;
    }

    void pageTellingRows()
    {
        QFETCH(int, page);
        QFETCH(AyahPosition, start);
        // The raw arrays and the pageStart function are checked separately: the arrays take page -
        // 1, the function the page number itself.
        QCOMPARE((AyahPosition {QuranInfo::pageStartSurah[page - 1], QuranInfo::pageStartAyah[page - 1]}), start);
        QCOMPARE(QuranInfo::pageStart(page), start);
    }

    void surahStartPages()
    {
        // Gives the page that holds a surah's first ayah, not a page that begins with it: surah 5
        // has 106, although that page starts at (4, 176). Short surahs share pages, so values
        // repeat, as 604 does for 112, 113 and 114.
        const std::array<int, QuranInfo::surahCount> expected {1, 2, 50, 77, 106, 128, 151, 177, 187, 208, 221, 235,
            249, 255, 262, 267, 282, 293, 305, 312, 322, 332, 342, 350, 359, 367, 377, 385, 396, 404, 411, 415, 418,
            428, 434, 440, 446, 453, 458, 467, 477, 483, 489, 496, 499, 502, 507, 511, 515, 518, 520, 523, 526, 528,
            531, 534, 537, 542, 545, 549, 551, 553, 554, 556, 558, 560, 562, 564, 566, 568, 570, 572, 574, 575, 577,
            578, 580, 582, 583, 585, 586, 587, 587, 589, 590, 591, 591, 592, 593, 594, 595, 595, 596, 596, 597, 597,
            598, 598, 599, 599, 600, 600, 601, 601, 601, 602, 602, 602, 603, 603, 603, 604, 604, 604};
        const auto starts = pageStarts();
        for (int s = 1; s <= QuranInfo::surahCount; ++s) {
            QCOMPARE(QuranInfo::surahStartPage[s - 1], expected[s - 1]);
            // The page lookup relies on it agreeing with the page tables.
            QCOMPARE(QuranInfo::surahStartPage[s - 1], divisionOf(starts, {s, 1}));
        }
    }

    // The rows pair the last ayah of a page with the first of the next, where an off-by-one would
    // show: (2, 5) is on page 2 and (2, 6) on page 3. A surah or ayah number out of range must
    // give -1.
    void pageOf_data()
    {
        QTest::addColumn<AyahPosition>("position");
        QTest::addColumn<int>("page");
        QTest::newRow("first ayah") << AyahPosition {1, 1} << 1;
        QTest::newRow("end of page 1") << AyahPosition {1, 7} << 1;
        QTest::newRow("start of page 2") << AyahPosition {2, 1} << 2;
        QTest::newRow("end of page 2") << AyahPosition {2, 5} << 2;
        QTest::newRow("start of page 3") << AyahPosition {2, 6} << 3;
        QTest::newRow("surah 3") << AyahPosition {3, 1} << 50;
        QTest::newRow("surah 5 begins mid-page") << AyahPosition {5, 1} << 106;
        QTest::newRow("surah 16 begins mid-page") << AyahPosition {16, 1} << 267;
        QTest::newRow("last ayah") << AyahPosition {114, 6} << 604;
        QTest::newRow("surah 0") << AyahPosition {0, 1} << -1;
        QTest::newRow("surah 115") << AyahPosition {115, 1} << -1;
        QTest::newRow("ayah 0") << AyahPosition {5, 0} << -1;
        QTest::newRow("negative ayah") << AyahPosition {2, -3} << -1;
    }

    void pageOf()
    {
        QFETCH(AyahPosition, position);
        QTEST(QuranInfo::pageOf(position.surah, position.ayah), "page");
    }

    // Every real ayah: the scan from the surah's first page finds the same page as a search of the
    // whole table, and the ruku scan the same ruku.
    void everyAyahLookup()
    {
        const auto pages = pageStarts();
        const std::span<const AyahPosition> rukus(QuranInfo::rukuStarts);
        for (const SurahRecord &row : QuranInfo::surahCatalogue) {
            for (int a = 1; a <= row.ayahs; ++a) {
                const AyahPosition p {row.num, a};
                const int page = QuranInfo::pageOf(p.surah, p.ayah);
                // Checked before the comparison because this message names the ayah, while a
                // failed QCOMPARE would show just two page numbers.
                QVERIFY2(page >= 1 && page <= QuranInfo::pageCount, describe(p));
                QCOMPARE(page, divisionOf(pages, p));
                const int ruku = QuranInfo::getRuku(p.surah, p.ayah);
                QVERIFY2(ruku >= 1 && ruku <= QuranInfo::rukuCount, describe(p));
                QCOMPARE(ruku, divisionOf(rukus, p));
            }
        }
    }

    void rukuInvariants()
    {
        checkStarts(QuranInfo::rukuStarts);
        // Every surah opens a new ruku.
        for (int s = 1; s <= QuranInfo::surahCount; ++s) {
            // Finds the surah's first entry. As the starts ascend, it is the surah's lowest, so it
            // must be ayah 1; otherwise the surah's opening would fall into the previous surah's
            // last ruku.
            const auto it = std::find_if(QuranInfo::rukuStarts.begin(), QuranInfo::rukuStarts.end(),
                [s](const AyahPosition &p) { return p.surah == s; });
            // Has to precede the dereference below, since the end iterator must not be read.
            QVERIFY2(it != QuranInfo::rukuStarts.end(), qPrintable(QString::number(s)));
            QCOMPARE(*it, (AyahPosition {s, 1}));
        }
    }

    void rukusPerSurah()
    {
        // Indexed by surah number, so slot 0 stays unused and zero. The written list covers surahs
        // 1 to 59; then 60 to 79 have two rukus each and 80 onwards one each.
        std::array<int, QuranInfo::surahCount + 1> expected {};
        const std::array<int, 60> first {0, 1, 40, 20, 24, 16, 20, 24, 10, 16, 11, 10, 12, 6, 7, 6, 16, 12, 12, 6, 8, 7,
            10, 6, 9, 6, 11, 7, 9, 7, 6, 4, 3, 9, 6, 5, 5, 5, 5, 8, 9, 6, 5, 7, 3, 4, 4, 4, 4, 2, 3, 3, 2, 3, 3, 3, 3,
            4, 3, 3};
        std::copy(first.begin(), first.end(), expected.begin());
        std::fill(expected.begin() + 60, expected.begin() + 80, 2);
        std::fill(expected.begin() + 80, expected.end(), 1);
        // Checks the expected numbers themselves before they are used: 483 + 20 * 2 + 35 * 1 =
        // 558.
        QCOMPARE(std::accumulate(expected.begin(), expected.end(), 0), QuranInfo::rukuCount);

        std::array<int, QuranInfo::surahCount + 1> actual {};
        for (const AyahPosition &p : QuranInfo::rukuStarts)
            ++actual[p.surah];
        for (int s = 1; s <= QuranInfo::surahCount; ++s)
            QVERIFY2(actual[s] == expected[s],
                qPrintable(QStringLiteral("surah %1: %2 rukus, expected %3").arg(s).arg(actual[s]).arg(expected[s])));
    }

    void rukuTellingRows_data()
    {
        QTest::addColumn<int>("ruku");
        QTest::addColumn<AyahPosition>("start");
        const QList<std::pair<int, AyahPosition>> rows {
            {1, {1, 1}},
            {2, {2, 1}},
            {3, {2, 8}},
            {4, {2, 21}},
            {5, {2, 30}},
            {42, {3, 1}},
            {43, {3, 10}},
            {62, {4, 1}},
            {156, {9, 1}},
            {252, {18, 1}},
            {383, {36, 1}},
            {498, {67, 1}},
            {520, {78, 1}},
            // the two starts added to the source list
            {342, {28, 83}},
            {359, {31, 31}},
        };
        for (const auto &[ruku, start] : rows)
            QTest::addRow("ruku %d", ruku) << ruku << start;
        // The last eight surahs have a single ruku each, so both numbers rise together: ruku 551
        // is surah 107 and ruku 558 is surah 114.
        for (int k = 551; k <= 558; ++k)
            QTest::addRow("ruku %d", k) << k << AyahPosition {k - 444, 1};
    }

    void rukuTellingRows()
    {
        QFETCH(int, ruku);
        QFETCH(AyahPosition, start);
        QCOMPARE(QuranInfo::rukuStarts[ruku - 1], start);
        QCOMPARE(QuranInfo::getRuku(start.surah, start.ayah), ruku);
        // The ayah just before a start must still be in the previous ruku: (2, 8) opens ruku 3, so
        // (2, 7) gives 2. A start at ayah 1 is passed over, as the ayah before it belongs to
        // another surah.
        if (start.ayah > 1)
            QCOMPARE(QuranInfo::getRuku(start.surah, start.ayah - 1), ruku - 1);
    }

    void getRuku_data()
    {
        QTest::addColumn<AyahPosition>("position");
        QTest::addColumn<int>("ruku");
        QTest::newRow("first ayah") << AyahPosition {1, 1} << 1;
        QTest::newRow("last ayah of surah 1") << AyahPosition {1, 7} << 1;
        QTest::newRow("surah 2") << AyahPosition {2, 1} << 2;
        QTest::newRow("before a start") << AyahPosition {2, 7} << 2;
        QTest::newRow("at a start") << AyahPosition {2, 8} << 3;
        QTest::newRow("surah 3") << AyahPosition {3, 1} << 42;
        QTest::newRow("last ayah") << AyahPosition {114, 6} << 558;
        // Unlike pageOf, getRuku does not answer -1 out of range. It is expected to act as a count
        // of starts: 0 before (1, 1), and the last ruku, 558, for positions beyond the end.
        QTest::newRow("surah 0") << AyahPosition {0, 5} << 0;
        QTest::newRow("ayah 0") << AyahPosition {1, 0} << 0;
        QTest::newRow("surah 115") << AyahPosition {115, 1} << 558;
        QTest::newRow("past the last ayah") << AyahPosition {114, 1000} << 558;
    }

    void getRuku()
    {
        QFETCH(AyahPosition, position);
        QTEST(QuranInfo::getRuku(position.surah, position.ayah), "ruku");
    }

    void juzStartPages()
    {
        QCOMPARE(QuranInfo::juzStartPage[0], 1);
        // From the second juz on, starts lie 20 pages apart: juz 2 gives 20 * 1 + 2 = 22 and juz
        // 30 gives 20 * 29 + 2 = 582. The first is checked apart because the formula would give 2
        // for it, not 1.
        for (int k = 2; k <= QuranInfo::juzCount; ++k)
            QCOMPARE(QuranInfo::juzStartPage[k - 1], 20 * (k - 1) + 2);
        QCOMPARE(QuranInfo::juzStartPage[1], 22);
        QCOMPARE(QuranInfo::juzStartPage[29], 582);
    }

    void hizbStartPage_data()
    {
        QTest::addColumn<int>("hizb");
        QTest::addColumn<int>("page");
        // The steps are uneven, ten pages from each hizb to the next up to hizb 7 on page 61, then
        // eleven to hizb 8 on page 72, so rows on both sides of that change are listed.
        const QList<std::pair<int, int>> rows {{1, 1}, {2, 11}, {3, 21}, {4, 31}, {5, 41}, {6, 51}, {7, 61}, {8, 72},
            {9, 82}, {10, 92}, {30, 293}, {59, 586}, {60, 596}};
        for (const auto &[hizb, page] : rows)
            QTest::addRow("hizb %d", hizb) << hizb << page;
    }

    void hizbStartPage()
    {
        QFETCH(int, hizb);
        QTEST(QuranInfo::hizbStartPage(hizb), "page");
    }

    void hizbStartPagesAscend()
    {
        // Covers the hizbs with no row above: a repeated or falling page fails, though a wrong
        // page that still ascends would not.
        for (int k = 2; k <= QuranInfo::hizbCount; ++k)
            QVERIFY(QuranInfo::hizbStartPage(k) > QuranInfo::hizbStartPage(k - 1));
    }
};

// Creates a QCoreApplication, so the program runs without a display. The .moc include after it is
// needed because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(QuranInfoTest)
#include "tst_quran_info.moc"

// Constants of this test program, made once at its start; no library's start-up waits for them.
// clazy:excludeall=non-pod-global-static
