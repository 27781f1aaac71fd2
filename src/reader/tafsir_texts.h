#pragma once

#include "services/tafsir_group.h"

#include <QString>

#include <optional>

// The tafsir sheet's title for an ayah.
inline QString tafsirTitle(int ayah)
{
    return QStringLiteral("Толкование Сорвина (Аят %1)").arg(ayah);
}

// The line under the title when the commentary covers several ayahs; empty when it covers the
// one ayah or is unknown.
inline QString tafsirGroupNote(std::optional<AyahRange> group)
{
    if (!group || group->last <= group->first)
        return {};
    return QStringLiteral("Общее толкование аятов %1–%2").arg(group->first).arg(group->last);
}
