package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The road from a sensor reading in the host to a relay in the host, in
 * virtual time: the control cycle measures S1 and S2, the solar control asks
 * for relay 1 at the speed of the difference (the store's minimum of 30 % and
 * 10 % for each 2 K above its nominal 10 K), the actuators and the request
 * table turn that into the start-up kick and then the requested speed on
 * host output 0. Before commissioning is finished the relay stays off; a
 * manual mode set through the value export reaches the output at once.
 */
class ControlPathTest {
    /** args: data folder, "commissioned" or "new", "auto" or "manual". */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 1_000_000L);
            Controller c = run.controller;
            Platform platform = run.platform;
            Threading threading = run.threading;
            List<String> changes = new ArrayList<>();
            Output output = c.getComponent(Output.class);
            // Changes of relay 1's value (the output starts at 0).
            int[] last = {0};
            output.setListener(ch -> {
                if (ch.output() == 0) {
                    synchronized (changes) {
                        if (ch.value() != last[0]) changes.add((platform.now() / 1_000_000L) + ":" + ch.value());
                        last[0] = ch.value();
                    }
                }
            });
            int commissioned = args[1].equals("commissioned") ? 1 : 0;
            threading.runExport(() -> StoreProbe.setValue("InbetriebnahmeAbgeschlossen", commissioned));
            if (args[2].equals("manual")) {
                // Manual "Ein" of relay 1 through the host's value export.
                int id = threading.runExport(() -> StoreProbe.idOf("Relais_Regler_R1_Handbetrieb"));
                c.setValues(new int[] {id}, new int[] {4});
                long at = platform.now();
                System.out.println("MANUAL AT " + at / 1_000_000L);
            }
            if (!platform.awaitTime(45_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            synchronized (changes) {
                System.out.println("R1 " + String.join(" ", changes));
            }
            System.out.println("FINAL " + output.getValue(0));
            System.out.flush();
            System.exit(0);
        }
    }

    static final List<String> SCENARIO = List.of("S1 pt1000 52.0", "S2 pt1000 40.0");

    private static List<int[]> changes(String out) {
        Matcher m = Pattern.compile("(?m)^R1 ?(.*)$").matcher(out);
        assertTrue(m.find(), out);
        List<int[]> list = new ArrayList<>();
        for (String s : m.group(1).trim().split(" ")) {
            if (s.isEmpty()) continue;
            String[] p = s.split(":");
            list.add(new int[] {Integer.parseInt(p[0]), Integer.parseInt(p[1])});
        }
        return list;
    }

    private static String run(Path dir, String commissioned, String mode) throws Exception {
        Files.write(dir.resolve("scenario.txt"), SCENARIO);
        return DeviceJvm.run(Scenario.class, dir.toString(), commissioned, mode).assertClean().out();
    }

    @Test
    void aWarmCollectorRunsRelayOneWithTheKickAndThenItsSpeed(@TempDir Path dir) throws Exception {
        String out = run(dir, "commissioned", "auto");
        List<int[]> r1 = changes(out);
        assertEquals(2, r1.size(), out);
        // Blocks run from the 16th cycle: the kick of 100 %, ten cycles later the speed.
        int kick = r1.get(0)[0];
        assertEquals(100, r1.get(0)[1], out);
        assertTrue(kick >= 15 && kick <= 18, out);
        assertEquals(40, r1.get(1)[1], out);
        assertEquals(kick + 10, r1.get(1)[0], out);
        assertTrue(out.contains("FINAL 40"), out);
    }

    @Test
    void beforeCommissioningRelayOneStaysOff(@TempDir Path dir) throws Exception {
        String out = run(dir, "new", "auto");
        assertTrue(changes(out).isEmpty(), out);
        assertTrue(out.contains("FINAL 0"), out);
    }

    @Test
    void manualOnReachesTheOutputWithinOneCycle(@TempDir Path dir) throws Exception {
        String out = run(dir, "new", "manual");
        Matcher m = Pattern.compile("MANUAL AT (\\d+)").matcher(out);
        assertTrue(m.find(), out);
        int at = Integer.parseInt(m.group(1));
        List<int[]> r1 = changes(out);
        assertTrue(!r1.isEmpty(), out);
        assertEquals(100, r1.get(0)[1], out);
        assertTrue(r1.get(0)[0] <= at + 2, out);
        assertTrue(out.contains("FINAL 100"), out);
    }
}
