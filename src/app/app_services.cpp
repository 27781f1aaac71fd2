/*
 * Moves the start-up's parts into the services this object owns.
 */
#include "app/app_services.h"

AppServices::AppServices(Parts parts, QObject *parent)
    : QObject(parent), _searchIndexPath(std::move(parts.searchIndexPath)),
      _recitations(std::move(parts.documents), std::move(parts.makePlayer))
{
}
