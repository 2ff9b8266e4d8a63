package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The screens that are not item lists, from a running solar installation
 * (system 1-1-1 loading its store) in virtual time: the info pictures, also
 * with a broken store sensor and a reading beyond their limits; the busy
 * screen and its return; the measured values page and, by OK, the balance
 * page of its channel; the solar system's measured values and the balance
 * pages of a collector sensor and of the collector pump's relay; a heat
 * meter's chart across the counter's carry-over in kWh and in MBTU. Each is
 * written as a PNG into the specimen folder.
 */
class InfoScreensTest {
    static final int OK = 4;
    static final int DOWN = 3;

    public static final class Scenario {
        static Controller c;
        static Platform platform;
        static Threading threading;
        static Display d;
        static Buttons b;
        static Path out;

        static void step(long micros) throws InterruptedException {
            long until = platform.now() + micros;
            platform.setTimeLimit(until);
            if (!platform.awaitTime(until, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
        }

        static void press(int button, int times) throws InterruptedException {
            for (int i = 0; i < times; i++) b.script("press " + button, "wait 3", "release " + button, "wait 10");
            while (b.isScriptRunning()) step(100_000L);
            step(1_200_000L);
        }

        static void set(String name, int value) {
            int r = threading.runExport(() -> StoreProbe.setValue(name, value));
            if (r < 0) throw new IllegalStateException(name + " not set: " + r);
        }

        static int get(String name) {
            int[] v = new int[1];
            threading.runExport(() -> StoreProbe.getValue(name, v));
            return v[0];
        }

        static void sensors(String... lines) { c.getComponent(Input.class).applyScenario(List.of(lines)); }

        static int lit() {
            int n = 0;
            for (int y = 0; y < d.getHeight(); y++)
                for (int x = 0; x < d.getWidth(); x++) if (d.isLit(x, y)) n++;
            return n;
        }

        /** Writes the screen and prints "SCREEN name menu lit". */
        static void shot(String name) throws Exception {
            d.writePng(out.resolve("screen-" + name + ".png"), 3);
            int menu = threading.runExport(MenuProbe::currentMenu);
            System.out.println("SCREEN " + name + " " + menu + " " + lit());
        }

        static int menu(String name) { return threading.runExport(() -> MenuProbe.menuId(name)); }

        static void open(String name) throws InterruptedException {
            threading.runExport(() -> MenuProbe.jump(name));
            step(1_500_000L);
        }

        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 500_000L);
            c = run.controller;
            platform = run.platform;
            threading = run.threading;
            out = Path.of(args[1]);
            Files.createDirectories(out);
            platform.setTimeLimit(platform.now());
            d = c.getComponent(Display.class);
            b = c.getComponent(Buttons.class);
            set("InbetriebnahmeAbgeschlossen", 1);
            set("Solar_SystemId", 10101);
            sensors("S1 pt1000 72.0", "S2 pt1000 41.0", "S3 pt1000 48.0", "S4 pt1000 55.0");
            step(60_000_000L);
            System.out.println("PUMP " + get("Relais_Regler_R1_Wert"));
            for (String m : new String[] {"Status_DornavelCalvantisPbInfoMenu", "BulkValueTransactionInProgress",
                    "Status_MessBilanzwerte", "Status_MessBilanzwerte_Relais", "Status_MessBilanzwerte_Sensor",
                    "Status_MessBilanzwerte_Solar_System", "BarChart"})
                System.out.println("MENU " + m + " " + menu(m));

            // Info pictures: the solar part with its temperatures and the running pump.
            open("Status_DornavelCalvantisPbInfoMenu");
            shot("info");
            System.out.println("FRAME " + d.isLit(105, 55));
            // The store's bottom sensor breaks, the top one reads beyond the limit.
            sensors("S2 open", "S4 pt1000 108.0", "S1 pt1000 270.0");
            step(20_000_000L);
            open("Status_DornavelCalvantisPbInfoMenu");
            System.out.println("FAULT " + get("Error_AktuelleFehlerMaske") + " FRAME " + d.isLit(105, 55));
            shot("info-fault");
            sensors("S2 pt1000 41.0", "S4 pt1000 55.0", "S1 pt1000 72.0");

            // The busy screen, which returns by itself once the store is free.
            int before = threading.runExport(MenuProbe::currentMenu);
            threading.runExport(() -> MenuProbe.jump("BulkValueTransactionInProgress"));
            step(1_100_000L);
            shot("busy");
            step(8_000_000L);
            int after = threading.runExport(MenuProbe::currentMenu);
            System.out.println("BUSY RETURNED " + (after == before));

            // The measured values page lists the inputs first: OK on S1 opens
            // its balance page.
            open("Status_MessBilanzwerte");
            shot("measured-values");
            press(OK, 1);
            shot("balance-input");
            System.out.println("SHIFT " + threading.runExport(MenuProbe::balanceShift));

            // The solar system's measured values: a collector sensor and the pump relay.
            open("Status_MessBilanzwerte_Solar_System");
            shot("solar-measured-values");
            press(OK, 1);
            shot("balance-sensor");
            open("Status_MessBilanzwerte_Solar_System");
            press(DOWN, 2);
            press(OK, 1);
            shot("balance-solar-relay");

            // A heat meter's chart: seven days, today across the carry-over at 10^9 Wh.
            int[] samples = {5, 999_998_000, 999_990_000, 999_980_000, 999_975_000, 999_970_000, 999_960_000,
                    999_955_000};
            for (int k = 0; k < samples.length; k++) set("Wmz1_Verlauf" + k + "_Wh", samples[k]);
            threading.runExport(() -> {
                MenuProbe.showChart(1);
                return 0;
            });
            step(1_500_000L);
            StringBuilder bars = new StringBuilder("BARS");
            for (int i = 0; i < 7; i++) {
                final int k = i;
                bars.append(' ').append(threading.runExport(() -> MenuProbe.bar(1, k)));
            }
            System.out.println(bars);
            shot("chart-kwh");
            set("EnergySelector", 1);
            step(1_500_000L);
            shot("chart-mbtu");
            System.out.println("ENERGY " + get("EnergySelector"));
            System.out.flush();
            System.exit(0);
        }
    }

    private static String line(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        return m.group(1);
    }

    /** The menu id and the lit pixels of a screen written. */
    private static int[] screen(String out, String name) {
        String[] p = line(out, "SCREEN " + name).split(" ");
        return new int[] {Integer.parseInt(p[0]), Integer.parseInt(p[1])};
    }

    @Test
    void screensOfARunningSolarInstallationAreWrittenAsPng(@TempDir Path data) throws Exception {
        Path out = Path.of(System.getProperty("tavex.specimenDir", "specimen")).toAbsolutePath();
        String o = DeviceJvm.run(Scenario.class, data.toString(), out.toString()).assertClean().out();
        assertNotEquals("0", line(o, "PUMP"), "the collector pump runs: " + o);

        assertEquals(Integer.parseInt(line(o, "MENU Status_DornavelCalvantisPbInfoMenu")), screen(o, "info")[0], o);
        assertTrue(screen(o, "info")[1] > 300, o);
        assertEquals("true", line(o, "FRAME"), "no fault: OK in its frame " + o);
        // The broken sensor is a fault: the warning sign replaces the frame.
        assertTrue(line(o, "FAULT").endsWith("FRAME false"), o);
        assertNotEquals("0", line(o, "FAULT").split(" ")[0], o);

        assertEquals(Integer.parseInt(line(o, "MENU BulkValueTransactionInProgress")), screen(o, "busy")[0], o);
        assertTrue(screen(o, "busy")[1] > 300, o);
        assertEquals("true", line(o, "BUSY RETURNED"), o);

        assertEquals(Integer.parseInt(line(o, "MENU Status_MessBilanzwerte")), screen(o, "measured-values")[0], o);
        assertEquals(Integer.parseInt(line(o, "MENU Status_MessBilanzwerte_Sensor")), screen(o, "balance-input")[0], o);
        assertEquals(Integer.parseInt(line(o, "MENU Status_MessBilanzwerte_Solar_System")),
                screen(o, "solar-measured-values")[0], o);
        assertEquals(Integer.parseInt(line(o, "MENU Status_MessBilanzwerte_Sensor")), screen(o, "balance-sensor")[0], o);
        assertEquals(Integer.parseInt(line(o, "MENU Status_MessBilanzwerte_Relais")),
                screen(o, "balance-solar-relay")[0], o);

        // Six days ago first; today's bar carries over: 5 Wh after 999,998,000 Wh is 2,005 Wh.
        assertEquals("5000 10000 5000 5000 10000 8000 2005", line(o, "BARS"), o);
        assertEquals(Integer.parseInt(line(o, "MENU BarChart")), screen(o, "chart-kwh")[0], o);
        assertEquals("1", line(o, "ENERGY"), o);
        assertNotEquals(screen(o, "chart-kwh")[1], screen(o, "chart-mbtu")[1], "the labels change with the unit " + o);
        for (String name : new String[] {"info", "info-fault", "busy", "measured-values", "balance-input",
                "solar-measured-values", "balance-sensor", "balance-solar-relay", "chart-kwh", "chart-mbtu"})
            assertTrue(Files.size(out.resolve("screen-" + name + ".png")) > 100, name);
        System.out.println("screens: " + out);
    }
}
