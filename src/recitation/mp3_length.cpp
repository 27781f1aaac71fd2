#include "recitation/mp3_length.h"

#include <QFile>

#include <optional>

namespace {

struct Frame {
    qsizetype bytes = 0;
    int samples = 0;  // per frame
    int sampleRate = 0;
    qsizetype sideInfoEnd = 0;  // where a Xing or Info header starts, from the frame's start
};

quint32 bigEndian(QByteArrayView data, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

bool holds(QByteArrayView data, qsizetype at, QByteArrayView word)
{
    return at >= 0 && at + word.size() <= data.size() && data.sliced(at, word.size()) == word;
}

// The frame whose header starts at `at`, when a whole frame fits there.
std::optional<Frame> frameAt(QByteArrayView data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return std::nullopt;
    const auto b1 = quint8(data[at + 1]), b2 = quint8(data[at + 2]), b3 = quint8(data[at + 3]);
    if (quint8(data[at]) != 0xFF || (b1 & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = (b1 >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    const int layer = 4 - ((b1 >> 1) & 3);  // 4: reserved
    const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    // A free-format bitrate (0) gives no frame length to walk by.
    if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    // kbit/s by bitrate index: MPEG 1 layers I, II and III; MPEG 2 and 2.5 layer I, layers II and III.
    static constexpr int mpeg1Kbps[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static constexpr int mpeg2Kbps[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static constexpr int rates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const int bitrate = (mpeg1 ? mpeg1Kbps[layer - 1] : mpeg2Kbps[layer == 1 ? 0 : 1])[bitrateIndex] * 1000;
    Frame frame;
    frame.sampleRate = rates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (b2 >> 1) & 1;
    if (layer == 1) {
        frame.samples = 384;
        frame.bytes = (12 * bitrate / frame.sampleRate + padding) * 4;
    } else {
        frame.samples = layer == 3 && !mpeg1 ? 576 : 1152;
        frame.bytes = qsizetype(frame.samples / 8) * bitrate / frame.sampleRate + padding;
    }
    const bool mono = (b3 >> 6) == 3;
    frame.sideInfoEnd = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    if (at + frame.bytes > data.size())
        return std::nullopt;
    return frame;
}

// Tags before the audio: ID3v2, perhaps more than one.
qsizetype afterLeadingTags(QByteArrayView data)
{
    qsizetype at = 0;
    while (at + 10 <= data.size() && holds(data, at, "ID3")) {
        qsizetype size = 0;
        for (int i = 6; i < 10; ++i)
            size = size << 7 | (quint8(data[at + i]) & 0x7F);
        const bool footer = quint8(data[at + 5]) & 0x10;
        at += 10 + size + (footer ? 10 : 0);
    }
    return at;
}

// The first frame: a sync word followed by a header whose frame is followed by another header
// (or the end), so a stray 0xFF in a tag's padding is not taken for audio.
std::optional<std::pair<qsizetype, Frame>> firstFrame(QByteArrayView data, qsizetype from)
{
    for (qsizetype at = from; at + 4 <= data.size(); ++at) {
        const auto frame = frameAt(data, at);
        if (!frame)
            continue;
        const qsizetype next = at + frame->bytes;
        if (next == data.size() || frameAt(data, next))
            return std::pair {at, *frame};
    }
    return std::nullopt;
}

// The samples that the frame count of a Xing/Info or VBRI header in the first frame gives.
std::optional<qint64> headerSamples(QByteArrayView data, qsizetype at, const Frame &frame)
{
    const QByteArrayView inFrame = data.sliced(at, frame.bytes);
    qsizetype tag = frame.sideInfoEnd;
    if (tag + 8 <= inFrame.size() && (holds(inFrame, tag, "Xing") || holds(inFrame, tag, "Info"))) {
        const quint32 flags = bigEndian(inFrame, tag + 4, 4);
        qsizetype field = tag + 8;
        if (!(flags & 1) || field + 4 > inFrame.size())
            return std::nullopt;
        const qint64 frames = bigEndian(inFrame, field, 4);
        if (frames == 0)
            return std::nullopt;
        field += 4;
        field += (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
        qint64 samples = frames * frame.samples;
        // The LAME tag: the encoder's delay at the start and its padding at the end are silence
        // that a player leaves out.
        if (field + 24 <= inFrame.size()
            && (holds(inFrame, field, "LAME") || holds(inFrame, field, "Lavc") || holds(inFrame, field, "Lavf"))) {
            const quint32 packed = bigEndian(inFrame, field + 21, 3);
            const qint64 trimmed = (packed >> 12) + (packed & 0xFFF);
            if (trimmed < samples)
                samples -= trimmed;
        }
        return samples;
    }
    tag = 4 + 32;
    if (tag + 18 <= inFrame.size() && holds(inFrame, tag, "VBRI")) {
        if (const qint64 frames = bigEndian(inFrame, tag + 14, 4); frames > 0)
            return frames * frame.samples;
    }
    return std::nullopt;
}

}  // namespace

qint64 Mp3Length::ofData(QByteArrayView data)
{
    const auto first = firstFrame(data, afterLeadingTags(data));
    if (!first)
        return 0;
    const auto &[start, frame] = *first;
    const auto toMs = [rate = frame.sampleRate](qint64 samples) { return (samples * 1000 + rate / 2) / rate; };
    if (const auto samples = headerSamples(data, start, frame))
        return toMs(*samples);
    // No header counts them: every frame up to the first thing that is not one (a trailing tag).
    qint64 samples = 0;
    qsizetype at = start;
    while (const auto next = frameAt(data, at)) {
        samples += next->samples;
        at += next->bytes;
    }
    return toMs(samples);
}

qint64 Mp3Length::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return 0;
    return ofData(file.read(maxFileBytes));
}
