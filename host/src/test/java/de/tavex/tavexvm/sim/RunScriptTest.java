package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * scripts/run.sh as a person starts it from a folder of their own: the paths
 * they type are taken from that folder, and an option whose value is
 * missing (or is another option) is refused with one line. The script runs
 * the host of this test run's build (TAVEX_HOST_BUILD) instead of building.
 */
class RunScriptTest {
    /** The project's folder: the one above the library's build that holds scripts/run.sh. */
    static Path project() {
        for (Path p = Path.of(System.getProperty("tavex.library")).toAbsolutePath(); p != null; p = p.getParent())
            if (Files.isRegularFile(p.resolve("scripts").resolve("run.sh"))) return p;
        throw new IllegalStateException("no scripts/run.sh above " + System.getProperty("tavex.library"));
    }

    static ChildJvm.Result runSh(Path from, String... args) throws Exception {
        Path library = Path.of(System.getProperty("tavex.library")).toAbsolutePath();
        List<String> command = new ArrayList<>(List.of("bash", project().resolve("scripts/run.sh").toString()));
        command.addAll(List.of(args));
        ProcessBuilder pb = new ProcessBuilder(command).directory(from.toFile());
        // The user's own data folder (taken without --data) lies in the caller's folder too.
        pb.environment().put("XDG_DATA_HOME", from.resolve("user-data").toString());
        // The build folder whose host/ holds the library and the host's jar.
        pb.environment().put("TAVEX_HOST_BUILD", library.getParent().getParent().toString());
        return ChildJvm.run(pb, WallGuard.SCENARIO_SECONDS, "run.sh");
    }

    @Test
    void relativePathsAreTakenFromTheCallersFolder(@TempDir Path from) throws Exception {
        Path project = project();
        boolean relBefore = Files.exists(project.resolve("rel"));
        Files.writeString(from.resolve("sc.txt"), "S1 pt1000 65.5\n");
        Files.writeString(from.resolve("s.bus"), "identify\n");
        ChildJvm.Result r = runSh(from, "--virtual", "--quiet", "--seconds", "2", "--scenario", "sc.txt", "--data", "rel",
                "--bus-script", "s.bus", "--bus-monitor", "bus.log");
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals("", r.err().strip());
        assertTrue(r.out().startsWith("Data folder: " + from.resolve("rel").toAbsolutePath() + "\n"), r.out());
        assertTrue(r.out().contains("identify -> 174\n"), r.out());
        assertTrue(Files.isRegularFile(from.resolve("rel/storage/area0.bin")));
        assertTrue(Files.size(from.resolve("bus.log")) > 0);
        assertEquals(relBefore, Files.exists(project.resolve("rel")), "a folder rel in the project");
        assertFalse(Files.exists(project.resolve("bus.log")));

        // Named as typed when it is not there.
        r = runSh(from, "--virtual", "--quiet", "--seconds", "2", "--scenario", "none.txt", "--data", "rel");
        assertEquals(2, r.exitCode(), r.err());
        assertEquals("Scenario none.txt: no such file", r.err().strip());
    }

    /**
     * A start refused for a mistake found late (a bus-script line, a
     * scenario, a PNG's folder), or for an empty path, leaves the caller's
     * folder as it was: no data folder, no storage, no monitor file, nothing
     * in the user's own data folder.
     */
    @Test
    void aRefusedStartLeavesTheCallersFolderAsItWas(@TempDir Path from) throws Exception {
        Files.writeString(from.resolve("bad.bus"), "identify\nwait -1000\n");
        Files.writeString(from.resolve("bad.txt"), "S1 pt1000 99999\n");
        String[][] cases = {
                {"--data: an empty path; ", "--virtual", "--data", ""},
                {"Bus script bad.bus line 2: -1000 is not a wait in ms", "--virtual", "--data", "rel", "--bus-monitor",
                        "bus.log", "--bus-script", "bad.bus"},
                {"Bus script bad.bus line 2: ", "--virtual", "--seconds", "5", "--bus-script", "bad.bus"},
                {"Scenario bad.txt line 1: 99999 is above", "--virtual", "--data", "rel", "--scenario", "bad.txt"},
                {"--png shots/last.png: no folder ", "--virtual", "--data", "rel", "--png", "shots/last.png"}};
        for (String[] c : cases) {
            String[] args = java.util.Arrays.copyOfRange(c, 1, c.length);
            String what = String.join(" ", args);
            java.util.TreeMap<String, String> before = FolderFiles.tree(from);
            ChildJvm.Result r = runSh(from, args);
            assertEquals(2, r.exitCode(), what + ": " + r.err());
            assertTrue(SimulatorInputTest.oneLine(r, what).startsWith(c[0]), what + ": " + r.err());
            assertEquals(before, FolderFiles.tree(from), what);
        }
    }

    /** --help and -h print the usage on the standard output and end with exit code 0, making nothing. */
    @Test
    void helpGivesTheUsageAndExitCodeZero(@TempDir Path from) throws Exception {
        List<ChildJvm.Result> runs = List.of(runSh(from, "--help"), DayScriptTest.daySh(from, "-h"),
                ChildJvm.run(Simulator.class, "-h"), ChildJvm.run(DayRun.class, "--help"));
        String[] usages = {"usage: Simulator ", "usage: scripts/day.sh ", "usage: Simulator ", "usage: DayRun "};
        for (int i = 0; i < runs.size(); i++) {
            ChildJvm.Result r = runs.get(i);
            assertEquals(0, r.exitCode(), usages[i] + r.err() + r.out());
            assertTrue(r.out().startsWith(usages[i]) && r.out().contains("--help"), r.out());
            assertEquals("", r.err().strip());
        }
        try (var left = Files.list(from)) {
            assertEquals(List.of(), left.toList());
        }
    }

    /**
     * A name the locale cannot spell (données under the C locale that cron,
     * ssh and containers give): run.sh takes it, choosing a UTF-8 locale;
     * the host itself under that locale names it in one line, exit code 2.
     */
    @Test
    void aNameTheLocaleCannotSpellIsTakenOrNamedInOneLine(@TempDir Path from) throws Exception {
        Path library = Path.of(System.getProperty("tavex.library")).toAbsolutePath();
        ProcessBuilder script = new ProcessBuilder("bash", project().resolve("scripts/run.sh").toString(), "--virtual",
                "--quiet", "--seconds", "2", "--data", "donn\u00e9es").directory(from.toFile());
        script.environment().put("TAVEX_HOST_BUILD", library.getParent().getParent().toString());
        ProcessBuilder bare = new ProcessBuilder(ChildJvm.command(Simulator.class, "--virtual", "--quiet", "--seconds",
                "2", "--data", "donn\u00e9es")).directory(Files.createDirectory(from.resolve("bare")).toFile());
        for (ProcessBuilder pb : List.of(script, bare)) {
            pb.environment().remove("LC_CTYPE");
            pb.environment().put("LC_ALL", "C");
            pb.environment().put("LANG", "C");
        }
        ChildJvm.Result r = ChildJvm.run(script, WallGuard.SCENARIO_SECONDS, "run.sh in the C locale");
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertTrue(r.out().startsWith("Data folder: " + from.resolve("donn\u00e9es") + "\n"), r.out());
        assertTrue(Files.isRegularFile(from.resolve("donn\u00e9es/storage/area0.bin")));

        r = ChildJvm.run(bare, WallGuard.SCENARIO_SECONDS, "the host in the C locale");
        assertEquals(2, r.exitCode(), r.err() + r.out());
        String line = SimulatorInputTest.oneLine(r, "C locale");
        assertTrue(line.startsWith("--data donn") && line.endsWith(": a name the locale's character set (ANSI_X3.4-1968)"
                + " cannot spell; run with a UTF-8 locale such as LC_ALL=C.UTF-8"), line);
        try (var left = Files.list(from.resolve("bare"))) {
            assertEquals(List.of(), left.toList());
        }
    }

    @Test
    void anOptionWithoutItsValueIsRefusedAndMakesNothing(@TempDir Path from) throws Exception {
        for (String[] args : new String[][] {{"--virtual", "--data", "--quiet"}, {"--virtual", "--quiet", "--data"},
                {"--virtual", "--bus-monitor", "--quiet"}}) {
            ChildJvm.Result r = runSh(from, args);
            String what = String.join(" ", args);
            assertEquals(2, r.exitCode(), what + ": " + r.err());
            String err = SimulatorInputTest.oneLine(r, what);
            assertTrue(err.startsWith(args[1].equals("--quiet") ? "--data needs a value; "
                    : args[1] + " needs a value, not the option --quiet; "), what + ": " + err);
            try (var left = Files.list(from)) {
                assertEquals(List.of(), left.toList(), what);
            }
        }
    }
}
