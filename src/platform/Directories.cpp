#include "platform/Directories.h"

#include <QDir>
#include <QStandardPaths>

QString Directories::applicationFile(const QString& relativePath) {
    return QStringLiteral(":/") + relativePath;
}

QString Directories::storageDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir;
}

QString Directories::storageFile(const QString& name) { return QDir(storageDirectory()).filePath(name); }

QString Directories::documentsDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(dir);
    return dir;
}

QString Directories::documentsFile(const QString& relativePath) {
    return QDir(documentsDirectory()).filePath(relativePath);
}
