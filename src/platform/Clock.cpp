/*
 * Keeps one moment for the whole process; while it is valid, now and today follow it instead of
 * the system clock.
 */
#include "platform/Clock.h"

namespace {
QDateTime& fixed() {
    static QDateTime moment;
    return moment;
}
} // namespace

QDateTime Clock::now() {
    return fixed().isValid() ? fixed().toLocalTime() : QDateTime::currentDateTime();
}

QDate Clock::today() {
    return now().date();
}

void Clock::set(const QDateTime& moment) {
    fixed() = moment;
}

void Clock::reset() {
    fixed() = QDateTime();
}

bool Clock::isSet() {
    return fixed().isValid();
}
