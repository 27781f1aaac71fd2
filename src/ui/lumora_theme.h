/*
 * Offers QML one set of colours, sizes and a font family as constant properties of a singleton.
 * Each property reads the const member of the same name, so a new entry needs both the member and
 * its Q_PROPERTY line. Nothing here changes at run time, and no property has a change signal.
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
    Q_PROPERTY(QColor bandText MEMBER bandText CONSTANT)
    Q_PROPERTY(QColor currentAyah MEMBER currentAyah CONSTANT)
    Q_PROPERTY(QColor surahIcon MEMBER surahIcon CONSTANT)
    Q_PROPERTY(QColor mutedIcon MEMBER mutedIcon CONSTANT)
    Q_PROPERTY(QColor pillBorder MEMBER pillBorder CONSTANT)
    Q_PROPERTY(QColor ripple MEMBER ripple CONSTANT)
    Q_PROPERTY(QColor pressedRow MEMBER pressedRow CONSTANT)
    Q_PROPERTY(QColor sheet MEMBER sheet CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor barShadow MEMBER barShadow CONSTANT)
    Q_PROPERTY(QColor snackBar MEMBER snackBar CONSTANT)
    Q_PROPERTY(QColor toolTip MEMBER toolTip CONSTANT)
    Q_PROPERTY(QColor snippetText MEMBER snippetText CONSTANT)
    Q_PROPERTY(QColor focusRing MEMBER focusRing CONSTANT)
    Q_PROPERTY(QColor focusMark MEMBER focusMark CONSTANT)
    Q_PROPERTY(QColor snackBarText MEMBER snackBarText CONSTANT)
    Q_PROPERTY(QColor scrollTrack MEMBER scrollTrack CONSTANT)
    Q_PROPERTY(QColor scrollHandle MEMBER scrollHandle CONSTANT)
    Q_PROPERTY(QColor scrollHandleHovered MEMBER scrollHandleHovered CONSTANT)
    Q_PROPERTY(QColor scrollHandlePressed MEMBER scrollHandlePressed CONSTANT)
    Q_PROPERTY(QString fontFamily MEMBER fontFamily CONSTANT)
    Q_PROPERTY(int animationDuration MEMBER animationDuration CONSTANT)
    Q_PROPERTY(int readingColumnWidth MEMBER readingColumnWidth CONSTANT)
    Q_PROPERTY(int appBarHeight MEMBER appBarHeight CONSTANT)

public:
    using QObject::QObject;

    // Colours are written 0xAARRGGBB, alpha first. fromRgba keeps that alpha, which QColor's
    // constructor from a QRgb would ignore.
    const QColor background = QColor::fromRgba(0xFF000000);
    const QColor primary = QColor::fromRgba(0xFFFFFFFF);
    const QColor card = QColor::fromRgba(0xFF0F1012);
    // White at 10 % (0x1A is 26 of 255); over the black background it comes out as the grey
    // 0x1A1A1A, and over a lighter surface it is lighter.
    const QColor divider = QColor::fromRgba(0x1AFFFFFF);
    const QColor primaryText = QColor::fromRgba(0xFFFFFFFF);
    const QColor secondaryText = QColor::fromRgba(0xFF8A8F9C);
    const QColor bodyText = QColor::fromRgba(0xFFE2E4E9);  // title bold, body light
    const QColor accent = QColor::fromRgba(0xFF3B75B5);
    const QColor band = QColor::fromRgba(0xFF223E61);
    // White at 90 %, so a little of the colour beneath shows through.
    const QColor bandText = QColor::fromRgba(0xE6FFFFFF);
    // Repeats the RGB part of `band` by hand: a change to one needs the same change in the other.
    const QColor currentAyah = QColor::fromRgba(0x33223E61);  // the band blue at 20 %
    const QColor surahIcon = QColor::fromRgba(0xFF4CAF50);
    // White at 70 % (179 of 255).
    const QColor mutedIcon = QColor::fromRgba(0xB3FFFFFF);
    // White at 15 % (38 of 255).
    const QColor pillBorder = QColor::fromRgba(0x26FFFFFF);
    const QColor ripple = QColor::fromRgba(0x33FFFFFF);
    // White at 12 %, weaker than the ripple's 20 %.
    const QColor pressedRow = QColor::fromRgba(0x1FFFFFFF);
    const QColor sheet = QColor::fromRgba(0xFF303030);
    // Black at 54 % (138 of 255): what lies beneath is darkened but stays visible.
    const QColor scrim = QColor::fromRgba(0x8A000000);
    // Black at 25 %; it can show only over something lighter than the black background.
    const QColor barShadow = QColor::fromRgba(0x40000000);
    const QColor snackBar = QColor::fromRgba(0xFFD0D0D0);
    const QColor toolTip = QColor::fromRgba(0xE6303236);
    const QColor snippetText = QColor::fromRgba(0xFFB8BCC6);
    // The same blue as focusMark at 30 % (77 of 255); the two share their RGB part and should
    // change together.
    const QColor focusRing = QColor::fromRgba(0x4D8AB4F8);
    const QColor focusMark = QColor::fromRgba(0xFF8AB4F8);  // the keyboard's place, opaque to be seen
    // Black at 87 % (221 of 255), meant for a light ground: over snackBar's 0xD0 grey it gives
    // about 0x1C.
    const QColor snackBarText = QColor::fromRgba(0xDD000000);
    // The four scroll colours are white with rising alpha, about 5, 25, 38 and 50 %, so the handle
    // brightens from rest to hovered to pressed. Keep that order when changing one.
    const QColor scrollTrack = QColor::fromRgba(0x0EFFFFFF);
    const QColor scrollHandle = QColor::fromRgba(0x40FFFFFF);
    const QColor scrollHandleHovered = QColor::fromRgba(0x60FFFFFF);
    const QColor scrollHandlePressed = QColor::fromRgba(0x80FFFFFF);
    const QString fontFamily = QStringLiteral("Roboto");
    // In milliseconds, the unit of QML animation durations.
    const int animationDuration = 200;
    // The widest the reading column grows on a wide window: a translation line of some 72
    // characters at the default size, inside the ayah's 20 + 20 padding.
    const int readingColumnWidth = 720;
    // The app bars of the home screen and the reader (Material's top app bar).
    const int appBarHeight = 56;
};
