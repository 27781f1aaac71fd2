#pragma once

#include "services/text_style.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <atomic>
#include <mutex>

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

// A rule expression with ECMAScript semantics over UTF-16 code units (no Unicode mode, `$` only
// at the very end). Compiled the first time it is used, then shared by every caller and thread.
class TajweedRegex {
public:
    constexpr explicit TajweedRegex(const char16_t *pattern) : _pattern(pattern) { }
    TajweedRegex(const TajweedRegex &) = delete;
    TajweedRegex &operator=(const TajweedRegex &) = delete;

    QString pattern() const { return QString::fromUtf16(_pattern); }
    // End (exclusive) of the match that starts exactly at `at` in text[0, n), or -1 if none.
    // The whole text is the subject, so `$` sees its real end.
    qsizetype matchAt(const char16_t *text, qsizetype n, qsizetype at) const;

private:
    const void *compiled() const;  // the pcre2_code_16, compiled anchored; null if that failed

    const char16_t *_pattern;
    mutable std::once_flag _once;
    mutable std::atomic<const void *> _code {nullptr};
    mutable bool _jit = false;  // written before _code is published
};

// Finds six tajweed rules in an ayah's Arabic text and colours them.
class TajweedParser {
public:
    TajweedParser() = delete;

    static QList<StyledRun> parse(const QString &text, const TextStyle &baseStyle, bool showTajweed);
    // The same runs as offsets; what the ayah text item paints from.
    static QList<TajweedSpan> spans(const QString &text, bool showTajweed);

    // Each rule's colour, in the order the rules are applied (a later one paints over an earlier).
    static QList<QColor> ruleColours();

    // The rules' expressions, in the order the rules are applied.
    static const TajweedRegex regexGhunna;
    static const TajweedRegex regexQalqala;
    static const TajweedRegex regexIqlab;
    static const TajweedRegex regexIdgham;
    static const TajweedRegex regexIdghamWithoutGhunna;
    static const TajweedRegex regexIkhfa;

private:
    friend class TajweedParserTest;
    friend struct TajweedFuzzProbe;

    static int _getStartOffset(int start, const QString &text);
    static int _getEndOffset(int end, const QString &text);

    // All matches of rule `rule` (0 = ghunna … 5 = ikhfa) as flat start, end pairs, found the
    // way parse finds them.
    static QList<int> _ruleMatches(int rule, const QString &text);
};
