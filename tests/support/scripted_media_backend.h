#pragma once

// A media library for tests, built under the real one's name in a folder of its own: the audio
// player loads it as it loads the real one (a MediaLibrary of that folder), and the test
// reports the backend's events by hand.
#include "recitation/media_backend.h"

#include <QStringList>

class ScriptedMediaBackend final : public MediaBackend {
public:
    explicit ScriptedMediaBackend(Listener listener) : m_listener(std::move(listener)) { }

    QStringList plays;  // every file asked for ("<memory>" for one played from memory)
    int pauses = 0;
    int stops = 0;

    void report(Event event, const QString &error = {}) { m_listener(event, error); }

    void play(const QString &path) override { plays << path; }
    void playData(const QByteArray &) override { plays << QStringLiteral("<memory>"); }
    void pause() override { ++pauses; }
    void stop() override { ++stops; }
    void setRate(double) override { }

private:
    Listener m_listener;
};

// Exported beside the factory: the backend the library made last (null before any).
using ScriptedMediaBackendAccess = ScriptedMediaBackend *(*)();
inline constexpr char kScriptedMediaBackendAccessName[] = "lumora_scripted_media_backend";
