package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The simulator as a user starts it, with bad input: each mistake gives one
 * line on the error output that names the file, the line or the reason, and
 * the run ends with exit code 2 before the controller starts on it. A run
 * of a given number of seconds in virtual time stops at that time.
 */
class SimulatorInputTest {
    record Case(String name, List<String> args, String expected) {}

    /** The one line of the error output; fails on a stack trace or more lines. */
    static String oneLine(ChildJvm.Result r, String name) {
        String err = r.err().strip();
        assertFalse(err.isEmpty(), name + ": nothing said");
        assertFalse(err.contains("\n"), name + ": more than one line:\n" + err);
        assertFalse(err.contains("Exception"), name + ": " + err);
        assertFalse(err.contains("at de."), name + ": " + err);
        return err;
    }

    @Test
    void eachBadInputGivesOneLineAndExitCodeTwo(@TempDir Path dir) throws Exception {
        Path data = Files.createDirectory(dir.resolve("data"));
        List<Case> cases = new ArrayList<>();
        // Scenario lines a sensor cannot report, and lines that are no scenario.
        String[][] scenarios = {
                {"S1 pt1000 NaN", "line 2: not a number: NaN"},
                {"S1 pt1000 1e308", "line 2: 1e308 is above"},
                {"S2 kty -300", "line 2: -300 is below absolute zero"},
                {"S1 pt1000 99999", "line 2: 99999 is above 408.4, the most a pt1000 reports: S1 pt1000 99999"},
                {"S2 kty 200", "line 2: 200 is above 166.2, the most a kty reports"},
                {"S8 remote 20", "line 2: 20 is above 15, the most a remote adjuster reports"},
                {"S16 irradiation 2000", "line 2: 2000 is above 1350, the most an irradiation sensor reports"},
                {"S3 ohms -5", "line 2: -5 is below"},
                {"S4 irradiation Infinity", "line 2: not a number: Infinity"},
                {"S5 pt1000", "line 2: bad scenario line: S5 pt1000"},
                {"S99 pt1000 20", "line 2: no host input for: S99 pt1000 20"},
                {"S1 thermocouple 20", "line 2: unknown sensor kind thermocouple"}};
        for (int i = 0; i < scenarios.length; i++) {
            Path file = dir.resolve("scenario" + i + ".txt");
            Files.writeString(file, "# a comment\n" + scenarios[i][0] + "\nS6 pt1000 20\n");
            cases.add(new Case(scenarios[i][0], List.of("--virtual", "--quiet", "--data", data.toString(),
                    "--scenario", file.toString()), "Scenario " + file + " " + scenarios[i][1]));
        }
        cases.add(new Case("missing scenario", List.of("--virtual", "--data", data.toString(), "--scenario",
                dir.resolve("none.txt").toString()), "Scenario " + dir.resolve("none.txt") + ": no such file"));

        // A data folder that is a file.
        Path notAFolder = Files.writeString(dir.resolve("plain"), "x");
        cases.add(new Case("data folder is a file", List.of("--virtual", "--data", notAFolder.toString()),
                "Data folder " + notAFolder + " cannot be used: " + notAFolder + " is not a folder"));

        // Configuration images: missing, empty, random, cut short, huge.
        Path missing = dir.resolve("missing.img");
        cases.add(new Case("missing image", List.of("--virtual", "--data", data.toString(), "--image", missing.toString()),
                "Configuration image " + missing + ": no such file"));
        Path empty = Files.write(dir.resolve("empty.img"), new byte[0]);
        cases.add(new Case("empty image", List.of("--virtual", "--data", data.toString(), "--image", empty.toString()),
                "Configuration image " + empty + " is not a configuration image: the file is empty"));
        byte[] noise = new byte[4096];
        new Random(16).nextBytes(noise);
        Path random = Files.write(dir.resolve("random.img"), noise);
        cases.add(new Case("random image", List.of("--virtual", "--data", data.toString(), "--image", random.toString()),
                "Configuration image " + random + " is not a configuration image: no record at byte 0"));
        Path huge = dir.resolve("huge.img");
        try (RandomAccessFile f = new RandomAccessFile(huge.toFile(), "rw")) {
            f.setLength(1L << 30);  // sparse: a gigabyte that takes no disk
        }
        cases.add(new Case("huge image", List.of("--virtual", "--data", data.toString(), "--image", huge.toString()),
                "Configuration image " + huge + ": 1073741824 bytes, more than the 16777216 the controller takes"));

        cases.add(new Case("seconds not a number", List.of("--virtual", "--seconds", "sixty"),
                "--seconds sixty: not a number of seconds"));
        cases.add(new Case("option without its value", List.of("--virtual", "--data"), "--data needs a value"));
        cases.add(new Case("option whose value is an option", List.of("--virtual", "--data", "--quiet"),
                "--data needs a value, not the option --quiet"));
        // A storage area that is a link to nothing: its target is not made.
        Path dangling = Files.createDirectories(dir.resolve("dangling").resolve("storage"));
        Path nowhere = dir.resolve("gone").resolve("area0.bin");
        Files.createSymbolicLink(dangling.resolve("area0.bin"), nowhere);
        cases.add(new Case("storage area a link to nothing", List.of("--virtual", "--data", dangling.getParent().toString()),
                "Data folder " + dangling.getParent() + " cannot be used: " + dangling.resolve("area0.bin")
                        + " is a link to " + nowhere + ", which does not exist"));
        // The SD card's folder a plain file: the controller would have no card.
        Path cardFile = Files.createDirectories(dir.resolve("cardfile"));
        Files.writeString(cardFile.resolve("sdcard"), "x");
        cases.add(new Case("SD card a file in the data folder", List.of("--virtual", "--data", cardFile.toString()),
                "Data folder " + cardFile + " cannot be used: " + cardFile.resolve("sdcard") + " is a file, not a folder"));
        cases.add(new Case("SD card folder is a file", List.of("--virtual", "--data", data.toString(), "--sdcard",
                notAFolder.toString()), "--sdcard " + notAFolder + ": " + notAFolder + " is a file, not a folder"));
        Path pngUnder = notAFolder.resolve("display.png");
        cases.add(new Case("PNG under a file", List.of("--virtual", "--data", data.toString(), "--png", pngUnder.toString()),
                "--png " + pngUnder + ": " + notAFolder + " is a file, not a folder"));
        cases.add(new Case("no such option", List.of("--virtual", "--second", "5"), "--second: no such option"));
        cases.add(new Case("platform not a number", List.of("--virtual", "--platform", "abc"),
                "--platform abc: not a platform number"));
        cases.add(new Case("date not a date", List.of("--virtual", "--date", "2026-13-01T08:00"),
                "--date 2026-13-01T08:00: not a date and time"));
        cases.add(new Case("date before 2001", List.of("--virtual", "--date", "1999-06-01T08:00"),
                "--date 1999-06-01T08:00: not a date and time"));
        Path noFolder = dir.resolve("nowhere").resolve("bus.log");
        cases.add(new Case("bus monitor into a missing folder", List.of("--virtual", "--data", data.toString(),
                "--bus-monitor", noFolder.toString()), "--bus-monitor " + noFolder + ": no folder " + noFolder.getParent()));

        // Bus scripts: a request the peer does not know, a request short of its
        // arguments, an argument that is no number.
        String[][] scripts = {
                {"reed 54", "line 2: no such request \"reed\""},
                {"write 54", "line 2: \"write 54\" is not write ID VALUE [BLOCK]"},
                {"remote on soon", "line 2: not a number: soon"}};
        for (int i = 0; i < scripts.length; i++) {
            Path file = Files.writeString(dir.resolve("bus" + i + ".txt"), "identify  # who is there\n" + scripts[i][0] + "\n");
            cases.add(new Case("bus script " + scripts[i][0], List.of("--virtual", "--data", data.toString(),
                    "--bus-script", file.toString()), "Bus script " + file + " " + scripts[i][1]));
        }

        for (Case c : cases) {
            ChildJvm.Result r = ChildJvm.run(Simulator.class, c.args().toArray(new String[0]));
            assertEquals(2, r.exitCode(), c.name() + "\n" + r.err());
            String line = oneLine(r, c.name());
            assertTrue(line.startsWith(c.expected()), c.name() + ": " + line);
        }
        assertFalse(Files.exists(nowhere.getParent()), "the link's target made");
        assertEquals("x", Files.readString(cardFile.resolve("sdcard")));
        assertFalse(Files.exists(Path.of("--quiet")), "a folder named --quiet");
    }

    /**
     * A data folder on a disk without room for the storage areas (a file
     * that cannot grow: the shell's limit of a file's size) ends the run
     * before the controller starts, with one line naming the file and exit
     * code 2, and leaves the folder as it found it: the file it had is as
     * short as before, the file it made is gone.
     */
    @Test
    void aDiskWithoutRoomForTheStorageAreasIsRefusedAtTheStart(@TempDir Path dir) throws Exception {
        Path data = Files.createDirectories(dir.resolve("data"));
        Path storage = Files.createDirectories(data.resolve("storage"));
        byte[] kept = new byte[300];
        new Random(5).nextBytes(kept);
        Files.write(storage.resolve("area0.bin"), kept);
        StringBuilder command = new StringBuilder("ulimit -f 256 && exec");
        for (String word : ChildJvm.command(Simulator.class, "--virtual", "--quiet", "--seconds", "5", "--data",
                data.toString()))
            command.append(" '").append(word.replace("'", "'\\''")).append('\'');
        ChildJvm.Result r = ChildJvm.run(new ProcessBuilder("bash", "-c", command.toString()), WallGuard.SCENARIO_SECONDS, "full disk");
        assertEquals(2, r.exitCode(), r.err() + r.out());
        String line = oneLine(r, "full disk");
        assertTrue(line.startsWith("Data folder " + data + " cannot be used: " + storage.resolve("area0.bin")
                + " cannot hold the storage area's 524288 bytes: "), line);
        assertArrayEquals(kept, Files.readAllBytes(storage.resolve("area0.bin")));
        assertFalse(Files.exists(storage.resolve("area1.bin")));
        assertFalse(Files.exists(data.resolve("sdcard")));

        // With room, the same folder is taken and each area is held whole.
        r = ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "5", "--data", data.toString());
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals(524288, Files.size(storage.resolve("area0.bin")));
        assertEquals(1572864, Files.size(storage.resolve("area1.bin")));
    }


    /**
     * In virtual time the controller's clock starts at the run's given time
     * (or the fixed default), never at the wall clock's: two runs of the idle
     * controller show the same panel and leave the same files, and the clock
     * shown is the one given.
     */
    @Test
    void twoVirtualRunsFromTheGivenTimeAreAlike(@TempDir Path dir) throws Exception {
        List<ChildJvm.Result> runs = new ArrayList<>();
        List<Path> folders = new ArrayList<>();
        for (int i = 0; i < 2; i++) {
            Path data = Files.createDirectory(dir.resolve("data" + i));
            folders.add(data);
            runs.add(ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "90", "--date",
                    "2026-06-21T08:15", "--data", data.toString()));
        }
        for (ChildJvm.Result r : runs) assertEquals(0, r.exitCode(), r.err() + r.out());
        String first = runs.get(0).out().replace(folders.get(0).toAbsolutePath().toString(), "DATA");
        String second = runs.get(1).out().replace(folders.get(1).toAbsolutePath().toString(), "DATA");
        assertEquals(first, second);
        java.util.TreeMap<String, String> files = FolderFiles.hex(folders.get(0));
        assertEquals(files, FolderFiles.hex(folders.get(1)));
        // The SD card's day file is named by the controller's date.
        assertTrue(files.containsKey("sdcard/TAVEX/2026/06/20260621.TXT"), files.keySet().toString());
        assertTrue(files.containsKey("storage/area0.bin"), files.keySet().toString());
    }

    @Test
    void aRunOfSixtySecondsInVirtualTimeStopsAtSixty(@TempDir Path dir) throws Exception {
        Path data = Files.createDirectory(dir.resolve("data"));
        ChildJvm.Result r = ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "60", "--data",
                data.toString());
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertTrue(r.out().contains("time 60.0 s"), r.out());
        assertEquals("", r.err().strip());
        // The run names its data folder first, and shows the panel in half
        // blocks: a pixel column per character, two pixel rows per line.
        assertTrue(r.out().startsWith("Data folder: " + data.toAbsolutePath() + "\n"), r.out());
        List<String> lines = List.of(r.out().split("\n"));
        int top = lines.indexOf("+" + "-".repeat(128) + "+");
        assertTrue(top >= 0 && lines.lastIndexOf("+" + "-".repeat(128) + "+") == top + 33, r.out());
        for (String line : lines.subList(top + 1, top + 33)) {
            assertEquals(130, line.length(), line);
            assertTrue(line.substring(1, 129).matches("[ \u2580\u2584\u2588]+"), line);
        }
        assertTrue(String.join("", lines.subList(top + 1, top + 33)).matches(".*[\u2580\u2584\u2588].*"), "a blank panel");
        // After the first start the LED shows normal operation, said in words.
        assertTrue(lines.contains("LED green, steady: normal operation (0xF000)"), r.out());
        assertTrue(lines.stream().anyMatch(l -> l.startsWith("LED legend: ")), r.out());
    }
}
