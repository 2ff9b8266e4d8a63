package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Settings saved twice through the value export (eleven values of block A,
 * from its second raw page to its twenty-first), then both raw copies of
 * block A in the data folder torn between the two saves, as two interrupted
 * saves leave them: the primary copy holds pages 0-16 of the later save and
 * 17-29 of the earlier, the backup pages 0-8 of the later and the rest of the
 * earlier. The controller started on that folder reads every value back of
 * one save, the one its key-value copies hold, and says nothing, as that save
 * is whole; with key-value copies of the two saves it takes neither, but what
 * both hold alike, and reports the rest. A folder that holds nothing but the
 * first ten raw pages of a first save starts with the defaults and says that
 * the first save was cut short.
 */
class StoreTornCopiesTest {
    static final int AREA1 = 1572864;
    static final int PAGE = 512;
    static final int BACKUP = AREA1 / 4;      // block A's backup copies
    static final int KEY_VALUE = 73728;       // key-value copy, from a raw copy's start

    /** Four values in raw pages 1, 3, 6 and 9 of block A, seven in pages 17 to 20. */
    static final String[] NAMES = {
        "Anlage_Wf1_Feststoffkessel_TMin_F",
        "Anlage_Wf6_Waermeaustausch_TMax_C",
        "Anlage_Wf13_Funktionsblock_dTAus_K",
        "Heizung_Heizkreis3_TVorlaufMin_C",
        "Solar_Kol2_Tnot_F",
        "Solar_Urlaubsfunktion_Kollektorkuehlung_TKolMax_C",
        "Solar_Wf13_Bezugsaktor1_Nr",
        "Solar_Wf13_Druckueberwachung_Ueberdruck_pEin_Bar",
        "Solar_Wf13_Ueberwaerme_TKolMax_C",
        "Solar_Wf1_Roehrenkollektor_Laufzeit",
        "Solar_Wf4_ExtWT_TSpeicherFrost_C",
    };

    /** args: data folder, then "earlier", "later" (save the values) or "read". */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 2_000_000L);
            int[] ids = run.threading.runExport(() -> {
                int[] found = new int[NAMES.length];
                for (int i = 0; i < NAMES.length; i++) found[i] = StoreProbe.idOf(NAMES[i]);
                return found;
            });
            int[] now = run.controller.getValues(ids);
            System.out.println("READ " + join(now));
            if (!args[1].equals("read")) {
                int[] values = new int[ids.length];
                for (int i = 0; i < ids.length; i++) values[i] = now[i] + 10;
                run.controller.setValues(ids, values);
                // Block A is written five seconds after its last change.
                run.runFor(60_000_000L);
                System.out.println("SAVED " + join(run.controller.getValues(ids)));
            }
            System.out.print(run.controller.getPrinted());
            System.out.flush();
            System.exit(0);
        }

        private static String join(int[] values) {
            StringBuilder s = new StringBuilder();
            for (int v : values) s.append(s.length() == 0 ? "" : " ").append(v);
            return s.toString();
        }
    }

    private static int[] line(String out, String name) {
        Matcher m = Pattern.compile(name + " (.*)").matcher(out);
        assertTrue(m.find(), out);
        return Arrays.stream(m.group(1).trim().split(" ")).mapToInt(Integer::parseInt).toArray();
    }

    private static void copyTree(Path from, Path to) throws IOException {
        try (Stream<Path> all = Files.walk(from)) {
            for (Path p : all.toList()) {
                Path q = to.resolve(from.relativize(p).toString());
                if (Files.isDirectory(p)) Files.createDirectories(q);
                else Files.copy(p, q);
            }
        }
    }

    /** A storage area file at its full size (bytes never written read 0xFF). */
    private static byte[] area(Path data, int area, int size) throws IOException {
        byte[] bytes = new byte[size];
        Arrays.fill(bytes, (byte) 0xFF);
        Path file = data.resolve("storage").resolve("area" + area + ".bin");
        if (Files.exists(file)) {
            byte[] old = Files.readAllBytes(file);
            System.arraycopy(old, 0, bytes, 0, Math.min(old.length, size));
        }
        return bytes;
    }

    private static void write(Path data, int area, byte[] bytes) throws IOException {
        Files.write(data.resolve("storage").resolve("area" + area + ".bin"), bytes);
    }

    private static ChildJvm.Result run(Path data, String what) throws Exception {
        return DeviceJvm.run(Scenario.class, data.toString(), what).assertClean();
    }

    @Test
    void rawCopiesTornBetweenTwoSavesStartWithOneWholeSave(@TempDir Path dir) throws Exception {
        Path data = dir.resolve("data");
        ChildJvm.Result first = run(data, "earlier");
        int[] defaults = line(first.out(), "READ");
        int[] earlier = line(first.out(), "SAVED");
        Path earlierFolder = dir.resolve("earlier");
        copyTree(data, earlierFolder);
        int[] later = line(run(data, "later").out(), "SAVED");
        for (int i = 0; i < NAMES.length; i++) assertNotEquals(earlier[i], later[i], NAMES[i]);
        byte[] earlierArea = area(earlierFolder, 1, AREA1);
        byte[] laterArea = area(data, 1, AREA1);

        // The key-value copies of either save, both whole; then the primary
        // of the later save and the backup of the earlier, as a save cut
        // between them leaves them: the start chooses neither, takes what
        // both hold alike and reports the rest, the eleven values among them.
        for (String keyValues : new String[] {"earlier", "later", "later-then-earlier"}) {
            Path torn = dir.resolve("torn-" + keyValues);
            copyTree(earlierFolder, torn);
            byte[] bytes = earlierArea.clone();
            System.arraycopy(laterArea, 0, bytes, 0, 17 * PAGE);
            System.arraycopy(laterArea, BACKUP, bytes, BACKUP, 9 * PAGE);
            if (!keyValues.equals("earlier"))
                System.arraycopy(laterArea, KEY_VALUE, bytes, KEY_VALUE, BACKUP - KEY_VALUE);
            if (keyValues.equals("later"))
                System.arraycopy(laterArea, BACKUP + KEY_VALUE, bytes, BACKUP + KEY_VALUE, BACKUP - KEY_VALUE);
            write(torn, 1, bytes);
            ChildJvm.Result r = run(torn, "read");
            String where = keyValues + " key-value copies:\n" + r.out();
            if (keyValues.equals("later-then-earlier")) {
                Matcher m = Pattern.compile("Settings block A: (\\d+) stored values could not be read, their defaults are in use\n")
                        .matcher(r.out());
                assertTrue(m.find(), where);
                assertTrue(Integer.parseInt(m.group(1)) >= NAMES.length, where);
                assertFalse(r.out().contains("Settings block B"), where);
                assertArrayEquals(defaults, line(r.out(), "READ"), where);
                continue;
            }
            assertFalse(r.out().contains("Settings block"), where);
            assertArrayEquals(keyValues.equals("later") ? later : earlier, line(r.out(), "READ"), where);
        }

        // Nothing but raw pages 0-9 of block A from the first save (the four
        // values of the earlier save in pages 1 to 9 with it): the defaults,
        // and the start says why.
        Path cut = dir.resolve("cut");
        Files.createDirectories(cut.resolve("storage"));
        byte[] pages = area(cut, 1, AREA1);
        System.arraycopy(earlierArea, 0, pages, 0, 10 * PAGE);
        write(cut, 1, pages);
        ChildJvm.Result r = run(cut, "read");
        assertTrue(r.out().contains("Settings block A: the first save was cut short, the defaults are in use\n"), r.out());
        assertFalse(r.out().contains("Settings block B"), r.out());
        assertArrayEquals(defaults, line(r.out(), "READ"), r.out());
        assertEquals(NAMES.length, defaults.length);
    }
}
