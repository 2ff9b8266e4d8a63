package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;

import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The solar system number chosen through the host's value export: the next
 * control cycle builds its layout's relay functions. A stored number that
 * names no layout this controller can build starts the controller with layout
 * 1-1-1 and a report instead of stopping it. All in virtual time.
 */
class SolarSystemIdTest {
    static final int SYSTEM_ID = 3416;       // Solar_SystemId
    static final int RELAY_BASE = 3272;      // Solar_Relais1; 5 ids each, Funktion at + 2
    static final String REPORT = "solar system number without a layout";

    static int[] relayIds() {
        int[] ids = new int[10];
        for (int n = 1; n <= 10; n++) ids[n - 1] = RELAY_BASE + 5 * (n - 1) + 2;
        return ids;
    }

    /** args: data folder, then "change" (set numbers while running) or "restart" (start on what is stored). */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            Platform platform = c.getPlatform();
            Thread start = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            start.setDaemon(true);
            start.start();
            // The clock is held at each wait, so a busy machine cannot let it run on between the steps.
            if (!platform.runUntil(3_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            print(c, "START");
            if (args[1].equals("change")) {
                long t = platform.now();
                c.setValues(new int[] {SYSTEM_ID}, new int[] {20202});
                // The control cycle runs once a second; the export commits the
                // settings blocks at once, and while that commit holds the store
                // the cycle drives the outputs only. The first cycle after it
                // builds the new layout.
                long after = -1;
                for (long step = 1; step <= 60 && after < 0; step++) {
                    if (!platform.runUntil(t + step * 100_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
                    if (c.getValues(relayIds())[0] == 258) after = (platform.now() - t) / 1000;
                }
                System.out.println("AFTER " + after);
                print(c, "CHANGED");
                // A raw write of a number without a buildable layout: 2-3-3.
                c.setValues(new int[] {SYSTEM_ID}, new int[] {20303});
                // Stored five seconds after the change.
                if (!platform.runUntil(t + 30_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
                print(c, "INVALID");
            } else {
                if (!platform.runUntil(60_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
                print(c, "LATER");
            }
            System.out.println("REPORTS " + count(c.getPrinted(), REPORT));
            System.out.println("START ALIVE " + start.isAlive());
            System.out.flush();
            System.exit(0);
        }

        static void print(Controller c, String label) {
            StringBuilder s = new StringBuilder(label).append(" id=").append(c.getValues(SYSTEM_ID)[0]).append(" relays=");
            for (int v : c.getValues(relayIds())) s.append(v).append(',');
            System.out.println(s);
        }
    }

    static int count(String text, String what) {
        int n = 0;
        for (int i = text.indexOf(what); i >= 0; i = text.indexOf(what, i + 1)) n++;
        return n;
    }

    private static String line(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        return m.group(1);
    }

    @Test
    void systemNumberReconfiguresWithinOneCycleAndAnInvalidStoredNumberStartsWithTheFallback(@TempDir Path dir)
            throws Exception {
        ChildJvm.Result first = ChildJvm.run(Scenario.class, dir.toString(), "change");
        String out = first.out();
        assertEquals(0, first.exitCode(), out + first.err());
        assertFalse(first.err().contains("WARNING in native method"), first.err());
        // Factory layout 1-1-1: the primary pump on solar relay 1.
        assertEquals("id=10101 relays=4,0,0,0,0,0,0,0,0,0,", line(out, "START"), out);
        // 2-2-2: collector pumps 1 and 2, two-way valves of stores 1 and 2.
        assertEquals("id=20202 relays=258,514,263,519,0,0,0,0,0,0,", line(out, "CHANGED"), out);
        long after = Long.parseLong(line(out, "AFTER"));
        assertTrue(after > 0 && after <= 4000, out);
        // 2-3-3 would need six solar relays: layout 1-1-1 runs, the number stays as written.
        assertEquals("id=20303 relays=4,0,0,0,0,0,0,0,0,0,", line(out, "INVALID"), out);
        assertEquals("1", line(out, "REPORTS"), out);

        ChildJvm.Result second = ChildJvm.run(Scenario.class, dir.toString(), "restart");
        out = second.out();
        assertEquals(0, second.exitCode(), out + second.err());
        assertFalse(second.err().contains("WARNING in native method"), second.err());
        assertTrue(out.contains("START ALIVE true"), out);
        assertFalse(out.contains("RUN RETURNED"), out);
        assertEquals("id=20303 relays=4,0,0,0,0,0,0,0,0,0,", line(out, "START"), out);
        assertEquals("id=20303 relays=4,0,0,0,0,0,0,0,0,0,", line(out, "LATER"), out);
        // Reported at the start, not again at every cycle.
        assertEquals("1", line(out, "REPORTS"), out);
    }
}
