#include "ui/page_disposal.h"

#include <QQuickItem>

void PageDisposal::dispose(QQuickItem *page)
{
    if (!page)
        return;
    page->setVisible(false);
    page->setParentItem(nullptr);
    page->setParent(nullptr);
    page->deleteLater();
}

void PageDisposal::disposeNow(QQuickItem *page)
{
    if (!page)
        return;
    page->setVisible(false);
    page->setParentItem(nullptr);
    delete page;
}
