/*
 * Downloads ayah recordings by surah, page, juz, hizb or as a whole, and keeps an index of those
 * on disk. Each scope becomes a range of positions in the whole Quran, so one bitmap and one list
 * of sizes serve them all. download() queues a Job, startNext() makes it current, pump() fills the
 * free request places, and onFetched() settles each answer and pumps again until endJob() reports
 * and starts the next. Beside this, rescan() reads the folder on another thread and scanDone()
 * merges what it found with what was stored meanwhile.
 */
#include "recitation/recitation_downloads.h"

#include "platform/atomic_write.h"
#include "platform/log_categories.h"
#include "recitation/recitation_fetcher.h"
#include "recitation/recitation_files.h"
#include "services/quran_info.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Where each surah's first ayah stands in the whole Quran; [114] is the count of all.
const std::array<int, QuranInfo::surahCount + 1> &surahStarts()
{
    // Running sums, built once on first use: with 7 ayahs in surah 1 and 286 in surah 2 they begin
    // 0, 7, 293. The extra last entry lets a surah's end be read as the next one's start minus 1.
    static const auto starts = [] {
        std::array<int, QuranInfo::surahCount + 1> result {};
        for (int s = 0; s < QuranInfo::surahCount; ++s)
            result[s + 1] = result[s] + QuranInfo::surahCatalogue[s].ayahs;
        return result;
    }();
    return starts;
}

int indexOf(AyahPosition position)
{
    // Positions count from 0, surahs and ayahs from 1: 2:5 is 7 + 5 - 1 = 11. The surah must be in
    // range, since it indexes the array unchecked.
    return surahStarts()[position.surah - 1] + position.ayah - 1;
}

AyahPosition positionOf(int index)
{
    const auto &starts = surahStarts();
    // The first start greater than the index belongs to the next surah, and its offset is this
    // surah's number. For 11 that is 293 at offset 2, so surah 2, ayah 11 - 7 + 1 = 5. A
    // lower_bound would put index 7, the start of surah 2, in surah 1. The index must be below
    // totalAyahs.
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    const int surah = int(after - starts.begin());
    return {surah, index - starts[surah - 1] + 1};
}

// The first ayah of the page, and of the page after the last one.
int pageFirst(int page)
{
    return page > QuranInfo::pageCount ? RecitationDownloads::totalAyahs : indexOf(QuranInfo::pageStart(page));
}

QString megabytes(qint64 bytes)
{
    return QLocale(QLocale::Russian).toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" МБ");
}

QString duration(qint64 seconds)
{
    // Hours appear only from 3600 s on: 3725 gives 1:02:05, while 65 gives 1:05.
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Reading the folder: one thread of low priority, so that on a busy machine the interface's
// thread (the first frame at start) goes first.
QThreadPool *scanPool()
{
    static QThreadPool pool;
    // Initialising this static sets the pool up exactly once, before its first use.
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setThreadPriority(QThread::LowPriority);
        return true;
    }();
    Q_UNUSED(once);
    return &pool;
}

// Retry and RetryThenStop differ once the attempts are used up: the first leaves the one file out
// and goes on, the second ends the job. Failed leaves the file out at once, Stop ends the job at
// once.
enum class Outcome { Stored, Retry, RetryThenStop, Failed, Stop };

// What a fetch's end means for the download: a server that is away or busy is asked again, a
// file it refuses is left out, and what no file can get past (no room, no address) stops it all.
Outcome outcomeOf(const QString &error, bool unconfirmed)
{
    // No error, yet bytes handed back in the callback, counts as not stored.
    if (error.isEmpty())
        return unconfirmed ? Outcome::Retry : Outcome::Stored;
    if (error == RecitationFetcher::timeoutText() || error == RecitationFetcher::droppedText())
        return Outcome::Retry;
    if (error == RecitationFetcher::noConnectionText() || error == RecitationFetcher::hostNotFoundText())
        return Outcome::RetryThenStop;
    // Errors are told apart by their text alone. A status text may have more after it, hence the
    // comparison by its beginning.
    for (int status = 500; status <= 599; ++status) {
        if (error.startsWith(RecitationFetcher::statusText(status)))
            return Outcome::Retry;
    }
    if (error == RecitationFetcher::diskFullText() || error == RecitationFetcher::saveFailedText()
        || error == RecitationFetcher::addressNotSetText() || error == RecitationFetcher::addressInvalidText())
        return Outcome::Stop;
    // An error that none of the above recognises costs this one file, not the job.
    return Outcome::Failed;
}

// The fetcher's texts are written for a notice of their own ("Ошибка загрузки аята 7: …").
QString reasonText(const QString &error)
{
    static const QString prefix = QStringLiteral("Exception: ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

}  // namespace

// One requested download. It is shared by the queue, _current and the callbacks of its fetches and
// timers, so an answer that comes after the job was replaced still finds its own counters and the
// ended flag.
struct RecitationDownloads::Job {
    Scope scope = Whole;
    int number = 0;
    QString title;
    QList<int> pending;  // positions to ask for, in reading order
    qsizetype next = 0;
    QList<std::pair<int, int>> ready;  // (position, attempt) whose pause before a retry is over
    int total = 0;
    // Files settled, not only stored: those left out and those found on disk count too, so that it
    // reaches the total.
    int done = 0;
    // Only what this job fetched itself.
    qint64 bytes = 0;
    // This job's unanswered requests; the object's _inFlight also counts those of ended jobs.
    int inFlight = 0;
    // Retries whose timer still runs. They hold no request place, but the job may not end before
    // them.
    int pausing = 0;
    bool ended = false;
    QList<std::pair<int, QString>> failures;  // position, reason
    QElapsedTimer clock;
};

RecitationDownloads::RecitationDownloads(RecitationFetcher *fetcher, DocumentsFolder documents, QObject *parent)
    : QObject(parent), _fetcher(fetcher), _documents(std::move(documents))
{
    // Sized in full at once, so that every position can be looked up before the first scan is
    // done.
    _cached.resize(totalAyahs);
    _sizes.fill(0, totalAyahs);
    _rescanDelay.setSingleShot(true);
    _rescanDelay.setInterval(200);
    connect(&_rescanDelay, &QTimer::timeout, this, &RecitationDownloads::rescan);
    // Each change starts the delay anew, so a burst of them leads to one scan, 200 ms after the
    // last.
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { _rescanDelay.start(); });
    connect(&_scan, &QFutureWatcher<ScanResult>::finished, this, &RecitationDownloads::scanDone);
    // Read once the start is over: the first frame shares the machine with nothing of this.
    QTimer::singleShot(firstScanDelayMs, this, &RecitationDownloads::rescan);
}

RecitationDownloads::~RecitationDownloads()
{
    // The scan reads only its own copy of the folder's name; its result has nowhere to go.
    disconnect(&_scan, nullptr, this, nullptr);
    _scan.waitForFinished();
}

void RecitationDownloads::setInFlightLimit(int limit)
{
    // A raised limit takes effect at the next pump(); a lowered one lets the requests already
    // running finish.
    _inFlightLimit = std::clamp(limit, 2, 4);
}

// Both ends are included: surah 1 with 7 ayahs gives 0 to 6. A number out of bounds gives a
// default Range, which callers recognise by its size().
RecitationDownloads::Range RecitationDownloads::range(Scope scope, int number)
{
    switch (scope) {
    case Surah:
        if (number < 1 || number > QuranInfo::surahCount)
            return {};
        return {surahStarts()[number - 1], surahStarts()[number] - 1};
    case Page:
        if (number < 1 || number > QuranInfo::pageCount)
            return {};
        return {pageFirst(number), pageFirst(number + 1) - 1};
    case Juz:
        if (number < 1 || number > QuranInfo::juzCount)
            return {};
        // A juz is bounded by whole pages. The array counts from 0, so [number - 1] is this juz
        // and [number] the next, which the last juz does not have.
        return {pageFirst(QuranInfo::juzStartPage[number - 1]),
            (number == QuranInfo::juzCount ? totalAyahs : pageFirst(QuranInfo::juzStartPage[number])) - 1};
    case Hizb:
        if (number < 1 || number > QuranInfo::hizbCount)
            return {};
        // As for a juz, but hizbStartPage() takes the hizb's own number, counted from 1.
        return {pageFirst(QuranInfo::hizbStartPage(number)),
            (number == QuranInfo::hizbCount ? totalAyahs : pageFirst(QuranInfo::hizbStartPage(number + 1))) - 1};
    case Whole:
        return {0, totalAyahs - 1};
    }
    return {};
}

QString RecitationDownloads::scopeTitle(Scope scope, int number)
{
    if (range(scope, number).size() <= 0)
        return {};
    switch (scope) {
    case Surah:
        return QStringLiteral("Сура ") + QuranInfo::surahCatalogue[number - 1].name.toString();
    case Page:
        return QStringLiteral("Страница %1").arg(number);
    case Juz:
        return QStringLiteral("Джуз %1").arg(number);
    case Hizb:
        return QStringLiteral("Хизб %1").arg(number);
    case Whole:
        return QStringLiteral("Весь Коран");
    }
    return {};
}

int RecitationDownloads::juzOf(int surah, int ayah)
{
    const int page = QuranInfo::pageOf(surah, std::max(1, ayah));
    int juz = 1;
    // juzStartPage[juz] is where the juz after the current guess starts, so the walk goes on while
    // that page is reached. If juz 2 starts on page 22, page 21 stays in juz 1 and page 22 moves
    // on to 2.
    while (juz < QuranInfo::juzCount && QuranInfo::juzStartPage[juz] <= page)
        ++juz;
    return juz;
}

QString RecitationDownloads::filePath(int index) const
{
    const AyahPosition at = positionOf(index);
    return _documents.filePath(RecitationFiles::cachedName(at.surah, at.ayah));
}

QString RecitationDownloads::folder() const
{
    // The name is only a means to get a path whose folder can be taken; no such file has to exist.
    return QFileInfo(_documents.filePath(QStringLiteral("x"))).absolutePath();
}

// Files deleted by hand, or stored by a reader page, show in the marks.
void RecitationDownloads::watch()
{
    // addPath() fails for a folder that does not exist, so the flag stays false and a later call
    // tries again.
    if (!_watching)
        _watching = _watcher.addPath(folder());
}

QString RecitationDownloads::title() const
{
    return _current ? _current->title : QString();
}
int RecitationDownloads::filesDone() const
{
    return _current ? _current->done : 0;
}
int RecitationDownloads::filesTotal() const
{
    return _current ? _current->total : 0;
}
qreal RecitationDownloads::fraction() const
{
    // The total is 0 when all files were there already; the check avoids dividing by it.
    return _current && _current->total > 0 ? qreal(_current->done) / _current->total : 0.0;
}

QString RecitationDownloads::progressText() const
{
    if (!_current)
        return {};
    QString text
        = QStringLiteral("%1 из %2 · %3").arg(_current->done).arg(_current->total).arg(megabytes(_current->bytes));
    const qint64 elapsed = _current->clock.elapsed();
    // The estimate goes by files, not bytes: 10 of 40 done in 30 s leaves 30000 * 30 / 10 / 1000 =
    // 90 s, shown as 1:30. It waits for a first file, which is also the divisor, and for a full
    // second.
    if (_current->done > 0 && _current->done < _current->total && elapsed >= 1000) {
        const qint64 left = elapsed * (_current->total - _current->done) / _current->done / 1000;
        text += QStringLiteral(" · осталось ") + duration(left);
    }
    return text;
}

QString RecitationDownloads::cachedSizeText() const
{
    return megabytes(_cachedBytes);
}

int RecitationDownloads::cachedCount(Scope scope, int number) const
{
    const Range r = range(scope, number);
    int count = 0;
    for (int i = r.first; i <= r.last; ++i)
        count += _cached.testBit(i) ? 1 : 0;
    return count;
}

QString RecitationDownloads::markText(Scope scope, int number) const
{
    const int count = cachedCount(scope, number);
    if (count == 0)
        return {};
    const int all = ayahCount(scope, number);
    return count == all ? QStringLiteral("скачана") : QStringLiteral("%1 / %2").arg(count).arg(all);
}

QString RecitationDownloads::sizeText(Scope scope, int number) const
{
    const Range r = range(scope, number);
    qint64 bytes = 0;
    for (int i = r.first; i <= r.last; ++i)
        bytes += _sizes[i];
    return megabytes(bytes);
}

void RecitationDownloads::download(Scope scope, int number)
{
    const Range r = range(scope, number);
    if (r.size() <= 0)
        return;
    try {
        // The folder is made before it is watched, since only an existing one can be.
        _documents.ensure();
        watch();
    } catch (const std::runtime_error &error) {
        qCWarning(lcRecitation).noquote() << error.what();
        Q_EMIT notice(QStringLiteral("Загрузка невозможна: ") + RecitationFetcher::saveFailedText());
        return;
    }
    const auto same = [&](const std::shared_ptr<Job> &job) { return job->scope == scope && job->number == number; };
    if ((_current && same(_current)) || std::any_of(_queue.cbegin(), _queue.cend(), same))
        return;  // already asked for
    auto job = std::make_shared<Job>();
    job->scope = scope;
    job->number = number;
    job->title = scopeTitle(scope, number);
    // The files the folder had when last read; each is looked for again just before it is asked for.
    for (int i = r.first; i <= r.last; ++i) {
        if (!_cached.testBit(i))
            job->pending.append(i);
    }
    // This may be 0. The job is queued all the same, and pump() ends it at once with the usual
    // notice that it is downloaded.
    job->total = int(job->pending.size());
    _queue.append(job);
    if (!_current)
        startNext();
    else
        Q_EMIT progressChanged();
}

void RecitationDownloads::startNext()
{
    _current.reset();
    if (!_queue.isEmpty()) {
        _current = _queue.takeFirst();
        // Started here and not in download(), so that time spent in the queue does not spoil the
        // estimate.
        _current->clock.start();
        qCDebug(lcRecitation) << "download" << _current->title << _current->total << "files";
    }
    // Emitted before pump(), which may end the job at once and come back here for the next. With
    // an empty queue it tells that nothing is current any more.
    Q_EMIT progressChanged();
    if (_current)
        pump();
}

void RecitationDownloads::pump()
{
    // A copy keeps the job alive and in hand when a call below ends it and _current moves on.
    const std::shared_ptr<Job> job = _current;
    if (!job)
        return;
    bool moved = false;
    // The limit is compared with the requests of all jobs, so those a cancelled job still has
    // running hold their places. The ended flag is read each time round, as a request answered at
    // once may end the job.
    while (_inFlight < _inFlightLimit && !job->ended) {
        // Retries whose pause is over go before files not asked for yet.
        if (!job->ready.isEmpty()) {
            const auto [index, attempt] = job->ready.takeFirst();
            request(index, attempt);
            continue;
        }
        if (job->next >= job->pending.size())
            break;
        const int index = job->pending[job->next++];
        const QString path = filePath(index);
        if (isRegularFile(path)) {
            // Fetched meanwhile (a reader page played it) or put there by hand.
            setCached(index, QFileInfo(path).size());
            ++job->done;
            moved = true;
            continue;
        }
        request(index, 1);
    }
    if (moved)
        Q_EMIT progressChanged();
    // Each condition stands for work still open: files not taken, requests unanswered, pauses
    // running, retries waiting. Ending before all four are clear would leave later failures out of
    // the notice.
    if (!job->ended && job->next >= job->pending.size() && job->inFlight == 0 && job->pausing == 0
        && job->ready.isEmpty())
        endJob({});
}

void RecitationDownloads::request(int index, int attempt)
{
    const std::shared_ptr<Job> job = _current;
    const AyahPosition at = positionOf(index);
    // Counted before the fetch, so that an answer given within the call finds its request in the
    // counters.
    ++_inFlight;
    ++job->inFlight;
    _fetcher->fetch(RecitationFiles::remoteName(at.surah, at.ayah), filePath(index), this,
        [this, job, index, attempt](const QString &error, const QByteArray &unkept) {
            onFetched(job, index, attempt, error, !unkept.isEmpty());
        });
}

void RecitationDownloads::onFetched(
    const std::shared_ptr<Job> &job, int index, int attempt, const QString &error, bool unconfirmed)
{
    // The place is given back first on every path, so that whichever pump() follows can use it.
    --_inFlight;
    --job->inFlight;
    const Outcome outcome = outcomeOf(error, unconfirmed);
    // Recorded even when the job has ended, since the file is on disk either way.
    if (outcome == Outcome::Stored) {
        const qint64 size = QFileInfo(filePath(index)).size();
        setCached(index, size);
        job->bytes += size;
    }
    if (job->ended) {
        // Cancelled or stopped: what arrived whole is kept; its place goes to the next job.
        pump();
        return;
    }
    const bool again = attempt < maximumAttempts && (outcome == Outcome::Retry || outcome == Outcome::RetryThenStop);
    if (again) {
        // Counted as pausing before the pump() at the end, which would otherwise take a job with
        // nothing else left for finished. That same pump() gives the freed place to another file
        // during the pause.
        ++job->pausing;
        // The pause doubles with each attempt: with a base of 1000 ms it is 1000 after the first,
        // 2000 after the second.
        const int pause = _retryPauseMs << (attempt - 1);
        qCDebug(lcRecitation) << "retry" << filePath(index) << "in" << pause << "ms after" << error;
        QTimer::singleShot(pause, this, [this, job, index, attempt] {
            --job->pausing;
            if (job->ended)
                return;
            job->ready.append({index, attempt + 1});
            pump();
        });
    } else if (outcome == Outcome::Stop || outcome == Outcome::RetryThenStop) {
        // Out of attempts without a connection, or stopped outright. endJob() starts the next job
        // itself, so no pump() is needed after it.
        endJob(reasonText(error));
        return;
    } else {
        // An unconfirmed file has an empty error text, so it is given the text of a dropped
        // connection as its reason.
        if (outcome != Outcome::Stored)
            job->failures.append({index, unconfirmed ? RecitationFetcher::droppedText() : reasonText(error)});
        ++job->done;
        Q_EMIT progressChanged();
    }
    pump();
}

void RecitationDownloads::endJob(const QString &stopReason)
{
    const std::shared_ptr<Job> job = _current;
    if (!job)
        return;
    // Set before anything else: requests still running are not called back, and their answers must
    // find the job closed.
    job->ended = true;
    QString text;
    if (!stopReason.isEmpty()) {
        const bool noRoom = stopReason == RecitationFetcher::diskFullText();
        text = QStringLiteral("Загрузка остановлена: %1. Скачанные файлы сохранены (%2 из %3)")
                   .arg(noRoom ? QStringLiteral("на диске не осталось места") : stopReason)
                   .arg(job->done)
                   .arg(job->total);
        if (noRoom) {
            // Nothing more fits: the downloads that wait would stop the same way.
            _queue.clear();
        }
    } else if (!job->failures.isEmpty()) {
        // One notice names every ayah left out, grouped by what the server said.
        const bool oneSurah = job->scope == Surah;
        QMap<QString, QStringList> byReason;
        // A QMap sorts by key; this list keeps the reasons in the order they first occurred.
        QStringList order;
        for (const auto &[index, reason] : std::as_const(job->failures)) {
            const AyahPosition at = positionOf(index);
            if (!byReason.contains(reason))
                order.append(reason);
            byReason[reason].append(
                oneSurah ? QString::number(at.ayah) : QStringLiteral("%1:%2").arg(at.surah).arg(at.ayah));
        }
        QStringList parts;
        for (const QString &reason : std::as_const(order)) {
            QStringList ayahs = byReason.value(reason);
            // At most 20 ayahs are named for a reason: of 23, the first 20 and then a count of 3
            // more.
            const qsizetype more = ayahs.size() - 20;
            if (more > 0) {
                ayahs.resize(20);
                ayahs.append(QStringLiteral("и ещё %1").arg(more));
            }
            parts.append(ayahs.join(QStringLiteral(", ")) + QStringLiteral(": ") + reason);
        }
        text = (job->failures.size() == 1 ? QStringLiteral("Не скачан аят ") : QStringLiteral("Не скачаны аяты "))
            + parts.join(QStringLiteral("; "));
    } else {
        text = QStringLiteral("Скачано: ") + job->title;
    }
    // Both signals go out while _current is still this job, so a receiver can read its title and
    // counts; startNext() then replaces it.
    Q_EMIT notice(text);
    Q_EMIT jobEnded();
    startNext();
}

// Ends the current job only; those queued stay, and the next one starts. Requests already sent run
// on, and onFetched() keeps what they store.
void RecitationDownloads::cancel()
{
    const std::shared_ptr<Job> job = _current;
    if (!job)
        return;
    job->ended = true;
    Q_EMIT notice(
        QStringLiteral("Загрузка отменена: %1. Скачано %2 из %3").arg(job->title).arg(job->done).arg(job->total));
    Q_EMIT jobEnded();
    startNext();
}

int RecitationDownloads::remove(Scope scope, int number)
{
    const Range r = range(scope, number);
    int removed = 0;
    for (int i = r.first; i <= r.last; ++i) {
        const QString path = filePath(i);
        // Only what this app stores under the name: a regular file, never a link's target.
        if (isRegularFile(path) && QFile::remove(path))
            ++removed;
        // Goes by what is on disk now: a file that was already gone loses its mark too, and one
        // that could not be deleted keeps it. The size is subtracted before it is zeroed, so that
        // _cachedBytes stays the sum of _sizes.
        if (!QFileInfo::exists(path) && _cached.testBit(i)) {
            _cached.clearBit(i);
            _cachedBytes -= _sizes[i];
            _sizes[i] = 0;
        }
    }
    bump();
    return removed;
}

void RecitationDownloads::setCached(int index, qint64 size)
{
    // Noted even when nothing changes below, because a scan under way may have passed this name
    // before the file came; scanDone() looks at these again.
    _storedDuringScan.append(index);
    if (_cached.testBit(index) && _sizes[index] == size)
        return;
    // Adding the difference covers new and replaced files alike: a missing one has size 0, and 300
    // replaced by 500 adds 200.
    _cachedBytes += size - _sizes[index];
    _sizes[index] = size;
    _cached.setBit(index);
    bump();
}

void RecitationDownloads::bump()
{
    ++_revision;
    Q_EMIT cacheChanged();
}

// Runs on the pool's thread, so it is static and touches no member; the result is a complete new
// index that scanDone() takes over.
RecitationDownloads::ScanResult RecitationDownloads::scanFolder(const QString &folder)
{
    ScanResult result;
    result.cached.resize(totalAyahs);
    result.sizes.fill(0, totalAyahs);
    if (folder.isEmpty())
        return result;
    QDirIterator it(folder, {QStringLiteral("verdani_???_???.mp3")}, QDir::Files | QDir::System | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        // Links are passed over, as they are in remove().
        if (entry.isSymLink() || !entry.isFile())
            continue;
        const QString name = entry.fileName();
        bool surahOk = false;
        bool ayahOk = false;
        // The prefix with its underscore takes 8 characters, so the surah is at 8 to 10 and the
        // ayah at 12 to 14: verdani_002_255.mp3 gives 2 and 255. The pattern lets any character
        // through, and toInt() would accept +02 as 2, so the name must also equal the one built
        // from the numbers.
        const int surah = QStringView(name).mid(8, 3).toInt(&surahOk);
        const int ayah = QStringView(name).mid(12, 3).toInt(&ayahOk);
        if (!surahOk || !ayahOk || surah < 1 || surah > QuranInfo::surahCount || ayah < 1
            || ayah > QuranInfo::surahCatalogue[surah - 1].ayahs || name != RecitationFiles::cachedName(surah, ayah))
            continue;
        const int index = indexOf({surah, ayah});
        result.cached.setBit(index);
        result.sizes[index] = entry.size();
    }
    return result;
}

void RecitationDownloads::rescan()
{
    // One scan at a time. However many requests come during it, a single further scan follows.
    if (_scan.isRunning()) {
        _rescanWanted = true;
        return;
    }
    _rescanWanted = false;
    // Files stored up to now are seen by the scan that starts below; only later ones need a second
    // look.
    _storedDuringScan.clear();
    // A folder that is not there yet has nothing in it; it is watched once a download makes it.
    const bool exists = QFileInfo(folder()).isDir();
    if (exists)
        watch();
    // A missing folder goes through a scan as well, so that its marks are cleared on the same path
    // as any other change.
    _scan.setFuture(QtConcurrent::run(scanPool(), &RecitationDownloads::scanFolder, exists ? folder() : QString()));
}

void RecitationDownloads::scanDone()
{
    ScanResult result = _scan.result();
    // A file stored while the folder was read may have come after the reading passed it.
    for (const int index : std::as_const(_storedDuringScan)) {
        const qint64 size = QFileInfo(filePath(index)).size();
        // A stored file of 0 bytes still counts, so size 0 is told apart from a missing file by a
        // second check.
        if (size > 0 || isRegularFile(filePath(index))) {
            result.cached.setBit(index);
            result.sizes[index] = size;
        }
    }
    _storedDuringScan.clear();
    const bool first = !_scanned;
    _scanned = true;
    // The first scan is announced even if it found nothing; later ones only when the index
    // differs, so that a scan set off by this object's own stored files stays silent.
    if (first || result.cached != _cached || result.sizes != _sizes) {
        _cached = std::move(result.cached);
        _sizes = std::move(result.sizes);
        _cachedBytes = 0;
        for (const qint64 size : std::as_const(_sizes))
            _cachedBytes += size;
        bump();
    }
    // Only after the merge, because rescan() clears the list of files stored meanwhile.
    if (_rescanWanted)
        rescan();
}
