#pragma once

#include <QString>

// The platform's native extension, looked up by name at run time. On the
// tablets it installs update packages; the desktop build registers none, so
// the lookup finds nothing there. Tests register one of their own.
class NativeExtension {
public:
    static inline const QString kName = QStringLiteral("NativeExtension");

    virtual ~NativeExtension() = default;

    // Whether the extension works on this platform.
    virtual bool isSupported() const = 0;
    // Starts the installation of the package at that full path; false with
    // the reason when it could not.
    virtual bool installPackage(const QString& path, QString* error) = 0;

    // The extension registered under that name, or null.
    static NativeExtension* find(const QString& name = kName);
    // The registry does not own the extension; null removes the name.
    static void registerExtension(const QString& name, NativeExtension* extension);
};
