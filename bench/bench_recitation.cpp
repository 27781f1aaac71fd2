// Recitation latency with the real player on MP3 files made with lame:
//   1. a play request for a cached ayah until the player reports that it plays;
//   2. the end of one ayah until the next one plays (recitation going on by itself), cached;
//   3. the same over uncached ayahs of 2 s (128 kbit/s) from a loopback server that waits 300 ms
//      before the first byte and sends 128 kB/s: the next ayah is fetched while one plays.
// The view state is driven directly; the player is QMediaPlayer through the app's own wrapper.
#include "app/startup.h"
#include "platform/asset_bundle.h"
#include "platform/documents_folder.h"
#include "reader/surah_content_view_state.h"
#include "support/recitation_sandbox.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(LumoraPlugin)

namespace {

struct Figures {
    double median, p90, max;
};

Figures summarise(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min<qsizetype>(ms.size() - 1, ms.size() * 9 / 10)], ms.last()};
}

void print(const char *what, const QList<double> &ms)
{
    const Figures f = summarise(ms);
    std::printf("%-44s n=%3lld  median %6.2f ms  p90 %6.2f ms  max %6.2f ms  (target: median <= 50 ms)\n", what,
        static_cast<long long>(ms.size()), f.median, f.p90, f.max);
}

// Recites from `from` until `until` plays (0: to the end of the surah), appending each handover
// (the end of an ayah until the next one plays) to `handovers`. The completion handler marks the
// next ayah current before anything is waited for, so that change is the moment the ayah ended.
bool recite(AyahRecitation &state, const QElapsedTimer &clock, int from, int until, QList<double> *handovers,
    double *firstRequestMs)
{
    qint64 ended = 0, requested = clock.nsecsElapsed();
    int lastAyah = 0;
    bool done = false;
    const auto changed = [&] {
        if (state.currentAyah() != lastAyah) {
            if (lastAyah != 0 && state.currentAyah() != 0)
                ended = clock.nsecsElapsed();
            lastAyah = state.currentAyah();
            done = done || lastAyah == 0;
        }
        if (state.isPlaying() && ended) {
            handovers->append((clock.nsecsElapsed() - ended) / 1e6);
            ended = 0;
            done = done || (until > 0 && state.currentAyah() >= until);
        } else if (state.isPlaying() && requested) {
            if (firstRequestMs)
                *firstRequestMs = (clock.nsecsElapsed() - requested) / 1e6;
            requested = 0;
        }
    };
    const auto c = QObject::connect(&state, &AyahRecitation::currentAyahChanged, changed);
    const auto p = QObject::connect(&state, &AyahRecitation::isPlayingChanged, changed);
    state.playAyah(from);
    const qint64 t0 = clock.nsecsElapsed();
    while (!done && clock.nsecsElapsed() - t0 < 120'000'000'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QObject::disconnect(c);
    QObject::disconnect(p);
    return done;
}

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir store;
    RecitationSandbox sandbox;
    if (!sandbox.setUp()) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    // As the app's, with the sandbox's documents folder for the stored recitations.
    const AssetBundle assets(builtAssetsRoot());
    AppServices services(Startup::standardParts(assets));
    if (!Startup::initializeTextStore(services.textStore(), assets, DocumentsFolder(store.path()))) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    constexpr int surah = 1, ayahs = 7;
    for (int a = 1; a <= ayahs; ++a) {
        const QByteArray mp3 = Mp3Maker::tone(250, 300 + 40 * a);
        if (mp3.isEmpty() || !writeFile(sandbox.cached(surah, a), mp3)) {
            std::fprintf(stderr, "cannot make MP3 files (is lame installed?)\n");
            return 1;
        }
    }

    SurahContentViewState page;
    page.setRecitations(services.recitations());
    page.setSurahNumber(surah);
    AyahRecitation &state = *page.recitation();
    QElapsedTimer clock;
    clock.start();

    // 1. Request to playing, cached. Each request replaces the file that plays.
    QList<double> request;
    for (int i = 0; i < 42; ++i) {
        const int ayah = 1 + i % ayahs;
        bool playing = false;
        const auto c
            = QObject::connect(&state, &AyahRecitation::isPlayingChanged, [&] { playing = state.isPlaying(); });
        const qint64 t0 = clock.nsecsElapsed();
        state.playAyah(ayah);
        qint64 t1 = 0;
        while (!playing && clock.nsecsElapsed() - t0 < 5'000'000'000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (playing)
                t1 = clock.nsecsElapsed();
        }
        QObject::disconnect(c);
        if (!playing) {
            std::fprintf(stderr, "ayah %d did not start\n", ayah);
            return 1;
        }
        if (i >= 2)  // the first requests load the decoder
            request << (t1 - t0) / 1e6;
    }
    state.closeAudio();

    // 2. End of one ayah to the next one playing.
    QList<double> handover;
    for (int round = 0; round < 6; ++round) {
        if (!recite(state, clock, 1, 0, &handover, nullptr)) {
            std::fprintf(stderr, "recitation did not reach the end of the surah\n");
            return 1;
        }
    }

    // 3. The same over uncached ayahs, from a slow server.
    constexpr int longSurah = 2, uncached = 20, lengthMs = 2000;
    sandbox.server.firstByteDelayMs = 300;
    sandbox.server.bytesPerSecond = 128'000;
    if (!sandbox.serveSurah(longSurah, uncached + 1, lengthMs, 128)) {
        std::fprintf(stderr, "cannot make MP3 files (is lame installed?)\n");
        return 1;
    }
    SurahContentViewState readerPage;
    readerPage.setRecitations(services.recitations());
    readerPage.setSurahNumber(longSurah);
    AyahRecitation &reader = *readerPage.recitation();
    QList<double> fetchedHandover;
    double firstRequest = 0;
    if (!recite(reader, clock, 1, uncached + 1, &fetchedHandover, &firstRequest)) {
        std::fprintf(stderr, "recitation of the uncached ayahs stopped\n");
        return 1;
    }
    reader.closeAudio();

    std::printf("cached MP3 files of 250 ms, QMediaPlayer (GStreamer), offscreen\n");
    print("cached ayah: play request -> playing", request);
    print("end of an ayah -> next ayah playing", handover);
    std::printf("uncached MP3 files of 2 s at 128 kbit/s; server: 300 ms to the first byte, 128 kB/s\n");
    std::printf("%-44s n=  1  %6.2f ms  (the whole fetch, as each ayah was without the background fetch)\n",
        "first ayah: play request -> playing", firstRequest);
    print("end of an ayah -> next ayah playing", fetchedHandover);
    return 0;
}
