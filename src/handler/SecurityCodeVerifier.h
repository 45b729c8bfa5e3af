#pragma once

#include <QDate>
#include <QString>

// The deployment's list of accepted security access codes: the file
// "securite.codes" of the application storage directory, one code a line,
// stored as a salted hash, permanent or valid between two days (inclusive):
//   <hash>
//   <hash> <first day yyyy-MM-dd> <last day yyyy-MM-dd>
// The program holds no code of its own.
class SecurityCodeVerifier {
public:
    static QString codesFilePath();

    // True when one entry accepts the code on that day. Every entry is
    // checked, whatever the code, so the answer takes the same time.
    static bool accepts(const QString& code, const QDate& day, const QString& filePath = codesFilePath());

    // The line that makes a code accepted, permanently or between two days.
    static QString makeEntry(const QString& code, const QDate& first = {}, const QDate& last = {});
};
