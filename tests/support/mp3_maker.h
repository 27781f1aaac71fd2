#pragma once

// Real MP3 files for tests and benchmarks, made with Debian's `lame` from a generated tone.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

class Mp3Maker {
public:
    // A mono sine tone of the given length, encoded at `kbps` kbit/s; empty when lame fails.
    // Its first frame is an Info header that counts the frames after it and the bytes of all,
    // unless `infoFrame` is false (lame -t).
    static QByteArray tone(int milliseconds, double hertz = 440, int kbps = 64, bool infoFrame = true)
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
        QStringList arguments {"--silent", "-b", QString::number(kbps), "-m", "m", wav, mp3};
        if (!infoFrame)
            arguments.prepend("-t");
        encoder.start(lame, arguments);
        if (!encoder.waitForFinished(20000) || encoder.exitCode() != 0)
            return {};
        QFile result(mp3);
        return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    }

    // Where each frame of lame's output ends (MPEG-1 layer III, no tags): a cut there leaves
    // whole frames only.
    static QList<qsizetype> frameEnds(const QByteArray &mp3)
    {
        static constexpr int kbps[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
        static constexpr int rates[3] = {44100, 48000, 32000};
        QList<qsizetype> ends;
        qsizetype at = 0;
        while (at + 4 <= mp3.size() && uchar(mp3[at]) == 0xFF) {
            const auto bits = uchar(mp3[at + 2]);
            const int bitrate = kbps[bits >> 4], rate = rates[(bits >> 2) & 3];
            if (bitrate == 0 || ((bits >> 2) & 3) == 3)
                break;
            at += 144 * bitrate * 1000 / rate + ((bits >> 1) & 1);
            ends << at;
        }
        return ends;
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
