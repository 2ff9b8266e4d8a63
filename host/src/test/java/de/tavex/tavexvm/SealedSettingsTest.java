package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Every way the controller writes its own settings keeps the blocks sealed:
 * after each change the controller runs on for more than twenty RAM checks,
 * and not one of them finds a settings block that differs from its seal, so
 * nothing is reloaded from storage and the change stays.
 */
class SealedSettingsTest {
    static final int SCHEMA = 86;
    static final int SOLAR_SYSTEM_ID = 3416;
    static final String SPEED = "Relais_Regler_R1_MinDrehzahl";
    static final String HOURS = "Relais_Regler_R1_Betriebssekunden";

    /** args: data folder. Prints a line per step: its name, then the RAM check failures of block A and B. */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 2_000_000L);
            Controller c = run.controller;
            step(run, "start", run.threading.runExport(() -> 0));
            step(run, "commissioned", run.threading.runExport(() -> StoreProbe.setValue("InbetriebnahmeAbgeschlossen", 1)));
            // Schemes chosen as the menus do: block A back to its defaults,
            // the scheme's presets, the solar layout and the actuators.
            for (int scheme : new int[] {4, 18, 7}) {
                c.setValues(new int[] {SOLAR_SYSTEM_ID}, new int[] {4242});
                step(run, "scheme" + scheme, run.threading.runExport(() -> StoreProbe.setValue("Schema", scheme)));
            }
            // The solar layout on its own, through the host's raw write.
            c.setValues(new int[] {SOLAR_SYSTEM_ID}, new int[] {20202});
            step(run, "solar", 0);
            step(run, "values",
                    run.threading.runExport(() -> StoreProbe.setValue(SPEED, 77) | StoreProbe.setValue(HOURS, 123456)));
            step(run, "raw", run.threading.runExport(() -> StoreProbe.setRawValue(SPEED, 66)));
            int[] v = run.threading.runExport(() -> StoreProbe.values("Schema", "Solar_SystemId", SPEED, HOURS));
            System.out.println("VALUES " + v[0] + " " + v[1] + " " + v[2] + " " + (v[3] >= 123456 ? "kept" : v[3]));
            System.out.flush();
            System.exit(0);
        }

        /** After a change (its result r): the controller runs on, then the RAM check failures so far. */
        private static void step(RunningController run, String name, int r) throws InterruptedException {
            // More than twenty RAM checks, one a second.
            run.runFor(25_000_000L);
            int[] st = new int[9];
            run.threading.runExport(() -> {
                StoreProbe.storeStatistics(st);
                return null;
            });
            System.out.println("STEP " + name + " " + r + " ramA=" + st[4] + " ramB=" + st[8]);
        }
    }

    @Test
    void everyWriteOfTheControllerKeepsItsBlockSealed(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        Matcher m = Pattern.compile("STEP (\\S+) (-?\\d+) ramA=(\\d+) ramB=(\\d+)\n").matcher(out);
        int steps = 0;
        while (m.find()) {
            ++steps;
            assertEquals("0", m.group(2), m.group(1) + ":\n" + out);
            assertEquals("0 0", m.group(3) + " " + m.group(4), "RAM check failures after " + m.group(1) + ":\n" + out);
        }
        assertEquals(8, steps, out);
        // Nothing came back from storage over the changes.
        assertTrue(out.contains("VALUES 7 20202 66 kept\n"), out);
    }
}
