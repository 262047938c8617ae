/*
 * Forwards a command name to the shared NotificationCenter instance, unaltered.
 */
#include "ui/CommandNotifications.h"

#include "model/NotificationCenter.h"

namespace corvexa {

void postCommandNotification(const QString& name)
{
    NotificationCenter::instance().post(name);
}

} // namespace corvexa
