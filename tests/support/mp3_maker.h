#pragma once

// Real MP3 files for tests and benchmarks, made with Debian's `lame` from a generated tone.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

class Mp3Maker {
public:
    // A mono sine tone of the given length, encoded at `kbps` kbit/s; empty when lame fails.
    static QByteArray tone(int milliseconds, double hertz = 440, int kbps = 64)
    {
        const QString lame = QStandardPaths::findExecutable(QStringLiteral("lame"));
        QTemporaryDir dir;
        if (lame.isEmpty() || !dir.isValid())
            return {};
        const QString wav = dir.filePath(QStringLiteral("tone.wav"));
        const QString mp3 = dir.filePath(QStringLiteral("tone.mp3"));
        QFile out(wav);
        if (!out.open(QIODevice::WriteOnly))
            return {};
        out.write(wavFile(milliseconds, hertz));
        out.close();
        QProcess encoder;
        encoder.start(lame, {"--silent", "-b", QString::number(kbps), "-m", "m", wav, mp3});
        if (!encoder.waitForFinished(20000) || encoder.exitCode() != 0)
            return {};
        QFile result(mp3);
        return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    }

private:
    static QByteArray wavFile(int milliseconds, double hertz)
    {
        constexpr int rate = 44100;
        const int samples = rate * milliseconds / 1000;
        QByteArray pcm(samples * 2, Qt::Uninitialized);
        for (int i = 0; i < samples; ++i) {
            const auto v = qint16(8000 * std::sin(2 * M_PI * hertz * i / rate));
            qToLittleEndian(v, pcm.data() + 2 * i);
        }
        QByteArray header(44, 0);
        auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
        auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
        header.replace(0, 4, "RIFF");
        put32(4, 36 + pcm.size());
        header.replace(8, 8, "WAVEfmt ");
        put32(16, 16);
        put16(20, 1);  // PCM
        put16(22, 1);  // mono
        put32(24, rate);
        put32(28, rate * 2);
        put16(32, 2);
        put16(34, 16);
        header.replace(36, 4, "data");
        put32(40, pcm.size());
        return header + pcm;
    }
};
