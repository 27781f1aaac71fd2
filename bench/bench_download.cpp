// Downloading the whole Quran ahead: 6,236 small real MP3 files from a loopback server that waits
// 20 ms before each reply, into an empty cache, timed beside curl fetching the same list from
// the same server (--parallel --parallel-max 4). Prints both wall times, their ratio, the peak
// resident memory along the run, and whether every file arrived whole.
//
// The server runs in a child process (this program with --serve), so that neither client shares
// its event loop with it.
#include "platform/documents_folder.h"
#include "recitation/recitation_downloads.h"
#include "recitation/recitation_fetcher.h"
#include "recitation/recitation_files.h"
#include "resident_memory.h"
#include "services/quran_info.h"
#include "support/mp3_maker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Runs two clients one after the other against the same local server and checks their files byte
// for byte. The parent starts itself again with --serve, reads the port from the child's first
// output line, lets curl fetch the list, then runs RecitationDownloads on its own event loop until
// the job ends. Server and parent each make the tones for themselves, so the check relies on both
// getting identical bytes.
constexpr int replyDelayMs = 20;

// The same few tones for every file, by its number: small, real, and checkable afterwards.
QList<QByteArray> tones()
{
    // An empty entry means that a tone could not be made; both the server and main look for one
    // before they go on.
    QList<QByteArray> made;
    for (int ms : {300, 450, 600})
        made << Mp3Maker::tone(ms, 200 + ms, 64);
    return made;
}
QByteArray toneFor(const QList<QByteArray> &tones, int surah, int ayah)
{
    // Neighbouring ayahs get different tones, so a file saved under the next ayah's name is
    // noticed. For 2:5 the index is (62 + 5) % 3 = 1, the 450 ms tone; for 2:6 it is 2.
    return tones[(surah * 31 + ayah) % tones.size()];
}

// Serves every ayah's file at data/Verdani_128kbps/SSSAAA.mp3 after replyDelayMs, keep-alive.
int serve()
{
    const QList<QByteArray> files = tones();
    if (files.contains(QByteArray()))
        return 2;
    auto *server = new QTcpServer;
    // No port is given, so the system picks a free one. It is printed only once the server
    // listens, and flushed because stdout is a pipe here and the parent waits for that line.
    if (!server->listen(QHostAddress::LocalHost))
        return 3;
    std::printf("%d\n", server->serverPort());
    std::fflush(stdout);
    QObject::connect(server, &QTcpServer::newConnection, server, [server, files] {
        while (QTcpSocket *socket = server->nextPendingConnection()) {
            // One buffer per connection, owned by the handler below and released with the socket.
            // It keeps an incomplete request until the rest arrives.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, files] {
                *buffer += socket->readAll();
                qsizetype end;
                // One read may bring part of a request or several, so every complete head is taken
                // out and the remainder stays for the next read.
                while ((end = buffer->indexOf("\r\n\r\n")) >= 0) {
                    const QByteArray head = buffer->left(end);
                    buffer->remove(0, end + 4);
                    // The path is the second word of the request line. From .../002005.mp3 the
                    // name gives surah 2 and ayah 5; letters instead of digits give 0 and so a
                    // 404.
                    const QByteArray path = head.left(head.indexOf("\r\n")).split(' ').value(1);
                    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
                    const int surah = name.left(3).toInt();
                    const int ayah = name.mid(3, 3).toInt();
                    QByteArray reply;
                    if (surah >= 1 && surah <= 114 && ayah >= 1) {
                        const QByteArray body = toneFor(files, surah, ayah);
                        // The length tells the client where the body ends, which lets the
                        // connection stay open for the next request.
                        reply = "HTTP/1.1 200 OK\r\nContent-Type: audio/mpeg\r\nContent-Length: "
                            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
                    } else {
                        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
                    }
                    // The wait blocks nothing, so the delays of parallel connections overlap. With
                    // the socket as context, the reply is dropped if the socket is destroyed in
                    // the meantime.
                    QTimer::singleShot(
                        replyDelayMs, Qt::PreciseTimer, socket, [socket, reply] { socket->write(reply); });
                }
            });
        }
    });
    return QCoreApplication::exec();
}

QList<std::pair<int, int>> allAyahs()
{
    QList<std::pair<int, int>> all;
    for (const SurahRecord &surah : QuranInfo::surahCatalogue) {
        for (int a = 1; a <= surah.ayahs; ++a)
            all.append({surah.num, a});
    }
    return all;
}

// Every file there, holding the bytes served.
int verified(const QString &folder, const QList<QByteArray> &files, bool curlNames)
{
    // The two clients name their files differently: curl's carry the last part of the remote path,
    // the app's the cache name. A missing, cut or mixed-up file is simply not counted.
    int good = 0;
    for (const auto &[surah, ayah] : allAyahs()) {
        const QString name = curlNames ? RecitationFiles::remoteName(surah, ayah).section('/', -1)
                                       : RecitationFiles::cachedName(surah, ayah);
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::ReadOnly) && file.readAll() == toneFor(files, surah, ayah))
            ++good;
    }
    return good;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--serve")))
        return serve();

    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QList<QByteArray> files = tones();
    if (curl.isEmpty() || files.contains(QByteArray())) {
        std::fprintf(stderr, "bench_download needs curl and lame\n");
        return 1;
    }
    QProcess server;
    server.start(app.applicationFilePath(), {QStringLiteral("--serve")});
    // A server that exits early, for want of tones or a port, prints nothing and ends up here too.
    if (!server.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    const QList<std::pair<int, int>> all = allAyahs();

    // curl: the same list, 4 transfers at once.
    QTemporaryDir curlDir;
    QFile config(curlDir.filePath(QStringLiteral("list.txt")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    for (const auto &[surah, ayah] : all) {
        const QString remote = RecitationFiles::remoteName(surah, ayah);
        config.write(QStringLiteral("url = \"%1%2\"\noutput = \"%3/%4\"\n")
                         .arg(base, remote, curlDir.path(), remote.section('/', -1))
                         .toUtf8());
    }
    // Closing writes out what is still buffered, so curl reads the full list. The clock starts
    // only afterwards and so leaves out the writing of the list, but includes curl's own start.
    config.close();
    QElapsedTimer clock;
    clock.start();
    QProcess curlRun;
    curlRun.start(curl,
        {QStringLiteral("--silent"), QStringLiteral("--parallel"), QStringLiteral("--parallel-max"),
            QStringLiteral("4"), QStringLiteral("--config"), config.fileName()});
    curlRun.waitForFinished(-1);
    const qint64 curlMs = clock.elapsed();
    const int curlGood = verified(curlDir.path(), files, true);

    // Lumora: the whole Quran into an empty documents folder.
    QTemporaryDir documents;
    // Set before the fetcher is constructed, so the local address is in place from the start. The
    // fetcher is declared before the downloads that point to it and is therefore destroyed after
    // them.
    qputenv("LUMORA_RECITATION_URL", base.toUtf8());
    RecitationFetcher fetcher;
    RecitationDownloads downloads(&fetcher, DocumentsFolder(documents.path()));
    long peakKb = residentKb();
    const long startKb = peakKb;
    QTimer sampler;
    // Sampled every 100 ms on the event loop that also runs the downloads, so a shorter peak can
    // slip through; one more sample is taken after the loop ends.
    QObject::connect(&sampler, &QTimer::timeout, [&] { peakKb = std::max(peakKb, residentKb()); });
    sampler.start(100);
    QString lastNotice;
    QObject::connect(&downloads, &RecitationDownloads::notice, [&](const QString &text) { lastNotice = text; });
    QObject::connect(&downloads, &RecitationDownloads::jobEnded, &app, &QCoreApplication::quit);
    clock.restart();
    // Started from inside the event loop, because a quit called before exec would have no effect
    // and a job that ended at once would leave the program waiting.
    QTimer::singleShot(0, &downloads, [&] { downloads.download(RecitationDownloads::Whole, 0); });
    QCoreApplication::exec();
    const qint64 lumoraMs = clock.elapsed();
    peakKb = std::max(peakKb, residentKb());
    const int lumoraGood = verified(documents.path(), files, false);

    // The server's event loop has no end of its own, so it is stopped from here.
    server.kill();
    server.waitForFinished();

    std::printf("files: %lld, each %lld to %lld bytes, server waits %d ms before each reply\n",
        static_cast<long long>(all.size()), static_cast<long long>(files[0].size()),
        static_cast<long long>(files[2].size()), replyDelayMs);
    std::printf("curl --parallel --parallel-max 4: %.2f s, %d files whole\n", curlMs / 1000.0, curlGood);
    std::printf("lumora (4 replies in flight):     %.2f s, %d files whole\n", lumoraMs / 1000.0, lumoraGood);
    // With four requests at a time the server's waits alone add up to 6236 * 20 / 4 ms, about 31.2
    // s, for either client. That shared floor pulls the ratio towards 1.
    std::printf("ratio lumora / curl: %.2f (target at most 1.10)\n", double(lumoraMs) / double(curlMs));
    std::printf("resident memory: %ld kB before, %ld kB at peak\n", startKb, peakKb);
    std::printf("last notice: %s\n", qPrintable(lastNotice));
    // Only the app's files decide the exit status; curl's count and the ratio are just printed.
    return lumoraGood == all.size() ? 0 : 1;
}
