package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;

import org.junit.jupiter.api.Test;

/** The LED line a person reads: colours, how they light over a second, and what the controller means. */
class LedViewTest {
    @Test
    void eachPatternReadsAsItsColoursTimingAndMeaning() {
        String[][] cases = {
                {"F000", "LED green, steady: normal operation (0xF000)"},
                {"0202", "LED red and yellow, flashing in the 3rd quarter of each second: a fault: see the messages (0x0202)"},
                {"4004", "LED green and yellow, flashing in the 2nd quarter of each second: manual mode, or screed drying running (0x4004)"},
                {"0808", "LED red and yellow, flashing in the 1st quarter of each second: chimney-sweep mode (0x0808)"},
                {"0F00", "LED red, steady: screed drying reports a fault (0x0F00)"},
                // Patterns of the production test, and bits that light nothing.
                {"2200", "LED green and red, flashing in the 3rd quarter of each second (0x2200)"},
                {"000F", "LED yellow, steady (0x000F)"},
                {"A0C0", "LED green, blinking twice a second (0xA0C0)"},
                {"0000", "LED off (0x0000)"},
                {"00F0", "LED off (0x00F0)"}};
        for (String[] c : cases) assertEquals(c[1], LedView.describe(Integer.parseInt(c[0], 16)), c[0]);
    }

    /** On a terminal of 80 columns every meaning fits one line. */
    @Test
    void theShortLineFitsEightyColumns() {
        String[][] cases = {
                {"F000", "LED green steady: normal operation"},
                {"4004", "LED green+yellow flash 2nd quarter: manual mode, or screed drying running"},
                {"0202", "LED red+yellow flash 3rd quarter: a fault: see the messages"},
                {"2200", "LED green+red flash 3rd quarter (0x2200)"}};
        for (String[] c : cases) {
            String line = LedView.describeShort(Integer.parseInt(c[0], 16));
            assertEquals(c[1], line, c[0]);
            assertTrue(line.length() <= 80, line);
        }
    }

    @Test
    void theLegendNamesEveryMeaningWithinTheWidth() {
        for (int width : new int[] {80, 130}) {
            List<String> legend = LedView.legend(width);
            String all = String.join(" ", legend);
            for (String meaning : List.of("normal operation", "a fault", "manual mode", "chimney-sweep", "screed drying reports"))
                assertTrue(all.contains(meaning), meaning + " in " + legend);
            for (String line : legend) assertTrue(line.length() <= width, width + ": " + line);
        }
    }
}
