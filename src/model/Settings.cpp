#include "model/Settings.h"

namespace corvexa::Settings {

std::unique_ptr<QSettings> open()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Corvexa"),
                                       QStringLiteral("Corvexa Host"));
}

QVariant value(const QString& key, const QVariant& fallback)
{
    return open()->value(key, fallback);
}

bool boolValue(const QString& key, bool fallback)
{
    const QVariant v = open()->value(key);
    return v.isValid() ? v.toBool() : fallback;
}

bool contains(const QString& key)
{
    return open()->contains(key);
}

void setValue(const QString& key, const QVariant& value)
{
    auto s = open();
    // A value the store holds already is not written again: each write
    // rewrites the whole file and syncs it to the disk, and the start of
    // the application sets what it read.
    if (s->contains(key) && s->value(key) == value)
        return;
    s->setValue(key, value);
    s->sync();
}

void remove(const QString& key)
{
    auto s = open();
    s->remove(key);
    s->sync();
}

} // namespace corvexa::Settings
