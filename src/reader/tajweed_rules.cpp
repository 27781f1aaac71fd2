/*
 * Builds the legend by pairing the parser's colours with Russian rule names by position, so the
 * names must stay in the order of TajweedParser::ruleColours().
 */
#include "reader/tajweed_rules.h"

#include "services/tajweed_parser.h"

#include <QVariantMap>

#include <array>

QVariantList TajweedRules::legend()
{
    // The parser's rules, in its order.
    static const std::array names = {QStringLiteral("Гунна"), QStringLiteral("Калькаля"), QStringLiteral("Икляб"),
        QStringLiteral("Идгам с гунной"), QStringLiteral("Идгам без гунны"), QStringLiteral("Ихфа")};
    const QList<QColor> colours = TajweedParser::ruleColours();
    QVariantList out;
    // Stops at the shorter list: a seventh colour without a name would be left out.
    for (qsizetype i = 0; i < colours.size() && i < qsizetype(names.size()); ++i)
        out.append(
            QVariantMap {{QStringLiteral("name"), names[std::size_t(i)]}, {QStringLiteral("color"), colours[i]}});
    return out;
}
