#pragma once

#include <QString>
#include <QtGlobal>

// A whole number as the server and the settings write it: the text read as a
// number with its fraction cut toward zero ("2.0" gives 2, "37.9" gives 37,
// "-3.5" gives -3), held to the 32-bit range; 0 when it is empty or not a
// number. The one reading of a whole number from an answer or a setting.
qint32 wholeNumber(const QString& text);
