#include "tab_order.h"

#include <QQuickItem>

void TabOrder::topToBottom(QQuickItem *header, QQuickItem *content, QQuickItem *footer)
{
    if (!content || !content->parentItem())
        return;
    // Stacking among siblings of different z does not change what is drawn over what.
    if (header && header->parentItem() == content->parentItem())
        header->stackBefore(content);
    if (footer && footer->parentItem() == content->parentItem())
        footer->stackAfter(content);
}
