#include "reader/fixed_line_height.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

FixedLineHeight::FixedLineHeight(QObject *parent) : QObject(parent)
{
}

void FixedLineHeight::setDocument(QQuickTextDocument *document)
{
    if (document == m_document)
        return;
    disconnect(m_contents);
    m_document = document;
    // A new text comes with fresh block formats.
    if (document && document->textDocument())
        m_contents = connect(document->textDocument(), &QTextDocument::contentsChanged, this, &FixedLineHeight::apply);
    apply();
    Q_EMIT documentChanged();
}

void FixedLineHeight::setLineHeight(qreal height)
{
    if (qFuzzyCompare(height, m_lineHeight))
        return;
    m_lineHeight = height;
    apply();
    Q_EMIT lineHeightChanged();
}

void FixedLineHeight::apply()
{
    QTextDocument *doc = m_document ? m_document->textDocument() : nullptr;
    if (!doc || m_lineHeight <= 0 || m_applying)
        return;
    m_applying = true;
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(m_lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    m_applying = false;
}
