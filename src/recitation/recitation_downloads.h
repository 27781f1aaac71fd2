#pragma once

#include "platform/documents_folder.h"

#include <QBitArray>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QTimer>

#include <memory>

class RecitationFetcher;

// Downloading ahead: the recitation files of a surah, a page, a juz, a hizb or the whole Quran,
// one job after another, a few replies at a time, each file through the fetcher's checks and
// atomic write. The files in the documents folder are the only record of what is downloaded:
// they are read off the interface's thread at start and again whenever the folder changes.
// One for the app, shared by the reader pages and the home screen.
class RecitationDownloads : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the recitation service.")
    Q_PROPERTY(bool busy READ busy NOTIFY progressChanged)
    Q_PROPERTY(QString title READ title NOTIFY progressChanged)
    Q_PROPERTY(int filesDone READ filesDone NOTIFY progressChanged)
    Q_PROPERTY(int filesTotal READ filesTotal NOTIFY progressChanged)
    Q_PROPERTY(qreal fraction READ fraction NOTIFY progressChanged)
    // "12 из 286 · 1,4 МБ · осталось 0:35", ready to show.
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(int queued READ queued NOTIFY progressChanged)
    // Changes whenever what is on the disk does; the marks are read again then.
    Q_PROPERTY(int revision READ revision NOTIFY cacheChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY cacheChanged)
    Q_PROPERTY(qint64 cachedBytes READ cachedBytes NOTIFY cacheChanged)
    Q_PROPERTY(QString cachedSizeText READ cachedSizeText NOTIFY cacheChanged)

public:
    enum Scope { Surah, Page, Juz, Hizb, Whole };
    Q_ENUM(Scope)

    static constexpr int totalAyahs = 6236;
    static constexpr int defaultInFlight = 4;
    static constexpr int maximumAttempts = 4;  // the first and three more
    static constexpr int defaultRetryPauseMs = 1000;
    static constexpr int firstScanDelayMs = 300;

    RecitationDownloads(RecitationFetcher *fetcher, DocumentsFolder documents, QObject *parent = nullptr);
    ~RecitationDownloads() override;

    // Replies in flight at once, 2 to 4.
    void setInFlightLimit(int limit);
    int inFlightLimit() const { return _inFlightLimit; }
    // The pause before the first retry; each next one is twice as long.
    void setRetryPause(int ms) { _retryPauseMs = ms; }

    bool busy() const { return _current != nullptr; }
    QString title() const;
    int filesDone() const;
    int filesTotal() const;
    qreal fraction() const;
    QString progressText() const;
    int queued() const { return int(_queue.size()); }
    int revision() const { return _revision; }
    bool scanned() const { return _scanned; }
    qint64 cachedBytes() const { return _cachedBytes; }
    QString cachedSizeText() const;
    int inFlight() const { return _inFlight; }

    // The ayahs of a division, as positions in the whole Quran (0 for surah 1, ayah 1).
    struct Range {
        int first = 0;
        int last = -1;
        int size() const { return last - first + 1; }
    };
    static Range range(Scope scope, int number);
    Q_INVOKABLE static QString scopeTitle(RecitationDownloads::Scope scope, int number);
    // The juz that holds the ayah.
    Q_INVOKABLE static int juzOf(int surah, int ayah);

    // Queues the files of the division that are not on the disk yet.
    Q_INVOKABLE void download(RecitationDownloads::Scope scope, int number);
    // Stops the download under way; the next one in the queue starts. What is whole stays.
    Q_INVOKABLE void cancel();
    // Files of the division on the disk, and in it.
    Q_INVOKABLE int cachedCount(RecitationDownloads::Scope scope, int number) const;
    Q_INVOKABLE int ayahCount(RecitationDownloads::Scope scope, int number) const
    {
        return range(scope, number).size();
    }
    // "скачана", "12 / 286", or nothing.
    Q_INVOKABLE QString markText(RecitationDownloads::Scope scope, int number) const;
    Q_INVOKABLE QString sizeText(RecitationDownloads::Scope scope, int number) const;
    // Deletes the division's recitation files and nothing else; says how many went.
    Q_INVOKABLE int remove(RecitationDownloads::Scope scope, int number);
    // Reads the folder again, off this thread.
    Q_INVOKABLE void rescan();

Q_SIGNALS:
    void progressChanged();
    void cacheChanged();
    void notice(const QString &text);
    // A job came to its end (finished, cancelled or stopped); for tests and the bench.
    void jobEnded();

private:
    struct Job;
    struct ScanResult {
        QBitArray cached;
        QList<qint64> sizes;
    };
    static ScanResult scanFolder(const QString &folder);

    QString filePath(int index) const;
    QString folder() const;
    void watch();
    void startNext();
    void pump();
    void request(int index, int attempt);
    void onFetched(const std::shared_ptr<Job> &job, int index, int attempt, const QString &error, bool unconfirmed);
    void endJob(const QString &stopReason);
    void setCached(int index, qint64 size);
    void scanDone();
    void bump();

    RecitationFetcher *_fetcher;
    DocumentsFolder _documents;
    int _inFlightLimit = defaultInFlight;
    int _retryPauseMs = defaultRetryPauseMs;
    int _inFlight = 0;

    std::shared_ptr<Job> _current;
    QList<std::shared_ptr<Job>> _queue;

    QBitArray _cached;
    QList<qint64> _sizes;
    qint64 _cachedBytes = 0;
    int _revision = 0;
    bool _scanned = false;
    bool _rescanWanted = false;
    bool _watching = false;
    QList<int> _storedDuringScan;
    QFutureWatcher<ScanResult> _scan;
    QFileSystemWatcher _watcher;
    QTimer _rescanDelay;
};
