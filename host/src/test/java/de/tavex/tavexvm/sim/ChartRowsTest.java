package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.awt.image.BufferedImage;
import java.io.BufferedWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Locale;

import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The chart takes the same memory whatever the trace: up to a fortnight at a
 * row a minute it draws every row, a longer trace from the means of
 * consecutive rows; a day at a row a second draws within the heap that
 * scripts/day.sh gives a run.
 */
class ChartRowsTest {
    /** args: trace, picture. */
    public static final class Draw {
        public static void main(String[] args) throws Exception {
            Chart.draw(Path.of(args[0]), Path.of(args[1]), "a day at a row a second");
            System.out.println("DRAWN");
        }
    }

    private static Path trace(Path dir, int rows, int step) throws Exception {
        Path csv = dir.resolve("trace-" + rows + ".csv");
        try (BufferedWriter w = Files.newBufferedWriter(csv, StandardCharsets.UTF_8)) {
            w.write("time [s from local midnight],S1 collector [C],M1R1 mean [%],heating [kWh],note");
            w.newLine();
            for (int r = 0; r < rows; r++) {
                w.write(String.format(Locale.ROOT, "%d,%d,%d,%.1f,%s", r * step, r % 7, r % 2 == 0 ? 100 : 0, r * 0.5,
                        "x"));
                w.newLine();
            }
        }
        return csv;
    }

    @Test
    void everyRowUpToTheBoundThenTheMeansOfConsecutiveRows(@TempDir Path dir) throws Exception {
        double[][] whole = Chart.rows(trace(dir, Chart.MAX_ROWS, 60), 5);
        assertEquals(Chart.MAX_ROWS, whole[0].length);
        for (int r : new int[] {0, 1, 5, Chart.MAX_ROWS - 1}) {
            assertArrayEquals(new double[] {r * 60, r % 7, r % 2 == 0 ? 100 : 0, r * 0.5}, new double[] {whole[0][r],
                    whole[1][r], whole[2][r], whole[3][r]}, "row " + r);
            assertTrue(Double.isNaN(whole[4][r]));
        }

        // A row more than the bound: the first row alone, then pairs, the last one row.
        int rows = Chart.MAX_ROWS + 1;
        double[][] halved = Chart.rows(trace(dir, rows, 60), 5);
        assertEquals(1 + (rows - 1 + 1) / 2, halved[0].length);
        assertArrayEquals(new double[] {0, 0, 100, 0}, new double[] {halved[0][0], halved[1][0], halved[2][0], halved[3][0]});
        // Rows 1 and 2: the time of the later, the means of both (a relay's share over the two).
        assertArrayEquals(new double[] {120, 1.5, 50, 0.75}, new double[] {halved[0][1], halved[1][1], halved[2][1], halved[3][1]});
        int last = halved[0].length - 1;
        assertEquals((rows - 1) * 60.0, halved[0][last]);
        assertEquals((rows - 1) * 0.5, halved[3][last]);
        assertTrue(Double.isNaN(halved[4][last]));
    }

    @Test
    void aDayAtARowASecondIsDrawnWithinTheRunsHeap(@TempDir Path dir) throws Exception {
        // A day at a row a second with the columns of the full installation's trace: temperatures,
        // mixers, the controller's outputs, twenty module relays pulsing a few seconds at a time, heat.
        Path csv = dir.resolve("day.csv");
        StringBuilder head = new StringBuilder("time [s from local midnight],clock");
        for (int c = 0; c < 30; c++) head.append(",S").append(c).append(" [C]");
        for (int c = 1; c <= 7; c++) head.append(",mixer ").append(c).append(" open [%]");
        for (int c = 1; c <= 7; c++) head.append(",R").append(c).append(" mean [%]");
        for (int c = 0; c < 20; c++) head.append(",M").append(c / 5 + 1).append('R').append(c % 5 + 1).append(" mean [%]");
        for (int c = 0; c < 8; c++) head.append(",heat").append(c).append(" [kWh]");
        try (BufferedWriter w = Files.newBufferedWriter(csv, StandardCharsets.UTF_8)) {
            w.write(head.toString());
            w.newLine();
            StringBuilder line = new StringBuilder();
            for (int r = 0; r <= 86_400; r++) {
                line.setLength(0);
                line.append(r).append(",x");
                for (int c = 0; c < 30; c++) line.append(',').append(Math.round(400 + 200 * Math.sin(r / 7200.0 + c)) / 10.0);
                for (int c = 0; c < 7; c++) line.append(',').append(Math.round(500 + 400 * Math.sin(r / 900.0 + c)) / 10.0);
                for (int c = 0; c < 27; c++) line.append(',').append((r + 3 * c) % (20 + c) < 4 ? 100 : 0);
                for (int c = 0; c < 8; c++) line.append(',').append(r * (c + 1) / 8640 / 10.0);
                w.write(line.toString());
                w.newLine();
            }
        }
        Path png = dir.resolve("chart.png");
        // The chart makes no call into the library: its JVM runs without JNI checking, which slows drawing a lot.
        ChildJvm.Result r = ChildJvm.run(new ProcessBuilder(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-Xmx160m", "-XX:+UseSerialGC", "-cp", System.getProperty("tavex.classpath", System.getProperty("java.class.path")),
                Draw.class.getName(), csv.toString(), png.toString()), WallGuard.SCENARIO_SECONDS, "Draw");
        assertEquals(0, r.exitCode(), r.out() + r.err());
        assertTrue(r.out().contains("DRAWN"), r.out() + r.err());
        BufferedImage chart = ImageIO.read(png.toFile());
        assertTrue(chart.getWidth() == 1400 && chart.getHeight() > 500, chart.getWidth() + "x" + chart.getHeight());
    }
}
