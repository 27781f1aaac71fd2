/*
 * Merges a fixed line height into every block of the attached document, and does so again whenever
 * the document, its contents or the height change.
 */
#include "reader/fixed_line_height.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

FixedLineHeight::FixedLineHeight(QObject *parent) : QObject(parent)
{
}

void FixedLineHeight::setDocument(QQuickTextDocument *document)
{
    if (document == _document)
        return;
    // Otherwise edits to the previous document would go on calling apply().
    disconnect(_contents);
    _document = document;
    // A new text comes with fresh block formats.
    if (document && document->textDocument())
        _contents = connect(document->textDocument(), &QTextDocument::contentsChanged, this, &FixedLineHeight::apply);
    apply();
    Q_EMIT documentChanged();
}

void FixedLineHeight::setLineHeight(qreal height)
{
    if (qFuzzyCompare(height, _lineHeight))
        return;
    _lineHeight = height;
    apply();
    Q_EMIT lineHeightChanged();
}

void FixedLineHeight::apply()
{
    QTextDocument *doc = _document ? _document->textDocument() : nullptr;
    if (!doc || _lineHeight <= 0 || _applying)
        return;
    // Merging the format changes the document, which emits contentsChanged and calls apply()
    // again; the flag ends that recursion at once.
    _applying = true;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(_lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    _applying = false;
}
