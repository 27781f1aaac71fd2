/*
 * Holds the colours, font and animation time that QML reads from one singleton. The values are
 * const members exposed directly as CONSTANT properties, so bindings read them without change
 * signals.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QQmlEngine>

// The application's one theme (dark, black screens, white primary, Roboto).
class LumoraTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor divider MEMBER divider CONSTANT)
    Q_PROPERTY(QColor primaryText MEMBER primaryText CONSTANT)
    Q_PROPERTY(QColor secondaryText MEMBER secondaryText CONSTANT)
    Q_PROPERTY(QColor bodyText MEMBER bodyText CONSTANT)
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor band MEMBER band CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(int animationDuration MEMBER animationDuration CONSTANT)

public:
    using QObject::QObject;

    // Colours are 0xAARRGGBB. fromRgba() keeps the alpha byte, which QColor's plain QRgb
    // constructor ignores.
    const QColor background = QColor::fromRgba(0xFF000000);
    const QColor primary = QColor::fromRgba(0xFFFFFFFF);
    const QColor card = QColor::fromRgba(0xFF0F1012);
    // The one translucent colour: alpha 0x1A is 26 of 255, about 10% white, so it takes on the
    // background beneath it.
    const QColor divider = QColor::fromRgba(0x1AFFFFFF);
    const QColor primaryText = QColor::fromRgba(0xFFFFFFFF);
    const QColor secondaryText = QColor::fromRgba(0xFF8A8F9C);
    const QColor bodyText = QColor::fromRgba(0xFFE2E4E9);  // title bold, body light
    const QColor accent = QColor::fromRgba(0xFF3B75B5);
    const QColor band = QColor::fromRgba(0xFF223E61);
    const QString fontFamily = QStringLiteral("Roboto");
    // Milliseconds.
    const int animationDuration = 200;
};
