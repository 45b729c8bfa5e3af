#pragma once

#include <QString>

// Where the program finds and keeps its files. The application directory is
// read-only data in the program's resources; the storage and documents
// directories follow the platform (the XDG variables move them on Linux).
class Directories {
public:
    // Path of a read-only data file, relative to the application directory.
    static QString applicationFile(const QString& relativePath);
    // Application storage directory, created when missing; private, with
    // every file in it (made so at its first use in a run).
    static QString storageDirectory();
    static QString storageFile(const QString& name);
    // Documents directory, created when missing.
    static QString documentsDirectory();
    static QString documentsFile(const QString& relativePath);
};
