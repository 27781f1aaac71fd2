/*
 * Takes a page out of the visual tree at once, then deletes it, either later from the event loop
 * or on the spot.
 */
#include "ui/page_disposal.h"

#include <QQuickItem>

namespace {
void leaveTree(QQuickItem *page)
{
    page->setVisible(false);
    page->setParentItem(nullptr);
}
}  // namespace

void PageDisposal::dispose(QQuickItem *page)
{
    if (!page)
        return;
    leaveTree(page);
    // Without a QObject parent, the page cannot be deleted along with it before the event loop
    // gets there.
    page->setParent(nullptr);
    page->deleteLater();
}

void PageDisposal::disposeNow(QQuickItem *page)
{
    if (!page)
        return;
    leaveTree(page);
    // The page is gone on return, so none of its own code may still be running; dispose() suits
    // that case.
    delete page;
}
