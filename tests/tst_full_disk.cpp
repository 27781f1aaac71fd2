// A full disk under the documents folder, made by a write error injected in this program (no
// mount needed, so it runs on every Linux host): the tafsir copy at start-up and a recitation
// file each name the system's reason, leave nothing behind, and go through when there is room.
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "recitation/ayah_recitation.h"
#include "services/quran_database.h"
#include "support/fake_audio_player.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"
#include "support/write_faults.h"

#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cerrno>
#include <cstring>

// Two tests each run one operation twice: first in a block where a FullDisk, given half the size
// of the file to be written, is alive, then again after that block has ended. The first run checks
// the reported text and that the folder is empty, the second that the stored file equals its
// source byte for byte.
Q_IMPORT_QML_PLUGIN(LumoraPlugin)

class FullDiskTest : public QObject {
    Q_OBJECT

    static QString noSpace() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

private Q_SLOTS:
    void tafsirCopyNamesTheReason()
    {
        QTemporaryDir dir;
        const QString documents = dir.filePath("Documents");
        QVERIFY(QDir().mkpath(documents));
        const AssetBundle assets(builtAssetsRoot());
        const QString packaged = builtAssetPath(QuranDatabase::databaseAsset);
        QStringList console;
        TextStore store;
        // Clears the console so that each run's lines are counted alone, one for the failed run
        // and none for the next, and resets the database, whose state is reached through static
        // calls and would otherwise carry over.
        const auto start = [&] {
            console.clear();
            QuranDatabase::reset();
            Startup::initializeTextStore(
                store, assets, DocumentsFolder(documents), [&](const QString &line) { console << line; });
        };
        {
            FullDisk disk(documents, QFileInfo(packaged).size() / 2);
            start();
        }
        QCOMPARE(console.size(), 1);
        const QString line = console.first();
        QVERIFY2(line.startsWith("Database init error: Cannot write " + documents + "/quran.db: "), qPrintable(line));
        QVERIFY2(line.endsWith(noSpace()), qPrintable(line));
        QVERIFY2(!line.contains("Unknown error"), qPrintable(line));
        // Hidden files are listed too, so a partial copy under a dot name would also fail the
        // test.
        QCOMPARE(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The ayahs of surah 1 can still be read while the database is not open.
        QCOMPARE(QuranDatabase::getAyahsForSurah(1).size(), 7);
        QVERIFY(!QuranDatabase::isDatabaseOpen());
        // The reader is told why, in Russian.
        QString tafsir;
        QuranDatabase::getTafsir(1, 1, this, [&](const QString &text) { tafsir = text; });
        // The answer comes through a callback, so the event loop is run until the text is there.
        QTRY_VERIFY(!tafsir.isEmpty());
        QCOMPARE(tafsir,
            QuranDatabase::tafsirNotInitialized
                + ". На диске не хватило места, чтобы скопировать её в папку документов.");

        start();
        QCOMPARE(console, QStringList());
        QCOMPARE(readFile(documents + "/quran.db"), readFile(packaged));
        QuranDatabase::reset();
    }

    void recitationFileNamesTheReason()
    {
        RecitationSandbox sandbox;
        QVERIFY(sandbox.setUp());
        QVERIFY(sandbox.serveSurah(1, 1, 300));
        QList<QPointer<FakeAudioPlayer>> players;
        RecitationFetcher fetcher;
        QStringList notices;
        // Declared after the players, the fetcher and the notices, so it is destroyed before them.
        AyahRecitation state(&fetcher, FakeAudioPlayer::factory(&players), DocumentsFolder(sandbox.documents()));
        state.setSurah(1, 7);
        connect(&state, &AyahRecitation::notice, this, [&](const QString &text) { notices << text; });

        // Has to be registered before the warning is logged; a warning that never comes fails the
        // test. The path is escaped because its dots would match any character.
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(QStringLiteral("^Cannot save %1: %2$")
                                   .arg(QRegularExpression::escape(sandbox.cached(1, 1)), noSpace())));
        {
            // The block also holds the wait, so the disk stays full until the fetch has ended.
            FullDisk disk(sandbox.documents(), sandbox.tone(1, 1).size() / 2);
            state.playAyah(1);
            // Until the fetch fails, or the player is asked to play what was stored.
            QTRY_VERIFY(!state.isDownloading() || players.last()->hasPending());
        }
        QCOMPARE(sandbox.documentsEntries(), QStringList());
        QCOMPARE(notices, QStringList {QStringLiteral("Ошибка загрузки аята 1: на диске не хватило места")});

        // The same object is asked for the same ayah again, so a failed save must not block a
        // retry.
        state.playAyah(1);
        QTRY_VERIFY(QFile::exists(sandbox.cached(1, 1)));
        QCOMPARE(readFile(sandbox.cached(1, 1)), sandbox.tone(1, 1));
    }
};

QTEST_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
