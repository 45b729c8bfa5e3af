#include "platform/Directories.h"

#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>

QString Directories::applicationFile(const QString& relativePath) {
    return QStringLiteral(":/") + relativePath;
}

QString Directories::storageDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The first use in a run makes the folder and what an earlier run (or
    // an older version) left in it private.
    static QMutex mutex;
    static QSet<QString> checked;
    const QMutexLocker lock(&mutex);
    if (!checked.contains(dir)) {
        checked.insert(dir);
        PrivateFiles::makeDirectory(dir);
        PrivateFiles::restrictDirectory(dir);
    } else if (!QFileInfo(dir).isDir()) {
        PrivateFiles::makeDirectory(dir);
    }
    return dir;
}

QString Directories::storageFile(const QString& name) {
    return QDir(storageDirectory()).filePath(name);
}

QString Directories::documentsDirectory() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The user's own folder: private when the program creates it, left as
    // it is otherwise (the files the program writes there are private).
    if (!QFileInfo(dir).isDir())
        PrivateFiles::makeDirectory(dir);
    return dir;
}

QString Directories::documentsFile(const QString& relativePath) {
    return QDir(documentsDirectory()).filePath(relativePath);
}
