package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The display comes alive: after the start the boot screen, then the main
 * menu; buttons from a script move the cursor, open the holiday days, change
 * them and confirm; the value export reads the new value and the display's
 * PNG shows the screens. Virtual time throughout.
 */
class MenuNavigationTest {
    static final int INBETRIEBNAHME_ABGESCHLOSSEN = 68;
    static final int URLAUBSFUNKTION_TAGE = 19063;
    // Button indices: 2 previous row / step up, 3 next row / step down, 4 OK.
    static final int UP = 2;
    static final int DOWN = 3;
    static final int OK = 4;

    /** A list screen or dialog underlines its title at row 15 across the width. */
    static boolean underlined(Display d) {
        for (int x = 0; x < d.getWidth(); x++) if (!d.isLit(x, 15)) return false;
        return true;
    }

    static int lit(Display d) {
        int n = 0;
        for (int y = 0; y < d.getHeight(); y++)
            for (int x = 0; x < d.getWidth(); x++) if (d.isLit(x, y)) n++;
        return n;
    }

    /** Lets the controller's clock run on by the microseconds given and holds it there. */
    static void step(RunningController r, long micros) throws InterruptedException {
        long until = r.platform.now() + micros;
        r.platform.setTimeLimit(until);
        if (!r.platform.awaitTime(until, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
    }

    static void press(RunningController r, Buttons b, int button, int times) throws InterruptedException {
        for (int i = 0; i < times; i++) b.script("press " + button, "wait 3", "release " + button, "wait 10");
        while (b.isScriptRunning()) step(r, 100_000L);
        step(r, 200_000L);
    }

    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            RunningController r = RunningController.start(dir, 500_000L);
            // The clock is held between steps, so the test's own work takes no virtual time.
            r.platform.setTimeLimit(r.platform.now());
            r.controller.setValues(new int[] {INBETRIEBNAHME_ABGESCHLOSSEN}, new int[] {1});
            Display d = r.controller.getComponent(Display.class);
            Buttons b = r.controller.getComponent(Buttons.class);

            boolean bootSeen = false;
            boolean menuSeen = false;
            for (int step = 0; step < 300 && !menuSeen; step++) {
                step(r, 100_000L);
                if (d.getFrames() > 0 && !underlined(d) && lit(d) > 0) bootSeen = true;
                menuSeen = underlined(d);
            }
            System.out.println("BOOT " + bootSeen + " MENU " + menuSeen + " AT " + r.platform.now() / 1000 + " ms");
            d.writePng(dir.resolve("hauptmenu.png"), 2);

            // Main menu: Status, Solar ... -> Solar.
            press(r, b, DOWN, 1);
            press(r, b, OK, 1);
            // Solar: down to the last row (back), one up is the holiday function.
            press(r, b, DOWN, 10);
            press(r, b, UP, 1);
            press(r, b, OK, 1);
            // Holiday function: its first row edits the days.
            long framesBefore = d.getFrames();
            press(r, b, OK, 1);
            press(r, b, UP, 3);
            System.out.println("DIALOG " + underlined(d) + " NEWFRAMES " + (d.getFrames() > framesBefore));
            d.writePng(dir.resolve("edit.png"), 2);
            System.out.println("BEFORE " + r.controller.getValues(URLAUBSFUNKTION_TAGE)[0]);
            // OK shows the changed value for confirmation, the second OK writes it.
            press(r, b, OK, 1);
            System.out.println("CONFIRMING " + r.controller.getValues(URLAUBSFUNKTION_TAGE)[0]);
            press(r, b, OK, 1);
            System.out.println("AFTER " + r.controller.getValues(URLAUBSFUNKTION_TAGE)[0]);
            d.writePng(dir.resolve("back.png"), 2);
            System.out.println("BACK " + underlined(d));
            System.out.println("PNG " + Files.size(dir.resolve("hauptmenu.png")) + " " + Files.size(dir.resolve("edit.png")));
            System.out.flush();
            System.exit(0);
        }
    }

    private static String line(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        return m.group(1);
    }

    @Test
    void buttonsOpenAndConfirmASettingThatTheExportThenReads(@TempDir Path dir) throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class, dir.toString()).assertClean();
        String out = r.out();
        assertTrue(line(out, "BOOT").startsWith("true MENU true"), out);
        assertEquals("true NEWFRAMES true", line(out, "DIALOG"), out);
        // Nothing is written while the dialog is open or waits for the confirmation.
        assertEquals("0", line(out, "BEFORE"), out);
        assertEquals("0", line(out, "CONFIRMING"), out);
        assertEquals("3", line(out, "AFTER"), out);
        assertEquals("true", line(out, "BACK"), out);
        String[] sizes = line(out, "PNG").split(" ");
        assertTrue(Long.parseLong(sizes[0]) > 100 && Long.parseLong(sizes[1]) > 100, out);
        assertTrue(Files.exists(dir.resolve("edit.png")), out);
    }
}
