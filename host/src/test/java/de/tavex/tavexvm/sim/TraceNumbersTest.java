package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Locale;
import java.util.SplittableRandom;

import org.junit.jupiter.api.Test;

/** The trace's numbers read exactly as the JDK's formatter writes them, halves, signs and large ones included. */
class TraceNumbersTest {
    private static void same(double v) {
        for (int d = 0; d <= 6; d++)
            assertEquals(String.format(Locale.ROOT, "%." + d + "f", v), TraceNumbers.fixed(v, d), v + " with " + d + " decimals");
    }

    @Test
    void edgesReadAsTheFormatterWritesThem() {
        double[] cases = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.05, 0.15, 0.25, 0.35, 1.005, 2.675, 0.125, -0.125, 0.0049,
            -0.0049, -0.001, 19.995, 99.95, 999_999.5, 999_999.9999, 1e6, -1e6, 1e7 + 0.5, 123_456_789.123, 4.35, 3.6e6 / 3.6e6,
            Double.MIN_VALUE, -Double.MIN_VALUE, 1e-7, Double.MAX_VALUE, Double.NaN, Double.POSITIVE_INFINITY,
            Double.NEGATIVE_INFINITY, 0.1 + 0.2, 100.0 / 3, -273.15, 1349.99999999};
        for (double v : cases) same(v);
    }

    @Test
    void numbersOfEveryMagnitudeReadAsTheFormatterWritesThem() {
        SplittableRandom r = new SplittableRandom(76);
        for (int i = 0; i < 20_000; i++) {
            // Temperatures, shares and energies as the trace holds them, and numbers on a grid of halves.
            double v = switch (i % 4) {
                case 0 -> (r.nextDouble() - 0.3) * 200;
                case 1 -> r.nextInt(2_000_000) / 1000.0 - 1000;
                case 2 -> r.nextInt(100_000) / 2.0 / Math.pow(10, r.nextInt(4));
                default -> r.nextDouble() * Math.pow(10, r.nextInt(9) - 3) * (r.nextBoolean() ? 1 : -1);
            };
            same(v);
        }
    }
}
