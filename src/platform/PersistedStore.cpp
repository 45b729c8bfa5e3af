/*
 * Reads and writes run state in one INI file. Each operation opens its own QSettings on that path,
 * so nothing is held between calls.
 */
#include "platform/PersistedStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString PersistedStore::filePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The location may name a directory that does not exist yet; a write would fail without it.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("pointage.conf"));
}

void PersistedStore::clear() {
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.clear();
    settings.sync();
}

void PersistedStore::setValue(const QString& key, const QVariant& value) {
    QSettings settings(filePath(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes the change out now and picks up changes made to the file by others.
    settings.sync();
}

QVariant PersistedStore::value(const QString& key, const QVariant& fallback) {
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.value(key, fallback);
}

bool PersistedStore::boolValue(const QString& key) {
    // INI values come back as text: toBool() reads "false" and "0" as false.
    return value(key, false).toBool();
}

bool PersistedStore::contains(const QString& key) {
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.contains(key);
}

QStringList PersistedStore::keys() {
    QSettings settings(filePath(), QSettings::IniFormat);
    return settings.allKeys();
}
