#pragma once

#include <QHash>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;

// Fetches one ayah's recitation file from the recitation server and stores it. The app's reader
// pages share one instance, so a fetch outlives the page that asked for it and still stores
// its file. A file is stored only when the whole body arrived and is MPEG audio to its last byte,
// through a temporary file in the same folder that replaces the target (if any) in one step.
// "Whole" needs a witness: the Content-Length, the chunked encoding's last chunk, or the counts
// in the first frame; a body that nothing vouches for is handed back to be played, not stored.
// A reply larger than any ayah is refused as soon as that shows, and every fetch has a deadline.
class RecitationFetcher : public QObject {
    Q_OBJECT

public:
    static constexpr int defaultTransferTimeoutMs = 30000;
    static constexpr int defaultDeadlineMs = 60000;
    static constexpr int probeTimeoutMs = 5000;
    static constexpr int maximumHeaderSize = 64 * 1024;
    // The longest ayah at 128 kbit/s is under 3 MB.
    static constexpr qint64 maximumReplySize = 16 * 1024 * 1024;
    static inline const QString environmentKey = QStringLiteral("LUMORA_RECITATION_URL");
    static inline const QString settingsKey = QStringLiteral("recitation/baseUrl");

    // Empty error: the file is stored, or, when `unkept` holds bytes, the body arrived as far as
    // anything shows but nothing confirms its end, so it is to be played from memory and not
    // stored (the next play fetches it again). Otherwise a short text for the reader.
    using Done = std::function<void(const QString &error, const QByteArray &unkept)>;

    explicit RecitationFetcher(QObject *parent = nullptr);
    ~RecitationFetcher() override;

    // The base address as the user set it: the environment first, then the settings file.
    static QString configuredBaseAddress();
    // Where the base address is kept on this system (for the error text and the README).
    static QString settingsFilePath();

    // A transfer that makes no progress for this long is abandoned.
    void setTransferTimeout(int ms) { _transferTimeoutMs = ms; }
    // A fetch still running this long after it was sent is abandoned, however steadily bytes
    // arrive (a server may send one every few seconds).
    void setDeadline(int ms) { _deadlineMs = ms; }

    // Fetches remoteName (relative to the base address) into filePath. `done` runs later, on
    // this thread, only while `context` exists. A fetch of a file already being fetched joins it.
    void fetch(const QString &remoteName, const QString &filePath, QObject *context, Done done);
    int activeFetches() const { return int(_fetches.size()); }

    // Texts of the failures a reader can see.
    static QString addressNotSetText();
    static QString addressInvalidText();
    static QString statusText(int status);
    static QString notAudioText();
    static QString tooLargeText();
    static QString damagedOnServerText();
    static QString badReplyText();
    static QString headerTooLongText();
    static QString notAFileText();
    static QString saveFailedText();
    static QString diskFullText();  // a write that found no room, told apart from other write failures
    static QString droppedText();
    static QString noConnectionText();
    static QString hostNotFoundText();
    static QString timeoutText();

    // What a reply's body is. Its frames: after an ID3v2 tag, if any (skipped by its declared
    // size), MPEG frames whose headers are valid, each where the previous frame's length says,
    // up to the end of the body or to an APE or ID3v1 tag that ends it. Encoders count the
    // frames after the first, and the bytes of all, in an Info or Xing header in the first frame
    // (or a VBRI header): what a cut between two frames leaves shows only there.
    enum class Body {
        Audio,  // frames, as many and as long as the first frame's header counts
        Unconfirmed,  // whole frames, and no count: nothing in the body says where the file ends
        LastFrameShort,  // frames, the last running past the end; any counts have it whole
        CutShort,  // frames, fewer or shorter than the first frame's header counts
        Miscounted,  // frames, more or longer than the first frame's header counts
        NotAudio,  // anything else
    };
    static Body examineBody(const QByteArray &bytes);

Q_SIGNALS:
    // Each fetch's end, after its callers were told.
    void fetchFinished(const QString &filePath, const QString &error);

private:
    struct Caller {
        QPointer<QObject> context;
        Done done;
    };
    QString resolve(const QString &remoteName, QUrl *url) const;
    // `refusal`: why the fetcher itself ended the reply early, if it did.
    void onFinished(QNetworkReply *reply, const QString &filePath, const QString &refusal);
    // The error text, or empty when the body is stored or (`unkept`) only to be played.
    QString storeReply(QNetworkReply *reply, const QString &filePath, QByteArray *unkept) const;
    // The same for a body of status 200; `announced`: its Content-Length, -1 for none; `endKnown`:
    // something besides its frames vouches for its end.
    QString storeBody(const QByteArray &body, qint64 announced, bool endKnown, const QUrl &url, const QString &filePath,
        QByteArray *unkept) const;
    // What a second request, on a connection of its own, got: a whole reply (`status`, `body`), a
    // header longer than any server's, a body larger than any ayah, or nothing in time.
    struct ProbeReply {
        enum Kind { Nothing, HeaderTooLong, TooLarge, Whole } kind = Nothing;
        int status = 0;
        QByteArray body;
        qint64 announced = -1;  // Content-Length; -1: none, the body ended with the connection
        bool cut = false;  // the connection ended before what was announced
    };
    // Sends the GET once more, as HTTP/1.0 (no chunks, the reply ends with its connection), and
    // reads what comes back, while something comes.
    void probe(const QUrl &url, const std::function<void(const ProbeReply &reply)> &then);
    void finish(const QString &filePath, const QString &error, const QByteArray &unkept = {});

    QNetworkAccessManager _network;
    QHash<QString, QList<Caller>> _fetches;  // by target file
    int _transferTimeoutMs = defaultTransferTimeoutMs;
    int _deadlineMs = defaultDeadlineMs;
};
