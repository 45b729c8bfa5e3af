#pragma once

#include <QString>
#include <QVariant>

// How the stores bind the texts they write: one rule each, so that two
// writers of one column cannot bind the same answer differently.

// An absent (null) text is bound as NULL, an empty one as the empty text.
inline QVariant boundText(const QString& text) {
    return text.isNull() ? QVariant() : QVariant(text);
}

// A text that is NULL when empty.
inline QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A text of a NOT NULL column: an absent text is bound as the empty text.
inline QVariant textOrEmpty(const QString& text) {
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}
