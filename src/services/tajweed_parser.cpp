#include "services/tajweed_parser.h"

// Placeholder: no rule detection yet.
QList<TajweedSpan> TajweedParser::spans(const QString &text, bool showTajweed)
{
    if (text.isEmpty() && showTajweed)
        return {};
    return {TajweedSpan{0, int(text.size()), false, 0}};
}

QList<StyledRun> TajweedParser::parse(const QString &text, const TextStyle &baseStyle, bool showTajweed)
{
    QList<StyledRun> runs;
    for (const TajweedSpan &s : spans(text, showTajweed)) {
        TextStyle style = baseStyle;
        if (s.coloured)
            style.color = QColor::fromRgba(s.colour);
        runs.append({text.mid(s.start, s.end - s.start), style});
    }
    return runs;
}

int TajweedParser::_getStartOffset(int start, const QString &) { return start; }
int TajweedParser::_getEndOffset(int end, const QString &) { return end; }
