package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;

import org.junit.jupiter.api.Test;

/**
 * The chart's words never run into each other or off the picture: the time
 * axis's labels over runs from an hour to a year, and titles of every length.
 */
class ChartLayoutTest {
    @Test
    void timeLabelsNeverOverlapAndStayOnThePicture() {
        long[] spans = {3600, 6 * 3600, 8 * 3600, 16 * 3600, 86_400, 26 * 3600, 30 * 3600, 2 * 86_400, 3 * 86_400,
                7 * 86_400, 31 * 86_400, 366 * 86_400};
        for (long start : new long[] {0, 5 * 3600, 17 * 3600 + 1234})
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
}
