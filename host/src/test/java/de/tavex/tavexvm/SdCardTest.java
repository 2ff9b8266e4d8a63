package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Rtc;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.util.Arrays;
import java.util.List;
import java.util.Map;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The SD card as the folder a person opens: day logs and settings files written by the running controller. */
class SdCardTest {
    static final int SYSTEMDATUM = 57;          // seconds since 2001-01-01, local time
    static final int LANGUAGE = 54;             // u8 of block A
    static final int LOGGING_INTERVAL = 170;    // seconds
    static final int SAVE_REQUEST = 47;
    static final int LOAD_REQUEST = 48;
    static final int MODAL_RESULT = 53;
    static final int FILE_NAME_SELECTED = 88;   // 32-byte text
    static final int FILE_NAME_NEXT = 89;
    static final int FILE_NAME_1 = 90;
    static final int MODAL_PHASE = 169;         // 1 done, 2 failed
    static final int RESTARTS = 6513;           // the restart count (u32)
    // Storage keys, as the model's key registry gives them.
    static final long LANGUAGE_KEY = 0x2DAD13E3L;
    static final long LOGGING_INTERVAL_KEY = 0xE4A2B2F3L;

    /** Seconds since 2001-01-01 of a winter date (no summer time). */
    static int clock(int year, int month, int day, int hour, int minute) {
        return (int) (LocalDateTime.of(year, month, day, hour, minute).toEpochSecond(ZoneOffset.UTC) - Rtc.EPOCH_2001_UNIX);
    }

    /** Starts the controller on the data folder with its clock at the time given. */
    static RunningController start(Path data, int clock) throws InterruptedException {
        Controller.loadLibrary();
        Controller c = new Controller(HostConfig.defaults().withDataDir(data));
        RunningController r = RunningController.startWith(c, 2_000_000L);
        // The controller's date is local time: the clock is set so that the
        // controller reads the time given, whatever its time zone (found out
        // a week earlier, so that no log line of the days looked at comes of it).
        Rtc rtc = c.getComponent(Rtc.class);
        rtc.setTime(clock - 7 * 86400);
        r.runFor(1_500_000L);
        int offset = get(c, SYSTEMDATUM) - rtc.getTime();
        rtc.setTime(clock - offset);
        r.runFor(1_000_000L);
        return r;
    }

    /** A file name value, as the menu row that chooses a file sets it. */
    static void setText(Controller c, int id, String text) {
        c.getThreading().runExport(() -> {
            SdCardProbe.setText(id, text);
            return null;
        });
    }

    static String text(Controller c, int id) { return c.getThreading().runExport(() -> SdCardProbe.text(id)); }

    static void set(Controller c, int id, int value) { c.setValues(new int[] {id}, new int[] {value}); }

    static int get(Controller c, int id) { return c.getValues(id)[0]; }

    /** Eight virtual minutes across midnight with a line a minute; then prints both day files. */
    public static final class DayLogScenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            RunningController r = start(data, clock(2026, 1, 14, 23, 56));
            set(r.controller, LOGGING_INTERVAL, 60);
            r.runFor(8 * 60 * 1_000_000L);
            System.out.println("DONE");
            System.exit(0);
        }
    }

    @Test
    void dayLogsOverTwoVirtualDaysReadAsTabSeparatedText(@TempDir Path data) throws Exception {
        ChildJvm.Result r = ChildJvm.run(DayLogScenario.class, data.toString()).assertClean();
        // Folders and files are looked up before use: the card's host sees no failing call.
        assertFalse(r.err().contains("Exception"), r.err());
        Path month = data.resolve("sdcard/TAVEX/2026/01");
        String first = Files.readString(month.resolve("20260114.TXT"), StandardCharsets.UTF_8);
        String second = Files.readString(month.resolve("20260115.TXT"), StandardCharsets.UTF_8);
        for (String day : List.of(first, second)) {
            assertFalse(day.replace("\r\n", "").contains("\n"), "lines end in CR LF");
            assertTrue(day.endsWith("\r\n"));
            String[] lines = day.split("\r\n");
            assertTrue(lines[0].startsWith("Datum\tTemperatur Sensor 1\tTemperatur Sensor 2\t"), lines[0]);
            int columns = lines[0].split("\t", -1).length;
            assertTrue(columns > 40, lines[0]);
            for (int i = 1; i < lines.length; i++) {
                assertFalse(lines[i].startsWith("Datum"), "one header only");
                assertEquals(columns, lines[i].split("\t", -1).length, lines[i]);
            }
        }
        String[] before = first.split("\r\n");
        String[] after = second.split("\r\n");
        // One line a minute: 23:56 .. 23:59, then 00:00 onwards in the next day's file.
        assertEquals(List.of("14.01.2026 23:56", "14.01.2026 23:57", "14.01.2026 23:58", "14.01.2026 23:59"),
                Arrays.stream(before).skip(1).map(l -> l.split("\t")[0]).toList(), first);
        assertTrue(after.length >= 4, second);
        for (int i = 1; i < after.length; i++)
            assertEquals(String.format("15.01.2026 00:%02d", i - 1), after[i].split("\t")[0], second);
    }

    /**
     * Saves the settings to the card, lists and loads them back, then tries a
     * cut file and a damaged one; prints what a person would see.
     */
    public static final class SettingsScenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            RunningController r = start(data, clock(2026, 1, 20, 10, 0));
            Controller c = r.controller;
            Path folder = c.getComponent(File.class).getRoot().resolve("TAVEX");
            System.out.println("NEXT " + text(c, FILE_NAME_NEXT));

            set(c, LANGUAGE, 2);
            set(c, SAVE_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("SAVE " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT) + " REQUEST " + get(c, SAVE_REQUEST));
            System.out.println("LISTED " + text(c, FILE_NAME_1) + " NEXT " + text(c, FILE_NAME_NEXT));
            Path saved = folder.resolve("KQSET000.SET");
            byte[] good = Files.readAllBytes(saved);
            System.out.println("FILE " + Files.exists(saved) + " " + good.length % 512);

            set(c, LANGUAGE, 4);
            setText(c, FILE_NAME_SELECTED, "KQSET000.SET");
            set(c, LOAD_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("LOAD " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT) + " LANGUAGE " + get(c, LANGUAGE));

            // A file cut short, then one with a damaged byte: refused, the settings kept.
            byte[] cut = Arrays.copyOf(good, good.length / 2 + 100);
            byte[] damaged = good.clone();
            damaged[512 + 7] ^= 0x40;
            int n = 0;
            for (byte[] bad : List.of(cut, damaged)) {
                Files.write(saved, bad);
                set(c, LANGUAGE, 5 + n);
                setText(c, FILE_NAME_SELECTED, "KQSET000.SET");
                set(c, LOAD_REQUEST, 1);
                r.runFor(3_000_000L);
                System.out.println("BAD" + n + " " + get(c, MODAL_PHASE) + " " + (get(c, MODAL_RESULT) < 0)
                        + " LANGUAGE " + get(c, LANGUAGE) + " REQUEST " + get(c, LOAD_REQUEST));
                n++;
            }
            System.exit(0);
        }
    }

    @Test
    void settingsSaveListAndLoadThroughTheFolderAndBadFilesChangeNothing(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(SettingsScenario.class, data.toString()).assertClean();
        assertFalse(r.err().contains("Exception"), r.err());
        String out = r.out();
        ExportScenarios.assertPrinted(out,
                "NEXT KQSET000.SET",
                "SAVE 1 0 REQUEST 0",
                "LISTED KQSET000.SET NEXT KQSET001.SET",
                "FILE true 0",
                "LOAD 1 0 LANGUAGE 2",
                "BAD0 2 true LANGUAGE 5 REQUEST 0",
                "BAD1 2 true LANGUAGE 6 REQUEST 0");
    }
    /**
     * A settings file of codec pages only, as another controller writes it,
     * loaded; a file saved here and the settings export, both for the test
     * to read as another controller reads them; a save asked with the card
     * out, then the card put in.
     */
    public static final class TravellingFilesScenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            RunningController r = start(data, clock(2026, 1, 21, 10, 0));
            Controller c = r.controller;
            File card = c.getComponent(File.class);
            Path folder = card.getRoot().resolve("TAVEX");
            Files.createDirectories(folder);
            ByteArrayOutputStream built = new ByteArrayOutputStream();
            built.writeBytes(CodecPages.page(Map.of(LANGUAGE_KEY, 2)));
            built.writeBytes(CodecPages.page(Map.of(LOGGING_INTERVAL_KEY, 300)));
            Files.write(folder.resolve("KQSET005.SET"), built.toByteArray());
            set(c, LANGUAGE, 4);
            set(c, LOGGING_INTERVAL, 60);
            setText(c, FILE_NAME_SELECTED, "KQSET005.SET");
            set(c, LOAD_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("BUILT " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT) + " LANGUAGE "
                    + get(c, LANGUAGE) + " INTERVAL " + get(c, LOGGING_INTERVAL));

            set(c, LANGUAGE, 3);
            String name = text(c, FILE_NAME_NEXT);
            set(c, SAVE_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("SAVED " + name + " " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT));
            Files.write(data.resolve("export.bin"), c.storageToBuffer());
            Files.copy(folder.resolve(name), data.resolve("saved.bin"));

            card.setPresent(false);
            r.runFor(2_000_000L);
            String next = text(c, FILE_NAME_NEXT);
            set(c, SAVE_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("OUT " + next + " " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT) + " "
                    + get(c, SAVE_REQUEST) + " " + Files.exists(folder.resolve(next)));
            card.setPresent(true);
            r.runFor(3_000_000L);
            System.out.println("IN " + get(c, MODAL_PHASE) + " " + get(c, MODAL_RESULT) + " "
                    + get(c, SAVE_REQUEST) + " " + Files.exists(folder.resolve(next)));
            System.exit(0);
        }
    }

    @Test
    void settingsFilesTravelBetweenControllersAndASaveWaitsForTheCard(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(TravellingFilesScenario.class, data.toString()).assertClean();
        String out = r.out();
        ExportScenarios.assertPrinted(out,
                "BUILT 1 0 LANGUAGE 2 INTERVAL 300",
                "SAVED KQSET006.SET 1 0",
                "OUT KQSET007.SET 2 -1024 1 false",
                "IN 1 0 0 true");
        // Read as another controller reads it, the file saved here gives the
        // settings the controller held, value for value; its closing page is
        // read as the end of the data.
        byte[] saved = Files.readAllBytes(data.resolve("saved.bin"));
        Map<Long, Object> fromFile = CodecPages.read(saved);
        assertEquals(CodecPages.read(Files.readAllBytes(data.resolve("export.bin"))), fromFile);
        assertEquals(3L, fromFile.get(LANGUAGE_KEY));
        assertTrue(fromFile.size() > 100, "pairs " + fromFile.size());
        int last = saved.length - CodecPages.PAGE;
        assertEquals(0, CodecPages.readPage(Arrays.copyOfRange(saved, last, saved.length), CodecPages.PAGE,
                new java.util.HashMap<>()));
    }

    /** One start on the data folder on the day given: sensors set before the start-up ends, 40 virtual seconds. */
    public static final class RestartScenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            RunningController r = start(data, clock(2026, 2, Integer.parseInt(args[1]), 9, 0));
            ScenarioHost.use(r);
            ScenarioHost.set("InbetriebnahmeAbgeschlossen", 1);
            ScenarioHost.sensors("S1 pt1000 54.0", "S2 pt1000 40.0");
            ScenarioHost.at(40);
            int count = ScenarioHost.get("Solar_Funktionskontrolle_Neustarts_Neustarts");
            System.out.println("COUNT " + count);
            System.out.println("SHOWN " + r.controller.displayValues(new int[] {RESTARTS}, new int[] {count}, false)[0]);
            System.exit(0);
        }
    }

    @Test
    void theFirstDayLogLineAfterAStartHoldsMeasuredValuesAndTheRestartCount(@TempDir Path data) throws Exception {
        int[] counts = new int[2];
        for (int day = 3; day <= 4; day++) {
            ChildJvm.Result r = DeviceJvm.run(RestartScenario.class, data.toString(), String.valueOf(day)).assertClean();
            String count = Arrays.stream(r.out().split("\n")).filter(l -> l.startsWith("COUNT ")).findFirst()
                    .orElseThrow(() -> new AssertionError(r.out()));
            counts[day - 3] = Integer.parseInt(count.substring(6).trim());
            // The display export shows the count as the number it is.
            ExportScenarios.assertPrinted(r.out(), "SHOWN " + counts[day - 3]);
            String log = Files.readString(data.resolve(String.format("sdcard/TAVEX/2026/02/202602%02d.TXT", day)),
                    StandardCharsets.UTF_8);
            String[] lines = log.split("\r\n");
            List<String> header = List.of(lines[0].split("\t", -1));
            String[] first = lines[1].split("\t", -1);
            assertEquals("54.0", first[header.indexOf("Temperatur Sensor 1")], lines[1]);
            assertEquals("40.0", first[header.indexOf("Temperatur Sensor 2")], lines[1]);
            assertEquals(String.valueOf(counts[day - 3]), first[header.indexOf("Neustarts")], log);
        }
        assertTrue(counts[0] >= 1, Arrays.toString(counts));
        assertEquals(counts[0] + 1, counts[1]);
    }

    /** One start on the data folder at 2026-02-10, at the hour and minute given, logging a line a minute for the minutes given. */
    public static final class LoggingStartScenario {
        public static void main(String[] args) throws Exception {
            RunningController r = start(Path.of(args[0]),
                    clock(2026, 2, 10, Integer.parseInt(args[1]), Integer.parseInt(args[2])));
            set(r.controller, LOGGING_INTERVAL, 60);
            r.runFor(Integer.parseInt(args[3]) * 60 * 1_000_000L);
            System.out.println("DONE");
            System.exit(0);
        }
    }

    /**
     * A power cut while the card takes a line leaves the day log without that
     * line's end (here cut in its cells, as a cut half way through its
     * writes leaves it). The next start drops the cut line before its first
     * line: every line has the header's fields and ends in CR LF, and the
     * whole lines before it stay as they were.
     */
    @Test
    void aDayLogLineCutByAPowerCutLeavesEveryLineWithTheHeadersFieldsAfterTheNextStart(@TempDir Path data)
            throws Exception {
        ChildJvm.Result first = DeviceJvm.run(LoggingStartScenario.class, data.toString(), "9", "0", "4").assertClean();
        Path file = data.resolve("sdcard/TAVEX/2026/02/20260210.TXT");
        byte[] whole = Files.readAllBytes(file);
        String written = new String(whole, StandardCharsets.UTF_8);
        String[] lines = written.split("\r\n");
        assertTrue(lines.length >= 3, first.out() + written);
        // The power went off half way through the last line.
        int lastStart = written.lastIndexOf("\r\n", written.length() - 3) + 2;
        int cutAt = lastStart + (written.length() - 2 - lastStart) / 2;
        Files.write(file, Arrays.copyOf(whole, cutAt));

        DeviceJvm.run(LoggingStartScenario.class, data.toString(), "9", "30", "3").assertClean();
        String log = Files.readString(file, StandardCharsets.UTF_8);
        assertTrue(log.startsWith(written.substring(0, lastStart)), log);
        assertTrue(log.endsWith("\r\n"), log);
        assertFalse(log.replace("\r\n", "").contains("\n") || log.replace("\r\n", "").contains("\r"), log);
        String[] now = log.split("\r\n");
        int columns = now[0].split("\t", -1).length;
        assertTrue(columns > 40, now[0]);
        for (int i = 1; i < now.length; i++) {
            assertEquals(columns, now[i].split("\t", -1).length, "line " + i + ": " + now[i]);
            assertTrue(now[i].startsWith("10.02.2026 09:"), now[i]);
        }
        // The cut line is gone; the lines of the second start follow the whole ones.
        assertEquals(lines.length - 2, Arrays.stream(now).filter(l -> l.startsWith("10.02.2026 09:0")).count(), log);
        assertTrue(now[now.length - 1].startsWith("10.02.2026 09:3"), log);
    }
}
