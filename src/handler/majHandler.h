#pragma once

#include "handler/handler.h"
#include "platform/XmlTree.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QNetworkReply;
class QSaveFile;

// The version check (MobileMAJ) and the download of the update package from
// "cgi-bin/document.exe" into the documents directory, handed then to the
// platform's installer. The home screen holds one for its whole life.
//
// Events after loadWbsData: "result" for every answer (the fields are then
// filled, when the answer was complete). After loadFile: "progress"
// (ProgressEvent, bytes received and expected), then either "complete" (the
// package was written whole, with the announced size, and handed over) or
// "ioError" (ErrorTextEvent: the download failed, its size differs from the
// announced one, or the package could not be written; nothing is left of it).
class majHandler : public handler {
public:
    static constexpr int DESKTOP_RUNTIME = 1;
    static constexpr int ANDROID = 2;
    static inline const QString COMPLETE = QStringLiteral("complete");

    majHandler();
    ~majHandler() override;

    // Filled from the last answer, which starts from these values: nothing
    // of an earlier answer stays. Only an answer that held both VersionMin
    // and VersionSup fills them (versionsRecues).
    bool nouvelleVersion = false;
    bool versionValide = false;
    QString newVersion = QStringLiteral("");
    QString versionMin = QStringLiteral("");
    qint32 newSize = 0;
    QString nomFichier;
    QString newRowID = QStringLiteral("");
    QString base = QStringLiteral("");
    QString SchemaDos = QStringLiteral("");
    QString NumDos = QStringLiteral("");
    QString NumPiece = QStringLiteral("");
    // Opens the download to whoever holds it: never written to a log.
    std::optional<QString> ComplementUrlRecupDoc;
    // Whether the last answer held both VersionMin and VersionSup.
    bool versionsRecues = false;

    // The running application's version (its descriptor's, else the build's).
    static QString getNumVersion();
    static int getEnvironement();

    // Starts the version check with PA_CODE; returns at once.
    void loadWbsData();
    void receptionWsdlOk() override;

    // Numeric form of a dotted version: its first three parts, each read as
    // a number from 0 to 999 (a missing or unreadable part counts as 0), as
    // major * 1000000 + minor * 1000 + patch. 1.2.3 gives 1002003.
    static qint64 toNumericVersion(const QString& version);
    // From the NumVersion of the two elements and the running version.
    static bool testNouvelleVersion(const XmlElement& versionMinElement, const XmlElement& versionSupElement);
    static bool testVersionValide(const XmlElement& versionMinElement, const XmlElement& versionSupElement);
    // Fills the fields from the answer of MobileMAJ (its output or result
    // element), starting from empty fields. False, with the fields empty and
    // versionsRecues false, when VersionMin or VersionSup is missing.
    bool readAnswer(const XmlElement& answer);

    // Starts the download of the package that the last complete answer
    // announced; the argument plays no part. A call while a download runs
    // drops that one. False when the download could not start (its
    // "ioError" follows all the same, after the call has returned).
    bool loadFile(const QString& rowId = QString());
    bool isDownloading() const { return m_reply != nullptr; }
    // A download that receives no byte for that long ends in "ioError".
    static constexpr int kStallSeconds = 30;

    // The name the package is saved under in the documents directory: the
    // last part of the announced name, whatever the separator. Empty when
    // nothing usable is left ("", "." and "..").
    static QString packageFileName(const QString& announced);
    // The progress as the home screen shows it: received * 100 / announced,
    // with three significant digits (5.00, 12.3, 100); 0.00 when no size
    // was announced.
    static QString pourcentage(qint64 bytesLoaded, qint64 announcedSize);

private:
    void clearAnswer();
    void downloadFinished();
    void failDownload(const QString& text);
    void failLater(const QString& text);
    void dropPackageDownload();
    void handOver(const QString& path);
    QString withoutSecrets(QString text) const;

    QString m_codeTab;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_written = 0;
    bool m_writeFailed = false;
    bool m_oversize = false;
    bool m_stalled = false;
};
