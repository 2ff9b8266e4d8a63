package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;
import java.util.concurrent.CompletableFuture;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The simulated day as a person starts it: every mistake in its options and
 * files ends with one line that names it and exit code 2, before the
 * controller starts and before anything in the output folder changes; a run
 * never writes into a folder that holds files it did not write, and every
 * installation the host knows by name runs.
 */
class DayRunInputTest {
    record Case(String name, List<String> args, String expected) {}

    private static final String ONE_STORE = "/de/tavex/tavexvm/sim/installations/one-store.txt";

    /** The one-store installation with a line changed, as a file of one's own. */
    private static Path installation(Path dir, String name, String from, String to) throws Exception {
        String text;
        try (var in = DayRunInputTest.class.getResourceAsStream(ONE_STORE)) {
            text = new String(in.readAllBytes(), java.nio.charset.StandardCharsets.UTF_8);
        }
        assertTrue(text.contains(from), from);
        return Files.writeString(dir.resolve(name), text.replace(from, to));
    }

    /** The line of the key in the file, counted from 1. */
    private static int lineOf(Path file, String key) throws Exception {
        List<String> lines = Files.readAllLines(file);
        for (int i = 0; i < lines.size(); i++) if (lines.get(i).startsWith(key + " ")) return i + 1;
        throw new AssertionError(key);
    }

    @Test
    void eachMistakeGivesOneLineExitTwoAndLeavesTheFolderAlone(@TempDir Path dir) throws Exception {
        // A folder of someone else's: a file of theirs and a data folder with one inside.
        Path theirs = Files.createDirectory(dir.resolve("theirs"));
        Files.writeString(theirs.resolve("notes.txt"), "mine");
        Files.createDirectory(theirs.resolve("data"));
        Files.writeString(theirs.resolve("data").resolve("keep.txt"), "keep");
        // A folder that only looks like an earlier run's: no mark of one.
        Path lookalike = Files.createDirectory(dir.resolve("lookalike"));
        Files.writeString(lookalike.resolve("trace.csv"), "theirs");
        Path plain = Files.writeString(dir.resolve("plain"), "x");
        Path fresh = dir.resolve("fresh");

        List<Case> cases = new ArrayList<>();
        cases.add(new Case("folder with a foreign file", List.of("--out", theirs.toString()),
                "--out " + theirs + " holds files this run did not write (notes.txt)"));
        cases.add(new Case("folder without the mark of a run", List.of("--out", lookalike.toString()),
                "--out " + lookalike + " holds files this run did not write (trace.csv)"));
        cases.add(new Case("out is a file", List.of("--out", plain.toString()), "--out " + plain + ": not a folder"));
        Path under = plain.resolve("out");
        cases.add(new Case("out cannot be written", List.of("--out", under.toString()), "--out " + under + " cannot be written: "));
        Path none = dir.resolve("none.txt");
        cases.add(new Case("missing scenario", List.of("--out", fresh.toString(), "--scenario", none.toString()),
                "Scenario " + none + ": no such file"));
        Path untimed = Files.writeString(dir.resolve("untimed.txt"), "12:00 irradiation 850\nambient 5\n");
        cases.add(new Case("scenario line without its time", List.of("--out", fresh.toString(), "--scenario",
                untimed.toString()), "Scenario " + untimed + " line 2: no time: every line starts with its time"));
        cases.add(new Case("unknown installation", List.of("--out", fresh.toString(), "--installation", "one-stor"),
                "Installation one-stor: no such file or installation (known: one-store, two-stores, solar-heating, full)"));
        Path volum = installation(dir, "volum.txt", "store1.volume =", "store1.volum =");
        cases.add(new Case("misspelled key", List.of("--out", fresh.toString(), "--installation", volum.toString()),
                volum + " line " + lineOf(volum, "store1.volum") + ": store1.volum: no such key; the nearest known key is store1.volume"));
        Path colector = installation(dir, "colector.txt", "collector.area =", "colector.area =");
        cases.add(new Case("misspelled word", List.of("--out", fresh.toString(), "--installation", colector.toString()),
                colector + " line " + lineOf(colector, "colector.area") + ": colector.area: no such key; the nearest known key is collector.area"));
        Path cloudy = installation(dir, "cloudy.txt", "weather.cloudy.variation =", "weather.cloudy.variaton =");
        cases.add(new Case("misspelled key of the other weather", List.of("--out", fresh.toString(), "--installation",
                cloudy.toString()), cloudy + " line " + lineOf(cloudy, "weather.cloudy.variaton")
                + ": weather.cloudy.variaton: no such key; the nearest known key is weather.cloudy.variation"));
        Path noSensor = Files.writeString(dir.resolve("nosensor.txt"), "# a sensor the controller has no input for\n12:00 S99 55\n");
        cases.add(new Case("scenario sensor that does not exist", List.of("--out", fresh.toString(), "--scenario",
                noSensor.toString()), "Scenario " + noSensor + " line 2: no sensor S99 (S1 .. S8, S13, S16, or MmSs"));
        Path hot = Files.writeString(dir.resolve("hot.txt"), "12:00 S1 20\n13:00 S1 99999\n");
        cases.add(new Case("reading a Pt1000 cannot report", List.of("--out", fresh.toString(), "--scenario",
                hot.toString()), "Scenario " + hot + " line 2: S1 99999 is above 408.4, the most a pt1000 reports: 13:00 S1 99999"));
        Path cold = Files.writeString(dir.resolve("cold.txt"), "12:00 S3 -250\n");
        cases.add(new Case("reading below a Pt1000's range", List.of("--out", fresh.toString(), "--scenario",
                cold.toString()), "Scenario " + cold + " line 1: S3 -250 is below -222.9, the least a pt1000 reports"));
        // Numbers that are none, or no whole one where a count is meant, and names the controller does not have:
        // each is refused before the output folder is made.
        String[][] lines = {
                {"store1.volume = 300", "store1.volume = NaN", "store1.volume: not a number: NaN"},
                {"collector.area = 4.6", "collector.area = Infinity", "collector.area: not a number: Infinity"},
                {"collector.area = 4.6", "collector.area = 4.6f", "collector.area: not a number: 4.6f"},
                {"store1.volume = 300", "store1.volume = 0x1p8", "store1.volume: not a number: 0x1p8"},
                {"store1.volume = 300", "store1.volume = 300 l", "store1.volume: not a number: 300 l"},
                {"store1.layers = 4", "store1.layers = 4.5", "store1.layers: not a whole number: 4.5"},
                {"draws = 07:00 40,", "draws = 07:00 40L,", "draws: not a number: 40L"},
                {"controller.write.Solar_SystemId = 10101", "controller.write.Solar_SystemId = 10101.5",
                        "controller.write.Solar_SystemId: not a whole number: 10101.5"},
                {"controller.write.Solar_SystemId", "controller.write.Solar_SystemIdd",
                        "controller.write.Solar_SystemIdd: no value Solar_SystemIdd"}};
        for (int i = 0; i < lines.length; i++) {
            Path f = installation(dir, "numbers" + i + ".txt", lines[i][0], lines[i][1]);
            cases.add(new Case(lines[i][1], List.of("--out", fresh.toString(), "--installation", f.toString()),
                    f + " line " + lineOf(f, lines[i][1].split(" ")[0]) + ": " + lines[i][2]));
        }
        Path emptyFile = Files.writeString(dir.resolve("empty.txt"), "\n  \n");
        cases.add(new Case("installation empty", List.of("--out", fresh.toString(), "--installation", emptyFile.toString()),
                "Installation " + emptyFile + ": the file is empty"));
        Path comments = Files.writeString(dir.resolve("comments.txt"), "# store1.volume = 300\n");
        cases.add(new Case("installation of comments only", List.of("--out", fresh.toString(), "--installation",
                comments.toString()), "Installation " + comments + ": the file holds only comments, no \"key = value\" line"));
        // A state a power cut saved is what --resume takes, alone.
        Path noState = Files.writeString(dir.resolve("not-a-state.txt"), "12:00 ambient 5\n");
        cases.add(new Case("resume of a file that is no state", List.of("--resume", noState.toString()),
                "--resume " + noState + ": not a state a power cut saved (no installation)"));
        cases.add(new Case("resume of a missing file", List.of("--resume", none.toString()),
                "--resume " + none + ": no such file"));
        cases.add(new Case("resume of a folder", List.of("--resume", dir.resolve("a-folder").toString()),
                "--resume " + dir.resolve("a-folder") + ": a folder, not a file"));
        Path badEscape = Files.writeString(dir.resolve("bad-escape.properties"), "installation = one\\uZZZZ\n");
        cases.add(new Case("resume of a file Properties cannot read", List.of("--resume", badEscape.toString()),
                "--resume " + badEscape + ": not a state a power cut saved"));
        Path badDays = Files.writeString(dir.resolve("bad-days.properties"), "installation=one-store\nweather=sunny\n"
                + "days=2F\nout=" + fresh + "\nstart=0\nend=86400\ntrace=60\nevents.done=0\npowerCuts=1\nmessages=0\n"
                + "wallStart=1\nprocessed=5\n");
        cases.add(new Case("resume of a state with a bad number", List.of("--resume", badDays.toString()),
                "--resume " + badDays + ": not a state a power cut saved (days = 2F)"));
        cases.add(new Case("resume with another option", List.of("--resume", badDays.toString(), "--days", "2"),
                "--resume takes no other option: the saved state holds the run's; usage: DayRun"));
        cases.add(new Case("out without its value", List.of("--out"), "--out needs a value; usage: DayRun"));
        cases.add(new Case("out followed by an option", List.of("--out", "--days", "2"), "--out needs a value; usage: DayRun"));
        cases.add(new Case("unknown option", List.of("--out", fresh.toString(), "--day", "2"),
                "--day: no such option; usage: DayRun"));
        cases.add(new Case("days not a number", List.of("--out", fresh.toString(), "--days", "two"),
                "--days two: a whole number from 1 to 366"));
        cases.add(new Case("days in digits of another script", List.of("--out", fresh.toString(), "--days", "\u0662"),
                "--days \u0662: a whole number from 1 to 366"));
        cases.add(new Case("trace with a point", List.of("--out", fresh.toString(), "--trace", "60.0"),
                "--trace 60.0: a whole number from 1 to 86400"));
        cases.add(new Case("start with a sign", List.of("--out", fresh.toString(), "--start", "+8:00"),
                "--start +8:00: not a time of day (hh:mm): +8:00"));
        // Files that are no text, a folder in place of a file, a link to nothing, empty values.
        Path binary = Files.write(dir.resolve("binary.txt"), new byte[] {'#', ' ', (byte) 0xFF, (byte) 0xFE, 0, 1});
        cases.add(new Case("installation not text", List.of("--out", fresh.toString(), "--installation",
                binary.toString()), "Installation " + binary + ": not a text file (byte 2 is no UTF-8 text)"));
        cases.add(new Case("scenario not text", List.of("--out", fresh.toString(), "--scenario", binary.toString()),
                "Scenario " + binary + ": not a text file (byte 2 is no UTF-8 text)"));
        Path folder = Files.createDirectory(dir.resolve("a-folder"));
        cases.add(new Case("installation a folder", List.of("--out", fresh.toString(), "--installation",
                folder.toString()), "Installation " + folder + ": a folder, not a file"));
        cases.add(new Case("scenario a folder", List.of("--out", fresh.toString(), "--scenario", folder.toString()),
                "Scenario " + folder + ": a folder, not a file"));
        Path link = Files.createSymbolicLink(dir.resolve("link.txt"), dir.resolve("gone.txt"));
        cases.add(new Case("scenario a link to nothing", List.of("--out", fresh.toString(), "--scenario", link.toString()),
                "Scenario " + link + ": a link to " + dir.resolve("gone.txt") + ", which does not exist"));
        Path missingPath = dir.resolve("no-such").resolve("store.txt");
        cases.add(new Case("installation path that is not there", List.of("--out", fresh.toString(), "--installation",
                missingPath.toString()), "Installation " + missingPath + ": no such file"));
        cases.add(new Case("unknown weather", List.of("--out", fresh.toString(), "--weather", "rainy"),
                "--weather rainy: no such weather in one-store (sunny, cloudy)"));
        cases.add(new Case("end before start", List.of("--out", fresh.toString(), "--start", "09:00", "--end", "08:00"),
                "--end 08:00 is not after --start 09:00"));
        cases.add(new Case("an option given twice", List.of("--out", fresh.toString(), "--days", "2", "--days", "3"),
                "--days: given twice; usage: DayRun"));
        // Weather beyond nature, and a decimal comma.
        String[][] weather = {
                {"12:00 irradiation 5000", "irradiation 5000 is above 1350, the most an irradiation sensor reports"},
                {"12:00 irradiation -100", "irradiation -100 is below 0, the least an irradiation sensor reports"},
                {"12:00 clearness 1.5", "clearness 1.5 is above 1: the clearness is a share of the clear-sky irradiance"},
                {"12:00 clearness -1", "clearness -1 is below 0: the clearness is a share of the clear-sky irradiance"},
                {"12:00 ambient 500", "ambient 500 is above 408.4, the most the outdoor sensor (pt1000) reports"},
                {"12:00 S1 65,5", "not a number: 65,5 (a decimal comma: write 65.5) in: 12:00 S1 65,5"},
                {"12:00 ambient 5F", "not a number: 5F in: 12:00 ambient 5F"},
                {"12:00 S1 0x1p5", "not a number: 0x1p5 in: 12:00 S1 0x1p5"},
                {"12:00 irradiation NaN", "not a number: NaN in: 12:00 irradiation NaN"},
                {"12:00 draw 40d", "not a number: 40d in: 12:00 draw 40d"},
                {"12:00 power cut 1e999", "not a number: 1e999 (beyond the largest number there is room for) in:"},
                {"d400 12:00 ambient 5", "no day d400: a run lasts 366 days at most"},
                {"d99999999999999999999 12:00 ambient 5", "no day d99999999999999999999: a run lasts 366 days at most"},
                {"12:+5 ambient 5", "not a time of day (hh:mm): 12:+5"}};
        for (int i = 0; i < weather.length; i++) {
            Path file = Files.writeString(dir.resolve("weather" + i + ".txt"), "# weather\n" + weather[i][0] + "\n");
            cases.add(new Case(weather[i][0], List.of("--out", fresh.toString(), "--scenario", file.toString()),
                    "Scenario " + file + " line 2: " + weather[i][1]));
        }
        // An output folder whose files would be the run's own inputs: an earlier run's, with the scenario as its
        // summary and an installation inside its data folder.
        Path earlier = Files.createDirectory(dir.resolve("earlier"));
        Files.writeString(earlier.resolve(DayRun.MARK), "an earlier run\n");
        Path asSummary = Files.writeString(earlier.resolve("summary.txt"), "12:00 ambient 5\n");
        Path inData = installation(Files.createDirectory(earlier.resolve("data")), "mine.txt", "store1.volume =",
                "store1.volume =");
        cases.add(new Case("out over the scenario", List.of("--out", earlier.toString(), "--scenario", asSummary.toString()),
                "--out " + earlier + ": the run would write over the scenario " + asSummary + " (summary.txt)"));
        cases.add(new Case("out over the installation", List.of("--out", earlier.toString(), "--installation",
                inData.toString()), "--out " + earlier + ": the run would write over the installation " + inData + " (data)"));
        for (String option : List.of("--out", "--installation", "--scenario"))
            cases.add(new Case(option + " empty", List.of(option, ""), option + ": an empty value; usage: DayRun"));

        Files.createDirectories(dir.resolve("here"));
        TreeMap<String, String> before = FolderFiles.tree(dir);
        // Each run is checked in this JVM; a few again in a JVM of their own, started from the folder "here".
        assertTrue(cases.stream().map(Case::name).toList().containsAll(IN_A_JVM), IN_A_JVM.toString());
        List<CompletableFuture<ChildJvm.Result>> runs = new ArrayList<>();
        for (Case c : cases)
            if (IN_A_JVM.contains(c.name())) runs.add(CompletableFuture.supplyAsync(() -> runIn(dir.resolve("here"), c.args())));
        for (Case c : cases) {
            ChildJvm.Result r = runHere(c.name(), c.args());
            assertEquals(2, r.exitCode(), c.name() + "\n" + r.err() + r.out());
            assertEquals("", r.out(), c.name());
            String line = SimulatorInputTest.oneLine(r, c.name());
            assertTrue(line.startsWith(c.expected()), c.name() + ": " + line);
        }
        List<Case> inAJvm = cases.stream().filter(c -> IN_A_JVM.contains(c.name())).toList();
        for (int i = 0; i < inAJvm.size(); i++) {
            Case c = inAJvm.get(i);
            ChildJvm.Result r = runs.get(i).join();
            assertEquals(2, r.exitCode(), c.name() + "\n" + r.err() + r.out());
            String line = SimulatorInputTest.oneLine(r, c.name());
            assertTrue(line.startsWith(c.expected()), c.name() + ": " + line);
        }
        // Nothing of theirs was touched, and no refused run left anything behind.
        assertEquals("mine", Files.readString(theirs.resolve("notes.txt")));
        assertEquals("keep", Files.readString(theirs.resolve("data").resolve("keep.txt")));
        try (var list = Files.list(theirs)) {
            assertEquals(2, list.count());
        }
        assertEquals("theirs", Files.readString(lookalike.resolve("trace.csv")));
        assertFalse(Files.exists(fresh), "a refused run made its folder");
        // Nor did any refused run change anything else, the folder it was started from too.
        assertEquals(before, FolderFiles.tree(dir));
    }

    @Test
    void everyKnownInstallationRunsAndARunMayReplaceItsOwnFolder(@TempDir Path dir) throws Exception {
        List<CompletableFuture<ChildJvm.Result>> runs = new ArrayList<>();
        for (String name : InstallationFile.KNOWN)
            runs.add(CompletableFuture.supplyAsync(() -> run(List.of("--installation", name, "--out",
                    dir.resolve(name).toString(), "--start", "12:00", "--end", "12:01"))));
        for (int i = 0; i < runs.size(); i++) {
            Path out = dir.resolve(InstallationFile.KNOWN.get(i));
            runs.get(i).join().assertClean();
            assertTrue(Files.readString(out.resolve("summary.txt")).startsWith("Run: " + InstallationFile.KNOWN.get(i)));
        }
        // The second run into the folder of the first replaces what the first wrote; a link
        // another hand put in place of one of its files is replaced, what it names stays as it was.
        Path again = dir.resolve(InstallationFile.KNOWN.get(0));
        Files.writeString(again.resolve("summary.txt"), "old");
        Path theirs = Files.createDirectory(dir.resolve("theirs"));
        for (String own : List.of("trace.csv", "chart.png", "summary.txt", DayRun.MARK)) {
            Path their = Files.writeString(theirs.resolve(own), "a person's " + own);
            Files.delete(again.resolve(own));
            Files.createSymbolicLink(again.resolve(own), their);
        }
        TreeMap<String, String> before = FolderFiles.tree(theirs);
        run(List.of("--out", again.toString(), "--start", "13:00", "--end", "13:01")).assertClean();
        assertTrue(Files.readString(again.resolve("summary.txt")).contains("d1 13:00:00 to d1 13:01:00"));
        assertEquals(before, FolderFiles.tree(theirs), "a file a link named was written");
        for (String own : List.of("trace.csv", "chart.png", "summary.txt", DayRun.MARK))
            assertTrue(Files.isRegularFile(again.resolve(own), java.nio.file.LinkOption.NOFOLLOW_LINKS), own);
        // Once a file of someone else's is in it, the folder is theirs.
        Files.writeString(again.resolve("notes.txt"), "mine");
        ChildJvm.Result refused = runHere("a folder of theirs", List.of("--out", again.toString(), "--start", "14:00",
                "--end", "14:01"));
        assertEquals(2, refused.exitCode(), refused.err());
        assertTrue(SimulatorInputTest.oneLine(refused, "a folder of theirs").startsWith("--out " + again
                + " holds files this run did not write (notes.txt)"), refused.err());
        assertTrue(Files.readString(again.resolve("summary.txt")).contains("d1 13:00:00 to d1 13:01:00"));
    }

    /**
     * A day run whose data folder cannot hold the storage areas (a file that
     * cannot grow: the shell's limit of a file's size) ends before the
     * controller starts with one line naming the file and exit code 2.
     */
    @Test
    void aDiskWithoutRoomForTheStorageAreasEndsTheRunWithOneLine(@TempDir Path dir) throws Exception {
        Path out = dir.resolve("out");
        StringBuilder command = new StringBuilder("ulimit -f 256 && exec");
        for (String word : ChildJvm.command(DayRun.class, "--out", out.toString(), "--start", "12:00", "--end", "12:01"))
            command.append(" '").append(word.replace("'", "'\\''")).append('\'');
        ChildJvm.Result r = ChildJvm.run(new ProcessBuilder("bash", "-c", command.toString()), WallGuard.SCENARIO_SECONDS, "full disk");
        assertEquals(2, r.exitCode(), r.err() + r.out());
        String line = SimulatorInputTest.oneLine(r, "full disk");
        assertTrue(line.contains(out.resolve("data").resolve("storage").resolve("area0.bin")
                + " cannot hold the storage area's 524288 bytes: "), line);
        // The output folder the refused run made for itself is gone again.
        assertFalse(Files.exists(out), "a refused run left its folder behind");
    }

    /**
     * The rows of the mistakes' table that also run in a JVM of their own, as
     * a person starts it: main's exit code and the working folder.
     */
    private static final java.util.Set<String> IN_A_JVM = java.util.Set.of("folder with a foreign file",
            "unknown option", "out over the installation");

    /** A day run's start in this JVM; a run that is not refused fails before its controller would start. */
    private static ChildJvm.Result runHere(String name, List<String> args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int exitCode;
        try (PrintStream o = new PrintStream(out, true, StandardCharsets.UTF_8);
             PrintStream e = new PrintStream(err, true, StandardCharsets.UTF_8)) {
            exitCode = DayRun.run(args.toArray(new String[0]), o, e, run -> {
                throw new AssertionError(name + ": the run was taken");
            });
        }
        return new ChildJvm.Result(exitCode, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
    }

    /** A day run started from the folder given. */
    private static ChildJvm.Result runIn(Path from, List<String> args) {
        try {
            return ChildJvm.run(new ProcessBuilder(ChildJvm.command(DayRun.class, args.toArray(new String[0])))
                    .directory(from.toFile()), WallGuard.SCENARIO_SECONDS, "DayRun");
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }

    private static ChildJvm.Result run(List<String> args) {
        try {
            return ChildJvm.run(DayRun.class, args.toArray(new String[0]));
        } catch (Exception e) {
            throw new IllegalStateException(e);
        }
    }
}
