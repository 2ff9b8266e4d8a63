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
 * The first start from empty storage, in virtual time: the boot screen opens
 * the commissioning wizard, which walks language, units, summer time, time,
 * date and the choice of the solar system number by the buttons alone; the
 * main menu follows and a restart keeps every choice. After the restart the
 * operator code decides what may be edited, a reset to defaults is asked
 * first (back keeps everything) and, confirmed, starts the wizard again.
 */
class CommissioningWizardTest {
    static final int INBETRIEBNAHME_ABGESCHLOSSEN = 68;
    static final int LANGUAGE = 54;
    static final int EINHEITEN_SELECTOR = 59;
    static final int SOLAR_SYSTEM_ID = 3416;
    static final int SCHEMA = 86;
    // Button indices: 2 step up, 3 step down, 4 OK, 5 back.
    static final int UP = 2;
    static final int DOWN = 3;
    static final int OK = 4;
    static final int BACK = 5;

    static final class Session {
        final RunningController r;
        final Display d;
        final Buttons b;

        Session(Path dir) throws InterruptedException {
            r = RunningController.start(dir, 500_000L);
            // The clock is held between steps, so the test's own work takes no virtual time.
            r.platform.setTimeLimit(r.platform.now());
            d = r.controller.getComponent(Display.class);
            b = r.controller.getComponent(Buttons.class);
        }

        void step(long micros) throws InterruptedException {
            long until = r.platform.now() + micros;
            r.platform.setTimeLimit(until);
            if (!r.platform.awaitTime(until, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
        }

        void press(int button, int times) throws InterruptedException {
            for (int i = 0; i < times; i++) b.script("press " + button, "wait 3", "release " + button, "wait 10");
            while (b.isScriptRunning()) step(100_000L);
            step(200_000L);
        }

        String menu() {
            return r.threading.runExport(MenuProbe::current);
        }

        String selected() {
            return r.threading.runExport(MenuProbe::selected);
        }

        int level() {
            return r.threading.runExport(MenuProbe::level);
        }

        int value(int id) {
            return r.controller.getValues(id)[0];
        }

        /** Steps until the menu shown is the one named; false when it never comes. */
        boolean awaitMenu(String name) throws InterruptedException {
            for (int i = 0; i < 300; i++) {
                if (menu().equals(name)) return true;
                step(100_000L);
            }
            return false;
        }

        /** Moves to the row whose German text is given (down first, then up) and opens it. */
        void open(String row) throws InterruptedException {
            for (int i = 0; i < 16 && !selected().equals(row); i++) press(DOWN, 1);
            for (int i = 0; i < 16 && !selected().equals(row); i++) press(UP, 1);
            press(OK, 1);
        }

        String where() {
            return menu() + " level " + level();
        }
    }

    public static final class FirstStart {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Session s = new Session(dir);
            System.out.println("WIZARD " + s.awaitMenu("Sprache") + " " + s.value(INBETRIEBNAHME_ABGESCHLOSSEN)
                    + " level " + s.level());
            s.d.writePng(dir.resolve("sprache.png"), 2);
            // English, the second row.
            s.press(DOWN, 1);
            s.press(OK, 1);
            System.out.println("LANGUAGE " + s.value(LANGUAGE) + " " + s.menu());
            // Units: one step through the choice list, then OK.
            s.press(DOWN, 1);
            s.press(OK, 1);
            System.out.println("SUMMER " + s.menu());
            s.press(OK, 1);
            // Time: two hours later, OK on the hours and on the minutes.
            System.out.println("TIME " + s.menu());
            s.press(UP, 2);
            s.press(OK, 2);
            // Date: year, month and day as they are.
            System.out.println("DATE " + s.menu());
            s.press(OK, 3);
            // System or scheme: the system number.
            System.out.println("CHOICE " + s.menu());
            s.press(OK, 1);
            System.out.println("SYSTEM " + s.menu());
            s.d.writePng(dir.resolve("system.png"), 2);
            // Two collector fields, then OK through the parts and the save question.
            s.press(UP, 1);
            for (int i = 0; i < 5 && s.value(INBETRIEBNAHME_ABGESCHLOSSEN) == 0; i++) s.press(OK, 1);
            System.out.println("DONE " + s.value(INBETRIEBNAHME_ABGESCHLOSSEN) + " " + s.menu() + " "
                    + s.value(LANGUAGE) + " " + s.value(EINHEITEN_SELECTOR) + " " + s.value(SOLAR_SYSTEM_ID));
            s.d.writePng(dir.resolve("hauptmenu.png"), 2);
            // Long enough for the store to write both blocks.
            s.step(10_000_000L);
            System.out.println("STORED");
            System.out.flush();
            System.exit(0);
        }
    }

    public static final class Restart {
        public static void main(String[] args) throws Exception {
            Path dir = Path.of(args[0]);
            Session s = new Session(dir);
            boolean main = s.awaitMenu("Hauptmenu");
            System.out.println("RESTART " + main + " " + s.value(INBETRIEBNAHME_ABGESCHLOSSEN) + " " + s.value(LANGUAGE)
                    + " " + s.value(EINHEITEN_SELECTOR) + " " + s.value(SOLAR_SYSTEM_ID) + " level " + s.level());
            // Level 0: the scheme row opens nothing.
            s.open("Grundeinstellungen");
            s.open("Schema");
            System.out.println("SCHEMA0 " + s.where());
            s.press(BACK, 1);
            // Operator code 0719 gives level 2, and the scheme edit opens.
            s.open("Bedienercode");
            s.press(OK, 1);
            s.press(UP, 7);
            s.press(OK, 1);
            s.press(UP, 1);
            s.press(OK, 1);
            s.press(UP, 9);
            s.press(OK, 1);
            System.out.println("CODE " + s.where());
            s.open("Grundeinstellungen");
            s.open("Schema");
            System.out.println("SCHEMA2 " + s.where());
            s.press(BACK, 1);
            // Reset to defaults: back on the question keeps everything.
            s.open("Werkseinstellung");
            System.out.println("ASK " + s.menu());
            s.d.writePng(dir.resolve("frage.png"), 2);
            s.press(BACK, 1);
            System.out.println("KEPT " + s.menu() + " " + s.value(INBETRIEBNAHME_ABGESCHLOSSEN) + " "
                    + s.value(LANGUAGE));
            // Yes, then OK: the wizard starts again at its first row.
            s.open("Werkseinstellung");
            s.press(UP, 1);
            s.press(OK, 1);
            System.out.println("RESET " + s.awaitMenu("Sprache") + " " + s.value(INBETRIEBNAHME_ABGESCHLOSSEN) + " "
                    + s.value(LANGUAGE) + " " + s.value(SOLAR_SYSTEM_ID));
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
    void wizardRunsFromEmptyStorageAndItsChoicesSurviveARestart(@TempDir Path dir) throws Exception {
        String first = DeviceJvm.run(FirstStart.class, dir.toString()).assertClean().out();
        assertEquals("true 0 level 2", line(first, "WIZARD"), first);
        assertEquals("1 EditEnumValue", line(first, "LANGUAGE"), first);
        assertEquals("EditEnumValue", line(first, "SUMMER"), first);
        assertEquals("EditTimeValue", line(first, "TIME"), first);
        assertEquals("EditDateTimeValue", line(first, "DATE"), first);
        assertEquals("EditEnumValue", line(first, "CHOICE"), first);
        assertEquals("EditSolarSystemId", line(first, "SYSTEM"), first);
        String[] done = line(first, "DONE").split(" ");
        assertEquals("1 Hauptmenu 1", done[0] + " " + done[1] + " " + done[2], first);
        assertEquals("20101", done[4], "two collector fields, one store: " + first);
        assertTrue(first.contains("STORED"), first);
        assertTrue(Files.size(dir.resolve("sprache.png")) > 100 && Files.size(dir.resolve("system.png")) > 100);

        String again = DeviceJvm.run(Restart.class, dir.toString()).assertClean().out();
        assertEquals("true 1 1 " + done[3] + " 20101 level 0", line(again, "RESTART"), again);
        assertEquals("Grundeinstellungen level 0", line(again, "SCHEMA0"), again);
        assertEquals("Hauptmenu level 2", line(again, "CODE"), again);
        assertEquals("EditSchema level 2", line(again, "SCHEMA2"), again);
        assertEquals("ConfirmDelete", line(again, "ASK"), again);
        assertEquals("Grundeinstellungen 1 1", line(again, "KEPT"), again);
        assertEquals("true 0 0 10101", line(again, "RESET"), again);
    }
}
