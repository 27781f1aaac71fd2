#pragma once

// Where the reader lands on an ayah: the whole ayah below the app bar, the app bar shown, and
// for an ayah opened from outside the reader, the mark that fades over it.
#include "quick_app.h"

#include <QObject>
#include <QQuickItem>

// Whether the ayah's item stands whole below the shown app bar, at rest (no drag, no animated
// scroll). `why` says what is not.
inline bool landedBelowAppBar(QQuickItem *list, QQuickItem *ayah, QString *why = nullptr)
{
    QQuickItem *bar = list ? QuickApp::findIn(list, QStringLiteral("readerAppBar")) : nullptr;
    QQuickItem *view = list;
    while (view && !view->property("viewState").isValid())
        view = view->parentItem();
    auto *state = view ? view->property("viewState").value<QObject *>() : nullptr;
    auto *scroll = state ? state->property("scrollController").value<QObject *>() : nullptr;
    if (!ayah || !bar || !scroll || list->property("moving").toBool() || scroll->property("animating").toBool()) {
        if (why)
            *why = QStringLiteral("not built or moving");
        return false;
    }
    const qreal barTop = bar->mapToItem(list, QPointF()).y();
    const qreal top = ayah->mapToItem(list, QPointF()).y();
    const qreal bottom = top + ayah->height();
    const bool atEnd
        = list->property("contentY").toReal() >= list->property("maxY").toReal() - 1 && top >= bar->height();
    const bool ok = qAbs(barTop) < 0.5 && (qAbs(top - bar->height()) <= 1 || atEnd)
        && (bottom <= list->height() + 0.5 || ayah->height() > list->height() - bar->height());
    if (why)
        *why = QStringLiteral("app bar at %1, ayah from %2 to %3 of %4")
                   .arg(barTop)
                   .arg(top)
                   .arg(bottom)
                   .arg(list->height());
    return ok;
}

// Watches the list's landing mark from the moment it exists: how strongly it showed, and where
// it stood (in the list's content) when strongest.
class LandingMarkWatch {
public:
    explicit LandingMarkWatch(QQuickItem *list) : m_mark(QuickApp::findIn(list, QStringLiteral("landingMark")))
    {
        if (m_mark)
            QObject::connect(m_mark, &QQuickItem::opacityChanged, &m_context, [this] { seen(); });
    }
    bool found() const { return m_mark != nullptr; }
    bool showing() const { return m_mark && m_mark->isVisible(); }
    qreal strongest = 0;
    QRectF where;

private:
    void seen()
    {
        if (m_mark->isVisible() && m_mark->opacity() > strongest) {
            strongest = m_mark->opacity();
            where = QRectF(m_mark->position(), m_mark->size());
        }
    }

    QQuickItem *m_mark;
    QObject m_context;
};
