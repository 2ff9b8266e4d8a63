package de.tavex.tavexvm.sim;

import java.util.Locale;

/**
 * Numbers of the trace with a fixed count of decimals, exactly as
 * String.format(Locale.ROOT, "%.Nf", v) writes them, at a fraction of its
 * cost: a trace of a row a second writes tens of millions of them. A number
 * whose last kept decimal the quick way could round otherwise than the
 * formatter (a half, within what the double's own precision blurs), a large
 * one, and one that is no number go to the formatter itself.
 */
final class TraceNumbers {
    private static final long[] TENS = {1, 10, 100, 1_000, 10_000, 100_000, 1_000_000};

    private TraceNumbers() {}

    /** The number with the decimals given (0 to 6): "12.35", "-0.00", "7". */
    static String fixed(double v, int decimals) {
        double a = Math.abs(v);
        if (decimals < 0 || decimals >= TENS.length || !(a < 1e6)) return String.format(Locale.ROOT, "%." + decimals + "f", v);
        long ten = TENS[decimals];
        double scaled = a * ten;
        double whole = Math.floor(scaled);
        double rest = scaled - whole;
        // The formatter rounds the double's shortest decimal form half up; away from a
        // half, that and the scaled value round alike.
        if (Math.abs(rest - 0.5) <= 4 * Math.ulp(scaled) + 1e-9) return String.format(Locale.ROOT, "%." + decimals + "f", v);
        long n = (long) whole + (rest > 0.5 ? 1 : 0);
        StringBuilder s = new StringBuilder(16);
        // The sign of any negative number stays, also where it rounds to nothing ("-0.00").
        if (v < 0 || (v == 0 && 1 / v < 0)) s.append('-');
        s.append(n / ten);
        if (decimals > 0) {
            String fraction = Long.toString(n % ten);
            s.append('.');
            for (int i = fraction.length(); i < decimals; i++) s.append('0');
            s.append(fraction);
        }
        return s.toString();
    }
}
