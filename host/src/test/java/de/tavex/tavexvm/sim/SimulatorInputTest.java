package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.WallGuard;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.TreeMap;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The simulator as a user starts it, with bad input: each mistake gives one
 * line on the error output that names the file, the line or the reason, and
 * the run ends with exit code 2 before the controller starts on it, leaving
 * every folder as it was (the one it was started from and the user's own
 * data folder too). A run of a given number of seconds in virtual time stops
 * at that time.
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

    /**
     * Runs the simulator from the folder "here" under the one given, with the
     * user's own data folder under it too (XDG_DATA_HOME), so that whatever a
     * run makes or changes lies in the folder.
     */
    static ChildJvm.Result runIn(Path dir, String name, List<String> args) throws Exception {
        ProcessBuilder pb = new ProcessBuilder(ChildJvm.command(Simulator.class, args.toArray(new String[0])))
                .directory(Files.createDirectories(dir.resolve("here")).toFile());
        pb.environment().put("XDG_DATA_HOME", dir.resolve("user-data").toString());
        pb.environment().put("HOME", dir.resolve("home").toString());
        return ChildJvm.run(pb, WallGuard.SCENARIO_SECONDS, name);
    }

    /**
     * The simulator's start as runIn makes it, in this JVM: the user's own
     * data folder under the folder given; a start that is not refused fails
     * the test before it would act (load the controller).
     */
    static ChildJvm.Result startHere(Path dir, String name, List<String> args) throws Exception {
        assertEquals(null, System.getProperty("tavex.sdcard"), "a card folder set for every run of this JVM");
        Path userData = HostConfig.userDataFolder(System.getProperty("os.name", ""), dir.resolve("home").toString(),
                Map.of("XDG_DATA_HOME", dir.resolve("user-data").toString()));
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        int exitCode;
        try (PrintStream o = new PrintStream(out, true, StandardCharsets.UTF_8);
             PrintStream e = new PrintStream(err, true, StandardCharsets.UTF_8)) {
            exitCode = Simulator.run(args.toArray(new String[0]), userData, o, e, start -> {
                throw new AssertionError(name + ": the start was taken");
            });
        }
        return new ChildJvm.Result(exitCode, out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
    }

    /**
     * The rows of the table below that also run in a JVM of their own, as a
     * user starts it: main's exit code, the working folder and the user's
     * data folder of the environment.
     */
    private static final java.util.Set<String> IN_A_JVM = java.util.Set.of("no such option",
            "new data folder, monitor and a bad script", "the user's data folder and a bad scenario");

    @Test
    void eachBadInputGivesOneLineAndExitCodeTwoAndChangesNoFolder(@TempDir Path dir) throws Exception {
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
                {"S16 irradiation Infinity", "line 2: not a number: Infinity"},
                {"S5 pt1000", "line 2: fewer words than S5 pt1000 DEGREES: S5 pt1000"},
                {"S1", "line 2: no sensor kind and reading after S1 (such as S1 pt1000 20): S1"},
                {"M1.S2", "line 2: no sensor kind and reading after M1.S2"},
                {"S1 pt1000 65,5", "line 2: not a number: 65,5 (a decimal comma: write 65.5): S1 pt1000 65,5"},
                {"S16 irradiation", "line 2: fewer words than S16 irradiation W/M2 [CLASS]"},
                {"S99 pt1000 20", "line 2: no host input for: S99 pt1000 20"},
                {"S1 thermocouple 20", "line 2: unknown sensor kind thermocouple"},
                // Readings the sensor's kind cannot give, and kinds the input cannot read.
                {"S1 pt1000 65.5 70", "line 2: more words than S1 pt1000 DEGREES (70): S1 pt1000 65.5 70"},
                {"S5 switch maybe", "line 2: a switch is open or closed, not maybe: S5 switch maybe"},
                {"S1 volts 99", "line 2: S1 reads a resistance; a volts sensor gives a voltage: S1 volts 99"},
                {"S13 volts -3", "line 2: S13 reads a resistance or pulses; a volts sensor gives a voltage"},
                {"S4 irradiation 800", "line 2: S4 reads a resistance; an irradiation sensor gives an irradiation value"},
                {"S16 pt1000 20", "line 2: S16 reads an irradiation value; a pt1000 sensor gives a resistance"},
                {"M1.S2 pulses 600 1", "line 2: M1.S2 reads a resistance; a pulses sensor gives pulses"},
                {"S13 pulses -5 1.0", "line 2: -5 is below 0, the least a pulse meter reports: S13 pulses -5 1.0"},
                {"S13 pulses 600 0", "line 2: 0 litres per pulse is outside 0.1..100, the volumes per pulse the controller"},
                {"S19 vfd 2 20 -1", "line 2: -1 is below 0, the least a vfd of flow range 2 reports: S19 vfd 2 20 -1"},
                {"S20 vfd 0 20 15", "line 2: 15 is above 12, the most a vfd of flow range 0 reports"},
                {"S19 vfd 2 120 12", "line 2: 120 is above 100, the most a vfd reports"},
                {"S19 rpd 35.5 -0.5", "line 2: -0.5 is below 0, the least an rpd reports"},
                {"S20 rhd 25 150", "line 2: 150 is above 100, the most an rhd reports: S20 rhd 25 150"},
                {"S20 rhd 25 60 7", "line 2: more words than S20 rhd DEGREES % (7)"},
                // Words Java's readers would take as numbers: a letter after the digits, hexadecimal, too large.
                {"S1 pt1000 100F", "line 2: not a number: 100F: S1 pt1000 100F"},
                {"S1 pt1000 65.5f", "line 2: not a number: 65.5f: S1 pt1000 65.5f"},
                {"S1 pt1000 0x1p5", "line 2: not a number: 0x1p5: S1 pt1000 0x1p5"},
                {"S1 pt1000 1e999", "line 2: not a number: 1e999 (beyond the largest number there is room for)"},
                {"S+1 pt1000 20", "line 2: no host input for: S+1 pt1000 20"},
                {"S19 vfd 2.0 20 12", "line 2: not a whole number: 2.0: S19 vfd 2.0 20 12"}};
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
        cases.add(new Case("seconds with an exponent", List.of("--virtual", "--seconds", "6e1"),
                "--seconds 6e1: not a number of seconds"));
        cases.add(new Case("seconds in digits of another script", List.of("--virtual", "--seconds", "\u0666\u0660"),
                "--seconds \u0666\u0660: not a number of seconds"));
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
        // The clock counts 31 bits of seconds from 2001: its last minute, local time, is the message's end.
        cases.add(new Case("date past the clock's end", List.of("--virtual", "--date", "2080-01-01T00:00"),
                "--date 2080-01-01T00:00: not a date and time from 2001-01-01T01:00 to 2069-01-19T04:14 such as"));
        cases.add(new Case("date a minute past the clock's end", List.of("--virtual", "--date", "2069-01-19T04:15"),
                "--date 2069-01-19T04:15: not a date and time from 2001-01-01T01:00 to 2069-01-19T04:14"));
        cases.add(new Case("platform not hexadecimal", List.of("--virtual", "--platform", "0x"),
                "--platform 0x: not a platform number (a whole number from 0 to 4294967295, decimal, or 0x0 to"
                        + " 0xFFFFFFFF hexadecimal)"));
        cases.add(new Case("platform 2^32", List.of("--virtual", "--platform", "4294967296"),
                "--platform 4294967296: not a platform number"));
        cases.add(new Case("an option given twice", List.of("--virtual", "--data", data.toString(), "--seconds", "5",
                "--data", dir.resolve("other").toString()), "--data: given twice; usage: Simulator"));
        cases.add(new Case("a flag given twice", List.of("--virtual", "--quiet", "--virtual"), "--virtual: given twice"));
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

        // Bus-script numbers the datagram cannot carry as written, a negative
        // wait, a file that is no text, a folder in place of a script.
        String[][] numbers = {
                {"wait -1000", "line 2: -1000 is not a wait in ms (0 to 9223372036854000)"},
                {"write 3592 4294967896", "line 2: 4294967896 is not a datagram's value (-2147483648 to 4294967295)"},
                {"write 3592 -2147483649", "line 2: -2147483649 is not a datagram's value"},
                {"read 70000", "line 2: 70000 is not a value id (0 to 65535)"},
                {"read -1", "line 2: -1 is not a value id"},
                {"remote write 54 1 0x100", "line 2: 0x100 is not a block (0 to 255)"},
                {"checksum 0x10E 1 0x10000", "line 2: 0x10000 is not a value id"},
                {"remote on -5", "line 2: -5 is not a number of seconds (0 to 4294967295)"},
                {"echo 7 99999999999999999999", "line 2: 99999999999999999999 is not a datagram's value"}};
        for (int i = 0; i < numbers.length; i++) {
            Path file = Files.writeString(dir.resolve("range" + i + ".bus"), "identify\n" + numbers[i][0] + "\n");
            cases.add(new Case("bus script " + numbers[i][0], List.of("--virtual", "--data", data.toString(),
                    "--bus-script", file.toString()), "Bus script " + file + " " + numbers[i][1]));
        }
        byte[] binary = new byte[64];
        new Random(70).nextBytes(binary);
        binary[0] = 'i';
        binary[1] = (byte) 0xC3;  // a lead byte without its follower
        binary[2] = 'x';
        Path binaryScript = Files.write(dir.resolve("binary.bus"), binary);
        cases.add(new Case("bus script not text", List.of("--virtual", "--data", data.toString(), "--bus-script",
                binaryScript.toString()), "Bus script " + binaryScript + ": not a text file (byte 1 is no UTF-8 text)"));
        Path zeros = Files.write(dir.resolve("zeros.txt"), new byte[] {'S', '1', 0, 0});
        cases.add(new Case("scenario with zero bytes", List.of("--virtual", "--data", data.toString(), "--scenario",
                zeros.toString()), "Scenario " + zeros + ": not a text file (byte 2 is no UTF-8 text)"));
        Path binaryScenario = Files.write(dir.resolve("binary.txt"), binary);
        cases.add(new Case("scenario not text", List.of("--virtual", "--data", data.toString(), "--scenario",
                binaryScenario.toString()), "Scenario " + binaryScenario + ": not a text file (byte 1 is no UTF-8 text)"));
        Path folder = Files.createDirectory(dir.resolve("a-folder"));
        for (String option : List.of("--bus-script", "--image", "--scenario"))
            cases.add(new Case(option + " a folder", List.of("--virtual", "--data", data.toString(), option,
                    folder.toString()), folder + ": a folder, not a file"));
        Path danglingScenario = dir.resolve("scenario-link.txt");
        Files.createSymbolicLink(danglingScenario, dir.resolve("gone").resolve("s.txt"));
        cases.add(new Case("scenario a link to nothing", List.of("--virtual", "--data", data.toString(), "--scenario",
                danglingScenario.toString()), "Scenario " + danglingScenario + ": a link to " + dir.resolve("gone")
                + "/s.txt, which does not exist"));
        // A data folder that is a link to nothing: neither it nor its target is made.
        Path danglingData = dir.resolve("data-link");
        Files.createSymbolicLink(danglingData, dir.resolve("gone").resolve("data"));
        cases.add(new Case("data folder a link to nothing", List.of("--virtual", "--data", danglingData.toString()),
                "Data folder " + danglingData + " cannot be used: " + danglingData + " is a link to " + dir.resolve("gone")
                        + "/data, which does not exist"));
        // Empty paths (an unset shell variable) would name the folder the run starts from.
        for (String option : List.of("--data", "--scenario", "--sdcard", "--png", "--image", "--bus-monitor", "--bus-script"))
            cases.add(new Case(option + " empty", List.of("--virtual", "--seconds", "5", option, ""),
                    option + ": an empty path; usage: Simulator"));
        cases.add(new Case("platform negative", List.of("--virtual", "--platform", "-1"), "--platform -1: not a platform number"));
        cases.add(new Case("platform beyond 32 bits", List.of("--virtual", "--platform", "0x100000000"),
                "--platform 0x100000000: not a platform number"));
        Path pngNoFolder = dir.resolve("shots").resolve("last.png");
        cases.add(new Case("PNG into a missing folder", List.of("--virtual", "--data", data.toString(), "--png",
                pngNoFolder.toString()), "--png " + pngNoFolder + ": no folder " + pngNoFolder.getParent()));
        cases.add(new Case("PNG a folder", List.of("--virtual", "--data", data.toString(), "--png", folder.toString()),
                "--png " + folder + ": a folder, not a file"));
        // A name that ends in / is a folder's, as a shell's redirection finds: no file is written under it without the /.
        for (String option : List.of("--png", "--bus-monitor")) {
            String slashed = dir.resolve("new.out") + "/";
            cases.add(new Case(option + " a name ending in /", List.of("--virtual", "--seconds", "5", "--data",
                    data.toString(), option, slashed), option + " " + slashed + ": a folder's name (it ends in /), not a file's"));
        }
        // An output onto a file the run reads or keeps, by any name of it: refused, the file as it was.
        Path kept = Files.createDirectories(dir.resolve("kept"));
        Path area = Files.write(Files.createDirectories(kept.resolve("storage")).resolve("area0.bin"), noise);
        Path dayLog = Files.writeString(Files.createDirectories(kept.resolve("sdcard")).resolve("20260101.TXT"), "a day\n");
        Path goodScenario = Files.writeString(dir.resolve("good.txt"), "S1 pt1000 65.5\n");
        Path goodScript = Files.writeString(dir.resolve("good.bus"), "identify\n");
        Path shot = Files.createSymbolicLink(dir.resolve("shot.png"), goodScript.getFileName());
        Object[][] overwrites = {
                {"PNG onto the scenario", List.of("--png", goodScenario.toString(), "--scenario", goodScenario.toString()),
                        "--png " + goodScenario + ": the scenario the run reads; the run would write over it"},
                {"monitor onto the scenario", List.of("--bus-monitor", goodScenario.toString(), "--scenario",
                        goodScenario.toString()), "--bus-monitor " + goodScenario + ": the scenario the run reads"},
                {"PNG through a link onto the bus script", List.of("--png", shot.toString(), "--bus-script",
                        goodScript.toString()), "--png " + shot + ": the bus script the run reads"},
                {"PNG onto the image", List.of("--png", random.toString(), "--image", random.toString()),
                        "--png " + random + ": the configuration image the run reads"},
                {"PNG onto a storage area", List.of("--data", kept.toString(), "--png", area.toString()),
                        "--png " + area + ": a file in the data folder's storage areas (" + kept.resolve("storage") + ")"},
                {"PNG by a dotted path onto a storage area", List.of("--data", kept.toString(), "--png",
                        kept.resolve("sdcard").resolve("..").resolve("storage").resolve("area1.bin").toString()),
                        "--png " + kept.resolve("sdcard/../storage/area1.bin") + ": a file in the data folder's storage"},
                {"monitor onto the SD card's day log", List.of("--data", kept.toString(), "--bus-monitor", dayLog.toString()),
                        "--bus-monitor " + dayLog + ": a file on the SD card (" + kept.resolve("sdcard") + ")"},
                {"monitor onto the data folder's scenario", List.of("--data", kept.toString(), "--bus-monitor",
                        kept.resolve("scenario.txt").toString()), "--bus-monitor " + kept.resolve("scenario.txt")
                        + ": the scenario the run reads"},
                {"PNG and monitor one file", List.of("--png", dir.resolve("both").toString(), "--bus-monitor",
                        dir.resolve("both").toString()), "--bus-monitor " + dir.resolve("both") + ": the file of --png"}};
        Files.writeString(kept.resolve("scenario.txt"), "S2 pt1000 40\n");
        for (Object[] o : overwrites) {
            List<String> args = new ArrayList<>(List.of("--virtual", "--seconds", "5"));
            @SuppressWarnings("unchecked")
            List<String> more = (List<String>) o[1];
            args.addAll(more);
            cases.add(new Case((String) o[0], args, (String) o[2]));
        }

        // Late mistakes: the data folder (new, or the user's own) is not made
        // and a monitor file that holds an earlier run's lines keeps them.
        Path log = Files.writeString(dir.resolve("bus.log"), "an earlier run's frames\n");
        Path fresh = dir.resolve("fresh");
        Path lastScript = dir.resolve("range" + (numbers.length - 1) + ".bus");
        cases.add(new Case("new data folder, monitor and a bad script", List.of("--virtual", "--data", fresh.toString(),
                "--bus-monitor", log.toString(), "--bus-script", lastScript.toString()), "Bus script " + lastScript));
        cases.add(new Case("the user's data folder and a bad scenario", List.of("--virtual", "--seconds", "5",
                "--bus-monitor", log.toString(), "--scenario", binaryScenario.toString()), "Scenario " + binaryScenario));
        cases.add(new Case("the user's data folder and a bad image", List.of("--virtual", "--seconds", "5", "--image",
                random.toString(), "--png", dir.resolve("p.png").toString()), "Configuration image " + random));

        Files.createDirectories(dir.resolve("here"));
        assertTrue(cases.stream().map(Case::name).toList().containsAll(IN_A_JVM), IN_A_JVM.toString());
        // Every start leaves the folders as they are now: what one start finds is what the first found.
        TreeMap<String, String> before = FolderFiles.tree(dir);
        for (Case c : cases) {
            // Each start is checked in this JVM; a few again in a JVM of their own.
            List<ChildJvm.Result> starts = new ArrayList<>();
            starts.add(startHere(dir, c.name(), c.args()));
            if (IN_A_JVM.contains(c.name())) starts.add(runIn(dir, c.name(), c.args()));
            for (ChildJvm.Result r : starts) {
                assertEquals(2, r.exitCode(), c.name() + "\n" + r.err());
                assertEquals("", r.out(), c.name());
                String line = oneLine(r, c.name());
                assertTrue(line.startsWith(c.expected()) || c.name().endsWith(" a folder") && line.endsWith(c.expected()),
                        c.name() + ": " + line);
                assertEquals(before, FolderFiles.tree(dir), c.name() + ": the folders changed");
            }
        }
        assertFalse(Files.exists(nowhere.getParent()), "the link's target made");
        assertEquals("x", Files.readString(cardFile.resolve("sdcard")));
    }

    /**
     * Inputs as editors and shells write them are taken: a scenario and a
     * bus script that begin with a byte-order mark, a scenario line with a
     * comment after it, a platform number with a leading zero. The bus
     * script reads back what the scenario's sensor measures.
     */
    @Test
    void inputsAsEditorsAndShellsWriteThemAreTaken(@TempDir Path dir) throws Exception {
        Path data = Files.createDirectory(dir.resolve("data"));
        Path scenario = Files.writeString(dir.resolve("bom.txt"), "\uFEFFS1 pt1000 65.5   # the collector\n");
        int s1 = ValueNames.idOf("Sensor_Regler_S1_Wert_C");
        Path script = Files.writeString(dir.resolve("bom.bus"), "\uFEFFwait 5000\nread " + s1 + "  # S1 measured\n");
        ChildJvm.Result r = ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "10", "--platform", "010",
                "--data", data.toString(), "--scenario", scenario.toString(), "--bus-script", script.toString());
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals("", r.err().strip());
        assertTrue(r.out().matches("(?s).*\nread " + s1 + " -> 65[4-6]\n.*"), r.out());
    }

    /** Platform numbers: decimal digits are decimal, a leading 0 too; 0x is hexadecimal. */
    @Test
    void platformNumbersAreDecimalOrHexadecimal() throws Exception {
        Object[][] numbers = {{"010", 10}, {"08", 8}, {"09", 9}, {"0", 0}, {"0x10", 16}, {"0XfF", 255},
                {"4294967295", -1}, {"0xFFFFFFFF", -1}};
        for (Object[] n : numbers) assertEquals(n[1], Simulator.platformNumber((String) n[0]), (String) n[0]);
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
        ChildJvm.Result r = underFileLimit(256, "--virtual", "--quiet", "--seconds", "5", "--data", data.toString());
        assertEquals(2, r.exitCode(), r.err() + r.out());
        String line = oneLine(r, "full disk");
        assertTrue(line.startsWith("Data folder " + data + " cannot be used: " + storage.resolve("area0.bin")
                + " cannot hold the storage area's 524288 bytes: "), line);
        assertArrayEquals(kept, Files.readAllBytes(storage.resolve("area0.bin")));
        assertFalse(Files.exists(storage.resolve("area1.bin")));
        assertFalse(Files.exists(data.resolve("sdcard")));

        // A new data folder the refused start made goes again, and so does the monitor file it opened.
        TreeMap<String, String> before = FolderFiles.tree(dir);
        Path fresh = dir.resolve("new").resolve("data");
        r = underFileLimit(256, "--virtual", "--quiet", "--seconds", "5", "--data", fresh.toString(), "--bus-monitor",
                dir.resolve("bus.log").toString());
        assertEquals(2, r.exitCode(), r.err() + r.out());
        assertTrue(oneLine(r, "full disk, new folder").startsWith("Data folder " + fresh + " cannot be used: "));
        assertEquals(before, FolderFiles.tree(dir));

        // With room, the same folder is taken and each area is held whole.
        r = ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "5", "--data", data.toString());
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals(524288, Files.size(storage.resolve("area0.bin")));
        assertEquals(1572864, Files.size(storage.resolve("area1.bin")));
    }


    /**
     * A card folder the controller cannot use is no reason to refuse the
     * run (the controller runs without a card), but the run shows it: a link
     * to nothing as the data folder's card or as --sdcard is "unusable" with
     * its reason, and nothing is made at the link's target; a card whose
     * writes the disk refuses (files that cannot grow) shows the failure.
     */
    @Test
    void aCardFolderTheControllerCannotUseIsShownAsSuch(@TempDir Path dir) throws Exception {
        Path linked = Files.createDirectories(dir.resolve("linked"));
        Path gone = dir.resolve("gone").resolve("card");
        Files.createSymbolicLink(linked.resolve("sdcard"), gone);
        Path other = Files.createDirectories(dir.resolve("other"));
        Path cardLink = Files.createSymbolicLink(dir.resolve("card-link"), gone);
        record Card(List<String> args, String shown) {}
        List<Card> cards = List.of(
                new Card(List.of("--data", linked.toString()), "SD card unusable: " + linked.resolve("sdcard")
                        + " is a link to " + gone + ", which does not exist"),
                new Card(List.of("--data", other.toString(), "--sdcard", cardLink.toString()),
                        "SD card unusable: " + cardLink + " is a link to " + gone + ", which does not exist"));
        for (Card c : cards) {
            List<String> args = new ArrayList<>(List.of("--virtual", "--quiet", "--seconds", "90"));
            args.addAll(c.args());
            ChildJvm.Result r = ChildJvm.run(Simulator.class, args.toArray(new String[0]));
            assertEquals(0, r.exitCode(), r.err() + r.out());
            assertTrue(r.out().contains("\n" + c.shown() + "\n"), c.args() + ":\n" + r.out());
            assertFalse(Files.exists(gone.getParent()), "the link's target made");
        }

        // The disk refuses every write under the card's folder: the run goes on and says so.
        Path full = Files.createDirectories(dir.resolve("full"));
        ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "2", "--data", full.toString()).assertClean();
        ChildJvm.Result r = underFileLimit(0, "--virtual", "--quiet", "--seconds", "90", "--data", full.toString());
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertTrue(r.out().contains("\nSD card write failed: File too large (" + full.resolve("sdcard") + ")\n"), r.out());
        for (byte[] bytes : FolderFiles.read(full.resolve("sdcard")).values()) assertEquals(0, bytes.length);
    }

    /**
     * The run's outputs are written as a shell's redirection writes them:
     * into a named pipe as it is, through a link into the file it names;
     * nothing at their paths is deleted or replaced, and the rest of the
     * folder is as it was. A write that fails (a full device) ends the run
     * with one line naming the option and the file, and exit code 1.
     */
    @Test
    void outputsAreWrittenAsAShellsRedirectionWritesThem(@TempDir Path dir) throws Exception {
        Path pipe = dir.resolve("pipe");
        assertEquals(0, new ProcessBuilder("mkfifo", pipe.toString()).start().waitFor(), "mkfifo");
        Path picture = Files.writeString(dir.resolve("picture.png"), "a person's picture");
        Path pictureLink = Files.createSymbolicLink(dir.resolve("link.png"), picture.getFileName());
        Path log = Files.writeString(dir.resolve("their.log"), "a person's log");
        Path logLink = Files.createSymbolicLink(dir.resolve("link.log"), log.getFileName());
        Path full = Path.of("/dev/full");
        record Output(String name, List<String> args, int exitCode, String line, Path changed, String holds) {}
        List<Output> rows = new ArrayList<>(List.of(
                new Output("PNG into a pipe, monitor through a link", List.of("--png", pipe.toString(), "--bus-monitor",
                        logLink.toString()), 0, "", log, " ch1 controller "),
                new Output("PNG through a link, monitor into a pipe", List.of("--png", pictureLink.toString(),
                        "--bus-monitor", pipe.toString()), 0, "", picture, "PNG")));
        // A full device where the system has one: the write fails, the device stays.
        if (Files.exists(full)) {
            rows.add(new Output("PNG onto a full device", List.of("--png", full.toString()), 1,
                    "The run stopped: --png /dev/full: not written: No space left on device", null, null));
            rows.add(new Output("monitor onto a full device", List.of("--bus-monitor", full.toString()), 1,
                    "The run stopped: --bus-monitor /dev/full: not written: No space left on device", null, null));
        }
        Path data = dir.resolve("data");
        ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "2", "--data", data.toString()).assertClean();
        for (Output o : rows) {
            TreeMap<String, String> before = FolderFiles.tree(dir);
            // What the run writes into the pipe, read as a shell's reader of it would.
            java.util.concurrent.CompletableFuture<byte[]> piped = java.util.concurrent.CompletableFuture.supplyAsync(() -> {
                try (var in = Files.newInputStream(pipe)) {
                    return in.readAllBytes();
                } catch (java.io.IOException e) {
                    throw new java.io.UncheckedIOException(e);
                }
            });
            List<String> args = new ArrayList<>(List.of("--virtual", "--quiet", "--seconds", "5", "--data", data.toString()));
            args.addAll(o.args());
            ChildJvm.Result r = ChildJvm.run(Simulator.class, args.toArray(new String[0]));
            // The run has ended: a writer of our own (opened for reading too, so it never waits)
            // lets the reader go when the run never opened the pipe.
            new RandomAccessFile(pipe.toFile(), "rw").close();
            // A guard only: the reader is let go at once unless the pipe is gone from its path.
            byte[] read = piped.completeOnTimeout(new byte[0], 60, java.util.concurrent.TimeUnit.SECONDS).get();
            assertEquals(o.exitCode(), r.exitCode(), o.name() + "\n" + r.err());
            if (o.exitCode() == 0) {
                assertEquals("", r.err().strip(), o.name());
                assertTrue(read.length > 100, o.name() + ": " + read.length + " bytes through the pipe");
                assertTrue(new String(Files.readAllBytes(o.changed()), StandardCharsets.ISO_8859_1).contains(o.holds()),
                        o.name() + ": the file the link names");
            } else {
                assertEquals(o.line(), oneLine(r, o.name()), o.name());
                assertTrue(Files.exists(full) && !Files.isRegularFile(full), "the device replaced");
            }
            TreeMap<String, String> after = FolderFiles.tree(dir);
            after.keySet().removeIf(name -> name.startsWith("data/"));
            before.keySet().removeIf(name -> name.startsWith("data/"));
            if (o.changed() != null) {
                before.remove(o.changed().getFileName().toString());
                assertTrue(after.remove(o.changed().getFileName().toString()) != null, o.name());
            }
            assertEquals(before, after, o.name() + ": more changed than the file written");
        }
    }

    /** The simulator in a shell whose files cannot grow beyond the 512-byte blocks given (a full disk). */
    static ChildJvm.Result underFileLimit(int blocks, String... args) throws Exception {
        StringBuilder command = new StringBuilder("ulimit -f " + blocks + " && exec");
        for (String word : ChildJvm.command(Simulator.class, args))
            command.append(" '").append(word.replace("'", "'\\''")).append('\'');
        return ChildJvm.run(new ProcessBuilder("bash", "-c", command.toString()), WallGuard.SCENARIO_SECONDS, "full disk");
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
