#pragma once

#include <QColor>
#include <QString>

// The style of a piece of text; a coloured tajweed run differs from the base only in colour.
struct TextStyle {
    QColor color = Qt::white;
    qreal fontSize = 33.0;
    qreal lineHeight = 1.8;  // multiple of fontSize
    QString fontFamily = QStringLiteral("Hafs");

    bool operator==(const TextStyle &) const = default;
};
