package de.tavex.tavexvm.sim;

import java.time.Instant;
import java.time.LocalDate;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.TextStyle;
import java.util.Locale;

/**
 * The one time of a run: the local time of the controller's zone (Central
 * European time, summer time included, as the controller shows it), counted
 * in run seconds from midnight of the first day. The controller's clock, the
 * trace, the chart and the scenario's lines all read it; the sun follows
 * the solar time of the site's longitude.
 */
final class RunClock {
    /** The zone whose rules the controller's own summer-time switch follows. */
    static final ZoneId ZONE = ZoneId.of("Europe/Berlin");
    static final int YEAR = 2026;

    final LocalDate firstDate;
    private final long midnightUnix;

    RunClock(int dayOfYear) {
        firstDate = LocalDate.ofYearDay(YEAR, dayOfYear);
        midnightUnix = firstDate.atStartOfDay(ZONE).toEpochSecond();
    }

    /** Unix seconds at the run second (seconds after the first day's local midnight). */
    long unix(long runSecond) { return midnightUnix + runSecond; }

    ZonedDateTime local(long runSecond) { return Instant.ofEpochSecond(unix(runSecond)).atZone(ZONE); }

    /** Hours of solar time at the run second for a site at the longitude (degrees east). */
    double solarHours(long runSecond, double longitude) {
        double utc = Math.floorMod(unix(runSecond), 86_400L) / 3600.0;
        return ((utc + longitude / 15) % 24 + 24) % 24;
    }

    /** "d1 14:05:00" in local time, the day counted from the run's first date. */
    String text(long runSecond) {
        ZonedDateTime z = local(runSecond);
        long day = z.toLocalDate().toEpochDay() - firstDate.toEpochDay() + 1;
        return String.format(Locale.ROOT, "d%d %02d:%02d:%02d", day, z.getHour(), z.getMinute(), z.getSecond());
    }

    /** The zone's name at the run second, with its offset: "CEST, UTC+02:00". */
    String zoneText(long runSecond) {
        ZonedDateTime z = local(runSecond);
        return z.getZone().getRules().isDaylightSavings(z.toInstant())
                ? "CEST, UTC" + z.getOffset() : "CET, UTC" + z.getOffset();
    }

    /** "2026-06-21 (Sunday), local time CEST, UTC+02:00". */
    String statement(long runSecond) {
        ZonedDateTime z = local(runSecond);
        return z.toLocalDate() + " (" + z.getDayOfWeek().getDisplayName(TextStyle.FULL, Locale.ENGLISH)
                + "), local time " + zoneText(runSecond);
    }
}
