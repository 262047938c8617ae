#pragma once
// The user defaults: one QSettings store, organization "Corvexa", application
// "Corvexa Host" (~/.config/Corvexa/Corvexa Host.conf).

#include <QSettings>
#include <QVariant>

#include <memory>

namespace corvexa::Settings {

std::unique_ptr<QSettings> open();

QVariant value(const QString& key, const QVariant& fallback = {});
bool boolValue(const QString& key, bool fallback = false);
bool contains(const QString& key);
void setValue(const QString& key, const QVariant& value);
void remove(const QString& key);

} // namespace corvexa::Settings
