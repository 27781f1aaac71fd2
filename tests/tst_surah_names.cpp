/*
 * Checks the surah name search on plain strings: how a typed name is folded to a common spelling,
 * which surahs it then finds and in what order, and which surah lies nearest when none is found.
 * Most tests are tables of rows; the one over the name table loops through all surahs instead.
 * Lists of matches are compared as short text such as "50/3 109/2", so a failure shows the whole
 * result and not only its first entry. The folding rows explain many of the search rows, since
 * spellings that fold alike are the same query. The tests share no state and can run in any order.
 */
#include "search/surah_name_table.h"
#include "search/surah_names.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

// Writes matches as "surah/quality" pairs with a space between, in the order given. No matches
// give an empty string, which the tests compare with QString().
QString describe(const std::vector<SurahNames::Match> &matches)
{
    QStringList parts;
    for (const SurahNames::Match &m : matches)
        parts << QStringLiteral("%1/%2").arg(m.surah).arg(m.quality);
    return parts.join(QLatin1Char(' '));
}

// Every surah once, in 1..114, better quality first and by number among equals.
bool wellOrdered(const std::vector<SurahNames::Match> &matches)
{
    // One slot more than there are surahs, so that a surah's number is its index and slot 0 stays
    // unused.
    std::vector<bool> seen(SurahNames::surahCount + 1, false);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const SurahNames::Match &m = matches[i];
        // The range is tested first, because the lookup in seen would run outside the vector for a
        // number beyond it.
        if (m.surah < 1 || m.surah > SurahNames::surahCount || seen[std::size_t(m.surah)])
            return false;
        if (m.quality != SurahNames::exact && m.quality != SurahNames::prefix && m.quality != SurahNames::oneEdit)
            return false;
        seen[std::size_t(m.surah)] = true;
        // Comparing neighbours is enough to prove the order of the whole list. Equal numbers need
        // no test here, as seen has already refused a repeat.
        if (i > 0) {
            const SurahNames::Match &p = matches[i - 1];
            if (p.quality < m.quality || (p.quality == m.quality && p.surah > m.surah))
                return false;
        }
    }
    return true;
}

// Turns the query into UTF-8, which the search takes. Malformed bytes can't pass through a QString
// unchanged, so the tests that need them call SurahNames directly.
std::vector<SurahNames::Match> find(const QString &query)
{
    return SurahNames::find(query.toStdString());
}

}  // namespace

// Qt Test runs the private slots. One whose name ends in _data is no test itself: it fills the
// table for its namesake, which then runs once for each row. The names and types given to
// addColumn must agree with those in QFETCH.
class SurahNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstSurah_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("quality");
        // Copied into ints because a cell must have exactly the type of its column.
        const int exact = SurahNames::exact, prefix = SurahNames::prefix, oneEdit = SurahNames::oneEdit;
        // Russian spellings readers use
        QTest::newRow("Ясин") << u"Ясин"_qs << 36 << exact;
        QTest::newRow("Йасин") << u"Йасин"_qs << 36 << exact;
        QTest::newRow("Мариам") << u"Мариам"_qs << 19 << exact;
        QTest::newRow("Ихлас") << u"Ихлас"_qs << 112 << exact;
        QTest::newRow("Юсуф") << u"Юсуф"_qs << 12 << exact;
        QTest::newRow("Фатиха") << u"Фатиха"_qs << 1 << exact;
        QTest::newRow("бакара") << u"бакара"_qs << 2 << exact;
        QTest::newRow("Кахф") << u"Кахф"_qs << 18 << exact;
        QTest::newRow("Каф") << u"Каф"_qs << 50 << exact;
        QTest::newRow("Кияма") << u"Кияма"_qs << 75 << exact;
        QTest::newRow("Алак") << u"Алак"_qs << 96 << exact;
        // Folding keeps an article that is written together with the name ("алфатиха" in the
        // folding rows), yet the match must still be exact, so the search has to allow for it
        // apart from folding.
        QTest::newRow("article glued on") << u"Альфатиха"_qs << 1 << exact;
        QTest::newRow("article assimilated") << u"Ассаффат"_qs << 37 << exact;
        QTest::newRow("surah word first") << u"сура Аль-Кахф"_qs << 18 << exact;
        // the catalogue as written, and its meanings
        QTest::newRow("catalogue name") << u"Аль-Бакара"_qs << 2 << exact;
        QTest::newRow("meaning") << u"Корова"_qs << 2 << exact;
        QTest::newRow("meaning 18") << u"пещера"_qs << 18 << exact;
        QTest::newRow("two words") << u"Али Имран"_qs << 3 << exact;
        QTest::newRow("two short words") << u"Йа Син"_qs << 36 << exact;
        QTest::newRow("meaning of two words") << u"Семейство Имрана"_qs << 3 << exact;
        // Latin
        QTest::newRow("Yasin") << u"Yasin"_qs << 36 << exact;
        QTest::newRow("Yaseen") << u"Yaseen"_qs << 36 << exact;
        QTest::newRow("Baqara") << u"Baqara"_qs << 2 << exact;
        QTest::newRow("al-Fatihah") << u"al-Fatihah"_qs << 1 << exact;
        QTest::newRow("apostrophe") << u"Al-Ma'idah"_qs << 5 << exact;
        QTest::newRow("surah word, Latin") << u"Surah Al-Kahf"_qs << 18 << exact;
        // Arabic, with and without marks and the article
        QTest::newRow("الفاتحة") << u"الفاتحة"_qs << 1 << exact;
        QTest::newRow("with harakat") << u"ٱلْبَقَرَةِ"_qs << 2 << exact;
        QTest::newRow("without article") << u"بقرة"_qs << 2 << exact;
        // An exact name has no least length; the three-letter minimum holds for beginnings only.
        QTest::newRow("one letter") << u"ق"_qs << 50 << exact;
        QTest::newRow("سورة يس") << u"سورة يس"_qs << 36 << exact;
        QTest::newRow("آل عمران") << u"آل عمران"_qs << 3 << exact;
        // beginnings: of the name, and of a word of it
        QTest::newRow("name begun") << u"Бака"_qs << 2 << prefix;
        // The second word of "Али Имран" is enough, but it ranks as a beginning and not as exact,
        // because the rest of the name is absent.
        QTest::newRow("word of a name") << u"Имран"_qs << 3 << prefix;
        QTest::newRow("word of a meaning") << u"волокна"_qs << 111 << prefix;
        QTest::newRow("Latin word") << u"Imran"_qs << 3 << prefix;
        // Each typed word begins the word at its own place in "Семейство Имрана".
        QTest::newRow("all words begin") << u"семейст имр"_qs << 3 << prefix;
        // one edit
        QTest::newRow("letter dropped") << u"Бакра"_qs << 2 << oneEdit;
        QTest::newRow("letter changed") << u"Пещира"_qs << 18 << oneEdit;
        QTest::newRow("letter added") << u"Мунафикин"_qs << 63 << oneEdit;
        // Two neighbouring letters exchanged count as one edit: "кафх" for "кахф". Counted as
        // plain replacements they would be two, and the row would find no 18.
        QTest::newRow("letters swapped") << u"Кафх"_qs << 18 << oneEdit;
        QTest::newRow("Latin swapped") << u"Yasni"_qs << 36 << oneEdit;
        // A meaning in other forms of its words, by the stems the texts are searched by.
        QTest::newRow("word form of a meaning") << u"Пещеры"_qs << 18 << prefix;
        QTest::newRow("singular of a plural meaning") << u"Пчела"_qs << 16 << prefix;
        QTest::newRow("both words of a meaning in other forms") << u"ночного переноса"_qs << 17 << prefix;
    }

    void firstSurah()
    {
        QFETCH(QString, query);
        QFETCH(int, surah);
        QFETCH(int, quality);
        const std::vector<SurahNames::Match> found = find(query);
        const QByteArray got = describe(found).toUtf8();
        // The whole list is checked before its first entry. Each failed check leaves the function,
        // so front() is never reached on an empty list.
        QVERIFY2(wellOrdered(found), got.constData());
        QVERIFY2(!found.empty(), "nothing found");
        QCOMPARE(found.front().surah, surah);
        QCOMPARE(found.front().quality, quality);
    }

    // Exact, then beginnings, then one edit; by number among equals.
    void order_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // Surah 18, "Кахф", is a single letter away from "Каф" but must be absent: three letters
        // are too few for an edit.
        QTest::newRow("exact before a longer name") << u"Каф"_qs << u"50/3 109/2"_qs;
        QTest::newRow("exact before a lower number") << u"нас"_qs << u"114/3 110/2"_qs;
        QTest::newRow("beginning before one edit") << u"Собр"_qs << u"62/2 59/1"_qs;
        // "Мариа" folds to "маря", as иа becomes я. That begins "марям", so 19 comes first as a
        // beginning; the two surahs one edit away follow by number. Four folded letters are just
        // enough for an edit.
        QTest::newRow("one edit, by number") << u"Мариа"_qs << u"19/2 89/1 101/1"_qs;
        QTest::newRow("no edit under four letters") << u"Кап"_qs << QString();
        QTest::newRow("no beginning under three letters") << u"Ка"_qs << QString();
    }

    void order()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QCOMPARE(describe(find(query)), expected);
    }

    // Ordinary text, short words and what is no text at all name no surah.
    void nothing_data()
    {
        // Bytes and not a QString, so that the malformed rows reach the search as they stand.
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces and punctuation") << QByteArray("  — , ");
        QTest::newRow("и") << QByteArray("и");
        QTest::newRow("в") << QByteArray("в");
        QTest::newRow("о") << QByteArray("о");
        QTest::newRow("на") << QByteArray("на");
        QTest::newRow("ад") << QByteArray("ад");
        QTest::newRow("article alone") << QByteArray("Аль-");
        QTest::newRow("surah word alone") << QByteArray("сура");
        QTest::newRow("short word of a name alone") << QByteArray("Ха");
        QTest::newRow("phrase") << QByteArray("милостивый и милосердный");
        QTest::newRow("sentence") << QByteArray("Хвала Аллаху, Господу миров");
        QTest::newRow("Arabic phrase") << QByteArray("قل هو الله احد");
        QTest::newRow("reference") << QByteArray("2:255");
        // A name at the start is not enough: the query has to match as a whole, so the words after
        // it leave nothing found.
        QTest::newRow("a name then ordinary text") << QByteArray("Ясин и милостивый");
        // 900,000 bytes, nine to each repeat. The word alone is an exact name, but the repeated
        // text is none.
        QTest::newRow("long text") << QByteArray("Ясин ").repeated(100000);
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xd0\x80\x80\xc0\xaf\xed\xa0\x80");
        // The first byte of a two-byte sequence with the text ending before the second, so a
        // decoder must not read on past the end.
        QTest::newRow("cut sequence") << QByteArray("\xd0");
    }

    void nothing()
    {
        QFETCH(QByteArray, query);
        const std::string text = query.toStdString();
        QCOMPARE(describe(SurahNames::find(text)), QString());
        // 0 stands for no surah, which can't clash with a result since numbers start at 1. Finding
        // nothing is not enough for these rows: they must also be too far from every name to be
        // suggested.
        QCOMPARE(SurahNames::nearest(text), 0);
    }

    // Each of the four names of every surah, as the table writes it, finds that surah first.
    void everyNameFindsItsSurah()
    {
        for (int s = 1; s <= SurahNames::surahCount; ++s) {
            // The table is in surah order and starts at index 0, so surah 114 is in row 113.
            const SurahNames::NameRow &row = SurahNames::nameTable[std::size_t(s - 1)];
            for (std::string_view name : {row.russian, row.meaning, row.arabic, row.latin}) {
                // The name is a view with its own length, so that length is passed along instead
                // of relying on a closing zero.
                const QByteArray what = QByteArray::number(s) + ' ' + QByteArray(name.data(), qsizetype(name.size()));
                QVERIFY2(!name.empty(), what.constData());
                const std::vector<SurahNames::Match> found = SurahNames::find(name);
                // Among equal matches the lower number comes first, so if two surahs had names
                // that fold alike, the higher one would fail here.
                QVERIFY2(!found.empty() && found.front().surah == s && found.front().quality == SurahNames::exact,
                    (what + " → " + describe(found).toUtf8()).constData());
                QVERIFY2(SurahNames::nearest(name) == s, what.constData());
            }
        }
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("article word dropped") << u"Аль-Бакара"_qs << u"бакара"_qs;
        QTest::newRow("article after a space") << u"ал бакара"_qs << u"бакара"_qs;
        QTest::newRow("sun-letter article") << u"Ан-Нас"_qs << u"нас"_qs;
        // An article is dropped only when another word remains. The two letters left are too few
        // for a beginning, which is why "Аль-" finds nothing.
        QTest::newRow("lone article kept") << u"Аль"_qs << u"ал"_qs;
        QTest::newRow("glued article kept") << u"Альфатиха"_qs << u"алфатиха"_qs;
        QTest::newRow("surah word dropped") << u"Сура Ясин"_qs << u"ясин"_qs;
        QTest::newRow("spaces") << u"Семейство Имрана"_qs << u"семеиствоимрана"_qs;
        QTest::newRow("case") << u"ЯСИН"_qs << u"ясин"_qs;
        QTest::newRow("soft sign") << u"Марьям"_qs << u"марям"_qs;
        QTest::newRow("hard sign, ё") << u"Подъём"_qs << u"подем"_qs;
        // й becomes и first, which makes three in a row, and the whole run then shrinks to one.
        QTest::newRow("й = и, doubled") << u"Баййина"_qs << u"баина"_qs;
        QTest::newRow("йа, иа = я") << u"Йа Син"_qs << u"ясин"_qs;
        QTest::newRow("иа = я") << u"Мариам"_qs << u"марям"_qs;
        QTest::newRow("йу = ю") << u"Йусуф"_qs << u"юсуф"_qs;
        QTest::newRow("ля = ла") << u"Ихляс"_qs << u"ихлас"_qs;
        QTest::newRow("doubled") << u"Ас-Саффат"_qs << u"сафат"_qs;
        QTest::newRow("Latin article, final ah") << u"Al-Fatihah"_qs << u"fatiha"_qs;
        // Once the apostrophe and the space are gone, the i that ends one word meets the i that
        // starts the next, and the pair becomes one. Doubles are therefore folded across the join
        // of words too.
        QTest::newRow("Latin apostrophe") << u"Ali 'Imran"_qs << u"alimran"_qs;
        QTest::newRow("typographic apostrophe") << u"Al-Ma’idah"_qs << u"maida"_qs;
        QTest::newRow("ee, q") << u"Yaseen Qaf"_qs << u"yasinkaf"_qs;
        QTest::newRow("oo") << u"Noor"_qs << u"nur"_qs;
        QTest::newRow("Latin sun-letter article") << u"Ash-Shams"_qs << u"shams"_qs;
        QTest::newRow("Arabic article") << u"الفاتحة"_qs << u"فاتحه"_qs;
        QTest::newRow("Arabic marks") << u"ٱلْبَقَرَةِ"_qs << u"بقره"_qs;
        // Unlike the Cyrillic article, the Arabic one is cut off though it is always joined to its
        // word. Here that would leave a single letter, so it stays.
        QTest::newRow("Arabic article kept on a short word") << u"الم"_qs << u"الم"_qs;
        QTest::newRow("Arabic article word") << u"آل عمران"_qs << u"عمران"_qs;
        QTest::newRow("Arabic surah word") << u"سورة الكهف"_qs << u"كهف"_qs;
        QTest::newRow("nothing") << u" - "_qs << QString();
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        const std::string once = SurahNames::fold(text.toStdString());
        QCOMPARE(QString::fromStdString(once), folded);
        // Text that is already folded must pass through unchanged, so folding twice does no harm.
        QCOMPARE(SurahNames::fold(once), once);
    }

    // Folding whatever it is given gives text that folds to itself.
    void foldingIsIdempotent_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Dropping a letter can bring two others together: without its soft signs "ьиьа" is "иа",
        // which must still become я in the same call.
        QTest::newRow("letters that pair anew") << QByteArray("ииаа eeee ooo q qk aahh ьиьа");
        // Cutting one article off uncovers the next, so a fold that stopped after the first would
        // give text that folds further.
        QTest::newRow("article over article") << QByteArray("ال الالالكتاب");
        QTest::newRow("article word, then article") << QByteArray("ال ال كتاب");
        QTest::newRow("surah and article words only") << QByteArray("сура аль");
        QTest::newRow("mixed scripts") << QByteArray("Alяh ахh لah");
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xd0\x80иа\xe2\x80");
        // A turned comma (CA BB) read between two broken bytes: an apostrophe, dropped at once.
        QTest::newRow("apostrophe recovered from broken bytes") << QByteArray("\xca\xca\xbb\xbb");
    }

    void foldingIsIdempotent()
    {
        // Only stability is checked here, not what the text folds to.
        QFETCH(QByteArray, text);
        const std::string once = SurahNames::fold(text.toStdString());
        QCOMPARE(SurahNames::fold(once), once);
    }

    // The surah nearest a text that names none, within a distance that grows with its length.
    void nearest_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("surah");
        QTest::newRow("found text is its own nearest") << u"Йа Син"_qs << 36;
        QTest::newRow("short exact name") << u"Каф"_qs << 50;
        QTest::newRow("three letters, one edit") << u"Кап"_qs << 0;
        QTest::newRow("five letters, one edit") << u"Кахфу"_qs << 18;
        // The allowance grows with length: two added letters are accepted in six, while the next
        // row's three in seven are refused.
        QTest::newRow("six letters, two edits") << u"Кахфун"_qs << 18;
        QTest::newRow("seven letters, three edits") << u"Кахфуна"_qs << 0;
        // The folded texts end in "имранов" and "имрана": one letter changed and one added.
        QTest::newRow("long meaning, two edits") << u"Семейство Имранов"_qs << 3;
        QTest::newRow("Latin, two edits") << u"Zukrof"_qs << 43;
        // "маря" is one letter short of "марям", and by the order rows 89 and 101 are one edit
        // away as well, so the lowest of the three wins.
        QTest::newRow("tie goes to the lower number") << u"Мариа"_qs << 19;
        QTest::newRow("ordinary word") << u"Возможно"_qs << 0;
    }

    void nearest()
    {
        QFETCH(QString, query);
        QFETCH(int, surah);
        QCOMPARE(SurahNames::nearest(query.toStdString()), surah);
    }
};

// Only text is handled, so a core application without a display is enough.
QTEST_GUILESS_MAIN(SurahNamesTest)
#include "tst_surah_names.moc"
