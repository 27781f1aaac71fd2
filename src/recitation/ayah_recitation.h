#pragma once

#include "platform/documents_folder.h"
#include "recitation/audio_player.h"
#include "recitation/memorisation.h"
#include "recitation/recitation_fetcher.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <optional>

// The recitation of one surah, ayah by ayah, for one reader page: the current ayah, whether it
// plays, is being fetched or repeats, and whether the audio controls show. A stored ayah plays
// from its file; a missing one is fetched, stored and played; when an ayah ends the next one
// follows, and while one plays the next one is fetched ahead. While a passage is memorised, what
// follows an ayah is the passage's next step (Memorisation), after its pause.
//
// It takes what it uses: the fetcher (shared by the pages, so a fetch outlives the page that
// asked for it and still stores its file), a factory for its own player, and the folder of the
// stored files. Failures for the reader come out as notice(); the page shows them. The reader's
// QML binds to it directly, one change signal per property, each sent only when its value has
// changed, once per step however many fields the step touched.
class AyahRecitation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a reader page from the app's services")
    Q_PROPERTY(int currentAyah READ currentAyah NOTIFY currentAyahChanged)  // 0: none
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY isDownloadingChanged)
    Q_PROPERTY(bool repeatAyah READ repeatAyah NOTIFY repeatAyahChanged)
    Q_PROPERTY(bool showAudioControls READ showAudioControls NOTIFY showAudioControlsChanged)
    // What QML reads of the playback.
    Q_PROPERTY(Playback playback READ playback NOTIFY playbackChanged)
    // The audio bar's label: the current ayah, the first before any.
    Q_PROPERTY(QString audioAyahText READ audioAyahText NOTIFY audioAyahTextChanged)
    // A passage is being memorised; where its run stands ("2/3", "проход 1/2"; empty otherwise).
    Q_PROPERTY(bool memorising READ memorising NOTIFY memorisingChanged)
    Q_PROPERTY(QString repeatText READ repeatText NOTIFY progressChanged)
    Q_PROPERTY(QString passText READ passText NOTIFY progressChanged)
    // While a memorising pause runs, what is left of it ("пауза 3 с"); empty otherwise.
    Q_PROPERTY(QString pauseText READ pauseText NOTIFY pauseTextChanged)
    // The speed the ayahs play at (the audio bar's "Скорость"), one of `rates`: 1 at first.
    Q_PROPERTY(double rate READ rate WRITE setRate NOTIFY rateChanged)
    Q_PROPERTY(QList<double> rates READ rates CONSTANT)

public:
    // What the audio bar shows of the current ayah: its file being fetched, its sound, or neither.
    enum class Playback { Stopped, Fetching, Playing };
    Q_ENUM(Playback)

    AyahRecitation(RecitationFetcher *fetcher, const AudioPlayer::Factory &makePlayer, DocumentsFolder documents,
        QObject *parent = nullptr);
    ~AyahRecitation() override;

    // The surah recited, and how many ayahs recitation goes through before it ends.
    void setSurah(int surah, int ayahCount);
    int surah() const { return _surah; }
    int ayahCount() const { return _ayahCount; }

    int currentAyah() const { return _currentAyah; }  // 0: none
    bool isPlaying() const { return _isPlaying; }
    bool isDownloading() const { return _isDownloading; }
    bool repeatAyah() const { return _repeatAyah; }
    bool showAudioControls() const { return _showAudioControls; }
    Playback playback() const;
    QString audioAyahText() const;
    bool memorising() const { return _memorisation.has_value(); }
    QString repeatText() const { return _memorisation ? _memorisation->repeatText() : QString(); }
    QString passText() const { return _memorisation ? _memorisation->passText() : QString(); }
    QString pauseText() const;
    // The passage memorised; nothing while none is.
    std::optional<MemorisationPlan> memorisationPlan() const;
    AudioPlayer *audioPlayer() const { return _audioPlayer; }

    // The speeds offered, slowest first.
    static QList<double> rates() { return {minRate, 1.0, 1.25, maxRate}; }
    static constexpr double minRate = 0.75;
    static constexpr double maxRate = 1.5;
    // The offered speed nearest to `rate` (the slowest or fastest beyond them).
    static double nearestRate(double rate);
    double rate() const { return _rate; }
    // The offered speed nearest to `rate`, from now on: the ayah playing and the ones after it.
    void setRate(double rate);

    // The listener's side, which the desktop's media controls show and act on: listening from a
    // play request until a pause, the close, the end or a failure, through fetches, the gap
    // between two ayahs and memorising's pauses; and the ayah listened to, the one a play request
    // asked for last (a tap moves the current ayah, not the sound). isPlaying() is the sound
    // itself, which the reader's own controls show.
    bool listening() const { return _listening; }
    int listenedAyah() const { return _listenedAyah; }  // 0: none
    // Pauses what is listened to, its sound on or not yet: the next ayah, a fetched one or the
    // step after a memorising pause does not start until the next play request.
    void pause();

    // What previous and next would move to.
    bool canSkipBack() const;
    bool canSkipForward() const;
    // How long the ayah's file plays, in ms, read from the file once it is played here (again
    // when it is fetched anew); 0: not known yet.
    qint64 knownLength(int ayah) const { return _lengths.value(ayah); }
    // How far into the current ayah its sound is, in ms; 0 while nothing sounds.
    qint64 position() const;

    // The page's controls.
    Q_INVOKABLE void tapAyah(int ayah);
    Q_INVOKABLE void ayahPlayPressed(int ayah);
    Q_INVOKABLE void startAudioPressed();
    Q_INVOKABLE void closeAudio();
    Q_INVOKABLE void toggleRepeat();
    // The audio bar's previous and next: within the ayahs the page shows, or the passage memorised.
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    // Recitation from this ayah on, the audio controls shown; it ends a memorising run.
    Q_INVOKABLE void listenFrom(int ayah);
    // Memorises the passage, as near to `plan` as the surah allows, from its first ayah. Repeat
    // is turned off (the counts are what repeats). Asked while an ayah is fetched, it starts
    // once that fetch has ended, and the fetched ayah is not played.
    void memorise(const MemorisationPlan &plan);

    Q_INVOKABLE void playAyah(int ayah);
    Q_INVOKABLE void togglePlayPause();
    // What follows an ayah that has ended: the same on repeat, the passage's next step while
    // memorising, the next, or the end of recitation.
    Q_INVOKABLE void playNextAyah();

Q_SIGNALS:
    void currentAyahChanged();
    void isPlayingChanged();
    void isDownloadingChanged();
    void repeatAyahChanged();
    void showAudioControlsChanged();
    void playbackChanged();
    void audioAyahTextChanged();
    void memorisingChanged();
    void progressChanged();
    void listeningChanged();  // or the ayah listened to
    void rateChanged();
    // Sound started, from the ayah's beginning.
    void soundStarted();
    void pauseTextChanged();
    // A play request for the ayah went past the guard: the page brings the ayah into sight.
    void ayahRequested(int ayah);
    // A failure to show the reader, as its whole text.
    void notice(const QString &text);

private:
    // What QML and the desktop's controls read, as it stood when the outermost step began.
    struct Shown {
        int currentAyah;
        bool isPlaying;
        bool isDownloading;
        bool repeatAyah;
        bool showAudioControls;
        Playback playback;
        QString audioAyahText;
        bool memorising;
        QString repeatText;
        QString passText;
        bool listening;
        int listenedAyah;
        QString pauseText;
    };
    // One step: every change made while it (or any step it holds) lasts is announced at its end,
    // and only what differs from how it began.
    class Step {
    public:
        explicit Step(AyahRecitation &recitation);
        ~Step();
        Step(const Step &) = delete;
        Step &operator=(const Step &) = delete;

    private:
        AyahRecitation &_recitation;
    };
    Shown shown() const;
    void announce(const Shown &before);

    // The path of the ayah's stored file; empty when there is no documents folder, and then
    // `problem` says why.
    QString cachedFilePath(int ayah, QString *problem = nullptr) const;
    // Plays the stored file, or `unkept`, a fetched body not stored; `fetched`: it was fetched
    // for this request, which ends with the play.
    void playFile(int ayah, const QString &path, bool fetched, const QByteArray &unkept = {});
    void fetchAndPlay(int ayah, const QString &path);
    void fetchFailed(int ayah, const QString &error);
    void playerFailed(const QString &error);
    void prefetchNext();
    // The ayah recitation goes on to when the current one ends, if another: 0 when none.
    int aheadAyah() const;
    // The playback reset: nothing current, nothing plays, the controls close.
    void reset();
    void memoriseNext(qint64 playedMs);
    // Plays the passage's step now.
    void advance(const Memorisation::Position &at);
    void stopPause();
    // The whole seconds left of the pause, rounded up, counted again just past the next one.
    void countPause();
    void endMemorising();

    QPointer<RecitationFetcher> _fetcher;
    DocumentsFolder _documents;
    AudioPlayer *_audioPlayer = nullptr;
    int _surah = 0;
    int _ayahCount = 0;
    int _currentAyah = 0;
    bool _isPlaying = false;
    bool _isDownloading = false;
    bool _repeatAyah = false;
    bool _showAudioControls = false;
    bool _listening = false;
    int _listenedAyah = 0;
    int _prefetching = 0;  // the ayah fetched in the background now, 0: none
    int _lastPrefetched = 0;  // the ayah fetched in the background last: not tried twice
    int _closes = 0;  // how often a fetch was disowned (the bar closed): a fetch from before plays nothing
    int _stepDepth = 0;
    std::optional<Shown> _stepStart;

    std::optional<Memorisation> _memorisation;
    // The memorising pause: the step it leads to waits meanwhile (kept over a pause of play).
    QTimer _pause;
    std::optional<Memorisation::Position> _afterPause;
    QTimer _pauseCount;
    int _pauseSecondsLeft = 0;
    bool _memoriseWhenFetched = false;  // memorise() came during a fetch
    QElapsedTimer _sounding;  // since the sound of the ayah played last started
    // Where in the ayah its sound stood when the speed last changed while it played, and since when.
    qint64 _positionAtRate = 0;
    QElapsedTimer _sinceRate;
    double _rate = 1.0;
    QHash<int, qint64> _lengths;
};
