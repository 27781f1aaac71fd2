#pragma once

#include "reader/ayah_list_model.h"
#include "reader/list_scroll_controller.h"
#include "recitation/ayah_recitation.h"
#include "services/tafsir_group.h"
#include "ui/app_services.h"
#include "ui/snack_bar_host.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <optional>

// State of one reader page: one surah's list, its current ayah, auto-scroll and the sheets; the
// recitation's rules are its AyahRecitation's, reached through the members QML calls. The
// recitation is made from the app's services once they are set; until then nothing plays.
// It holds the rules only; the view binds to its properties and calls its operations.
class SurahContentViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Configuration, set once by the page that builds the view.
    Q_PROPERTY(int surahNumber READ surahNumber WRITE setSurahNumber NOTIFY configurationChanged)
    Q_PROPERTY(QString surahName READ surahName WRITE setSurahName NOTIFY configurationChanged)
    Q_PROPERTY(int initialAyah READ initialAyah WRITE setInitialAyah NOTIFY configurationChanged)  // 0: none
    Q_PROPERTY(SnackBarHost *snackBarHost READ snackBarHost WRITE setSnackBarHost NOTIFY snackBarHostChanged)
    // Set once.
    Q_PROPERTY(AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(AyahListModel *ayahs READ ayahs CONSTANT)
    Q_PROPERTY(ListScrollController *scrollController READ scrollController CONSTANT)

    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool isAutoScrolling READ isAutoScrolling NOTIFY stateChanged)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY stateChanged)
    Q_PROPERTY(int currentAyah READ currentAyah NOTIFY stateChanged)  // 0: none
    Q_PROPERTY(bool showAudioControls READ showAudioControls NOTIFY stateChanged)
    Q_PROPERTY(bool repeatAyah READ repeatAyah NOTIFY stateChanged)

    // Computed for the view.
    Q_PROPERTY(QString bandText READ bandText NOTIFY stateChanged)
    Q_PROPERTY(QString audioAyahText READ audioAyahText NOTIFY stateChanged)
    Q_PROPERTY(QString meaning READ meaning NOTIFY configurationChanged)
    Q_PROPERTY(int ayahCount READ ayahCount NOTIFY configurationChanged)
    Q_PROPERTY(bool showsBismillah READ showsBismillah NOTIFY configurationChanged)

public:
    static constexpr int autoScrollPeriodMs = 16;
    static constexpr int initialScrollDelayMs = 200;
    static constexpr int scrollDurationMs = 300;

    explicit SurahContentViewState(QObject *parent = nullptr);
    ~SurahContentViewState() override;

    int surahNumber() const { return _surahNumber; }
    void setSurahNumber(int surah);
    QString surahName() const { return _surahName; }
    void setSurahName(const QString &name);
    int initialAyah() const { return _initialAyah; }
    void setInitialAyah(int ayah);
    SnackBarHost *snackBarHost() const { return _snackBarHost; }
    void setSnackBarHost(SnackBarHost *host);
    AppServices *services() const { return _services; }
    void setServices(AppServices *services);

    AyahListModel *ayahs() { return &_ayahs; }
    ListScrollController *scrollController() { return _scrollController; }

    bool isPlaying() const { return _recitation && _recitation->isPlaying(); }
    bool isAutoScrolling() const { return _isAutoScrolling; }
    bool isDownloading() const { return _recitation && _recitation->isDownloading(); }
    int currentAyah() const { return _recitation ? _recitation->currentAyah() : 0; }
    bool showAudioControls() const { return _recitation && _recitation->showAudioControls(); }
    bool repeatAyah() const { return _recitation && _recitation->repeatAyah(); }

    QString bandText() const;
    QString audioAyahText() const;
    QString meaning() const;
    int ayahCount() const;  // by the catalogue
    bool showsBismillah() const { return _surahNumber != 1 && _surahNumber != 9; }

    // Controls of the view.
    Q_INVOKABLE void tapAyah(int ayah);
    Q_INVOKABLE void ayahPlayPressed(int ayah);
    Q_INVOKABLE void startAudioPressed();
    Q_INVOKABLE void closeAudio();
    Q_INVOKABLE void skipBack();
    Q_INVOKABLE void skipForward();
    Q_INVOKABLE void toggleRepeat();

    // Recitation.
    Q_INVOKABLE void playAyah(int ayah);
    Q_INVOKABLE void togglePlayPause();
    Q_INVOKABLE void playNextAyah();
    AudioPlayer *audioPlayer() const { return _recitation ? _recitation->audioPlayer() : nullptr; }

    // Auto-scroll.
    Q_INVOKABLE void toggleAutoscroll();

    // Sheets over the reader.
    Q_INVOKABLE void showSettingsBottomSheet();
    Q_INVOKABLE void showTafsirDialog(int ayah);
    Q_INVOKABLE static QString tafsirTitle(int ayah);
    // The line under the title when the commentary covers several ayahs; empty when it covers
    // the one ayah or is unknown.
    static QString tafsirGroupNote(std::optional<AyahRange> group);

    // Called once the view is complete: schedules the scroll to the initial ayah.
    Q_INVOKABLE void viewReady();
    // Brings a built ayah item to the top, animated; nothing when it is not built.
    void ensureAyahVisible(int ayah);

Q_SIGNALS:
    void configurationChanged();
    void snackBarHostChanged();
    void servicesChanged();
    void stateChanged();

    // The view opens the sheets; the state only says when and with what.
    void settingsSheetRequested();
    // A loading dialog for tafsir request `request` is to open; tafsirReady closes it if it is
    // still open (the user may have dismissed it) and opens the sheet.
    void tafsirLoadingRequested(int request);
    void tafsirReady(int request, const QString &title, const QString &text, const QString &groupNote);

private:
    // Reads the surah's records; recitation goes through as many ayahs as the list shows.
    void loadAyahs();
    void scrollToInitialAyah();
    void autoScrollTick();
    void showNotice(const QString &text);

    int _surahNumber = 0;
    QString _surahName;
    int _initialAyah = 0;
    QPointer<SnackBarHost> _snackBarHost;
    QPointer<AppServices> _services;
    AyahListModel _ayahs;

    ListScrollController *_scrollController = nullptr;
    AyahRecitation *_recitation = nullptr;
    bool _isAutoScrolling = false;
    QTimer *_autoScrollTimer = nullptr;
    qreal _scrollSpeed = 0.6;
    bool _viewReady = false;
    int _tafsirRequests = 0;
    qreal _lastAutoScrollTarget = -1;  // the offset of the last auto-scroll step, -1: none yet
};
