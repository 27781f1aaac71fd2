#include "search/surah_name_table.h"
#include "search/surah_names.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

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
    std::vector<bool> seen(SurahNames::surahCount + 1, false);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        const SurahNames::Match &m = matches[i];
        if (m.surah < 1 || m.surah > SurahNames::surahCount || seen[std::size_t(m.surah)])
            return false;
        if (m.quality != SurahNames::exact && m.quality != SurahNames::prefix && m.quality != SurahNames::oneEdit)
            return false;
        seen[std::size_t(m.surah)] = true;
        if (i > 0) {
            const SurahNames::Match &p = matches[i - 1];
            if (p.quality < m.quality || (p.quality == m.quality && p.surah > m.surah))
                return false;
        }
    }
    return true;
}

std::vector<SurahNames::Match> find(const QString &query)
{
    return SurahNames::find(query.toStdString());
}

}  // namespace

class SurahNamesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstSurah_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("quality");
        const int exact = SurahNames::exact, prefix = SurahNames::prefix, oneEdit = SurahNames::oneEdit;
        // Russian spellings readers use
        QTest::newRow("Ясин") << "Ясин" << 36 << exact;
        QTest::newRow("Йасин") << "Йасин" << 36 << exact;
        QTest::newRow("Мариам") << "Мариам" << 19 << exact;
        QTest::newRow("Ихлас") << "Ихлас" << 112 << exact;
        QTest::newRow("Юсуф") << "Юсуф" << 12 << exact;
        QTest::newRow("Фатиха") << "Фатиха" << 1 << exact;
        QTest::newRow("бакара") << "бакара" << 2 << exact;
        QTest::newRow("Кахф") << "Кахф" << 18 << exact;
        QTest::newRow("Каф") << "Каф" << 50 << exact;
        QTest::newRow("Кияма") << "Кияма" << 75 << exact;
        QTest::newRow("Алак") << "Алак" << 96 << exact;
        QTest::newRow("article glued on") << "Альфатиха" << 1 << exact;
        QTest::newRow("article assimilated") << "Ассаффат" << 37 << exact;
        QTest::newRow("surah word first") << "сура Аль-Кахф" << 18 << exact;
        // the catalogue as written, and its meanings
        QTest::newRow("catalogue name") << "Аль-Бакара" << 2 << exact;
        QTest::newRow("meaning") << "Корова" << 2 << exact;
        QTest::newRow("meaning 18") << "пещера" << 18 << exact;
        QTest::newRow("two words") << "Али Имран" << 3 << exact;
        QTest::newRow("two short words") << "Йа Син" << 36 << exact;
        QTest::newRow("meaning of two words") << "Семейство Имрана" << 3 << exact;
        // Latin
        QTest::newRow("Yasin") << "Yasin" << 36 << exact;
        QTest::newRow("Yaseen") << "Yaseen" << 36 << exact;
        QTest::newRow("Baqara") << "Baqara" << 2 << exact;
        QTest::newRow("al-Fatihah") << "al-Fatihah" << 1 << exact;
        QTest::newRow("apostrophe") << "Al-Ma'idah" << 5 << exact;
        QTest::newRow("surah word, Latin") << "Surah Al-Kahf" << 18 << exact;
        // Arabic, with and without marks and the article
        QTest::newRow("الفاتحة") << "الفاتحة" << 1 << exact;
        QTest::newRow("with harakat") << "ٱلْبَقَرَةِ" << 2 << exact;
        QTest::newRow("without article") << "بقرة" << 2 << exact;
        QTest::newRow("one letter") << "ق" << 50 << exact;
        QTest::newRow("سورة يس") << "سورة يس" << 36 << exact;
        QTest::newRow("آل عمران") << "آل عمران" << 3 << exact;
        // beginnings: of the name, and of a word of it
        QTest::newRow("name begun") << "Бака" << 2 << prefix;
        QTest::newRow("word of a name") << "Имран" << 3 << prefix;
        QTest::newRow("word of a meaning") << "волокна" << 111 << prefix;
        QTest::newRow("Latin word") << "Imran" << 3 << prefix;
        QTest::newRow("all words begin") << "семейст имр" << 3 << prefix;
        // one edit
        QTest::newRow("letter dropped") << "Бакра" << 2 << oneEdit;
        QTest::newRow("letter changed") << "Пещира" << 18 << oneEdit;
        QTest::newRow("letter added") << "Мунафикин" << 63 << oneEdit;
        QTest::newRow("letters swapped") << "Кафх" << 18 << oneEdit;
        QTest::newRow("Latin swapped") << "Yasni" << 36 << oneEdit;
        QTest::newRow("word form of a meaning") << "Пещеры" << 18 << oneEdit;
    }

    void firstSurah()
    {
        QFETCH(QString, query);
        QFETCH(int, surah);
        QFETCH(int, quality);
        const std::vector<SurahNames::Match> found = find(query);
        const QByteArray got = describe(found).toUtf8();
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
        QTest::newRow("exact before a longer name") << "Каф" << "50/3 109/2";
        QTest::newRow("exact before a lower number") << "нас" << "114/3 110/2";
        QTest::newRow("beginning before one edit") << "Собр" << "62/2 59/1";
        QTest::newRow("one edit, by number") << "Мариа" << "19/2 89/1 101/1";
        QTest::newRow("no edit under four letters") << "Кап" << "";
        QTest::newRow("no beginning under three letters") << "Ка" << "";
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
        QTest::newRow("a name then ordinary text") << QByteArray("Ясин и милостивый");
        QTest::newRow("long text") << QByteArray("Ясин ").repeated(100000);
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xfe\xd0\x80\x80\xc0\xaf\xed\xa0\x80");
        QTest::newRow("cut sequence") << QByteArray("\xd0");
    }

    void nothing()
    {
        QFETCH(QByteArray, query);
        const std::string text = query.toStdString();
        QCOMPARE(describe(SurahNames::find(text)), QString());
        QCOMPARE(SurahNames::nearest(text), 0);
    }

    // Each of the four names of every surah, as the table writes it, finds that surah first.
    void everyNameFindsItsSurah()
    {
        for (int s = 1; s <= SurahNames::surahCount; ++s) {
            const SurahNames::NameRow &row = SurahNames::nameTable[std::size_t(s - 1)];
            for (std::string_view name : {row.russian, row.meaning, row.arabic, row.latin}) {
                const QByteArray what = QByteArray::number(s) + ' ' + QByteArray(name.data(), qsizetype(name.size()));
                QVERIFY2(!name.empty(), what.constData());
                const std::vector<SurahNames::Match> found = SurahNames::find(name);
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
        QTest::newRow("article word dropped") << "Аль-Бакара" << "бакара";
        QTest::newRow("article after a space") << "ал бакара" << "бакара";
        QTest::newRow("sun-letter article") << "Ан-Нас" << "нас";
        QTest::newRow("lone article kept") << "Аль" << "ал";
        QTest::newRow("glued article kept") << "Альфатиха" << "алфатиха";
        QTest::newRow("surah word dropped") << "Сура Ясин" << "ясин";
        QTest::newRow("spaces") << "Семейство Имрана" << "семеиствоимрана";
        QTest::newRow("case") << "ЯСИН" << "ясин";
        QTest::newRow("soft sign") << "Марьям" << "марям";
        QTest::newRow("hard sign, ё") << "Подъём" << "подем";
        QTest::newRow("й = и, doubled") << "Баййина" << "баина";
        QTest::newRow("йа, иа = я") << "Йа Син" << "ясин";
        QTest::newRow("иа = я") << "Мариам" << "марям";
        QTest::newRow("йу = ю") << "Йусуф" << "юсуф";
        QTest::newRow("ля = ла") << "Ихляс" << "ихлас";
        QTest::newRow("doubled") << "Ас-Саффат" << "сафат";
        QTest::newRow("Latin article, final ah") << "Al-Fatihah" << "fatiha";
        QTest::newRow("Latin apostrophe") << "Ali 'Imran" << "alimran";
        QTest::newRow("typographic apostrophe") << "Al-Ma’idah" << "maida";
        QTest::newRow("ee, q") << "Yaseen Qaf" << "yasinkaf";
        QTest::newRow("oo") << "Noor" << "nur";
        QTest::newRow("Latin sun-letter article") << "Ash-Shams" << "shams";
        QTest::newRow("Arabic article") << "الفاتحة" << "فاتحه";
        QTest::newRow("Arabic marks") << "ٱلْبَقَرَةِ" << "بقره";
        QTest::newRow("Arabic article kept on a short word") << "الم" << "الم";
        QTest::newRow("Arabic article word") << "آل عمران" << "عمران";
        QTest::newRow("Arabic surah word") << "سورة الكهف" << "كهف";
        QTest::newRow("nothing") << " - " << "";
    }

    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        const std::string once = SurahNames::fold(text.toStdString());
        QCOMPARE(QString::fromStdString(once), folded);
        QCOMPARE(SurahNames::fold(once), once);
    }

    // Folding whatever it is given gives text that folds to itself.
    void foldingIsIdempotent_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("letters that pair anew") << QByteArray("ииаа eeee ooo q qk aahh ьиьа");
        QTest::newRow("article over article") << QByteArray("ال الالالكتاب");
        QTest::newRow("article word, then article") << QByteArray("ال ال كتاب");
        QTest::newRow("surah and article words only") << QByteArray("сура аль");
        QTest::newRow("mixed scripts") << QByteArray("Alяh ахh لah");
        QTest::newRow("invalid UTF-8") << QByteArray("\xff\xd0\x80иа\xe2\x80");
    }

    void foldingIsIdempotent()
    {
        QFETCH(QByteArray, text);
        const std::string once = SurahNames::fold(text.toStdString());
        QCOMPARE(SurahNames::fold(once), once);
    }

    // The surah nearest a text that names none, within a distance that grows with its length.
    void nearest_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("surah");
        QTest::newRow("found text is its own nearest") << "Йа Син" << 36;
        QTest::newRow("short exact name") << "Каф" << 50;
        QTest::newRow("three letters, one edit") << "Кап" << 0;
        QTest::newRow("five letters, one edit") << "Кахфу" << 18;
        QTest::newRow("six letters, two edits") << "Кахфун" << 18;
        QTest::newRow("seven letters, three edits") << "Кахфуна" << 0;
        QTest::newRow("long meaning, two edits") << "Семейство Имранов" << 3;
        QTest::newRow("Latin, two edits") << "Zukrof" << 43;
        QTest::newRow("tie goes to the lower number") << "Мариа" << 19;
        QTest::newRow("ordinary word") << "Возможно" << 0;
    }

    void nearest()
    {
        QFETCH(QString, query);
        QFETCH(int, surah);
        QCOMPARE(SurahNames::nearest(query.toStdString()), surah);
    }
};

QTEST_GUILESS_MAIN(SurahNamesTest)
#include "tst_surah_names.moc"
