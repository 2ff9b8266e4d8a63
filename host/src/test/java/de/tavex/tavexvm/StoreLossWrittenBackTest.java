package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.zip.CRC32;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Settings stored by one run, then raw page 0 of block A zeroed in both raw
 * copies and key-value page 0 in both key-value copies of area1.bin: the next
 * start says once that a stored value could not be read, and writes the
 * block, so that its copies are whole again; the start after it is silent and
 * holds what the first one restored.
 */
class StoreLossWrittenBackTest {
    static final int PAGE = 512;
    static final int PAYLOAD = 496;
    static final int RAW_PAGES_A = 30;
    static final int[] ZEROED = {
        0, StoreDamageTest.BACKUP, StoreDamageTest.KEY_VALUE, StoreDamageTest.BACKUP + StoreDamageTest.KEY_VALUE,
    };

    private static int u32(byte[] b, int at) {
        return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8 | (b[at + 2] & 0xFF) << 16 | (b[at + 3] & 0xFF) << 24;
    }

    private static int crc32(byte[] b, int from, int n) {
        CRC32 crc = new CRC32();
        crc.update(b, from, n);
        return (int) crc.getValue();
    }

    /** Whether the page at `at` reads whole: its magic, the CRC-32 of its payload and that of its trailer. */
    private static boolean whole(byte[] area, int at) {
        int trailer = at + PAYLOAD;
        return u32(area, trailer) == 0x47110815 && u32(area, trailer + 4) == crc32(area, at, PAYLOAD)
                && u32(area, trailer + 12) == crc32(area, trailer, 12);
    }

    private static String group(String out, String regex) {
        Matcher m = Pattern.compile(regex).matcher(out);
        assertTrue(m.find(), "no " + regex + " in " + out);
        return m.group(1);
    }

    private static ChildJvm.Result start(Path data) throws Exception {
        return DeviceJvm.run(StoreDamageTest.Scenario.class, data.toString(), "start").assertClean();
    }

    @Test
    void aLossInBothCopiesIsReportedOnceAndTheBlockWrittenBack(@TempDir Path dir) throws Exception {
        Path data = dir.resolve("data");
        ChildJvm.Result stored = DeviceJvm.run(StoreDamageTest.Scenario.class, data.toString(), "store").assertClean();
        assertTrue(stored.out().contains("SET 0"), stored.out());
        StoreDamageTest.damage(data, 1, b -> {
            for (int at : ZEROED) Arrays.fill(b, at, at + PAGE, (byte) 0);
        });

        ChildJvm.Result lossy = start(data);
        String loss = "Settings block A: 1 stored value could not be read, their defaults are in use\n";
        String said = lossy.out();
        assertTrue(said.contains(loss), said);
        assertFalse(said.replaceFirst(Pattern.quote(loss), "").contains("Settings block"), said);
        byte[] area1 = Files.readAllBytes(data.resolve("storage").resolve("area1.bin"));
        for (int copy : new int[] {0, StoreDamageTest.BACKUP})
            for (int p = 0; p < RAW_PAGES_A; p++)
                assertTrue(whole(area1, copy + p * PAGE), "raw page " + p + " of the copy at " + copy);
        for (int at : ZEROED) assertTrue(whole(area1, at), "page at " + at);

        ChildJvm.Result again = start(data);
        assertFalse(again.out().contains("Settings block"), again.out());
        // The same settings, and the loss counted once.
        assertEquals(group(said, "VALUES (.*)"), group(again.out(), "VALUES (.*)"), again.out());
        assertEquals(group(said, "leftA=(\\d+)"), group(again.out(), "leftA=(\\d+)"), again.out());
    }
}
