package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;

import java.awt.Rectangle;
import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The chart's words never run into each other or off the picture: the time
 * axis's labels over runs from an hour to a year, and titles of every length.
 */
class ChartLayoutTest {
    @Test
    void timeLabelsNeverOverlapAndStayOnThePicture() {
        long[] spans = {300, 900, 1800, 5400, 3600, 6 * 3600, 8 * 3600, 16 * 3600, 86_400, 26 * 3600, 30 * 3600, 2 * 86_400, 3 * 86_400,
                7 * 86_400, 31 * 86_400, 366 * 86_400};
        for (long start : new long[] {0, 5 * 3600, 12 * 3600, 17 * 3600 + 1234})
            for (long span : spans) {
                List<Chart.TimeLabel> labels = Chart.timeLabels(start, start + span);
                assertTrue(labels.size() >= 2, span + " s: " + labels);
                for (int i = 1; i < labels.size(); i++) {
                    Chart.TimeLabel a = labels.get(i - 1), b = labels.get(i);
                    assertTrue(a.x() + a.width() + 8 <= b.x(), span + " s: " + a + " runs into " + b);
                }
                assertTrue(labels.get(0).x() >= 0, labels.get(0).toString());
            }
    }

    @Test
    void aTitleTooLongForTheLargeLettersIsBrokenIntoLinesThatFit() {
        String shortTitle = "one-store, sunny weather, 1 day from 2026-06-21 (CEST) at 48.1\u00B0 latitude";
        assertTrue(Chart.titleFitsLarge(shortTitle));
        assertTrue(Chart.titleLines(shortTitle).equals(List.of(shortTitle)));
        String[] titles = {"solar-heating, sunny weather, 1 day from 2026-03-31 (CEST) at 48.1\u00B0 latitude",
                "/a/long/path/to/an/installation/of/ones/own/with/a/long/name/that/does/not/fit/in/one/line/of/the/title/at/all/really.txt,"
                        + " the scenario's weather, 366 days from 2026-03-31 (CEST) at 48.1\u00B0 latitude"};
        for (String title : titles) {
            assertTrue(!Chart.titleFitsLarge(title), title);
            List<String> lines = Chart.titleLines(title);
            for (String line : lines) assertTrue(BitmapText.width(line, 2) <= Chart.TITLE_ROOM, line);
            assertTrue(String.join("", lines).replace(" ", "").equals(title.replace(" ", "")), lines.toString());
        }
    }

    /**
     * The lowest value of the left axis and the first time label (a run from
     * midnight puts it under the axis's corner) keep a gap of four pixels,
     * whatever the value's width.
     */
    @Test
    void theLowestValueAndTheFirstTimeLabelKeepApart() {
        int plotBottom = 300;
        for (long span : new long[] {300, 3600, 86_400, 7 * 86_400}) {
            Chart.TimeLabel first = Chart.timeLabels(0, span).get(0);
            Rectangle time = Chart.timeLabelBox(first, plotBottom);
            for (String value : new String[] {"0", "-10", "1000", "0.5", "-20.5"}) {
                Rectangle v = Chart.valueLabelBox(value, plotBottom);
                v.grow(4, 4);
                assertTrue(!v.intersects(time), span + " s: " + value + " at " + v + " touches " + first + " at " + time);
            }
        }
    }

    /** Pixels of the plot (left of the legend) within a little of the colour. */
    private static int pixelsOf(BufferedImage image, int rgb, int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; y++)
            for (int x = 80; x < image.getWidth() - 330; x++) {
                int p = image.getRGB(x, y);
                int d = Math.abs((p >> 16 & 0xFF) - (rgb >> 16 & 0xFF)) + Math.abs((p >> 8 & 0xFF) - (rgb >> 8 & 0xFF))
                        + Math.abs((p & 0xFF) - (rgb & 0xFF));
                if (d < 60) count++;
            }
        return count;
    }

    /**
     * Lines that lie on one another (all the heat of the heating from the
     * backup heating, outputs that never differ) are drawn in turns: each
     * shows in its own colour along the whole line, the first under the rest too.
     */
    @Test
    void linesOnOneAnotherAllShow(@TempDir Path dir) throws Exception {
        StringBuilder csv = new StringBuilder("time [s from local midnight],S1 collector [C],heating [kWh],backup heat [kWh],"
                + "hot water drawn [kWh]\n");
        for (int r = 0; r <= 1440; r++)
            csv.append(r * 60).append(',').append(20 + r % 30).append(',').append(r * 0.5).append(',').append(r * 0.5)
                    .append(',').append(r * 0.5).append('\n');
        Path trace = Files.writeString(dir.resolve("trace.csv"), csv);
        Path png = dir.resolve("chart.png");
        Chart.draw(trace, png, "lines", List.of());
        BufferedImage chart = ImageIO.read(png.toFile());
        // The heat panel follows the temperatures' one.
        int top = chart.getHeight() / 2, bottom = chart.getHeight();
        int[] colours = {0xD62728, 0x1F77B4, 0x2CA02C};
        int[] counts = new int[3];
        for (int k = 0; k < 3; k++) counts[k] = pixelsOf(chart, colours[k], top, bottom);
        for (int k = 0; k < 3; k++)
            assertTrue(counts[k] > 150, "line " + k + " hardly shows: " + java.util.Arrays.toString(counts));
    }

    /**
     * A day run of five minutes: its chart calls it five minutes from the
     * time it started (the summary keeps the run's day), and its time axis
     * has a label a minute.
     */
    @Test
    void aFiveMinuteRunsChartSaysSo(@TempDir Path dir) throws Exception {
        Path out = dir.resolve("out");
        ChildJvm.run(DayRun.class, "--out", out.toString(), "--start", "12:00", "--end", "12:05").assertClean();
        BufferedImage chart = ImageIO.read(out.resolve("chart.png").toFile());
        String summary = Files.readString(out.resolve("summary.txt"));
        assertTrue(summary.startsWith("Run: one-store, sunny weather, 1 day from 2026-"), summary);
        String date = summary.substring(summary.indexOf(" from ") + 6, summary.indexOf(" from ") + 16);
        String title = "one-store, sunny weather, 5 minutes from " + date + " 12:00"
                + summary.substring(summary.indexOf(" ("), summary.indexOf(", d1 "));
        // The title as the chart draws it, compared dot by dot over its width.
        BufferedImage expected = new BufferedImage(chart.getWidth(), 45, BufferedImage.TYPE_INT_RGB);
        java.awt.Graphics2D g = expected.createGraphics();
        g.setColor(java.awt.Color.WHITE);
        g.fillRect(0, 0, expected.getWidth(), 45);
        g.setColor(java.awt.Color.BLACK);
        List<String> lines = Chart.titleLines(title);
        if (Chart.titleFitsLarge(title)) BitmapText.draw(g, title, 80, 32, 3);
        else for (int i = 0; i < lines.size(); i++) BitmapText.draw(g, lines.get(i), 80, 26 + 20 * i, 2);
        g.dispose();
        for (int y = 0; y < 45; y++)
            for (int x = 0; x < chart.getWidth(); x++)
                assertEquals(expected.getRGB(x, y) & 0xFFFFFF, chart.getRGB(x, y) & 0xFFFFFF, "the title at " + x + "," + y);
        assertEquals(6, Chart.timeLabels(12 * 3600, 12 * 3600 + 300).size());
        // Values of a small heat read apart.
        double[][] values = {{0.002, 0.001}, {0, 0.001}, {0.05, 0.01}, {0.5, 0.1}, {20, 5}, {-10, 10}, {-1e-9, 0.1}};
        String[] shown = {"0.002", "0.000", "0.05", "0.5", "20", "-10", "0.0"};
        for (int i = 0; i < values.length; i++)
            assertEquals(shown[i], Chart.valueLabel(values[i][0], values[i][1]), values[i][0] + " in steps of " + values[i][1]);
    }
}
