/*
 * Checks the search at three levels: the text functions (folding, tokenizing, spelling, edit
 * distance), the query builder with its snippets and ranking, and the whole SearchState run
 * against the index file the build made. Qt Test calls initTestCase first to prepare the text
 * store and a temporary documents folder; a function with a _data partner then runs once for each
 * row of its table. Tests that search make their own SearchState, call setQuery and read rows,
 * message and suggestion straight away, so a search has to finish inside that call. The order of
 * rows is compared with ranks(), which asks SQLite the same question on a separate connection.
 * Tests that need a changed index work on a copy in a temporary folder, so the built one stays as
 * it was for the others.
 */
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "search/search_index.h"
#include "search/search_index_format.h"
#include "search/search_query.h"
#include "search/search_rank.h"
#include "search/search_snippet.h"
#include "search/search_state.h"
#include "search/search_text.h"
#include "search/search_tokenizer.h"
#include "search/surah_names.h"
#include "services/quran_database.h"
#include "services/quran_info.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <memory>

// The search through the real code: folding, the index the build made, the state the screen uses.
class SearchTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_documents;
    // Filled once by initTestCase and kept as a member, so it lives as long as the test object and
    // outlasts every test function.
    TextStore m_store;

    // The one place that turns the asset key into a path, so the tests open the same file that
    // initTestCase compares with the app's own setting.
    static QString indexPath() { return builtAssetPath(QString::fromLatin1(SearchIndexFormat::assetKey)); }

    // What identifies a result row. A surah row has ayah 0, as the tables below expect ("surah",
    // 2, 0), while a passage row carries the first ayah of its passage.
    struct Row {
        QString kind;
        int surah = 0;
        int ayah = 0;
    };
    // Reads the row through the model's roles, as a view would, not through its internals. Data
    // asked of an invalid index is an empty QVariant, which reads as "" and 0, so a missing row
    // fails a comparison instead of passing as a real one.
    static Row rowAt(SearchState &state, int i)
    {
        const QModelIndex index = state.results()->index(i);
        return {index.data(SearchResultModel::KindRole).toString(), index.data(SearchResultModel::SurahRole).toInt(),
            index.data(SearchResultModel::AyahRole).toInt()};
    }
    // One text role of a row. An empty answer can mean that the row has nothing to show there,
    // which several tests check on purpose.
    static QString role(SearchState &state, int i, int role) { return state.results()->index(i).data(role).toString(); }

private Q_SLOTS:
    // Qt Test runs this before the first test function, and a failure here keeps the rest from
    // running, so the tests below need not check the setup again.
    void initTestCase()
    {
        // A temporary folder that could not be made has no usable path, so this is checked before
        // the path is handed on.
        QVERIFY(m_documents.isValid());
        const AssetBundle assets(builtAssetsRoot());
        // Startup gets the temporary folder in place of the user's own documents. The quran.db
        // that documentsFolderUntouched later expects in it comes from this call.
        QVERIFY(Startup::initializeTextStore(m_store, assets, DocumentsFolder(m_documents.path())));
        // The app searches the index the build made.
        QCOMPARE(Startup::standardParts(assets).searchIndexPath, indexPath());
    }

    // Query folding: diacritics, hamza forms of alef, Persian letters, case and ё.
    void folding_data()
    {
        // Each row is a text and its exact folded form: words in lower case with one space between
        // them and none at the ends. A text without a word folds to the empty string.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ayah with diacritics") << u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ"_qs << u"قل هو الله احد"_qs;
        // The two alefs fare differently: the small superscript one is dropped like a vowel sign,
        // while the wasla form becomes a plain alef.
        QTest::newRow("superscript alef, wasla") << u"ٱلرَّحۡمَٰنِ"_qs << u"الرحمن"_qs;
        QTest::newRow("alef forms") << u"أ إ آ ٱ"_qs << u"ا ا ا ا"_qs;
        // The pause signs and the ornament stand alone between spaces, so they must leave neither
        // a word nor a second space: four pieces go in and two words come out.
        QTest::newRow("tatweel, small high signs") << u"ٱلۡكِتَـٰبُ ۚ فِيهِۛ ۞"_qs << u"الكتب فيه"_qs;
        QTest::newRow("persian yeh and keheh") << u"کهیعص"_qs << u"كهيعص"_qs;
        QTest::newRow("teh marbuta, alef maksura") << u"الصلاة على"_qs << u"الصلاه علي"_qs;
        // Both digit sets, Arabic-Indic and Persian, become ASCII digits, and the colon separates
        // like a space, so "٢:٢٥٥" gives the two words 2 and 255.
        QTest::newRow("arabic-indic digits") << u"٢:٢٥٥ ۲۵۵"_qs << u"2 255 255"_qs;
        QTest::newRow("russian case and yo") << u"Милостивого ЁЛКА ёж"_qs << u"милостивого елка еж"_qs;
        QTest::newRow("hyphen and quotes separate") << u"Аль-Бакара «Корова»"_qs << u"аль бакара корова"_qs;
        // The accent is a combining mark in the middle of the word. Treating it as a separator
        // would cut the word into "ми" and "лость".
        QTest::newRow("stress mark stays inside the word") << u"ми́лость"_qs << u"милость"_qs;
        QTest::newRow("a lone diacritic is no word") << u"َ ّ ۖ"_qs << QString();
        QTest::newRow("fts syntax is no word") << u"\"*-^() :{}"_qs << QString();
    }
    // The folding functions take and return UTF-8 in std::string, so the texts are converted on
    // the way in and back again for a readable failure message.
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(QString::fromStdString(SearchText::fold(text.toStdString())), folded);
    }

    // Malformed UTF-8 reads as U+FFFD, which separates words, and reading goes on at the next
    // byte: every reader of the search gives what Qt's decoder gives.
    void malformedUtf8_data()
    {
        // The bytes are kept as QByteArray, because a QString could not hold the faults: decoding
        // would already have replaced them.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("folded");
        // The first CA lacks its second byte, CA BB together are U+02BB, and the last BB has no
        // lead byte. That makes fault, letter, fault, and only the letter remains after folding.
        QTest::newRow("turned comma between broken bytes") << QByteArray("\xca\xca\xbb\xbb") << u"\u02bb"_qs;
        QTest::newRow("stray continuation byte ends a word") << QByteArray("мило\x80") << u"мило"_qs;
        QTest::newRow("cut sequence at the end") << QByteArray("мило\xd0") << u"мило"_qs;
        // The first D0 is a fault of one byte. Reading must go on at the second D0, which with B0
        // makes "а"; skipping two bytes would lose the letter.
        QTest::newRow("letter after a cut one") << QByteArray("\xd0\xd0\xb0") << u"а"_qs;
        // The literal is written in two parts because a hex escape takes every hex digit that
        // follows: in one piece, "\xffcd" would be read as a single escape.
        QTest::newRow("bad byte between words") << QByteArray("ab\xff"
                                                              "cd")
                                                << u"ab cd"_qs;
        // C0 AF would be a slash if overlong forms were accepted. It must count as faults that
        // separate words, and several faults in a row still leave one space.
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << u"a b"_qs;
        // ED A0 80 spells U+D800, half of a surrogate pair, which UTF-8 does not allow.
        QTest::newRow("surrogate") << QByteArray("x\xed\xa0\x80y") << u"x y"_qs;
        // F4 90 80 80 works out to 0x110000, one more than the last code point.
        QTest::newRow("past U+10FFFF") << QByteArray("x\xf4\x90\x80\x80y") << u"x y"_qs;
    }
    // Runs each reader twice, on the raw bytes and on what Qt made of them, and wants equal
    // answers. The tokenizer, the query builder and the name search must agree on where words end,
    // or a word could be indexed in one form and looked up in another.
    void malformedUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, folded);
        const std::string raw = bytes.toStdString();
        const std::string decoded = QString::fromUtf8(bytes).toStdString();  // U+FFFD for each fault
        QCOMPARE(QString::fromStdString(SearchText::fold(raw)), folded);
        QCOMPARE(SearchText::fold(decoded), SearchText::fold(raw));
        // Folding what is already folded must change nothing, so text may pass through fold more
        // than once on its way without harm.
        QCOMPARE(SearchText::fold(SearchText::fold(raw)), SearchText::fold(raw));
        QCOMPARE(SurahNames::fold(raw), SurahNames::fold(decoded));
        QCOMPARE(SurahNames::fold(SurahNames::fold(raw)), SurahNames::fold(raw));
        // This flag depends on how the text ends, so a broken last byte has to count as the
        // separator U+FFFD and not as part of the word being typed.
        QCOMPARE(SearchQuery::build(raw).lastIsPrefix, SearchQuery::build(decoded).lastIsPrefix);
        // Letters are counted as code points with one for each fault: CA CA BB BB gives 3,
        // although it is four bytes.
        QCOMPARE(SearchText::letters(raw), std::size_t(QString::fromUtf8(bytes).toUcs4().size()));
        QCOMPARE(SearchText::encode(SearchText::decode(raw)), decoded);
    }

    // One edit: a letter added, dropped or changed, or two neighbours swapped; past the limit,
    // limit + 1.
    void editDistance_data()
    {
        // The limit is part of the expected result: a distance above it is reported as limit + 1,
        // whatever its true size.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("distance");
        // A hundred letters, more than fit in one 64-bit word with a bit for each letter.
        const QString longWord = QString(100, u'ж');
        QString longSlip = longWord;
        // The changed letter is at index 70, past the first 64, so a comparison that looked only
        // at those would return 0 where 1 is expected.
        longSlip[70] = u'щ';
        QTest::newRow("same") << u"верблюд"_qs << u"верблюд"_qs << 2 << 0;
        QTest::newRow("added") << u"верблюдд"_qs << u"верблюд"_qs << 2 << 1;
        QTest::newRow("changed") << u"верблют"_qs << u"верблюд"_qs << 2 << 1;
        // The letters "лю" became "юл". Counted as two changed letters this would be 2; as a swap
        // of neighbours it is 1.
        QTest::newRow("swapped") << u"вербюлд"_qs << u"верблюд"_qs << 2 << 1;
        // A swap and an added letter, which together are exactly the limit and so are still
        // reported as they are.
        QTest::newRow("two apart") << u"вербюлдд"_qs << u"верблюд"_qs << 2 << 2;
        // All three letters differ, so the true distance is 3, but with a limit of 1 the answer is
        // 2.
        QTest::newRow("past the limit") << u"кот"_qs << u"пёс"_qs << 1 << 2;
        // The lengths alone differ by 3, which is already past the limit of 2, so the answer is
        // limit + 1 = 3.
        QTest::newRow("lengths past the limit") << u"а"_qs << u"абвг"_qs << 2 << 3;
        // With one side empty the distance is the length of the other, since each of its letters
        // has to be added.
        QTest::newRow("empty") << QString() << u"аб"_qs << 2 << 2;
        QTest::newRow("arabic") << u"الرحمن"_qs << u"الرحيم"_qs << 2 << 2;
        QTest::newRow("beyond 64 letters") << longWord << longSlip << 2 << 1;
    }
    // The words are decoded first, so that one Cyrillic or Arabic letter counts as one edit; in
    // UTF-8 it is two bytes and could count twice.
    void editDistance()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, limit);
        QFETCH(int, distance);
        const std::u32string x = SearchText::decode(a.toStdString()), y = SearchText::decode(b.toStdString());
        QCOMPARE(SearchText::editDistance(x, y, limit), distance);
        // The distance must not depend on which word comes first, so the same pair is measured the
        // other way round.
        QCOMPARE(SearchText::editDistance(y, x, limit), distance);
    }

    // The standard spelling indexed beside each Uthmani word: what a reader types.
    void standardSpelling_data()
    {
        // The right column is written as a reader would type it and is folded before the
        // comparison, so its hamzas and final letters need not be in folded form here.
        QTest::addColumn<QString>("uthmani");
        QTest::addColumn<QString>("standard");
        // A bare waw with a small alef directly on it stands for a long a, so the waw gives way to
        // a full alef.
        QTest::newRow("salat") << u"ٱلصَّلَوٰةَ"_qs << u"الصلاة"_qs;
        QTest::newRow("zakat") << u"ٱلزَّكَوٰةَ"_qs << u"الزكاة"_qs;
        // Here the waw becomes the alef and the written alef after it is dropped; keeping both
        // would end the word in two alefs.
        QTest::newRow("riba, silent alef") << u"ٱلرِّبَوٰاْ"_qs << u"الربا"_qs;
        // The second waw sign differs from the one in the salat row: it has a fatha of its own
        // before the small alef, so it is a consonant and stays, with an alef after it.
        QTest::newRow("samawat") << u"ٱلسَّمَٰوَٰتِ"_qs << u"السماوات"_qs;
        QTest::newRow("alamin") << u"ٱلۡعَٰلَمِينَ"_qs << u"العالمين"_qs;
        QTest::newRow("kitab") << u"ٱلۡكِتَٰبُ"_qs << u"الكتاب"_qs;
        QTest::newRow("quran, hamza before alef") << u"ٱلۡقُرۡءَانُ"_qs << u"القرآن"_qs;
        QTest::newRow("amanu") << u"ءَامَنُواْ"_qs << u"آمنوا"_qs;
        QTest::newRow("israil") << u"إِسۡرَٰٓءِيلَ"_qs << u"إسرائيل"_qs;
        // The hamza sits on a tatweel and has no letter of its own, so the standard word needs a
        // seat for it. The vowel picks it: fatha gives alef here, and kasra gives yeh in the next
        // row.
        QTest::newRow("hamza on tatweel, fatha") << u"يَسۡـَٔلُونَكَ"_qs << u"يسألونك"_qs;
        QTest::newRow("hamza on tatweel, kasra") << u"ٱلۡأَفۡـِٔدَةَ"_qs << u"الأفئدة"_qs;
        // The sign after the hamza is not a kasra here, yet the seat is yeh, because the letter
        // before the hamza is a yeh.
        QTest::newRow("hamza on tatweel after yeh") << u"شَيۡـًٔا"_qs << u"شيئا"_qs;
        QTest::newRow("small high yeh") << u"إِبۡرَٰهِـۧمَ"_qs << u"إبراهيم"_qs;
        // One written word becomes two, as يا stands apart in the standard spelling. The next row
        // shows the same split with a conjunction in front.
        QTest::newRow("vocative") << u"يَـٰٓأَيُّهَا"_qs << u"يا أيها"_qs;
        QTest::newRow("vocative after waw") << u"وَيَٰقَوۡمِ"_qs << u"ويا قوم"_qs;
        // Inside a word the alef maksura with a small alef becomes a full alef; at the end of a
        // word, as in the next row, it stays.
        QTest::newRow("tawrat") << u"ٱلتَّوۡرَىٰةَ"_qs << u"التوراة"_qs;
        QTest::newRow("final alef maksura") << u"عَلَىٰ"_qs << u"على"_qs;
        // The Uthmani text writes one lam with a shadda where the standard spelling has two, so
        // the second must be added.
        QTest::newRow("layl") << u"وَٱلَّيۡلِ"_qs << u"والليل"_qs;
        QTest::newRow("raoof") << u"رَءُوفٞ"_qs << u"رؤوف"_qs;
        // The small yeh after the pronoun only marks a long vowel and is dropped, unlike the small
        // high yeh inside Ibrahim, which becomes a letter.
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
        // The text ends in a star, so its last word is finished and w gets no prefix star. NEAR,
        // OR and the signs are FTS5 syntax if they reach MATCH unquoted.
        const SearchQuery::Query q = SearchQuery::build(R"(NEAR(a b) "x" OR -y ^z w*)");
        // The operator names survive as ordinary lower-case words, so a reader can still search
        // for them.
        QCOMPARE(q.tokens, (std::vector<std::string> {"near", "a", "b", "x", "or", "y", "z", "w"}));
        QCOMPARE(q.match, std::string(R"("near" AND "a" AND "b" AND "x" AND "or" AND "y" AND "z" AND "w")"));
        // A quote inside the word is doubled, as FTS5 strings require, and the prefix star stands
        // outside the quotes; inside them it would be part of the text.
        QCOMPARE(SearchQuery::quote("a\"b", true), std::string(R"("a""b"*)"));
        // The word being typed is also a prefix; quotes inside it stay quoted.
        QCOMPARE(SearchQuery::build(R"(NEAR(a b) "x" OR -y ^z w*abc)").match,
            std::string(R"("near" AND "a" AND "b" AND "x" AND "or" AND "y" AND "z" AND "w" AND "abc"*)"));
        // A word of 20000 letters is cut to the limit and the words after it are still read. The
        // letters are ASCII, so size() in bytes equals the number of letters.
        QCOMPARE(
            SearchQuery::build(std::string(20000, 'a') + " b c").tokens.front().size(), SearchQuery::maxTokenLetters);
    }

    // Only the word still being typed is a prefix, and only from three letters on; a Russian
    // word is matched by its stem.
    void lastWordPrefix_data()
    {
        // The columns are the typed text, whether its last word counts as a prefix, and the keys
        // by which the snippet finds words to mark.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QStringList>("keys");
        // The stem is shorter than what was typed: "милостив" loses its last two letters, so the
        // prefix search begins from "милост".
        QTest::newRow("typing") << u"милостив"_qs << true << QStringList {u"милост"_qs};
        QTest::newRow("space after") << u"Милостивого "_qs << false << QStringList {u"милостив"_qs};
        QTest::newRow("punctuation after") << u"милостивого,"_qs << false << QStringList {u"милостив"_qs};
        // At two letters the word is searched whole even though nothing follows it; as a prefix
        // "ад" would also match "Адам".
        QTest::newRow("two letters") << u"ад"_qs << false << QStringList {u"ад"_qs};
        QTest::newRow("name kept whole") << u"Адама "_qs << false << QStringList {u"адам"_qs};
        QTest::newRow("arabic typing") << u"والضح"_qs << true << QStringList {u"والضح"_qs};
        // Each word gets its own key and even "рай" is stemmed, to "ра". The last word has two
        // letters, so no word of this query is a prefix.
        QTest::newRow("only the last") << u"рай и ад"_qs << false << QStringList {u"ра"_qs, u"и"_qs, u"ад"_qs};
        // Folding runs before stemming: ЗАРЁЙ becomes "зарей", and its stem is "зар".
        QTest::newRow("yo") << u"ЗАРЁЙ"_qs << true << QStringList {u"зар"_qs};
    }
    // The keys are gathered into a QStringList so that a failure prints the words themselves and
    // their order is compared too.
    void lastWordPrefix()
    {
        QFETCH(QString, text);
        QFETCH(bool, prefix);
        QFETCH(QStringList, keys);
        const SearchQuery::Query q = SearchQuery::build(text.toStdString());
        QCOMPARE(q.lastIsPrefix, prefix);
        QStringList got;
        for (const std::string &k : q.keys)
            got << QString::fromStdString(k);
        QCOMPARE(got, keys);
    }

    // An indexed Arabic word also stands without its clitics, a Russian word as its stem.
    void documentTokens_data()
    {
        // The expected list fixes the order of the tokens as well as their presence, since the
        // lists are compared whole.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("tokens");
        // Both spellings of the whole word come first, then the folded spelling without its
        // conjunction and without its article, then the standard spelling cut down in the same
        // way: six tokens for one word.
        QTest::newRow("conjunction and article")
            << u"وَٱلْكِتَـٰبِ"_qs
            << QStringList {u"والكتب"_qs, u"والكتاب"_qs, u"الكتب"_qs, u"كتب"_qs, u"الكتاب"_qs, u"كتاب"_qs};
        // The article's alef is not written after the lam, so taking off the lam is not enough:
        // the token is built anew as الله.
        QTest::newRow("lam before the article") << u"لِلَّهِ"_qs << QStringList {u"لله"_qs, u"الله"_qs};
        // Without its article only two letters would be left, so the word is kept whole and gives
        // a single token.
        QTest::newRow("article on a short word stays") << u"ٱللَّهُ"_qs << QStringList {u"الله"_qs};
        // The same holds for a preposition: without the lam, لهم would be reduced to two letters.
        QTest::newRow("short word is no clitic") << u"لَهُمْ"_qs << QStringList {u"لهم"_qs};
        QTest::newRow("russian stem") << u"Милостивому"_qs << QStringList {u"милостив"_qs};
        QTest::newRow("protected name") << u"Адаму"_qs << QStringList {u"адам"_qs};
    }
    // Every form of a name kept whole is that name, even to a sink that wants no stems (the
    // snippet asks stems only of words its keys begin): the longest form too.
    void protectedNames_data()
    {
        // Each row is a folded name and its case forms, each of which must come out as exactly
        // that name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("forms");
        QTest::newRow("Адам") << u"адам"_qs
                              << QStringList {u"Адам"_qs, u"Адама"_qs, u"Адаму"_qs, u"Адамом"_qs, u"Адаме"_qs};
        QTest::newRow("Ной") << u"ной"_qs << QStringList {u"Ной"_qs, u"Ноя"_qs, u"Ною"_qs, u"Ноем"_qs, u"Ное"_qs};
        QTest::newRow("Асия") << u"асия"_qs
                              << QStringList {u"Асия"_qs, u"Асии"_qs, u"Асие"_qs, u"Асию"_qs, u"Асией"_qs};
        QTest::newRow("Худ") << u"худ"_qs << QStringList {u"Худ"_qs, u"Худа"_qs, u"Худу"_qs, u"Худом"_qs, u"Худе"_qs};
        QTest::newRow("Исрафил") << u"исрафил"_qs
                                 << QStringList {
                                        u"Исрафил"_qs, u"Исрафила"_qs, u"Исрафилу"_qs, u"Исрафилом"_qs, u"Исрафиле"_qs};
        QTest::newRow("Йахья") << u"йахья"_qs
                               << QStringList {u"Йахья"_qs, u"Йахьи"_qs, u"Йахье"_qs, u"Йахью"_qs, u"Йахьей"_qs};
    }
    // Checks both sides of a search: the tokenizer must put the bare name in the index, and
    // matchKey must give the same name for the word in a query. If only one of them kept the name
    // whole, the two would not meet.
    void protectedNames()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, forms);
        // A sink that collects tokens and declines each offer of a stem, so what arrives is what
        // the tokenizer gives without being asked for one.
        struct NoStems : SearchText::TokenSink {
            QStringList got;
            bool token(std::string_view folded, std::size_t, std::size_t, bool) override
            {
                got << QString::fromUtf8(folded.data(), qsizetype(folded.size()));
                return true;
            }
            bool wantsStem(std::string_view) const override { return false; }
        };
        for (const QString &form : forms) {
            // A new sink for each form, since got would otherwise still hold the tokens of the
            // form before.
            NoStems sink;
            SearchText::tokenize(form.toStdString(), SearchText::Mode::Document, sink);
            QCOMPARE(sink.got, QStringList {name});
            QCOMPARE(QString::fromStdString(SearchText::matchKey(SearchText::fold(form.toStdString()))), name);
        }
    }

    void documentTokens()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, tokens);
        // Collects the folded tokens in the order they arrive. The positions are ignored, as the
        // table says nothing about them, and wantsStem is left as the base class has it.
        struct Sink : SearchText::TokenSink {
            QStringList got;
            bool token(std::string_view folded, std::size_t, std::size_t, bool) override
            {
                got << QString::fromUtf8(folded.data(), qsizetype(folded.size()));
                return true;
            }
        } sink;
        SearchText::tokenize(word.toStdString(), SearchText::Mode::Document, sink);
        QCOMPARE(sink.got, tokens);
    }

    // A reference is one or two numbers and nothing else. A surah alone gives ayah 0, and a text
    // that is no reference gives 0 for both, so surah 0 is what tells the caller there is none.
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
        // A surah number of 0 cannot be told from "no reference" in the result, which is why both
        // read as 0 and 0.
        QTest::newRow("no surah 0") << "0" << 0 << 0;
        // An ayah typed as 0 must not turn into the surah alone: the answer is 0 and 0, where
        // plain "2" would give 2 and 0.
        QTest::newRow("ayah 0") << "2:0" << 0 << 0;
        QTest::newRow("three numbers") << "2 255 3" << 0 << 0;
        // A word after the numbers makes the text an ordinary search, even though it begins with a
        // valid reference.
        QTest::newRow("words") << "2:255 аят" << 0 << 0;
        // The slash is not among the separators; only the colon, the space and the full stop are
        // shown to work.
        QTest::newRow("slash") << "2/255" << 0 << 0;
    }
    // parseReference checks the form and the surah number; whether the ayah exists is decided
    // later, as referenceToNoAyah shows with 2:287.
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
        // Most rows ask for the very first result. The kind matters as much as the numbers,
        // because the same number could be answered by a surah, a passage or an ayah.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("within");
        QTest::newRow("arabic without diacritics") << u"قل هو الله احد"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("arabic with diacritics") << u"قُلۡ هُوَ ٱللَّهُ أَحَدٌ"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("arabic, hamza on alef typed") << u"قل هو الله أحد"_qs << "ayah" << 112 << 1 << 1;
        // These two words stand together in more than one ayah, 1:3 among them, so 1:1 only has to
        // be among the first ten.
        QTest::newRow("basmala words") << u"الرحمن الرحيم"_qs << "ayah" << 1 << 1 << 10;
        // Typed in the standard spelling, while the text has the Uthmani one with waw for alef.
        // Without the second spelling in the index these words would not match.
        QTest::newRow("standard spelling") << u"وأقيموا الصلاة وآتوا الزكاة واركعوا"_qs << "ayah" << 2 << 43 << 1;
        QTest::newRow("vocative written apart") << u"يا أيها المدثر"_qs << "ayah" << 74 << 1 << 1;
        QTest::newRow("arabic prefix") << u"والضح"_qs << "ayah" << 93 << 1 << 1;
        QTest::newRow("persian letters") << u"کهیعص"_qs << "ayah" << 19 << 1 << 1;
        QTest::newRow("translation") << u"Скажи: Он — Аллах Единый"_qs << "ayah" << 112 << 1 << 1;
        QTest::newRow("translation, forms and case") << u"ПРИБЕГАЮ защите рассвет"_qs << "ayah" << 113 << 1 << 1;
        // ё as е, and the form as typed first: 74:34 says "зарей", 89:1 "зарею".
        QTest::newRow("translation, yo") << u"ЗАРЁЙ"_qs << "ayah" << 74 << 34 << 1;
        QTest::newRow("translation, another form") << u"зарею"_qs << "ayah" << 89 << 1 << 1;
        QTest::newRow("tafsir words") << u"лексического анализа словосочетания"_qs << "ayah" << 1 << 1 << 1;
        QTest::newRow("surah name") << u"бакара"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("surah name with article") << u"Аль-Бакара"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("surah name prefix") << u"ихл"_qs << "surah" << 112 << 0 << 1;
        QTest::newRow("surah's arabic name") << u"البقرة"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("reference") << u"2:255"_qs << "ayah" << 2 << 255 << 1;
        QTest::newRow("reference with a space") << u"2 255"_qs << "ayah" << 2 << 255 << 1;
        // A number alone within 1 to 114 means the surah, not an ayah, so the row has no ayah
        // number.
        QTest::newRow("surah number") << u"36"_qs << "surah" << 36 << 0 << 1;
        // Surahs by the names readers type.
        QTest::newRow("Ясин") << u"Ясин"_qs << "surah" << 36 << 0 << 1;
        QTest::newRow("Йасин") << u"Йасин"_qs << "surah" << 36 << 0 << 1;
        QTest::newRow("Yasin") << u"Yasin"_qs << "surah" << 36 << 0 << 1;
        QTest::newRow("Мариам") << u"Мариам"_qs << "surah" << 19 << 0 << 1;
        QTest::newRow("Ихлас") << u"Ихлас"_qs << "surah" << 112 << 0 << 1;
        QTest::newRow("Юсуф") << u"Юсуф"_qs << "surah" << 12 << 0 << 1;
        QTest::newRow("Фатиха") << u"Фатиха"_qs << "surah" << 1 << 0 << 1;
        QTest::newRow("Корова") << u"Корова"_qs << "surah" << 2 << 0 << 1;
        QTest::newRow("Пещера") << u"Пещера"_qs << "surah" << 18 << 0 << 1;
        QTest::newRow("Кахф") << u"Кахф"_qs << "surah" << 18 << 0 << 1;
        // "Каф" and "Кахф" are one letter apart, within reach of a search that forgives slips.
        // Each must still lead to its own surah, 50 and 18.
        QTest::newRow("Каф") << u"Каф"_qs << "surah" << 50 << 0 << 1;
        QTest::newRow("al-Fatihah") << u"al-Fatihah"_qs << "surah" << 1 << 0 << 1;
        QTest::newRow("Baqara") << u"Baqara"_qs << "surah" << 2 << 0 << 1;
        // A meaning in another form of its words, as the texts are stemmed.
        QTest::newRow("Пчела") << u"Пчела"_qs << "surah" << 16 << 0 << 1;
        QTest::newRow("пчелу") << u"пчелу"_qs << "surah" << 16 << 0 << 1;
        // The word "сура" in front must not count as part of the name.
        QTest::newRow("сура Пчела") << u"сура Пчела"_qs << "surah" << 16 << 0 << 1;
        QTest::newRow("Ограда") << u"Ограда"_qs << "surah" << 7 << 0 << 1;
        // Passages known by their names, a row of their own at the passage's first ayah.
        QTest::newRow("аят аль-курси") << u"аят аль-курси"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("Аят аль-Курси") << u"Аят аль-Курси"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("АЯТ АЛ КУРСИ") << u"АЯТ АЛ КУРСИ"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("аят аль курси") << u"аят аль курси"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("аятуль-курси") << u"аятуль-курси"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("курси") << u"курси"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("ayat al-kursi") << u"ayat al-kursi"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("ayat al-kursi in arabic") << u"آية الكرسي"_qs << "passage" << 2 << 255 << 1;
        QTest::newRow("Аманар-расулю") << u"Аманар-расулю"_qs << "passage" << 2 << 285 << 1;
        QTest::newRow("амана ар расулю") << u"амана ар расулю"_qs << "passage" << 2 << 285 << 1;
        QTest::newRow("аят о долге") << u"аят о долге"_qs << "passage" << 2 << 282 << 1;
        QTest::newRow("аят о свете") << u"аят о свете"_qs << "passage" << 24 << 35 << 1;
        // Surah 24 has the same name, so it is the word "аят" in front that makes this the passage
        // at 24:35.
        QTest::newRow("Аят ан-Нур") << u"Аят ан-Нур"_qs << "passage" << 24 << 35 << 1;
        // The word as typed above the other forms of its stem.
        QTest::newRow("милостивого") << u"милостивого"_qs << "ayah" << 1 << 1 << 1;
        QTest::newRow("Милостивому") << u"Милостивому"_qs << "ayah" << 1 << 3 << 1;
        // The last ayah of a surah is a reference like any other.
        QTest::newRow("last ayah") << u"2:286"_qs << "ayah" << 2 << 286 << 1;
    }
    // Searches with a state of its own for each row, looks for the expected result among the first
    // rows, then checks that the row has the texts a screen would show for its kind.
    void firstResult()
    {
        QFETCH(QString, query);
        QFETCH(QString, kind);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(int, within);
        SearchState state(indexPath());
        state.setQuery(query);
        QVERIFY2(!state.unavailable(), qPrintable(state.detail()));
        QVERIFY(state.count() > 0);
        QCOMPARE(state.message(), QString());
        int found = -1;
        // The loop ends at the first match or at the end of a list shorter than "within", so no
        // missing row is asked for.
        for (int i = 0; i < std::min(within, state.count()) && found < 0; ++i) {
            const Row r = rowAt(state, i);
            if (r.kind == kind && r.surah == surah && r.ayah == ayah)
                found = i;
        }
        // QVERIFY leaves the function when it fails, so what came first instead is printed before
        // it.
        if (found < 0) {
            const Row r = rowAt(state, 0);
            qWarning().noquote() << "first row:" << r.kind << r.surah << r.ayah
                                 << role(state, 0, SearchResultModel::TagsRole);
        }
        QVERIFY(found >= 0);
        // A row shows its reference and, for an ayah, where it matched and the matched words marked.
        QVERIFY(!role(state, found, SearchResultModel::TitleRole).isEmpty());
        if (kind == "passage") {
            // Its text and translation shown, whatever the words typed.
            QVERIFY(!role(state, found, SearchResultModel::ArabicRole).isEmpty());
            QVERIFY(!role(state, found, SearchResultModel::TranslationRole).isEmpty());
        }
        if (kind == "ayah") {
            // "2:51", or "2:51–54" for a tafsir that explains several ayahs
            const QString reference = role(state, found, SearchResultModel::ReferenceRole);
            QVERIFY2(reference == QStringLiteral("%1:%2").arg(surah).arg(ayah)
                    || reference.startsWith(QStringLiteral("%1:%2–").arg(surah).arg(ayah)),
                qPrintable(reference));
            QVERIFY(!role(state, found, SearchResultModel::TagsRole).isEmpty());
            // The match may be in any of the three texts, so they are joined and one mark anywhere
            // is enough. A row found by its reference is excused, since no words were matched
            // there.
            const QString shown = role(state, found, SearchResultModel::ArabicRole)
                + role(state, found, SearchResultModel::TranslationRole)
                + role(state, found, SearchResultModel::TafsirRole);
            QVERIFY2(shown.contains(QStringLiteral("<font color=")) || state.results()->at(found)->reference,
                qPrintable(shown));
        }
    }

    // A snippet marks exactly the words the index matched, in a window around them.
    void snippets_data()
    {
        // The third column is the size of the window in words. A space at the end of a query
        // finishes its last word, so those rows test whole words and the others the word still
        // being typed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("words");
        QTest::addColumn<QString>("shown");  // [ ] for the marks
        const QString basmala = u"بِسْمِ ٱللَّهِ ٱلرَّحْمَـٰنِ ٱلرَّحِيمِ"_qs;
        const QString counting = u"один два три четыре пять шесть семь восемь."_qs;
        QTest::newRow("arabic, typed without diacritics")
            << basmala << u"الرحمن "_qs << 24 << u"بِسْمِ ٱللَّهِ [ٱلرَّحْمَـٰنِ] ٱلرَّحِيمِ"_qs;
        QTest::newRow("arabic, typed with diacritics")
            << basmala << u"ٱلرَّحِيمِ"_qs << 24 << u"بِسْمِ ٱللَّهِ ٱلرَّحْمَـٰنِ [ٱلرَّحِيمِ]"_qs;
        QTest::newRow("arabic, standard spelling")
            << u"وَأَقِيمُوا۟ ٱلصَّلَوٰةَ"_qs << u"الصلاة "_qs << 24 << u"وَأَقِيمُوا۟ [ٱلصَّلَوٰةَ]"_qs;
        // لله is marked for الله although it does not begin with those letters: the word matches
        // through the form without its preposition.
        QTest::newRow("arabic, word with a clitic") << u"ٱلْحَمْدُ لِلَّهِ رَبِّ"_qs << u"الله "_qs << 24 << u"ٱلْحَمْدُ [لِلَّهِ] رَبِّ"_qs;
        QTest::newRow("cyrillic, another form of the word")
            << u"Во имя Аллаха, Милостивого, Милосердного!"_qs << u"милостивый "_qs << 32
            << u"Во имя Аллаха, [Милостивого], Милосердного!"_qs;
        // "мило" is long enough to be a prefix and begins both words, so both are marked.
        QTest::newRow("cyrillic, the word being typed") << u"Во имя Аллаха, Милостивого, Милосердного!"_qs << u"мило"_qs
                                                        << 32 << u"Во имя Аллаха, [Милостивого], [Милосердного]!"_qs;
        // Two letters are no prefix, so "Адам" stays unmarked although it begins with them.
        QTest::newRow("cyrillic, a short word is whole") << u"Адам и ад."_qs << u"ад"_qs << 32 << u"Адам и [ад]."_qs;
        // Of two words only the one being typed is a prefix: "ад" is not the start of "Адам".
        QTest::newRow("two words, the last being typed") << u"Адам и ад, милость и милосердие."_qs << u"ад мило"_qs
                                                         << 32 << u"Адам и [ад], [милость] и [милосердие]."_qs;
        QTest::newRow("match at the start") << counting << u"один "_qs << 3 << u"[один] два три…"_qs;
        // The window holds five words, yet only three are shown: it opens two words before the
        // match and is not moved back to fill up at the end of the text. The next row has the same
        // two words in front.
        QTest::newRow("match at the end") << counting << u"восемь "_qs << 5 << u"…шесть семь [восемь]."_qs;
        QTest::newRow("window inside the text") << counting << u"пять "_qs << 3 << u"…три четыре [пять]…"_qs;
        // A window of four around "один" would hold one of the words; the one that ends in "семь
        // восемь" holds two and is chosen.
        QTest::newRow("window with the most words")
            << counting << u"один семь восемь "_qs << 4 << u"…пять шесть [семь] [восемь]."_qs;
        // Without a match the text is still shown from its beginning, cut to the window, so a row
        // need not stay blank.
        QTest::newRow("no match") << counting << u"девять "_qs << 2 << u"один два…"_qs;
    }
    // Uses the keys and the prefix flag of the real query builder, so a change there shows up here
    // as a wrong mark.
    void snippets()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(int, words);
        QFETCH(QString, shown);
        const SearchQuery::Query q = SearchQuery::build(query.toStdString());
        const SearchSnippet::Snippet snippet
            = SearchSnippet::make(text.toStdString(), q.keys, q.lastIsPrefix, std::size_t(words));
        QString marked = QString::fromStdString(snippet.text);
        // The snippet carries its marks as single characters in the text. They are swapped for
        // brackets so that the table and a failure message can be read.
        marked.replace(QChar(SearchSnippet::markOpen), u'[').replace(QChar(SearchSnippet::markClose), u']');
        QCOMPARE(marked, shown);
        // None of the sample texts contains a bracket of its own, so a bracket in the expected
        // text means that a word was marked.
        QCOMPARE(snippet.anyWord, shown.contains(u'['));
    }

    // A row tells where it matched and marks the words in that text's snippet.
    void rowTagsAndMarks()
    {
        SearchState state(indexPath());
        state.setQuery(u"قل هو الله احد"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), QStringLiteral("текст"));
        // One mark for each of the four words typed. Marking the phrase as a whole would give 1.
        QCOMPARE(role(state, 0, SearchResultModel::ArabicRole).count(u"<font color=\"#8AB4F8\">"_qs), 4);
        // Only the Arabic text matched, so the translation is not shown in this row.
        QVERIFY(role(state, 0, SearchResultModel::TranslationRole).isEmpty());

        state.setQuery(u"Скажи: Он — Аллах Единый"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), QStringLiteral("перевод"));
        // The tags must enclose the word alone: a mark that took in a space or a neighbouring
        // letter would not match this string.
        QVERIFY(role(state, 0, SearchResultModel::TranslationRole)
                    .contains(u"<b><font color=\"#8AB4F8\">Единый</font></b>"_qs));

        state.setQuery(u"лексического анализа словосочетания"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), QStringLiteral("тафсир"));
        QVERIFY(role(state, 0, SearchResultModel::TafsirRole).contains(u"<b><font"_qs));
        // The number in the caption has to be the number of rows in the model.
        QCOMPARE(state.countText(), QStringLiteral("Найдено: %1").arg(state.count()));
    }

    // The marked words of every row for a query, lower-cased.
    static QSet<QString> markedWords(SearchState &state)
    {
        // The group takes what is between the tags and stops at the next "<", so two marks in one
        // text are not read as one. The pattern is static and so compiled once.
        static const QRegularExpression mark(u"<font color=\"#8AB4F8\">([^<]*)</font>"_qs);
        QSet<QString> words;
        for (int i = 0; i < state.count(); ++i) {
            const QString shown = role(state, i, SearchResultModel::ArabicRole)
                + role(state, i, SearchResultModel::TranslationRole) + role(state, i, SearchResultModel::TafsirRole);
            for (const QRegularExpressionMatch &m : mark.globalMatch(shown))
                words.insert(m.captured(1).toLower());
        }
        return words;
    }
    // The ayahs found, as a set of rowids without their order. Surah and passage rows are left
    // out, since they depend on names and not on the words of an ayah.
    static QSet<int> ayahsOf(SearchState &state)
    {
        QSet<int> out;
        for (int i = 0; i < state.count(); ++i) {
            const Row r = rowAt(state, i);
            if (r.kind == QStringLiteral("ayah"))
                out.insert(SearchIndexFormat::rowid(r.surah, r.ayah));
        }
        return out;
    }

    // Russian words are found in any of their forms, and a short word is not the start of another.
    void wordForms_data()
    {
        // A row gives queries that must be equal to each other, words that must be marked and, if
        // needed, a pattern that no marked word may match.
        QTest::addColumn<QStringList>("sameAs");  // queries that give the same ayahs as the first
        QTest::addColumn<QStringList>("marked");  // words each marked somewhere in the results
        QTest::addColumn<QString>("neverMarked");  // a pattern no marked word matches
        QTest::newRow("милостивый") << QStringList {u"Милостивый"_qs, u"милостивого"_qs, u"Милостивому"_qs}
                                    << QStringList {u"милостивого"_qs, u"милостивому"_qs} << QString();
        QTest::newRow("рай") << QStringList {u"рай"_qs} << QStringList {u"рая"_qs, u"раю"_qs, u"раем"_qs} << QString();
        // With and without a space the word is searched whole, so both queries give the same
        // ayahs, and no form of "Адам" may be marked.
        QTest::newRow("ад") << QStringList {u"ад"_qs, u"Ад "_qs} << QStringList {u"ада"_qs, u"аду"_qs} << u"^адам"_qs;
        QTest::newRow("верующие") << QStringList {u"верующие"_qs} << QStringList {u"верующих"_qs} << QString();
        QTest::newRow("ё as е") << QStringList {u"зарёй "_qs, u"ЗАРЕЙ "_qs} << QStringList {u"зарей"_qs} << QString();
    }
    // The first query is examined closely, for its marks and its ayahs; the other queries are then
    // only compared with it.
    void wordForms()
    {
        QFETCH(QStringList, sameAs);
        QFETCH(QStringList, marked);
        QFETCH(QString, neverMarked);
        SearchState state(indexPath());
        state.setQuery(sameAs.first());
        QVERIFY(state.count() > 0);
        const QSet<int> first = ayahsOf(state);
        const QSet<QString> words = markedWords(state);
        // The texts may write a word with ё or with е, so an expected word counts as found in
        // either spelling.
        for (const QString &w : marked)
            QVERIFY2(words.contains(w.toLower().replace(u'ё', u'е')) || words.contains(w.toLower()), qPrintable(w));
        if (!neverMarked.isEmpty()) {
            const QRegularExpression never(neverMarked);
            for (const QString &w : words)
                QVERIFY2(!never.match(w).hasMatch(), qPrintable(w));  // clazy:exclude=use-static-qregularexpression
        }
        // The sets are compared, not the lists: the order may differ between forms, because the
        // form as typed comes first.
        for (const QString &other : sameAs.mid(1)) {
            state.setQuery(other);
            QCOMPARE(ayahsOf(state), first);
        }
        // The two ayahs hold different forms of the word, "Милостивого" in 1:1 and "Милостивому"
        // in 1:3, so finding both shows that the search went by the stem.
        if (sameAs.first() == u"Милостивый"_qs)
            QVERIFY(first.contains(SearchIndexFormat::rowid(1, 1)) && first.contains(SearchIndexFormat::rowid(1, 3)));
    }

    // Each matching ayah's rank for a query, by rowid, as the index computes it.
    static QHash<int, double> ranks(const QString &query)
    {
        QHash<int, double> out;
        sqlite3 *db = nullptr;
        // The rows holding each Russian word as typed, as the index lists them (forms).
        SearchRank::TypedForms typed;
        // Both registrations belong to this connection alone: reading ayah_search needs the
        // tokenizer, and the SELECT below calls lumora_rank. The address of typed is passed before
        // it is filled, so it must be complete before that SELECT and alive until the last row.
        if (sqlite3_open_v2(indexPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
            || !SearchTokenizer::registerOn(db) || !SearchRank::registerOn(db, &typed)) {
            // SQLite may hand back a connection even when opening fails, so it is closed here too;
            // closing a null pointer does nothing.
            sqlite3_close(db);
            return out;
        }
        const SearchQuery::Query q = SearchQuery::build(query.toStdString());
        const std::string &match = q.match;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowids FROM forms WHERE word = ?1", -1, &st, nullptr);
        for (const std::string &token : q.tokens) {
            // Typed forms are kept for Russian words only, so a word without a Cyrillic letter
            // adds no list.
            if (!QString::fromStdString(token).contains(QRegularExpression(u"\\p{Cyrillic}"_qs)))
                continue;
            sqlite3_bind_text(st, 1, token.data(), int(token.size()), SQLITE_TRANSIENT);
            // A word that the forms table does not have still adds its list, an empty one, so
            // there is one list for each Russian word of the query, in order.
            typed.add(sqlite3_step(st) == SQLITE_ROW
                    ? SearchIndexFormat::rowidsOf(sqlite3_column_blob(st, 0), sqlite3_column_bytes(st, 0))
                    : std::vector<long long>());
            // The statement must be reset before it can be bound again. The rowids have been read
            // by then, as the blob's memory does not outlive the reset.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(
            db, "SELECT rowid, lumora_rank(ayah_search) FROM ayah_search WHERE ayah_search MATCH ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, match.data(), int(match.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.insert(sqlite3_column_int(st, 0), sqlite3_column_double(st, 1));
        // Statements are finalized before the connection is closed; sqlite3_close refuses to close
        // while one is still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // The ayah a reader means comes first: the phrase, then the words in order, then bm25.
    void ranking_data()
    {
        // Where the last column is 0, only the first row is checked. Otherwise it names the ayah
        // that would lead without the bonus for the phrase.
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("surah");
        QTest::addColumn<int>("ayah");
        QTest::addColumn<int>("bm25First");  // the ayah bm25 alone puts first, when another (rowid)
        QTest::newRow("al-hamdu lillah") << u"الحمد لله"_qs << 1 << 2 << 0;
        // 27:30 holds the same four words as a phrase inside a longer ayah, so the phrase alone
        // does not decide and 1:1 must still come first.
        QTest::newRow("basmala before 27:30") << u"بسم الله الرحمن الرحيم"_qs << 1 << 1 << 0;
        QTest::newRow("qul huwa") << u"قل هو الله احد"_qs << 112 << 1 << 0;
        QTest::newRow("translation phrase") << u"Хвала Аллаху, Господу миров"_qs << 1 << 2 << 0;
        QTest::newRow("words in order") << u"верблюд игольное ушко"_qs << 7 << 40 << 0;
        // The phrase before a longer ayah that holds the words apart, and more often.
        QTest::newRow("arabic phrase over bm25") << u"ربك عطاء"_qs << 78 << 36 << SearchIndexFormat::rowid(17, 20);
        QTest::newRow("arabic phrase over bm25, another")
            << u"السماء بناها"_qs << 79 << 27 << SearchIndexFormat::rowid(91, 5);
        QTest::newRow("translation phrase over bm25")
            << u"Милостивому сына"_qs << 19 << 91 << SearchIndexFormat::rowid(19, 88);
        QTest::newRow("translation phrase over bm25, another")
            << u"Господа Мусы"_qs << 7 << 122 << SearchIndexFormat::rowid(26, 10);
    }
    // Checks first that the expected ayah leads, then, for the rows that name a rival, that it
    // leads because of the phrase and not by its bm25 score.
    void ranking()
    {
        QFETCH(QString, query);
        QFETCH(int, surah);
        QFETCH(int, ayah);
        QFETCH(int, bm25First);
        SearchState state(indexPath());
        state.setQuery(query);
        QVERIFY(state.count() > 0);
        const Row r = rowAt(state, 0);
        QVERIFY2(r.kind == QStringLiteral("ayah") && r.surah == surah && r.ayah == ayah,
            qPrintable(QStringLiteral("%1 %2:%3").arg(r.kind).arg(r.surah).arg(r.ayah)));
        if (bm25First == 0)
            return;
        // The row still means what it says: without its tier (the rank's digits from 10^12 up),
        // another ayah would come first.
        const QHash<int, double> rank = ranks(query);
        QVERIFY(rank.contains(bm25First) && rank.contains(SearchIndexFormat::rowid(surah, ayah)));
        // fmod by 10^12 takes the tier away and leaves the part below it: a rank of 2·10^12 + 7
        // becomes 7. The rival must have the largest remainder of all the matching rows.
        for (auto it = rank.begin(); it != rank.end(); ++it)
            QVERIFY2(std::fmod(it.value(), 1e12) <= std::fmod(rank.value(bm25First), 1e12),
                qPrintable(QString::number(it.key())));
        // The expected ayah is strictly lower once the tier is gone, so its first place can come
        // only from the tier.
        QVERIFY(std::fmod(rank.value(SearchIndexFormat::rowid(surah, ayah)), 1e12)
            < std::fmod(rank.value(bm25First), 1e12));
    }

    // A passage named: one row with its name and ayahs, which opens its first ayah; that ayah is
    // not repeated below it. "аят" alone names no passage.
    void passageRow()
    {
        SearchState state(indexPath());
        // Set up before the row is opened, since a spy records only the signals sent after it was
        // made.
        QSignalSpy opened(&state, &SearchState::openRequested);
        state.setQuery(u"Аманар-расулю"_qs);
        QCOMPARE(rowAt(state, 0).kind, QStringLiteral("passage"));
        QCOMPARE(role(state, 0, SearchResultModel::TitleRole), u"Аманар-расулю"_qs);
        // A passage of two ayahs shows its range and the plural tag; the single ayah further down
        // shows one number and the singular.
        QCOMPARE(role(state, 0, SearchResultModel::ReferenceRole), u"2:285–286"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), u"аяты"_qs);
        state.openResult(0);
        QCOMPARE(opened.size(), 1);
        // The signal carries the surah and the first ayah of the passage as numbers, not the range
        // that the row shows.
        QCOMPARE(opened.at(0), (QVariantList {2, 285}));

        state.setQuery(u"аят аль-курси"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::ReferenceRole), u"2:255"_qs);
        QCOMPARE(role(state, 0, SearchResultModel::TagsRole), u"аят"_qs);
        // Starts at 1 because row 0 is the passage itself and rightly carries 2:255.
        for (int i = 1; i < state.count(); ++i)
            QVERIFY(!(rowAt(state, i).surah == 2 && rowAt(state, i).ayah == 255));

        // "аят о" is the beginning of two passage names, "аят о долге" and "аят о свете", and must
        // not pick either of them.
        for (const QString &query : {u"аят"_qs, u"аят "_qs, u"аят о"_qs}) {
            state.setQuery(query);
            for (int i = 0; i < state.count(); ++i)
                QVERIFY2(rowAt(state, i).kind != QStringLiteral("passage"), qPrintable(query));
        }
    }

    // Numbers written as a reference that name no ayah: no rows, why, and the nearest reference
    // that names one; the ends of a surah are found.
    void referenceToNoAyah_data()
    {
        // A row that finds something has an empty message and suggestion; a row that finds nothing
        // has an empty first reference and a reason in the message.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");  // the first row's reference; empty: no rows
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("suggestion");
        QTest::newRow("last ayah") << u"2:286"_qs << u"2:286"_qs << QString() << QString();
        QTest::newRow("first ayah") << u"2:1"_qs << u"2:1"_qs << QString() << QString();
        // The message names the surah and its length, and the suggestion is the last ayah, the
        // valid number nearest to 287.
        QTest::newRow("one past the end")
            << u"2:287"_qs << QString() << u"В суре Аль-Бакара 286 аятов"_qs << u"2:286"_qs;
        QTest::newRow("far past the end")
            << u"2 999"_qs << QString() << u"В суре Аль-Бакара 286 аятов"_qs << u"2:286"_qs;
        // The noun follows the Russian rule for numbers: 3 takes "аята", while 11 in the next row
        // takes "аятов" although it ends in 1.
        QTest::newRow("three ayahs") << u"103:4"_qs << QString() << u"В суре Аль-Аср 3 аята"_qs << u"103:3"_qs;
        QTest::newRow("eleven ayahs") << u"101:12"_qs << QString() << u"В суре Аль-Кариа 11 аятов"_qs << u"101:11"_qs;
        // The query is typed in Arabic digits, but the message and the suggestion are in Western
        // ones.
        QTest::newRow("in arabic digits") << u"١:٨"_qs << QString() << u"В суре Аль-Фатиха 7 аятов"_qs << u"1:7"_qs;
        // Below the range the nearest valid ayah is the first, so 2:1 is offered and not the last
        // ayah.
        QTest::newRow("ayah 0") << u"2:0"_qs << QString() << SearchState::ayahsFromOne << u"2:1"_qs;
        // Without a surah there is no ayah near the one typed, so nothing is suggested.
        QTest::newRow("surah 115") << u"115:1"_qs << QString() << SearchState::noSuchSurah << QString();
        QTest::newRow("surah 115 alone") << u"115"_qs << QString() << SearchState::noSuchSurah << QString();
        QTest::newRow("surah 0") << u"0:1"_qs << QString() << SearchState::noSuchSurah << QString();
        QTest::newRow("surah 114") << u"114"_qs << u"Сура 114"_qs << QString() << QString();
    }
    void referenceToNoAyah()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(QString, message);
        QFETCH(QString, suggestion);
        SearchState state(indexPath());
        state.setQuery(query);
        QCOMPARE(state.message(), message);
        QCOMPARE(state.suggestion(), suggestion);
        // With no rows the caption has to be empty as well, not a count of zero beside the
        // message.
        if (first.isEmpty()) {
            QCOMPARE(state.count(), 0);
            QCOMPARE(state.countText(), QString());
            return;
        }
        QVERIFY(state.count() > 0);
        QCOMPARE(role(state, 0, SearchResultModel::ReferenceRole), first);
        // The leading row must come from the numbers themselves: an ayah marked as a reference, or
        // a surah row, and not a text that happens to hold those digits.
        QVERIFY(state.results()->at(0)->reference || rowAt(state, 0).kind == QStringLiteral("surah"));
    }

    // Among rows that match alike, the words as typed come first; the phrase still comes before.
    void typedFormFirst_data()
    {
        // A space after the word changes it from a prefix to a whole word; the first row of the
        // results must be the same in both cases.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("first");  // "surah:ayah" expected first; empty: any that holds the form
        QTest::addColumn<QString>("typed");  // the form the first row's translation must hold
        QTest::newRow("genitive") << u"милостивого"_qs << u"1:1"_qs << u"Милостивого"_qs;
        QTest::newRow("genitive, typed with a space") << u"милостивого "_qs << u"1:1"_qs << u"Милостивого"_qs;
        QTest::newRow("dative") << u"милостивому"_qs << u"1:3"_qs << u"Милостивому"_qs;
        QTest::newRow("genitive of another word") << u"Господа"_qs << QString() << u"Господа"_qs;
    }
    // Checks the first row, then walks down the list to see that no ayah with the typed form comes
    // after one that has only another form.
    void typedFormFirst()
    {
        QFETCH(QString, query);
        QFETCH(QString, first);
        QFETCH(QString, typed);
        SearchState state(indexPath());
        state.setQuery(query);
        QVERIFY(state.count() > 0);
        const Row r = rowAt(state, 0);
        if (!first.isEmpty())
            QCOMPARE(QStringLiteral("%1:%2").arg(r.surah).arg(r.ayah), first);
        // This has to come before the lookup below: a surah row has ayah 0, and ayah - 1 would
        // then be an index of -1.
        QCOMPARE(r.kind, QStringLiteral("ayah"));
        // Ayahs are numbered from 1 and the list from 0, hence the - 1. The full translation is
        // read, because a snippet could leave the word out.
        QVERIFY(QuranDatabase::getAyahsForSurah(r.surah).at(r.ayah - 1).russian.contains(typed));
        // Every row holding the form as typed comes before every row holding another form only.
        bool other = false;  // a row with another form only seen
        bool surah = false;  // the surah of that meaning ("Милостивый", 55) seen
        // The Unicode option is needed for \b: without it only ASCII letters count as part of a
        // word, and no boundary would be found around a Cyrillic one.
        const QRegularExpression word(
            u"(?i)\\b"_qs + typed + u"\\b"_qs, QRegularExpression::UseUnicodePropertiesOption);
        // The stem comes from the function the search uses: "Милостивого" gives "милостив", which
        // then matches any word that begins so.
        const QString stem = QString::fromStdString(SearchText::matchKey(SearchText::fold(typed.toStdString())));
        const QRegularExpression anyForm(u"(?i)\\b"_qs + stem, QRegularExpression::UseUnicodePropertiesOption);
        for (int i = 0; i < state.count(); ++i) {
            const Row row = rowAt(state, i);
            if (row.kind != QStringLiteral("ayah")) {
                surah = true;
                continue;
            }
            const QString translation = QuranDatabase::getAyahsForSurah(row.surah).at(row.ayah - 1).russian;
            if (!anyForm.match(translation).hasMatch())
                break;  // the rows found by the tafsir alone follow
            const bool holds = word.match(translation).hasMatch();
            // Fails as soon as a row with the typed form follows a row without it, or follows the
            // surah row.
            QVERIFY2(!(holds && (other || surah)),
                qPrintable(QStringLiteral("%1:%2 after another form or the surah").arg(row.surah).arg(row.ayah)));
            // Once set it stays set, so one row with another form only is enough to forbid the
            // typed form in the rows after it.
            other = other || !holds;
        }
    }

    // Each property the screen binds says when it changed, and only then.
    void changeSignalsOnlyOnChange()
    {
        SearchState state(indexPath());
        // Pairs the name of each signal with a function that reads its property, so the loop below
        // can treat them alike.
        const std::pair<const char *, std::function<QVariant()>> properties[] = {
            {"countChanged", [&] { return QVariant(state.count()); }},
            {"countTextChanged", [&] { return QVariant(state.countText()); }},
            {"messageChanged", [&] { return QVariant(state.message()); }},
            {"detailChanged", [&] { return QVariant(state.detail()); }},
            {"unavailableChanged", [&] { return QVariant(state.unavailable()); }},
            {"suggestionChanged", [&] { return QVariant(state.suggestion()); }},
        };
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const auto &[signal, value] : properties) {
            // The spies are made from names, which needs the form that Qt's SIGNAL() macro
            // produces: the digit 2, then the signature, as in "2countChanged()".
            const QByteArray normalized = QByteArray("2") + signal + "()";
            spies.push_back(std::make_unique<QSignalSpy>(&state, normalized.constData()));
            // A name that matches no signal makes an invalid spy that would count 0 for ever, and
            // so would seem right whenever a value is kept.
            QVERIFY(spies.back()->isValid());
        }
        // The model is watched apart from the properties, because it is reset once for each query
        // whether or not the results differ.
        QSignalSpy resets(state.results(), &QAbstractItemModel::modelReset);
        // Steps that change some values and keep others: the same count, the same message, the
        // same suggestion, nothing at all.
        const QString steps[] = {u"2:255"_qs, u"2:254"_qs, u"2:287"_qs, u"2:288"_qs, u"zzqxjv"_qs, u"zzqxjw"_qs,
            u"Ясинум"_qs, u"Ясинам"_qs, u"аллах"_qs, QString(), u"   "_qs, u"аллах"_qs};
        for (const QString &step : steps) {
            std::vector<QVariant> before;
            for (const auto &p : properties)
                before.push_back(p.second());
            // Spies add up what they record, so they are emptied before each step; otherwise
            // signals from the steps before would be counted again.
            for (auto &spy : spies)
                spy->clear();
            resets.clear();
            state.setQuery(step);
            QCOMPARE(resets.size(), 1);
            for (std::size_t i = 0; i < std::size(properties); ++i) {
                const bool changed = properties[i].second() != before[i];
                QVERIFY2(spies[i]->size() == (changed ? 1 : 0),
                    qPrintable(QStringLiteral("%1 on \"%2\": %3 signals, value %4")
                                   .arg(QLatin1String(properties[i].first), step)
                                   .arg(spies[i]->size())
                                   .arg(changed ? "changed" : "kept")));
            }
        }
        // The steps kept and changed each value at least once (else the table shows nothing).
        state.setQuery(u"2:287"_qs);
        // These two are made after the first query, so they count only what the second one sends.
        // Both numbers are past the end of surah 2, so neither text changes.
        QSignalSpy message(&state, &SearchState::messageChanged);
        QSignalSpy suggestion(&state, &SearchState::suggestionChanged);
        state.setQuery(u"2:290"_qs);
        QCOMPARE(message.size(), 0);
        QCOMPARE(suggestion.size(), 0);
    }

    // An Arabic word typed without its conjunction, preposition or article finds it with them.
    void arabicClitics_data()
    {
        // Each listed ayah has to be somewhere in the results; their order and the other rows do
        // not matter here.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("among");  // rowids
        QTest::newRow("kitab finds al-kitab") << u"كتاب "_qs << QList<int> {SearchIndexFormat::rowid(2, 2)};
        QTest::newRow("allah finds lillah and wallah")
            << u"الله "_qs << QList<int> {SearchIndexFormat::rowid(1, 2), SearchIndexFormat::rowid(2, 19)};
        QTest::newRow("salat finds wa-s-salat") << u"الصلاة "_qs << QList<int> {SearchIndexFormat::rowid(2, 43)};
    }
    void arabicClitics()
    {
        // Compares by rowid through ayahsOf, so a surah row that the same word brings up cannot
        // stand in for an ayah.
        QFETCH(QString, query);
        QFETCH(QList<int>, among);
        SearchState state(indexPath());
        state.setQuery(query);
        const QSet<int> found = ayahsOf(state);
        for (int rowid : among)
            QVERIFY2(found.contains(rowid), qPrintable(QString::number(rowid)));
    }

    // Nothing found: the nearest words are offered, and accepting them searches them.
    void suggestion()
    {
        SearchState state(indexPath());
        state.setQuery(u"верблюдд игольное"_qs);
        QCOMPARE(state.message(), SearchState::nothingFound);
        // Only the beginning is fixed, since the nearest word in the index may be another form of
        // "верблюд".
        QVERIFY2(state.suggestion().startsWith(u"верблюд"_qs), qPrintable(state.suggestion()));
        // The second word is in the index, so it must come back unchanged; only the misspelled
        // word is replaced.
        QVERIFY(state.suggestion().endsWith(u" игольное"_qs));
        // Accepting puts the text into the query and searches at once, so no setQuery follows it.
        state.acceptSuggestion();
        QVERIFY(state.query().startsWith(u"верблюд"_qs));
        QVERIFY(state.count() > 0);
        QCOMPARE(state.suggestion(), QString());
        // A name with a slip too far for the name search: the catalogue's name is offered.
        state.setQuery(u"Ясинум"_qs);
        QCOMPARE(state.message(), SearchState::nothingFound);
        QCOMPARE(state.suggestion(), u"Йа Син"_qs);
        state.acceptSuggestion();
        QCOMPARE(rowAt(state, 0).kind, QStringLiteral("surah"));
        QCOMPARE(rowAt(state, 0).surah, 36);
        // Words that are all in the texts, only never together, have nothing nearer.
        state.setQuery(u"верблюд фараон игольное"_qs);
        QCOMPARE(state.message(), SearchState::nothingFound);
        QCOMPARE(state.suggestion(), QString());
    }

    // A tafsir that explains several ayahs is one result, named by its ayahs' range.
    void tafsirGroupIsOneResult()
    {
        // The first group of surah 2 that explains more than two ayahs, from the build's database.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(builtAssetPath("assets/databases/quran.db").toUtf8().constData(), &db,
                     SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QCOMPARE(
            sqlite3_prepare_v2(db, "SELECT ayah, text FROM tafsir WHERE surah = 2 ORDER BY ayah", -1, &st, nullptr),
            SQLITE_OK);
        QList<QPair<int, QString>> rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.append({sqlite3_column_int(st, 0),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        sqlite3_finalize(st);
        sqlite3_close(db);
        // QSKIP leaves the function, so it comes after the statement and the connection have been
        // released.
        if (rows.isEmpty())
            QSKIP("built without the tafsir data");
        int from = 0, to = 0;
        QString text;
        // Walks over runs of equal text: j goes to the last row of the run that starts at i. If
        // ayahs 51 to 54 share a text, j - i is 3 and the group is 51 to 54. The loop ends with
        // the first run of three or more.
        for (int i = 0; i < rows.size() && to - from < 2; ++i) {
            int j = i;
            while (j + 1 < rows.size() && rows[j + 1].second == rows[i].second)
                ++j;
            if (j - i >= 2) {
                from = rows[i].first;
                to = rows[j].first;
                text = rows[i].second;
            }
            // Jumps to the end of the run, and ++i then begins the next one, so no run is looked
            // at twice.
            i = j;
        }
        QVERIFY(to - from >= 2);
        // Five words from the middle of its text.
        const QStringList words = text.split(
            QRegularExpression(u"[^\\w]+"_qs, QRegularExpression::UseUnicodePropertiesOption), Qt::SkipEmptyParts);
        QVERIFY(words.size() > 20);
        // Words from the middle are less likely to be a common opening; with 40 words these are
        // numbers 20 to 24, counted from 0. The space at the end makes the last one a whole word.
        const QString query = words.mid(words.size() / 2, 5).join(u' ') + u' ';
        SearchState state(indexPath());
        state.setQuery(query);
        const QString range = QStringLiteral("2:%1–%2").arg(from).arg(to);
        int groupRows = 0;
        for (int i = 0; i < state.count(); ++i) {
            const Row r = rowAt(state, i);
            const QString reference = role(state, i, SearchResultModel::ReferenceRole);
            // Rows inside the range may also be there for their Arabic or translation, so only
            // those with the tafsir tag are counted.
            if (r.surah == 2 && r.ayah >= from && r.ayah <= to
                && role(state, i, SearchResultModel::TagsRole).contains(u"тафсир"_qs)) {
                ++groupRows;
                QCOMPARE(reference, range);
                // The row stands at the first ayah of the group, the one on which the text is
                // indexed.
                QCOMPARE(r.ayah, from);
            }
        }
        QCOMPARE(groupRows, 1);
    }

    // Results are ranked: best first, equal scores in reading order; each ayah once.
    void oneRowPerAyah()
    {
        SearchState state(indexPath());
        state.setQuery(u"аллах"_qs);
        // Asks for the query back from the state, so that both searches are given the same text.
        const QHash<int, double> rank = ranks(state.query());
        QSet<int> seen;
        // 0 means that no ayah has been seen yet, so the first one has nothing before it to be
        // compared with.
        int previous = 0, ties = 0;
        for (int i = 0; i < state.count(); ++i) {
            const Row r = rowAt(state, i);
            if (r.kind != QStringLiteral("ayah"))
                continue;  // a surah whose name the word begins
            const int rowid = SearchIndexFormat::rowid(r.surah, r.ayah);
            QVERIFY(!seen.contains(rowid));
            seen.insert(rowid);
            QVERIFY2(rank.contains(rowid), qPrintable(QString::number(rowid)));
            if (previous != 0) {
                const double before = rank.value(previous), now = rank.value(rowid);
                // Either the rank falls, or it is equal and the rowid grows, which is reading
                // order. Comparing doubles for equality is meant here: only exact ties go by
                // rowid.
                QVERIFY2(before > now || (before == now && previous < rowid),
                    qPrintable(QStringLiteral("%1 before %2").arg(previous).arg(rowid)));
                ties += before == now ? 1 : 0;
            }
            previous = rowid;
        }
        // No ayah is repeated and each one is in the ranks, so equal sizes mean that none of the
        // matches is missing from the list.
        QCOMPARE(seen.size(), rank.size());
        // A word this common must not be cut off at some small number of rows.
        QVERIFY(state.count() > 1000);
        QVERIFY(ties > 10);  // reading order is checked on many ties
    }

    // Bad input: results or "Ничего не найдено", never an error, a hang or a crash.
    void badInput_data()
    {
        QTest::addColumn<QString>("query");
        QString big;
        // A fixed seed, so the long text is the same in each run and a failure can be repeated.
        QRandomGenerator random(17);
        const QString pieces[]
            = {u"الله "_qs, u"милость "_qs, u"\" "_qs, u"* "_qs, u"NEAR( "_qs, u"َّ"_qs, u"x"_qs, u"\u0001"_qs};
        // The length is measured in UTF-8 bytes, the form in which the search gets the text; an
        // Arabic or Cyrillic letter counts as two.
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
        // The literal keeps its own length, so the zero character in the middle does not end the
        // text and the x after it is part of the query.
        QTest::newRow("control characters") << u"\u0001\u0002\u001b\u0000x"_qs;
        // Half of a pair has no UTF-8 form, so the conversion on the way to the search must
        // replace it.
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
        SearchState state(indexPath());
        state.setQuery(query);
        QVERIFY2(!state.unavailable(), qPrintable(state.detail()));
        // A query of spaces is no search at all, so it gives neither rows nor a message. A lone
        // diacritic is not blank: it is a search that finds nothing, and says so.
        if (query.trimmed().isEmpty()) {
            QCOMPARE(state.count(), 0);
            QCOMPARE(state.message(), QString());
        } else {
            QVERIFY2(state.count() > 0 || state.message() == SearchState::nothingFound, qPrintable(state.message()));
        }
        // Reading the rows matters too, since an odd query could pass the search and then fail
        // when a row is shown. The first 20 are enough for the common words.
        for (int i = 0; i < std::min(state.count(), 20); ++i)
            QVERIFY(!role(state, i, SearchResultModel::ReferenceRole).isEmpty());
        // And the next search works as ever.
        state.setQuery(u"قل هو الله احد"_qs);
        // The same state is used again on purpose: a statement or an error left over from the bad
        // query would spoil this search.
        QCOMPARE(rowAt(state, 0).surah, 112);
    }

    // A missing or damaged index: "Поиск недоступен" with the reason; nothing else breaks.
    void unavailable_data()
    {
        // QByteArray() is null and QByteArray("") is empty but not null. The difference decides
        // between no file and a file without bytes.
        QTest::addColumn<QByteArray>("content");  // empty: no file
        QTest::addColumn<QString>("reason");
        // This pattern is open at the end, because the path of the file follows the words.
        QTest::newRow("missing") << QByteArray() << u"^Файл поискового индекса не найден: "_qs;
        QTest::newRow("not a database") << QByteArray(8192, 'x') << u"^Файл поискового индекса повреждён\\.$"_qs;
        // The first 3000 bytes of the real index keep a proper SQLite header, so the damage lies
        // in what is missing after it and not in the first bytes.
        QTest::newRow("truncated") << readFile(indexPath()).left(3000) << u"^Файл поискового индекса повреждён\\.$"_qs;
        QTest::newRow("empty database") << QByteArray("") << u"^Файл поискового индекса повреждён\\.$"_qs;
    }
    // Takes one state from a useless file to a usable one: the reason is given, a second search
    // fails in the same way, and a new path brings the search back.
    void unavailable()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("search.db");
        // Tests isNull and not isEmpty, so that the empty database is really written as a file of
        // zero bytes.
        if (!content.isNull())
            QVERIFY(writeFile(path, content));
        SearchState state(path);
        QCOMPARE(state.unavailable(), false);  // nothing is opened before the first search
        state.setQuery(u"милость"_qs);
        QVERIFY(state.unavailable());
        QCOMPARE(state.message(), SearchState::searchUnavailable);
        QCOMPARE(state.count(), 0);
        const QRegularExpression pattern(reason);  // from the table
        const bool matches = pattern.match(state.detail()).hasMatch();  // clazy:exclude=use-static-qregularexpression
        QVERIFY2(matches, qPrintable(state.detail()));
        // The reader's words, a sentence; SQLite's English stays on the console.
        const QString sentence = QString(state.detail()).remove(QDir::toNativeSeparators(path));
        QVERIFY2(!sentence.contains(QRegularExpression(u"[A-Za-z]"_qs)) && sentence.endsWith(u'.'),
            qPrintable(state.detail()));
        state.setQuery(u"аллах"_qs);  // and again, without a crash
        QVERIFY(state.unavailable());
        // The ayahs can still be read while the search is unavailable, so a bad index does not
        // take the texts with it.
        QVERIFY(!QuranDatabase::getAyahsForSurah(1).isEmpty());
        // Given a usable index, the next search opens that one.
        state.setIndexPath(indexPath());
        state.setQuery(u"милость"_qs);
        QVERIFY(!state.unavailable());
        QVERIFY(state.count() > 0);
    }

    // An index that is sound but carries another format number must be refused when it is opened,
    // with the version named as the reason, rather than read wrongly.
    void otherFormatIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("search.db");
        QVERIFY(QFile::copy(indexPath(), path));
        // A copied file keeps the permissions of its source, which may be read-only, and the
        // UPDATE below has to write to it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // meta is an ordinary table, so it can be changed on a connection where the search
        // tokenizer was never registered.
        QCOMPARE(sqlite3_exec(db, "UPDATE meta SET value = '999' WHERE key = 'format'", nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Closed before SearchIndex opens the file, so the change is complete and no lock is left
        // on it.
        sqlite3_close(db);
        // Uses SearchIndex directly, without the state, to see the result of open() and the error
        // text themselves.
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
        // The table has its columns but no rows. The generator therefore meets a valid database
        // without any tafsir, which is a different case from a bad input file.
        QCOMPARE(sqlite3_exec(db,
                     "CREATE TABLE tafsir (surah INTEGER NOT NULL, ayah INTEGER NOT NULL, text TEXT NOT NULL,"
                     " PRIMARY KEY (surah, ayah)) WITHOUT ROWID",
                     nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        const QString output = dir.filePath("search.db");
        QProcess generator;
        // The order of the arguments is fixed: output, Arabic text, translation, tafsir database.
        // The real texts are used, and only the last is replaced.
        generator.start(QStringLiteral(LUMORA_MAKE_SEARCH_INDEX),
            {output, builtAssetPath(QuranDatabase::arabicAsset), builtAssetPath(QuranDatabase::translationAsset),
                emptyTafsir});
        // Up to two minutes, as this builds a whole index; the run that refuses its input gets
        // one.
        QVERIFY(generator.waitForFinished(120000));
        QCOMPARE(generator.exitCode(), 0);
        QVERIFY(generator.readAllStandardOutput().contains("the index holds the texts alone"));
        // A .partial file beside the finished index would mean that the generator had not cleaned
        // up its work.
        QVERIFY(!QFile::exists(output + ".partial"));

        SearchState state(output);
        // The same words find a tafsir row in rowTagsAndMarks, so finding nothing here comes from
        // the index and not from the query.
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
        // In a URI, # starts the fragment, %20 is read as a space, and & and = belong to
        // parameters. If the path were not escaped, another file would be opened, or none.
        const QString folder = dir.filePath(u"Мои файлы #1 %20 & x=y"_qs);
        QVERIFY(QDir().mkpath(folder));
        const QString copy = folder + u"/search.db"_qs;
        QVERIFY(QFile::copy(indexPath(), copy));
        SearchState state(copy);
        state.setQuery(u"قل هو الله احد"_qs);
        // An empty message means that the index was opened and searched; the row below shows that
        // it is the copied one and not an empty new file.
        QCOMPARE(state.message(), QString());
        QCOMPARE(rowAt(state, 0).surah, 112);
    }

    // A bad input file is refused with a message and leaves no index behind.
    void generatorRefusesBadInput()
    {
        QTemporaryDir dir;
        const QString notJson = dir.filePath("bad.json");
        // The content parses as JSON, but its list holds bare numbers. The refusal must therefore
        // come from checking the structure and not from the parser alone.
        QVERIFY(writeFile(notJson, "{\"1\": [1, 2]}"));
        QProcess generator;
        generator.start(QStringLiteral(LUMORA_MAKE_SEARCH_INDEX),
            {dir.filePath("search.db"), notJson, builtAssetPath(QuranDatabase::translationAsset),
                builtAssetPath(QuranDatabase::databaseAsset)});
        QVERIFY(generator.waitForFinished(60000));
        // A build step sees only the exit code, so the failure has to show there as well as in the
        // text on standard error.
        QVERIFY(generator.exitCode() != 0);
        QVERIFY(!generator.readAllStandardError().isEmpty());
        // An output file left behind could be taken for a finished index by whatever runs next.
        QVERIFY(!QFile::exists(dir.filePath("search.db")));
    }

    // Searching writes nothing: the documents folder holds the tafsir copy alone.
    void documentsFolderUntouched()
    {
        SearchState state(indexPath());
        state.setQuery(u"милость"_qs);
        // Makes sure that a search really took place; a folder left unchanged by a search that did
        // not run would prove nothing.
        QVERIFY(state.count() > 0);
        (void)role(state, 0, SearchResultModel::TranslationRole);
        // Hidden files are listed as well, and the comparison is exact, so a journal or temporary
        // file that SQLite or the search left there would be noticed.
        QCOMPARE(
            QDir(m_documents.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("quran.db")});
    }

    // The index holds exactly the packaged texts and the tafsir database, one row per ayah, and
    // its full-text index agrees with its rows under the app's tokenizer.
    void indexMatchesSources()
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath("search.db");
        // FTS5 takes the integrity check as an INSERT, which needs a writable database, so it runs
        // on a copy.
        QVERIFY(QFile::copy(indexPath(), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(copy.toUtf8().constData(), &db), SQLITE_OK);
        // Has to come before ayah_search is touched: FTS5 splits the texts again with this
        // tokenizer and cannot open the table without it.
        QVERIFY(SearchTokenizer::registerOn(db));
        // Nothing is inserted: a value put into the column named like the table is a command to
        // FTS5. A disagreement between rows and index comes back as an error code, so the result
        // is what is checked.
        QCOMPARE(sqlite3_exec(
                     db, "INSERT INTO ayah_search(ayah_search) VALUES ('integrity-check')", nullptr, nullptr, nullptr),
            SQLITE_OK);

        // The tafsir rows as the build's database has them.
        sqlite3 *tafsirDb = nullptr;
        QCOMPARE(sqlite3_open_v2(builtAssetPath("assets/databases/quran.db").toUtf8().constData(), &tafsirDb,
                     SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
        // Held by rowid, so the order in which the database returns the rows does not matter, and
        // an ayah without a tafsir simply reads as empty.
        QHash<int, QString> tafsir;
        sqlite3_stmt *st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(tafsirDb, "SELECT surah, ayah, text FROM tafsir", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            tafsir.insert(SearchIndexFormat::rowid(sqlite3_column_int(st, 0), sqlite3_column_int(st, 1)),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))));
        sqlite3_finalize(st);
        sqlite3_close(tafsirDb);

        // One statement, sorted by rowid, is stepped once for each ayah in the loops below. The
        // two stay together only because rowids grow in reading order.
        QCOMPARE(sqlite3_prepare_v2(
                     db, "SELECT rowid, arabic, russian, tafsir FROM ayah_search ORDER BY rowid", -1, &st, nullptr),
            SQLITE_OK);
        int rows = 0, tafsirTexts = 0;
        for (int s = 1; s <= QuranInfo::surahCount; ++s) {
            const QList<AyahRecord> ayahs = QuranDatabase::getAyahsForSurah(s);
            QCOMPARE(ayahs.size(), QuranInfo::surahCatalogue[std::size_t(s - 1)].ayahs);
            // Starts empty for each surah, so a text is never taken as a repeat of one from the
            // surah before.
            QString previous;
            for (const AyahRecord &a : ayahs) {
                // A missing row ends the test here, before the columns of a finished statement are
                // read.
                QCOMPARE(sqlite3_step(st), SQLITE_ROW);
                ++rows;
                const int rowid = SearchIndexFormat::rowid(s, a.ayah_num);
                QCOMPARE(sqlite3_column_int(st, 0), rowid);
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))), a.arabic);
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 2))), a.russian);
                // A text shared by a group of ayahs is indexed on its first ayah.
                const QString source = tafsir.value(rowid);
                // Three ayahs with the texts A, A, B must be indexed as A, empty, B. An ayah with
                // no tafsir after another such ayah also comes out empty.
                const QString expected = source == previous ? QString() : source;
                // Keeps the source and not what is expected: with A, A, A the third would
                // otherwise be compared with the empty second one and wrongly expected to hold the
                // text.
                previous = source;
                QCOMPARE(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))), expected);
                // Counts only the texts that are really stored, so a group adds 1 however many
                // ayahs it covers.
                tafsirTexts += expected.isEmpty() ? 0 : 1;
            }
        }
        // The statement must be at its end too; rows beyond the last ayah would otherwise go
        // unnoticed.
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        // The number of ayahs in all 114 surahs together, written out so that a source missing
        // some of them cannot pass by agreeing with an equally short index.
        QCOMPARE(rows, 6236);

        QCOMPARE(
            sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = 'tafsir_texts'", -1, &st, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        // The number the generator noted must be the number found by counting. Without tafsir data
        // both are 0, and the test still passes with the note below.
        QCOMPARE(sqlite3_column_int(st, 0), tafsirTexts);
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (tafsir.isEmpty())
            qInfo("built without the tafsir data: the index holds the texts alone");
    }
};

QTEST_GUILESS_MAIN(SearchTest)
#include "tst_search.moc"
