#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// How long an MPEG audio file (an ayah's MP3) plays, read from the file itself: from the frame
// count of its Xing, Info or VBRI header when it has one (less the encoder's delay and padding
// that a LAME tag gives), else by counting its frames. The same file always gives the same
// figure, unlike a clock run beside the player.
class Mp3Length {
public:
    // Larger files are not read (an ayah's file is a few hundred kilobytes).
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

    // In ms; 0 when the bytes hold no MPEG audio frame.
    static qint64 ofData(QByteArrayView data);
    // The same for a file; 0 when it cannot be read or is larger than maxFileBytes.
    static qint64 ofFile(const QString &path);
};
