#pragma once

#include "services/text_style.h"

#include <QList>
#include <QRgb>
#include <QString>

// One run of equally coloured text; [start, end) in UTF-16 code units of the ayah.
struct TajweedSpan {
    int start = 0;
    int end = 0;
    bool coloured = false;
    QRgb colour = 0;  // meaningful only when coloured

    bool operator==(const TajweedSpan &) const = default;
};

struct StyledRun {
    QString text;
    TextStyle style;

    bool operator==(const StyledRun &) const = default;
};

// Finds six tajweed rules in an ayah's Arabic text and colours them.
class TajweedParser {
public:
    TajweedParser() = delete;

    static QList<StyledRun> parse(const QString &text, const TextStyle &baseStyle, bool showTajweed);
    // The same runs as offsets; what the ayah text item paints from.
    static QList<TajweedSpan> spans(const QString &text, bool showTajweed);

private:
    static int _getStartOffset(int start, const QString &text);
    static int _getEndOffset(int end, const QString &text);
};
