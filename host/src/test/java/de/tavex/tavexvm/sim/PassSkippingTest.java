package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;
import de.tavex.tavexvm.platform.Platform;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;
import java.util.concurrent.CompletableFuture;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * Virtual time passes over the main-loop passes that would do nothing, and
 * nothing the controller does may change by it: the same hours of a run
 * (passing clouds, two store pumps, extension modules on the device bus, a
 * day log on the SD card, keys pressed, a setting written over the bus, hot
 * water drawn, a power cut) give byte for byte the same trace and the same
 * storage and card files whether the empty passes are passed over or every
 * pass is run, and the same again on a second run; and whether the library
 * keeps to the host's clock methods or reads the clock's cells.
 */
@Tag("day")
class PassSkippingTest {
    private static final String SCENARIO = """
            10:00 set SDKarte_Logging_Intervall 60
            10:00 set Modul1_Aktiviert 1
            10:00 set Modul2_Aktiviert 1
            10:20 press ok
            10:20:02 press down
            10:20:04 press ok
            10:20:30 press home
            10:40 write Solar_Sp1_Tmax_C 550
            11:00 draw 40
            11:30 power cut 90
            12:10 press ok long
            """;

    record Run(Path out, String summary) {}

    private static CompletableFuture<Run> start(Path scenario, boolean everyPass) {
        return CompletableFuture.supplyAsync(() -> {
            try {
                Path out = Files.createTempDirectory("tavex-passes");
                // The reference runs every pass and reads the clock through the
                // host's methods, as a host offering only those would.
                // Each in the JVM that scripts/day.sh gives a run.
                List<String> jvm = new ArrayList<>(DaySimulationTest.DAY_JVM);
                if (everyPass) jvm.addAll(List.of("-D" + Platform.EVERY_PASS_PROPERTY + "=true",
                        "-D" + Platform.CLOCK_CALLS_PROPERTY + "=true"));
                ChildJvm.Result r = ChildJvm.run(WallGuard.SCENARIO_SECONDS, jvm, System.getProperty("tavex.library"),
                        System.getProperty("tavex.classpath", System.getProperty("java.class.path")), DayRun.class,
                        "--installation", "two-stores", "--weather", "cloudy", "--scenario", scenario.toString(),
                        "--start", "10:00", "--end", "13:00", "--trace", "10", "--out", out.toString());
                r.assertClean();
                return new Run(out, Files.readString(out.resolve("summary.txt")));
            } catch (IOException e) {
                throw new java.io.UncheckedIOException(e);
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        });
    }


    private static long passedOver(Run run) {
        Matcher m = Pattern.compile("Empty main-loop passes passed over: (\\d+)").matcher(run.summary());
        assertTrue(m.find(), run.summary());
        return Long.parseLong(m.group(1));
    }

    @Test
    void passingOverEmptyPassesChangesNothingTheControllerDoes() throws Exception {
        Path scenario = Files.createTempDirectory("tavex-passes").resolve("scenario.txt");
        Files.writeString(scenario, SCENARIO);
        List<CompletableFuture<Run>> runs = new ArrayList<>(List.of(start(scenario, false), start(scenario, false),
                start(scenario, true)));
        Run reference = runs.get(2).join();
        assertEquals(0, passedOver(reference), reference.summary());
        TreeMap<String, byte[]> expected = FolderFiles.read(reference.out().resolve("data"));
        byte[] trace = Files.readAllBytes(reference.out().resolve("trace.csv"));
        // What the run must have touched for the comparison to mean something.
        assertTrue(expected.keySet().stream().anyMatch(f -> f.startsWith("sdcard")), expected.keySet().toString());
        assertTrue(expected.keySet().stream().anyMatch(f -> f.startsWith("storage")), expected.keySet().toString());
        assertTrue(reference.summary().contains("Power cuts: 1"), reference.summary());
        for (Run run : List.of(runs.get(0).join(), runs.get(1).join())) {
            // Most passes are empty: a hundred and more for each of the 10,800 seconds.
            assertTrue(passedOver(run) > 10_800L * 100, run.summary());
            assertArrayEquals(trace, Files.readAllBytes(run.out().resolve("trace.csv")), "trace.csv of " + run.out());
            TreeMap<String, byte[]> got = FolderFiles.read(run.out().resolve("data"));
            assertEquals(expected.keySet(), got.keySet(), "files of " + run.out());
            for (String f : expected.keySet())
                assertArrayEquals(expected.get(f), got.get(f), f + " of " + run.out() + " against " + reference.out());
        }
    }
}
