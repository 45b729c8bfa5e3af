#pragma once

// The run's local time zone for the C library. Unset, TZ makes it look at the
// system's zone file again at each local-time conversion (a day's reading
// makes thousands); named once at start, the zone is read once. A TZ that is
// set is left as it is (an empty one means UTC).
class LocalTimeZone {
public:
    LocalTimeZone() = delete;

    // Names the system's zone in TZ when TZ is unset; to call at start,
    // before any other thread runs.
    static void pinSystemZone();
};
