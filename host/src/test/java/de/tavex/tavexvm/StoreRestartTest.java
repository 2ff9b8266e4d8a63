package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Settings changed while the controller runs are committed to the host's
 * storage areas and come back when a new process starts the controller on
 * the same data folder.
 */
class StoreRestartTest {
    static final String SPEED = "Relais_Regler_R1_MinDrehzahl";   // settings block A
    static final String LANGUAGE = "Language";                    // settings block A
    static final String HOURS = "Relais_Regler_R1_Betriebssekunden";  // settings block B

    /** args: data folder, then "write" (change three settings, run on) or "read". */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 2_000_000L);
            Platform platform = run.platform;
            Threading threading = run.threading;
            if (args[1].equals("write")) {
                int r = threading.runExport(() -> StoreProbe.setValue(SPEED, 77) | StoreProbe.setValue(LANGUAGE, 3)
                        | StoreProbe.setValue(HOURS, 123456));
                System.out.println("SET " + r);
                // Blocks are written five seconds after their last change, one
                // page per pass of the main cycle (at most 20 ms apart).
                if (!platform.awaitTime(60_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            }
            int[] values = threading.runExport(() -> StoreProbe.values(SPEED, LANGUAGE, HOURS));
            int[] counters = new int[4];
            threading.runExport(() -> {
                StoreProbe.storeCounters(counters);
                return null;
            });
            System.out.println("VALUES " + values[0] + " " + values[1] + " " + values[2]);
            System.out.println("WRITES " + counters[0] + " " + counters[1] + " " + counters[2]);
            System.out.println("STARTS " + counters[3]);
            System.out.flush();
            System.exit(0);
        }
    }

    private static String line(String out, String regex) {
        Matcher m = Pattern.compile(regex).matcher(out);
        assertTrue(m.find(), "no " + regex + " in " + out);
        return m.group(1);
    }

    @Test
    void committedSettingsSurviveARestartOfTheHost(@TempDir Path dir) throws Exception {
        ChildJvm.Result first = DeviceJvm.run(Scenario.class, dir.toString(), "write").assertClean();
        assertEquals("0", line(first.out(), "SET (-?\\d+)"), first.out());
        assertEquals("77 3 123456", line(first.out(), "VALUES (.*)"), first.out());
        // A fresh store writes its defaults about five seconds after the start;
        // a change made before that is written with them, one made after it
        // (virtual time runs on while the test thread waits for its turn on a
        // loaded machine) is written once more.
        String[] writes = line(first.out(), "WRITES (\\d+ \\d+) \\d+").split(" ");
        for (String w : writes) {
            int n = Integer.parseInt(w);
            assertTrue(n == 1 || n == 2, first.out());
        }
        assertTrue(Files.size(dir.resolve("storage").resolve("area1.bin")) > 0);

        ChildJvm.Result second = DeviceJvm.run(Scenario.class, dir.toString(), "read").assertClean();
        assertEquals("77 3 123456", line(second.out(), "VALUES (.*)"), second.out());
        // A clean start writes no block; the statistics count both starts.
        assertEquals("0 0", line(second.out(), "WRITES (\\d+ \\d+) \\d+"), second.out());
        assertEquals("2", line(second.out(), "STARTS (\\d+)"), second.out());
    }
}
