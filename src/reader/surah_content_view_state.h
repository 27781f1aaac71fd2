#pragma once

#include "reader/auto_scroll.h"
#include "reader/ayah_list_model.h"
#include "reader/list_scroll_controller.h"
#include "recitation/ayah_recitation.h"
#include "recitation/recitation_service.h"
#include "ui/snack_bar_host.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// State of one reader page: one surah's list, its recitation, auto-scroll and the sheets. The
// recitation (AyahRecitation) is made by the recitation service once it is set, and the view
// binds to it directly; until then nothing plays.
class SurahContentViewState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Configuration, set once by the page that builds the view.
    Q_PROPERTY(int surahNumber READ surahNumber WRITE setSurahNumber NOTIFY surahNumberChanged)
    Q_PROPERTY(int initialAyah READ initialAyah WRITE setInitialAyah NOTIFY initialAyahChanged)  // 0: none
    Q_PROPERTY(SnackBarHost *snackBarHost READ snackBarHost WRITE setSnackBarHost NOTIFY snackBarHostChanged)
    // Set once; the recitation comes with it.
    Q_PROPERTY(RecitationService *recitations READ recitations WRITE setRecitations NOTIFY recitationsChanged)
    Q_PROPERTY(AyahRecitation *recitation READ recitation NOTIFY recitationChanged)

    Q_PROPERTY(AyahListModel *ayahs READ ayahs CONSTANT)
    Q_PROPERTY(ListScrollController *scrollController READ scrollController CONSTANT)
    Q_PROPERTY(AutoScroll *autoScroll READ autoScroll CONSTANT)

    // Computed for the view.
    Q_PROPERTY(QString bandText READ bandText NOTIFY bandTextChanged)
    Q_PROPERTY(QString meaning READ meaning NOTIFY meaningChanged)
    Q_PROPERTY(bool showsBismillah READ showsBismillah NOTIFY showsBismillahChanged)

public:
    static constexpr int initialScrollDelayMs = 200;
    static constexpr int scrollDurationMs = 300;

    explicit SurahContentViewState(QObject *parent = nullptr);
    ~SurahContentViewState() override;

    int surahNumber() const { return _surahNumber; }
    void setSurahNumber(int surah);
    int initialAyah() const { return _initialAyah; }
    void setInitialAyah(int ayah);
    SnackBarHost *snackBarHost() const { return _snackBarHost; }
    void setSnackBarHost(SnackBarHost *host);
    RecitationService *recitations() const { return _recitations; }
    void setRecitations(RecitationService *recitations);

    AyahListModel *ayahs() { return &_ayahs; }
    ListScrollController *scrollController() { return _scrollController; }

    AyahRecitation *recitation() const { return _recitation; }
    AutoScroll *autoScroll() const { return _autoScroll; }

    QString bandText() const { return _bandText; }
    QString meaning() const;
    bool showsBismillah() const { return _surahNumber != 1 && _surahNumber != 9; }

    // The tafsir sheet over the reader (the view opens the settings sheet itself).
    Q_INVOKABLE void showTafsirDialog(int ayah);

    // The ayah's menu, at a point of the window: a right-click's, or the ayah's for a key
    // (`byKey`: the keyboard's place is shown in it).
    Q_INVOKABLE void openAyahMenu(int ayah, qreal sceneX, qreal sceneY, bool byKey = false);
    // Its entries: recitation from the ayah, the dialog to memorise from it, the ayah copied.
    Q_INVOKABLE void listenFrom(int ayah);
    Q_INVOKABLE void memoriseFrom(int ayah);
    // Puts the ayah on the clipboard as plain text (ayahClipboardText) and says so.
    Q_INVOKABLE void copyAyah(int ayah);
    // The Arabic text, the translation, and the reference with the surah's name
    // ("— Аль-Фатиха, 1:1"), a line each; empty for an ayah the page does not have.
    QString ayahClipboardText(int ayah) const;

    // Called once the view is complete: schedules the scroll to the initial ayah.
    Q_INVOKABLE void viewReady();

Q_SIGNALS:
    void surahNumberChanged();
    void initialAyahChanged();
    void snackBarHostChanged();
    void recitationsChanged();
    void recitationChanged();
    void bandTextChanged();
    void meaningChanged();
    void showsBismillahChanged();

    // A loading dialog for tafsir request `request` is to open; tafsirReady closes it if it is
    // still open (the user may have dismissed it) and opens the sheet.
    void tafsirLoadingRequested(int request);
    void tafsirReady(int request, const QString &title, const QString &text, const QString &groupNote);
    void ayahMenuRequested(int ayah, qreal sceneX, qreal sceneY, bool byKey);
    void memorisingDialogRequested(int ayah);

private:
    // Reads the surah's records; recitation goes through as many ayahs as the list shows.
    void loadAyahs();
    // Empty texts (a store that failed to load) are asked for again at the reader's next move.
    void reloadIfEmpty();
    void scrollToInitialAyah();
    // Brings a built ayah item to the top, animated; nothing when it is not built.
    void ensureAyahVisible(int ayah);
    // The band's text for the surah and the current ayah, announced when it differs.
    void updateBandText();

    int _surahNumber = 0;
    int _initialAyah = 0;
    QString _bandText;
    QPointer<SnackBarHost> _snackBarHost;
    QPointer<RecitationService> _recitations;
    AyahListModel _ayahs;

    ListScrollController *_scrollController = nullptr;
    AyahRecitation *_recitation = nullptr;
    AutoScroll *_autoScroll = nullptr;
    bool _viewReady = false;
    int _tafsirRequests = 0;
};
