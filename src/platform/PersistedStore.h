#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The application's persisted key-value store of run state ("connected",
// "securite", "verifOldPtg"). Every write reaches the file at once.
class PersistedStore {
public:
    static void clear();
    static void setValue(const QString& key, const QVariant& value);
    static QVariant value(const QString& key, const QVariant& fallback = QVariant());
    // An absent key reads false.
    static bool boolValue(const QString& key);
    static bool contains(const QString& key);
    static QStringList keys();
    static QString filePath();
};
