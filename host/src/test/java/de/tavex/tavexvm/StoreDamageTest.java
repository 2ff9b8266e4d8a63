package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.Random;
import java.util.function.Consumer;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Settings stored by one run, the storage areas then damaged on disk, and the
 * controller started again on them: every start says what it could not read
 * back, block by block, and every setting is either the stored one or in a
 * block the start reported. A stored operator code never logs the operator in.
 */
class StoreDamageTest {
    static final int AREA0 = 524288;
    static final int AREA1 = 1572864;
    static final int BACKUP = AREA1 / 4;      // block A's backup copies
    static final int KEY_VALUE = 73728;       // key-value copy, from a raw copy's start

    /** Settings of block A (the first five in its first page) and of block B, with what the first run stores. */
    static final Map<String, Integer> STORED = new LinkedHashMap<>();
    static final Map<String, Character> BLOCK = new LinkedHashMap<>();
    static {
        put("Language", 3, 'A');
        put("Blockierschutz_tStartzeit", 300, 'A');
        put("StatusMenuVerknuepfung", 12, 'A');
        put("Display_Invertiert", 1, 'A');
        put("Solar_Sp1_Tmax_C", 650, 'A');
        put("Relais_Regler_R1_Betriebssekunden", 123456, 'B');
    }
    static final String CODE = "Bedienercode";
    static final int INSTALLER_CODE = 8431;

    private static void put(String name, int value, char block) {
        STORED.put(name, value);
        BLOCK.put(name, block);
    }

    /** args: data folder, then "store" (store the settings and an operator code) or "start". */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 2_000_000L);
            Platform platform = run.platform;
            Threading threading = run.threading;
            if (args[1].equals("store")) {
                int r = threading.runExport(() -> {
                    int s = 0;
                    for (Map.Entry<String, Integer> e : STORED.entrySet()) s |= StoreProbe.setValue(e.getKey(), e.getValue());
                    // Commissioned, so that no start grants the wizard's level on its own.
                    s |= StoreProbe.setValue("InbetriebnahmeAbgeschlossen", 1);
                    return s | StoreProbe.setValue(CODE, INSTALLER_CODE);
                });
                System.out.println("SET " + r);
            }
            // A minute after the start: the blocks are written, and an
            // operator logged in at the start would still be.
            if (!platform.awaitTime(62_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            StringBuilder line = new StringBuilder("VALUES");
            threading.runExport(() -> {
                int[] one = new int[1];
                for (String name : STORED.keySet()) {
                    StoreProbe.getValue(name, one);
                    line.append(' ').append(name).append('=').append(one[0]);
                }
                StoreProbe.getValue(CODE, one);
                line.append(' ').append(CODE).append('=').append(one[0]);
                line.append(" level=").append(MenuProbe.level());
                int[] st = new int[9];
                StoreProbe.storeStatistics(st);
                line.append(" leftA=").append(st[3]).append(" ramA=").append(st[4]);
                line.append(" leftB=").append(st[7]).append(" ramB=").append(st[8]);
                return null;
            });
            // What the controller printed, as a person at the terminal sees it.
            System.out.print(run.controller.getPrinted());
            System.out.println(line);
            System.out.flush();
            System.exit(0);
        }
    }

    private static Map<String, Integer> values(String out) {
        Matcher m = Pattern.compile("VALUES (.*)").matcher(out);
        assertTrue(m.find(), out);
        Map<String, Integer> v = new LinkedHashMap<>();
        for (String pair : m.group(1).split(" ")) {
            String[] kv = pair.split("=");
            v.put(kv[0], Integer.parseInt(kv[1]));
        }
        return v;
    }

    /** What the start said of a block: -2 nothing, -1 no copy read, else the count of values lost. */
    private static int reported(String out, char block) {
        if (out.contains("Settings block " + block + ": no stored copy could be read, the defaults are in use\n")) return -1;
        Matcher m = Pattern.compile("Settings block " + block
                + ": (\\d+) stored (values?) could not be read, their defaults are in use\n").matcher(out);
        if (!m.find()) return -2;
        int n = Integer.parseInt(m.group(1));
        // "1 stored value", "2 stored values".
        return m.group(2).equals(n == 1 ? "value" : "values") ? n : -2;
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

    /** Changes the bytes of a storage area file, grown to the area's size (bytes never written read 0xFF). */
    static void damage(Path data, int area, Consumer<byte[]> change) throws IOException {
        Path file = data.resolve("storage").resolve("area" + area + ".bin");
        byte[] bytes = new byte[area == 0 ? AREA0 : AREA1];
        java.util.Arrays.fill(bytes, (byte) 0xFF);
        byte[] old = Files.readAllBytes(file);
        System.arraycopy(old, 0, bytes, 0, Math.min(old.length, bytes.length));
        change.accept(bytes);
        try (RandomAccessFile f = new RandomAccessFile(file.toFile(), "rw")) {
            f.write(bytes);
        }
    }

    @Test
    void everyStartAfterDamageReportsWhatItLostAndAStoredCodeStaysLoggedOut(@TempDir Path dir) throws Exception {
        Path stored = dir.resolve("stored");
        ChildJvm.Result first = DeviceJvm.run(Scenario.class, stored.toString(), "store").assertClean();
        assertTrue(first.out().contains("SET 0"), first.out());

        // Undamaged: a silent start, the stored settings back, the stored
        // operator code logged out and the operator still out a minute later,
        // with no RAM check failure on the way.
        Path clean = dir.resolve("clean");
        copyTree(stored, clean);
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, clean.toString(), "start").assertClean();
        assertFalse(r.out().contains("Settings block"), r.out());
        Map<String, Integer> v = values(r.out());
        for (Map.Entry<String, Integer> e : STORED.entrySet()) assertEquals(e.getValue(), v.get(e.getKey()), r.out());
        assertEquals(0, v.get(CODE), r.out());
        assertEquals(0, v.get("level"), r.out());
        assertEquals(0, v.get("ramA"), r.out());
        assertEquals(0, v.get("ramB"), r.out());

        // leftBefore: the statistics' count of failures left that the damage
        // leaves (the first run's new device counted one in each block).
        record Case(String name, Consumer<Path> damage, int expectA, int expectB, int leftBefore) {}
        final int all = -1;
        final int some = 0;
        final int silent = -2;
        final int any = 1;
        Case[] cases = {
            new Case("zeroed areas", d -> {
                try {
                    damage(d, 0, b -> java.util.Arrays.fill(b, (byte) 0));
                    damage(d, 1, b -> java.util.Arrays.fill(b, (byte) 0));
                } catch (IOException e) {
                    throw new RuntimeException(e);
                }
            }, all, all, 0),
            new Case("first page of every copy of block A", d -> {
                try {
                    damage(d, 1, b -> {
                        for (int at : new int[] {0, BACKUP, KEY_VALUE, BACKUP + KEY_VALUE}) b[at + 7] ^= 0x40;
                    });
                } catch (IOException e) {
                    throw new RuntimeException(e);
                }
            }, some, silent, 1),
            new Case("5,000 random bytes over area 1", d -> {
                try {
                    Random random = new Random(20261213);
                    damage(d, 1, b -> {
                        for (int i = 0; i < 5000; i++) b[random.nextInt(b.length)] = (byte) random.nextInt(256);
                    });
                } catch (IOException e) {
                    throw new RuntimeException(e);
                }
            }, any, any, 1),
        };
        for (Case c : cases) {
            Path data = dir.resolve(c.name().replaceAll("[^a-z0-9]+", "_"));
            copyTree(stored, data);
            c.damage().accept(data);
            r = DeviceJvm.run(Scenario.class, data.toString(), "start").assertClean();
            v = values(r.out());
            for (char block : new char[] {'A', 'B'}) {
                int said = reported(r.out(), block);
                int expect = block == 'A' ? c.expectA() : c.expectB();
                String where = c.name() + ", block " + block + ":\n" + r.out();
                if (expect == all) assertEquals(-1, said, where);
                if (expect == some) assertTrue(said > 0, where);
                if (expect == silent) assertEquals(-2, said, where);
                // Each block that lost values is counted once in the statistics.
                assertEquals(c.leftBefore() + (said == -2 ? 0 : 1), v.get("left" + block), where);
                // Every setting of the block is the stored one, or the block was reported.
                int lost = 0;
                for (Map.Entry<String, Integer> e : STORED.entrySet())
                    if (BLOCK.get(e.getKey()) == block && !e.getValue().equals(v.get(e.getKey()))) lost++;
                if (said == -2) assertEquals(0, lost, where);
                if (said > 0) assertTrue(lost <= said, where);
            }
            assertEquals(0, v.get(CODE), r.out());
        }
    }
}
