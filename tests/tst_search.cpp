#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "search/search_index.h"
#include "search/search_index_format.h"
#include "search/search_query.h"
#include "search/search_state.h"
#include "search/search_text.h"
#include "search/search_tokenizer.h"
#include "services/quran_database.h"
#include "services/quran_info.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// The search through the real code: folding, the index the build made, the state the screen uses.
class SearchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;

    static QString indexPath() { return builtAssetPath(QString::fromLatin1(SearchIndexFormat::assetKey)); }

    struct Row {
        QString kind;
        int surah = 0;
        int ayah = 0;
    };
    static Row rowAt(SearchState &state, int i)
    {
        const QModelIndex index = state.results()->index(i);
        return {index.data(SearchResultModel::KindRole).toString(), index.data(SearchResultModel::SurahRole).toInt(),
            index.data(SearchResultModel::AyahRole).toInt()};
    }
    static QString role(SearchState &state, int i, int role) { return state.results()->index(i).data(role).toString(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_documents.isValid());
        const AssetBundle assets(builtAssetsRoot());
        QVERIFY(Startup::initializeTextStore(assets, DocumentsFolder(m_documents.path())));
        QCOMPARE(SearchIndex::location(), indexPath());
    }

    // Query folding: diacritics, hamza forms of alef, Persian letters, case and ё.
    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ayah with diacritics") << u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ"_qs << u"قل هو الله احد"_qs;
        QTest::newRow("superscript alef, wasla") << u"ٱلرَّحۡمَٰنِ"_qs << u"الرحمن"_qs;
        QTest::newRow("alef forms") << u"أ إ آ ٱ"_qs << u"ا ا ا ا"_qs;
        QTest::newRow("tatweel, small high signs") << u"ٱلۡكِتَـٰبُ ۚ فِيهِۛ ۞"_qs << u"الكتب فيه"_qs;
        QTest::newRow("persian yeh and keheh") << u"کهیعص"_qs << u"كهيعص"_qs;
        QTest::newRow("teh marbuta, alef maksura") << u"الصلاة على"_qs << u"الصلاه علي"_qs;
        QTest::newRow("arabic-indic digits") << u"٢:٢٥٥ ۲۵۵"_qs << u"2 255 255"_qs;
        QTest::newRow("russian case and yo") << u"Милостивого ЁЛКА ёж"_qs << u"милостивого елка еж"_qs;
        QTest::newRow("hyphen and quotes separate") << u"Аль-Бакара «Корова»"_qs << u"аль бакара корова"_qs;
        QTest::newRow("stress mark stays inside the word") << u"ми́лость"_qs << u"милость"_qs;
        QTest::newRow("a lone diacritic is no word") << u"َ ّ ۖ"_qs << QString();
        QTest::newRow("fts syntax is no word") << u"\"*-^() :{}"_qs << QString();
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(SearchText::fold(text.toStdString())), folded);
    }

    // The standard spelling indexed beside each Uthmani word: what a reader types.
    void standardSpelling_data()
    {
        QTest::addColumn<QString>("uthmani");
        QTest::addColumn<QString>("standard");
        QTest::newRow("salat") << u"ٱلصَّلَوٰةَ"_qs << u"الصلاة"_qs;
        QTest::newRow("zakat") << u"ٱلزَّكَوٰةَ"_qs << u"الزكاة"_qs;
        QTest::newRow("riba, silent alef") << u"ٱلرِّبَوٰاْ"_qs << u"الربا"_qs;
        QTest::newRow("samawat") << u"ٱلسَّمَٰوَٰتِ"_qs << u"السماوات"_qs;
        QTest::newRow("alamin") << u"ٱلۡعَٰلَمِينَ"_qs << u"العالمين"_qs;
        QTest::newRow("kitab") << u"ٱلۡكِتَٰبُ"_qs << u"الكتاب"_qs;
        QTest::newRow("quran, hamza before alef") << u"ٱلۡقُرۡءَانُ"_qs << u"القرآن"_qs;
        QTest::newRow("amanu") << u"ءَامَنُواْ"_qs << u"آمنوا"_qs;
        QTest::newRow("israil") << u"إِسۡرَٰٓءِيلَ"_qs << u"إسرائيل"_qs;
        QTest::newRow("hamza on tatweel, fatha") << u"يَسۡـَٔلُونَكَ"_qs << u"يسألونك"_qs;
        QTest::newRow("hamza on tatweel, kasra") << u"ٱلۡأَفۡـِٔدَةَ"_qs << u"الأفئدة"_qs;
        QTest::newRow("hamza on tatweel after yeh") << u"شَيۡـًٔا"_qs << u"شيئا"_qs;
        QTest::newRow("small high yeh") << u"إِبۡرَٰهِـۧمَ"_qs << u"إبراهيم"_qs;
        QTest::newRow("vocative") << u"يَـٰٓأَيُّهَا"_qs << u"يا أيها"_qs;
        QTest::newRow("vocative after waw") << u"وَيَٰقَوۡمِ"_qs << u"ويا قوم"_qs;
        QTest::newRow("tawrat") << u"ٱلتَّوۡرَىٰةَ"_qs << u"التوراة"_qs;
        QTest::newRow("final alef maksura") << u"عَلَىٰ"_qs << u"على"_qs;
        QTest::newRow("layl") << u"وَٱلَّيۡلِ"_qs << u"والليل"_qs;
        QTest::newRow("raoof") << u"رَءُوفٞ"_qs << u"رؤوف"_qs;
        QTest::newRow("pronoun's small yeh") << u"بِهِۦ"_qs << u"به"_qs;
    }
    void standardSpelling()
    {
        QFETCH(QString, uthmani);
        QFETCH(QString, standard);
        QCOMPARE(QString::fromStdString(SearchText::standardSpelling(uthmani.toStdString())),
            QString::fromStdString(SearchText::fold(standard.toStdString())));
    }

    // The user's text is never FTS5 syntax: every word is quoted by the query builder.
    void queryIsQuoted()
    {
        const SearchQuery::Query q = SearchQuery::build(R"(NEAR(a b) "x" OR -y ^z w*)");
        QCOMPARE(q.tokens, (std::vector<std::string> {"near", "a", "b", "x", "or", "y", "z", "w"}));
        QCOMPARE(q.match, std::string(R"("near"* AND "a"* AND "b"* AND "x"* AND "or"* AND "y"* AND "z"* AND "w"*)"));
        QCOMPARE(SearchQuery::quotePrefix("a\"b"), std::string(R"("a""b"*)"));
        QCOMPARE(
            SearchQuery::build(std::string(20000, 'a') + " b c").tokens.front().size(), SearchQuery::maxTokenLetters);
    }

    void references_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::newRow("colon") << "2:255" << 2 << 255;
        QTest::newRow("space") << " 2 255 " << 2 << 255;
        QTest::newRow("full stop") << "36.1" << 36 << 1;
        QTest::newRow("arabic digits") << u"٢:٢٥٥"_qs << 2 << 255;
        QTest::newRow("surah alone") << "114" << 114 << 0;
        QTest::newRow("no surah 115") << "115:1" << 0 << 0;
        QTest::newRow("no surah 0") << "0" << 0 << 0;
        QTest::newRow("ayah 0") << "2:0" << 0 << 0;
        QTest::newRow("three numbers") << "2 255 3" << 0 << 0;
        QTest::newRow("words") << "2:255 аят" << 0 << 0;
        QTest::newRow("slash") << "2/255" << 0 << 0;
    }
    void references()
    {
        QFETCH(QString, text);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        const SearchQuery::Reference r = SearchQuery::parseReference(text.toStdString());
        QCOMPARE(r.surah, surah);
        QCOMPARE(r.ayah, ayah);
    }

    // Query → the result expected among the first `within` rows (1: the first row).
    void firstResult_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("within");
        QTest::newRow("arabic without diacritics") << u"قل هو الله احد"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("arabic with diacritics") << u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("arabic, hamza on alef typed") << u"قل هو الله أحد"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("basmala words") << u"الرحمن الرحيم"_qs << "ayah" << 1 << 1 << 10;
        QTest::newRow("standard spelling") << u"وأقيموا الصلاة وآتوا الزكاة واركعوا"_qs << "ayah" << 2 << 43 << 1;
        QTest::newRow("vocative written apart") << u"يا أيها المدثر"_qs << "ayah" << 74 << 1 << 1;
        QTest::newRow("arabic prefix") << u"والضح"_qs << "ayah" << 93 << 1 << 1;
        QTest::newRow("persian letters") << u"کهیعص"_qs << "ayah" << 19 << 1 << 1;
        QTest::newRow("translation") << u"Скажи: Он — Аллах Единый"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("translation, prefixes and case") << u"ПРИБЕГ защит рассвет"_qs << "ayah" << 113 << 1 << 1;
        QTest::newRow("translation, yo") << u"ЗАРЁЙ"_qs << "ayah" << 74 << 34 << 1;
        QTest::newRow("tafsir words") << u"лексического анализа словосочетания"_qs << "ayah" << 1 << 1 << 1;
        QTest::newRow("surah name") << u"бакара"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("surah name with article") << u"Аль-Бакара"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("surah name prefix") << u"ихл"_qs << "surah" << 112 << 0 << 1;
        QTest::newRow("surah's arabic name") << u"البقرة"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("reference") << u"2:255"_qs << "ayah" << 2 << 255 << 1;
        QTest::newRow("reference with a space") << u"2 255"_qs << "ayah" << 2 << 255 << 1;
        QTest::newRow("surah number") << u"36"_qs << "surah" << 36 << 0 << 1;
    }
    void firstResult()
    {
        QFETCH(QString, query);
        QFETCH(QString, kind);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(int, within);
        SearchState state;
        state.setQuery(query);
        QVERIFY2(!state.unavailable(), qPrintable(state.detail()));
        QVERIFY(state.count() > 0);
        QCOMPARE(state.message(), QString());
        int found = -1;
        for (int i = 0; i < std::min(within, state.count()) && found < 0; ++i) {
            const Row r = rowAt(state, i);
            if (r.kind == kind && r.surah == surah && r.ayah == ayah)
                found = i;
        }
        if (found < 0) {
            const Row r = rowAt(state, 0);
            qWarning().noquote() << "first row:" << r.kind << r.surah << r.ayah
                                 << role(state, 0, SearchResultModel::TagsRole);
        }
        QVERIFY(found >= 0);
        // A row shows its reference and, for an ayah, where it matched and the matched words marked.
        QVERIFY(!role(state, found, SearchResultModel::TitleRole).isEmpty());
        if (kind == "ayah") {
            QCOMPARE(
                role(state, found, SearchResultModel::ReferenceRole), QStringLiteral("%1:%2").arg(surah).arg(ayah));
            QVERIFY(!role(state, found, SearchResultModel::TagsRole).isEmpty());
            const QString shown = role(state, found, SearchResultModel::ArabicRole)
                + role(state, found, SearchResultModel::TranslationRole)
                + role(state, found, SearchResultModel::TafsirRole);
            QVERIFY2(shown.contains(QStringLiteral("<font color=")) || state.results()->at(found)->reference,
                qPrintable(shown));
        }
    }

    // Where a result matched is told by its tags, and the snippet of that text marks the words.
    void tagsAndSnippets()
    {
        SearchState state;
        state.setQuery(u"الرحمن"_qs);
        QVERIFY(state.count() > 1);
        // The surah of that name first, then the ayahs.
        QCOMPARE(rowAt(state, 0).kind, QStringLiteral("surah"));
        QCOMPARE(rowAt(state, 0).surah, 55);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), QStringLiteral("сура"));
        QCOMPARE(role(state, 1, SearchResultModel::TagsRole), QStringLiteral("текст"));
        const QString marked = role(state, 1, SearchResultModel::ArabicRole);
        QVERIFY2(
            marked.startsWith(u"<font color=\"#8AB4F8\">"_qs) && marked.contains(u"</font> "_qs), qPrintable(marked));
        QVERIFY(role(state, 1, SearchResultModel::TranslationRole).isEmpty());

        state.setQuery(u"милост"_qs);
        QVERIFY(state.count() > 50);
        QVERIFY(role(state, 0, SearchResultModel::TranslationRole)
                    .contains(QRegularExpression(
                        u"<b><font color=\"#8AB4F8\">милост"_qs, QRegularExpression::CaseInsensitiveOption)));
        bool tafsir = false;
        for (int i = 0; i < state.count() && !tafsir; ++i)
            tafsir = role(state, i, SearchResultModel::TagsRole).contains(u"тафсир"_qs)
                && role(state, i, SearchResultModel::TafsirRole).contains(u"<font"_qs);
        QVERIFY(tafsir);
        QCOMPARE(state.countText(), QStringLiteral("Найдено: %1").arg(state.count()));
    }

    // Results are ranked: best bm25 first, equal scores in reading order; each ayah once.
    void oneRowPerAyah()
    {
        SearchState state;
        state.setQuery(u"аллах"_qs);
        QSet<int> seen;
        for (int i = 0; i < state.count(); ++i) {
            const Row r = rowAt(state, i);
            QVERIFY(!seen.contains(r.surah * 1000 + r.ayah));
            seen.insert(r.surah * 1000 + r.ayah);
        }
        QVERIFY(state.count() > 1000);
    }

    // Bad input: results or "Ничего не найдено", never an error, a hang or a crash.
    void badInput_data()
    {
        QTest::addColumn<QString>("query");
        QString big;
        QRandomGenerator random(17);
        const QString pieces[]
            = {u"الله "_qs, u"милость "_qs, u"\" "_qs, u"* "_qs, u"NEAR( "_qs, u"َّ"_qs, u"x"_qs, u"\u0001"_qs};
        while (big.toUtf8().size() < 10 * 1024)
            big += pieces[random.bounded(int(std::size(pieces)))];
        QTest::newRow("double quote") << "\"";
        QTest::newRow("unbalanced quotes") << "\"милость";
        QTest::newRow("star") << "*";
        QTest::newRow("minus") << "-аллах";
        QTest::newRow("caret") << "^";
        QTest::newRow("parentheses") << "((аллах)";
        QTest::newRow("NEAR") << "NEAR(аллах милость, 2)";
        QTest::newRow("AND OR NOT") << "AND OR NOT";
        QTest::newRow("column filter") << "arabic: الله {russian tafsir}: x";
        QTest::newRow("sql") << "'; DROP TABLE meta; --";
        QTest::newRow("lone diacritic") << u"َ"_qs;
        QTest::newRow("lone shadda and sign") << u"ّۖ"_qs;
        QTest::newRow("control characters") << u"\u0001\u0002\u001b\u0000x"_qs;
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
        QTest::newRow("mixed scripts") << u"Аллах الله God ٢"_qs;
        QTest::newRow("emoji") << u"🙂🙂"_qs;
        QTest::newRow("only spaces") << "   \t ";
        QTest::newRow("10 kB") << big;
        QTest::newRow("10 kB of one word") << QString(10 * 1024, QLatin1Char('a'));
    }
    void badInput()
    {
        QFETCH(QString, query);
        SearchState state;
        state.setQuery(query);
        QVERIFY2(!state.unavailable(), qPrintable(state.detail()));
        if (query.trimmed().isEmpty()) {
            QCOMPARE(state.count(), 0);
            QCOMPARE(state.message(), QString());
        } else {
            QVERIFY2(state.count() > 0 || state.message() == SearchState::nothingFound, qPrintable(state.message()));
        }
        for (int i = 0; i < std::min(state.count(), 20); ++i)
            QVERIFY(!role(state, i, SearchResultModel::ReferenceRole).isEmpty());
        // And the next search works as ever.
        state.setQuery(u"قل هو الله احد"_qs);
        QCOMPARE(rowAt(state, 0).surah, 112);
    }

    // A missing or damaged index: "Поиск недоступен" with the reason; nothing else breaks.
    void unavailable_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << u"не найден"_qs;
        QTest::newRow("not a database") << QByteArray(8192, 'x') << u"не открывается|повреждён"_qs;
        QTest::newRow("truncated") << readFile(indexPath()).left(3000) << u"повреждён|не открывается|Ошибка чтения"_qs;
        QTest::newRow("empty database") << QByteArray("") << u"повреждён"_qs;
    }
    void unavailable()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("search.db");
        if (!content.isNull())
            QVERIFY(writeFile(path, content));
        SearchIndex::setLocation(path);
        SearchState state;
        SearchIndex::setLocation(indexPath());
        QCOMPARE(state.unavailable(), false);  // nothing is opened before the first search
        state.setQuery(u"милость"_qs);
        QVERIFY(state.unavailable());
        QCOMPARE(state.message(), SearchState::searchUnavailable);
        QCOMPARE(state.count(), 0);
        QVERIFY2(state.detail().contains(QRegularExpression(reason)), qPrintable(state.detail()));
        state.setQuery(u"аллах"_qs);  // and again, without a crash
        QVERIFY(state.unavailable());
        QVERIFY(!QuranDatabase::getAyahsForSurah(1).isEmpty());
    }

    void otherFormatIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("search.db");
        QVERIFY(QFile::copy(indexPath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE meta SET value = '999' WHERE key = 'format'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        SearchIndex index(path);
        QVERIFY(!index.open());
        QVERIFY2(index.error().contains(u"версии"_qs), qPrintable(index.error()));
    }

    // A build without the tafsir data: the generator says so and indexes the texts alone; the
    // screen says so too, and the texts are found as ever.
    void indexWithoutTafsir()
    {
        QTemporaryDir dir;
        const QString emptyTafsir = dir.filePath("quran.db");
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(emptyTafsir.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE tafsir (surah INTEGER NOT NULL, ayah INTEGER NOT NULL, text TEXT NOT NULL,"
                     " PRIMARY KEY (surah, ayah)) WITHOUT ROWID",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        const QString output = dir.filePath("search.db");
        QProcess generator;
        generator.start(QStringLiteral(LUMORA_MAKE_SEARCH_INDEX),
            {output, builtAssetPath(QuranDatabase::arabicAsset), builtAssetPath(QuranDatabase::translationAsset),
                emptyTafsir});
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        QVERIFY(generator.readAllStandardOutput().contains("the index holds the texts alone"));
        QVERIFY(!QFile::exists(output + ".partial"));

        SearchIndex::setLocation(output);
        SearchState state;
        SearchIndex::setLocation(indexPath());
        state.setQuery(u"лексического анализа словосочетания"_qs);
        QCOMPARE(state.message(), SearchState::nothingFound);
        QVERIFY(state.detail().contains(u"Тафсир не вошёл в поиск"_qs));
        state.setQuery(u"قل هو الله احد"_qs);
        QCOMPARE(rowAt(state, 0).surah, 112);
        QCOMPARE(rowAt(state, 0).ayah, 1);
    }

    // The index is opened through a file URI: a folder whose name holds the URI's own characters
    // (and letters outside ASCII) must still be the folder opened.
    void indexInAnyFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"Мои файлы #1 %20 & x=y"_qs);
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + u"/search.db"_qs;
        QVERIFY(QFile::copy(indexPath(), copy));
        SearchIndex::setLocation(copy);
        SearchState state;
        SearchIndex::setLocation(indexPath());
        state.setQuery(u"قل هو الله احد"_qs);
        QCOMPARE(state.message(), QString());
        QCOMPARE(rowAt(state, 0).surah, 112);
    }

    // A bad input file is refused with a message and leaves no index behind.
    void generatorRefusesBadInput()
    {
        QTemporaryDir dir;
        const QString notJson = dir.filePath("bad.json");
        QVERIFY(writeFile(notJson, "{\"1\": [1, 2]}"));
        QProcess generator;
        generator.start(QStringLiteral(LUMORA_MAKE_SEARCH_INDEX),
            {dir.filePath("search.db"), notJson, builtAssetPath(QuranDatabase::translationAsset),
                builtAssetPath(QuranDatabase::databaseAsset)});
        QVERIFY(generator.waitForFinished(60000));
        QVERIFY(generator.exitCode() != 0);
        QVERIFY(!generator.readAllStandardError().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("search.db")));
    }

    // Searching writes nothing: the documents folder holds the tafsir copy alone.
    void documentsFolderUntouched()
    {
        SearchState state;
        state.setQuery(u"милость"_qs);
        QVERIFY(state.count() > 0);
        (void)role(state, 0, SearchResultModel::TranslationRole);
        QCOMPARE(
            QDir(m_documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("quran.db")});
    }

    // The index holds exactly the packaged texts and the tafsir database, one row per ayah, and
    // its full-text index agrees with its rows under the app's tokenizer.
    void indexMatchesSources()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("search.db");
        QVERIFY(QFile::copy(indexPath(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
        QVERIFY(SearchTokenizer::registerOn(db));
        QCOMPARE(sqlite3_exec(
                     db, "INSERT INTO ayah_search(ayah_search) VALUES ('integrity-check')", nullptr, nullptr, nullptr),
            SQLITE_OK);

        // The tafsir rows as the build's database has them.
        sqlite3 *tafsirDb = nullptr;
        QCOMPARE(sqlite3_open_v2(builtAssetPath("assets/databases/quran.db").toUtf8().constData(), &tafsirDb,
                     SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        QHash<int, QString> tafsir;
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(tafsirDb, "SELECT surah, ayah, text FROM tafsir", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            tafsir.insert(SearchIndexFormat::rowid(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
        sqlite3_finalize(st);
        sqlite3_close(tafsirDb);

        QCOMPARE(sqlite3_prepare_v2(
                     db, "SELECT rowid, arabic, russian, tafsir FROM ayah_search ORDER BY rowid", -1, &st, nullptr),
            SQLITE_OK);
        int rows = 0, tafsirTexts = 0;
        for (int s = 1; s <= QuranInfo::surahCount; ++s) {
            const QList<AyahRecord> ayahs = QuranDatabase::getAyahsForSurah(s);
            QCOMPARE(ayahs.size(), QuranInfo::surahCatalogue[std::size_t(s - 1)].ayahs);
            QString previous;
            for (const AyahRecord &a : ayahs) {
                QCOMPARE(sqlite3_step(st), SQLITE_ROW);
                ++rows;
                const int rowid = SearchIndexFormat::rowid(s, a.ayah_num);
                QCOMPARE(sqlite3_column_int(st, 0), rowid);
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))), a.arabic);
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))), a.russian);
                // A text shared by a group of ayahs is indexed on its first ayah.
                const QString source = tafsir.value(rowid);
                const QString expected = source == previous ? QString() : source;
                previous = source;
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))), expected);
                tafsirTexts += expected.isEmpty() ? 0 : 1;
            }
        }
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        QCOMPARE(rows, 6236);

        QCOMPARE(
            sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'tafsir_texts'", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        QCOMPARE(sqlite3_column_int(st, 0), tafsirTexts);
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (tafsir.isEmpty())
            qInfo("built without the tafsir data: the index holds the texts alone");
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "tst_search.moc"
