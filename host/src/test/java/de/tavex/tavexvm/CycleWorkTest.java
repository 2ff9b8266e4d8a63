package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The control cycle's own work as the host sees it, in virtual time: a
 * sensor fault of a running function raises the error mask and the LED's
 * error pattern; the holiday countdown counts the days the controller was
 * switched off.
 */
class CycleWorkTest {
    /** 2026-06-10 10:00 UTC in seconds since 2001. */
    static final int T0 = 802_778_400;

    /** args: data folder, mode ("fault", "holiday-first", "holiday-later"). */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 1_000_000L);
            Controller c = run.controller;
            Platform platform = run.platform;
            Threading threading = run.threading;
            Rtc rtc = c.getComponent(Rtc.class);
            String mode = args[1];
            if (mode.equals("holiday-later")) rtc.setTime(T0 + 3 * 86_400 + 60);
            else rtc.setTime(T0);
            if (!mode.equals("holiday-later")) {
                threading.runExport(() -> StoreProbe.setValue("InbetriebnahmeAbgeschlossen", 1)
                        | StoreProbe.setValue("Urlaubsfunktion_Tage", 10));
            }
            if (!platform.awaitTime(40_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            int[] out = new int[1];
            String line = threading.runExport(() -> {
                StringBuilder s = new StringBuilder("VALUES");
                for (String name : new String[] {"Urlaubsfunktion_Tage", "Error_AktuelleFehlerMaske"}) {
                    StoreProbe.getValue(name, out);
                    s.append(' ').append(out[0]);
                }
                return s.toString();
            });
            System.out.println(line);
            System.out.println("LED " + c.getComponent(Led.class).getState());
            System.out.flush();
            System.exit(0);
        }
    }

    private static int[] values(String out) {
        Matcher m = Pattern.compile("(?m)^VALUES (-?\\d+) (-?\\d+)$").matcher(out);
        assertTrue(m.find(), out);
        return new int[] {Integer.parseInt(m.group(1)), Integer.parseInt(m.group(2))};
    }

    private static int led(String out) {
        Matcher m = Pattern.compile("(?m)^LED (-?\\d+)$").matcher(out);
        assertTrue(m.find(), out);
        return Integer.parseInt(m.group(1));
    }

    @Test
    void anOpenSensorOfARunningFunctionRaisesTheErrorAndTheLed(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 open", "S2 pt1000 40.0"));
        String out = DeviceJvm.run(Scenario.class, dir.toString(), "fault").assertClean().out();
        assertEquals(0x8000, values(out)[1] & 0x8000, out);
        assertEquals(514, led(out), out);
    }

    @Test
    void withHealthySensorsTheLedShowsNoError(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0"));
        String out = DeviceJvm.run(Scenario.class, dir.toString(), "fault").assertClean().out();
        assertEquals(0, values(out)[1], out);
        assertEquals(61440, led(out), out);
    }

    @Test
    void holidayDaysCountTheDaysTheControllerWasSwitchedOff(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0"));
        String first = DeviceJvm.run(Scenario.class, dir.toString(), "holiday-first").assertClean().out();
        assertEquals(10, values(first)[0], first);
        // Three days later, storage kept: three days fewer.
        String later = DeviceJvm.run(Scenario.class, dir.toString(), "holiday-later").assertClean().out();
        assertEquals(7, values(later)[0], later);
    }
}
