package de.tavex.tavexvm.platform;

import java.util.regex.Pattern;

/**
 * The one reader of the numbers a person writes to the host: in scenarios,
 * installations, bus scripts and options. A number is decimal digits with
 * an optional sign, point and exponent: 20, -5, +0.5, 65.5, .5, 5., 1e3,
 * 2.5E-2. Anything else is refused with the word that could not be read:
 * a letter after the digits (100F, 65.5f, 5d), hexadecimal (0x1p5), NaN or
 * Infinity, digits of another script, a decimal comma (said to be one), and
 * a value beyond the largest a double holds (1e999). What is read is always
 * finite, so a range check never lets a number through that is none.
 */
public final class Numbers {
    private Numbers() {}

    private static final Pattern DECIMAL = Pattern.compile("[-+]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][-+]?[0-9]+)?");

    /** The number the word writes; an IllegalArgumentException naming the word when it writes none. */
    public static double decimal(String word) {
        if (word == null || !DECIMAL.matcher(word).matches()) throw new IllegalArgumentException(notANumber(word));
        double v = Double.parseDouble(word);
        if (!Double.isFinite(v))
            throw new IllegalArgumentException("not a number: " + word + " (beyond the largest number there is room for)");
        return v;
    }

    /**
     * A whole number: a number as {@link #decimal} reads it with neither point
     * nor exponent (an IllegalArgumentException naming the word when it has
     * one), which a long holds.
     */
    public static long whole(String word) {
        decimal(word);
        if (word.matches(".*[.eE].*")) throw new IllegalArgumentException("not a whole number: " + word);
        try {
            return Long.parseLong(word);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException("not a number: " + word + " (beyond the largest number there is room for)");
        }
    }

    /** Why the word is no number: a decimal comma is said to be one. */
    private static String notANumber(String word) {
        if (word != null) {
            String point = word.replace(',', '.');
            if (!point.equals(word) && DECIMAL.matcher(point).matches())
                return "not a number: " + word + " (a decimal comma: write " + point + ")";
        }
        return "not a number: " + word;
    }
}
