package de.tavex.tavexvm.platform;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/**
 * The host's one reader of a person's numbers: decimal digits with an
 * optional sign, point and exponent, finite; every other word is refused
 * naming it, whatever Java's own readers would make of it.
 */
class NumbersTest {
    @Test
    void aNumberIsDecimalDigitsWithSignPointAndExponent() {
        Object[][] taken = {{"20", 20.0}, {"-5", -5.0}, {"+0.5", 0.5}, {"65.5", 65.5}, {".5", 0.5}, {"5.", 5.0},
                {"007", 7.0}, {"-0", -0.0}, {"1e3", 1000.0}, {"2.5E-2", 0.025}, {"1e+2", 100.0}, {"1e308", 1e308},
                {"-1.7976931348623157e308", -Double.MAX_VALUE}, {"1e-400", 0.0}};
        for (Object[] t : taken) assertEquals((double) t[1], Numbers.decimal((String) t[0]), (String) t[0]);
    }

    @Test
    void anyOtherWordIsRefusedNamingIt() {
        String[][] refused = {
                // What Java's readers take: a type's letter, hexadecimal floats and integers, NaN, the infinities.
                {"100F", "not a number: 100F"}, {"65.5f", "not a number: 65.5f"}, {"5d", "not a number: 5d"},
                {"5D", "not a number: 5D"}, {"0x1p5", "not a number: 0x1p5"}, {"0x20", "not a number: 0x20"},
                {"NaN", "not a number: NaN"}, {"Infinity", "not a number: Infinity"},
                {"-Infinity", "not a number: -Infinity"}, {" 5", "not a number:  5"}, {"5 ", "not a number: 5 "},
                // Digits of another script, which Java's whole-number readers take.
                {"\u0665", "not a number: \u0665"}, {"\uFF15", "not a number: \uFF15"},
                // Words a person may mean as a number.
                {"65,5", "not a number: 65,5 (a decimal comma: write 65.5)"}, {"1,000,000", "not a number: 1,000,000"},
                {"", "not a number: "}, {".", "not a number: ."}, {"-", "not a number: -"}, {"e5", "not a number: e5"},
                {"1e", "not a number: 1e"}, {"1.5.2", "not a number: 1.5.2"}, {"--5", "not a number: --5"},
                {"5-", "not a number: 5-"}, {"1_000", "not a number: 1_000"}, {"20 C", "not a number: 20 C"},
                // Written as a number, but beyond the largest there is.
                {"1e999", "not a number: 1e999 (beyond the largest number there is room for)"},
                {"-2e308", "not a number: -2e308 (beyond"}};
        for (String[] r : refused) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> Numbers.decimal(r[0]), r[0]);
            assertTrue(e.getMessage().startsWith(r[1]), r[0] + ": " + e.getMessage());
        }
    }

    @Test
    void aWholeNumberHasNeitherPointNorExponent() {
        Object[][] taken = {{"0", 0L}, {"366", 366L}, {"+5", 5L}, {"-12", -12L}, {"007", 7L},
                {"9223372036854775807", Long.MAX_VALUE}};
        for (Object[] t : taken) assertEquals((long) t[1], Numbers.whole((String) t[0]), (String) t[0]);
        String[][] refused = {{"2.0", "not a whole number: 2.0"}, {"1e3", "not a whole number: 1e3"},
                {"5.", "not a whole number: 5."}, {"two", "not a number: two"}, {"\u0665", "not a number: \u0665"},
                {"0x10", "not a number: 0x10"}, {"9223372036854775808", "not a number: 9223372036854775808 (beyond"}};
        for (String[] r : refused) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> Numbers.whole(r[0]), r[0]);
            assertTrue(e.getMessage().startsWith(r[1]), r[0] + ": " + e.getMessage());
        }
    }
}
