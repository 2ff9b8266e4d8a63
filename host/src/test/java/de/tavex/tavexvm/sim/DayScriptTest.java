package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * scripts/day.sh as a person starts it from a folder of their own: every
 * relative path is taken from that folder, also one that is not there (it is
 * named as missing, never looked up in the project's folder, even where the
 * project has a file of that name). The script runs the host of this test
 * run's build (TAVEX_HOST_BUILD) instead of building.
 */
class DayScriptTest {
    static ChildJvm.Result daySh(Path from, String... args) throws Exception {
        Path library = Path.of(System.getProperty("tavex.library")).toAbsolutePath();
        List<String> command = new ArrayList<>(List.of("bash", RunScriptTest.project().resolve("scripts/day.sh").toString()));
        command.addAll(List.of(args));
        ProcessBuilder pb = new ProcessBuilder(command).directory(from.toFile());
        pb.environment().put("TAVEX_HOST_BUILD", library.getParent().getParent().toString());
        return ChildJvm.run(pb, WallGuard.SCENARIO_SECONDS, "day.sh");
    }

    @Test
    void relativePathsAreTakenFromTheCallersFolderOnly(@TempDir Path from) throws Exception {
        Path project = RunScriptTest.project();
        String projectFile = "host/installations/full.txt";
        assertTrue(Files.isRegularFile(project.resolve(projectFile)));
        String[][] missing = {
                {"--installation", projectFile, "Installation " + projectFile + ": no such file"},
                {"--scenario", "host/installations/winter.scenario", "Scenario host/installations/winter.scenario: no such file"},
                {"--scenario", "none.txt", "Scenario none.txt: no such file"},
                {"--scenario", "bad.txt", "Scenario bad.txt line 1: no sensor S99"},
                {"--out", "", "--out needs a value; usage: scripts/day.sh"}};
        Files.writeString(from.resolve("bad.txt"), "12:00 S99 5\n");
        for (String[] m : missing) {
            TreeMap<String, String> before = FolderFiles.tree(from);
            ChildJvm.Result r = daySh(from, "--start", "12:00", "--end", "12:01", m[0], m[1]);
            assertEquals(2, r.exitCode(), m[1] + ": " + r.err());
            assertTrue(SimulatorInputTest.oneLine(r, m[1]).startsWith(m[2]), m[1] + ": " + r.err());
            assertEquals(before, FolderFiles.tree(from), m[1]);
        }

        // A scenario, an installation and an output folder of the caller's, given relative; the files
        // as some editors write them (a byte-order mark first), the scenario with an event and a point after the
        // run's end, each named in a line.
        boolean outBefore = Files.exists(project.resolve("day-out"));
        Files.writeString(from.resolve("cold.txt"), "\uFEFF12:00 ambient 2   # a cold noon\n13:00 press ok\n14:00 ambient 8\n");
        try (var in = DayScriptTest.class.getResourceAsStream("/de/tavex/tavexvm/sim/installations/one-store.txt")) {
            Files.writeString(from.resolve("mine.txt"), "\uFEFF" + new String(in.readAllBytes(), StandardCharsets.UTF_8));
        }
        ChildJvm.Result r = daySh(from, "--start", "12:00", "--end", "12:01", "--scenario", "cold.txt", "--installation",
                "mine.txt", "--out", "day-out");
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals(List.of("Scenario cold.txt: an event falls after the run's end (d1 12:01:00) and is not run, the"
                + " first on line 2 at d1 13:00:00", "Scenario cold.txt: a point falls after the run's end (d1 12:01:00)"
                + " and is not reached, the first on line 3 at d1 14:00:00"), r.err().lines().limit(2).toList(),
                "before the progress lines");
        assertTrue(Files.readString(from.resolve("day-out/summary.txt")).startsWith("Run: mine.txt"));
        assertTrue(Files.readString(from.resolve("day-out/trace.csv")).contains(",2.00,"), "the ambient of the scenario");
        assertEquals(outBefore, Files.exists(project.resolve("day-out")), "a folder day-out in the project");
        assertFalse(Files.exists(project.resolve("cold.txt")));
    }
}
