#pragma once

#include <QString>

class QFileDevice;

// The tablet's files hold children's names, health information and its
// settings: they are readable by their owner only (files 0600, folders
// 0700), whatever the umask the program was started with.
class PrivateFiles {
public:
    PrivateFiles() = delete;

    // Creates the missing folders of the path as private ones; the last one
    // is made private even when it exists. False when it cannot be created.
    static bool makeDirectory(const QString& path);
    // Creates the file, empty and private, when it is missing.
    static bool createFile(const QString& path);
    // Makes an existing file or folder private; nothing when it is absent.
    static void restrict(const QString& path);
    // Makes the file behind an open device private (a QSaveFile's temporary
    // file, before anything is written to it).
    static bool restrict(QFileDevice& device);
    // The folder and every file in it (not below).
    static void restrictDirectory(const QString& path);
};
