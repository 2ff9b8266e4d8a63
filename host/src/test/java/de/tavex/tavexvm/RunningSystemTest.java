package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

class RunningSystemTest {
    static final long RUN_SECONDS = 600;
    static final int EXPORTS = 200;

    /** Runs the controller with its tasks for 600 seconds of virtual time; prints what the test checks. */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Files.createTempDirectory("tavex-run")));
            Platform platform = c.getPlatform();
            Threading threading = c.getThreading();
            // No task exists before the start.
            System.out.println("CURRENT BEFORE " + threading.nativeGetCurrentThread());
            Thread start = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            start.setDaemon(true);
            start.start();

            // Exports from a thread of the host's own while the tasks run.
            int[] seen = new int[3];  // done, ran while a task ran firmware code, ran before all tasks started
            Thread exporter = new Thread(() -> {
                for (int i = 0; i < EXPORTS; i++) {
                    int[] values = new int[1];
                    threading.runExport(() -> {
                        if (threading.getActiveThreads() != 0 || threading.getIdlingThreads() == 0) seen[1]++;
                        if (threading.getStartedThreads().size() < 3) seen[2]++;
                        c.nativeGetValuesById(1, new int[] {1}, values);
                        return null;
                    });
                    c.getValues(1, 2, 3);
                    seen[0]++;
                }
            }, "exporter");
            exporter.start();

            // A wait on the controller's clock; only a controller whose time
            // stands still meets the wall-clock guard.
            boolean reached = platform.awaitTime(RUN_SECONDS * 1_000_000L, WallGuard.WAIT_MS);
            exporter.join();
            List<Threading.TvmThread> started = threading.getStartedThreads();
            // The thread exports while the kernel idles: the current task is one of the
            // three, its host thread is the running one, each task answers its own thread.
            String threads = threading.runExport(() -> {
                long current = threading.nativeGetCurrentThread();
                Object running = threading.nativeGetJniCurrentThreadObject();
                boolean own = true;
                for (Threading.TvmThread t : started) own &= t.nativeGetJniObject(t.getTask()) == t;
                boolean currentKnown = false;
                for (Threading.TvmThread t : started) currentKnown |= t.getTask() == current && running == t;
                return "THREADS CURRENT " + currentKnown + " OWN " + own + " ENV " + (threading.nativeGetEnv() != 0);
            });
            System.out.println(threads);
            long[] switchIns = new long[started.size()];
            for (int i = 0; i < switchIns.length; i++) switchIns[i] = started.get(i).getSwitchIns();
            long secondTicks = platform.getDeliveredCount(Platform.IRQ_1S);
            Set<Long> handles = new HashSet<>();
            started.forEach(t -> handles.add(t.getTask()));
            System.out.println("REACHED " + reached + " AT " + platform.now() / 1_000_000L);
            System.out.println("STARTED " + started.size() + " DISTINCT " + handles.size());
            StringBuilder s = new StringBuilder("SWITCHINS");
            for (long n : switchIns) s.append(' ').append(n);
            System.out.println(s);
            System.out.println("SECONDTICKS " + secondTicks);
            System.out.println("EXPORTS " + seen[0] + " BUSY " + seen[1] + " EARLY " + seen[2]);
            System.out.println("START ALIVE " + start.isAlive());
            System.out.flush();
            System.exit(0);
        }
    }

    private static long number(String out, String regex) {
        Matcher m = Pattern.compile(regex).matcher(out);
        assertTrue(m.find(), "no " + regex + " in " + out);
        return Long.parseLong(m.group(1));
    }

    @Test
    void runsSixHundredVirtualSecondsWithItsThreeTasks() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class);
        String out = r.out();
        assertEquals(0, r.exitCode(), out + r.err());
        assertFalse(r.err().contains("WARNING in native method"), r.err());
        assertFalse(out.contains("RUN RETURNED"), out);
        assertTrue(out.contains("START ALIVE true"), out);
        assertTrue(out.contains("REACHED true"), out);
        // Timer task, worker task and SD-card task, each on a thread of its own.
        assertTrue(out.contains("STARTED 3 DISTINCT 3"), out);
        assertTrue(out.contains("CURRENT BEFORE 0"), out);
        assertTrue(out.contains("THREADS CURRENT true OWN true ENV true"), out);
        Matcher m = Pattern.compile("SWITCHINS (\\d+) (\\d+) (\\d+)").matcher(out);
        assertTrue(m.find(), out);
        long timerPasses = Long.parseLong(m.group(1));
        long sdCardWakes = Long.parseLong(m.group(3));
        // The timer task sleeps at most 20 ms between two main cycles.
        assertTrue(timerPasses >= RUN_SECONDS * 1_000 / 20 - 600, out);
        // The main cycle takes every 1 s tick and wakes the SD-card task once for it.
        long secondTicks = number(out, "SECONDTICKS (\\d+)");
        assertTrue(secondTicks >= RUN_SECONDS, out);
        assertTrue(Math.abs(secondTicks - sdCardWakes) <= 2, out);
        // Exports from another thread ran, and only while the kernel idled.
        assertTrue(out.contains("EXPORTS " + EXPORTS + " BUSY 0 EARLY 0"), out);
    }
}
