package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Storage;

import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A first start on an empty data folder loses its power while it writes its
 * settings for the first time: block B and the statistics are written about
 * five seconds after the start, block A's first save a moment later. The
 * storage is taken as the cut leaves it at every moment at which the writes
 * so far changed what the first raw copies of the blocks hold, up to block
 * A's primary raw copy being whole (the run is held in virtual time at each
 * moment, so the files are what a power cut then leaves; the last cut ends
 * the process). The controller started on each such folder says that the
 * first save was cut short, of block B while its primary raw copy is not
 * whole and of block A after that, never that stored values were lost, and
 * holds every value of block A as a start on an empty folder does (the
 * same export of block A, a speed-controlled pump relay R1 among them). It
 * writes the defaults, and the start after it is silent.
 */
class StoreFirstStartCutTest {
    static final int AREA1 = 1572864;
    static final int PAGE = 512;
    static final int RAW_PAGES_A = 30;
    static final int RAW_PAGES_B = 5;
    static final int BLOCK_B = AREA1 / 2;   // block B's region

    static final String SPEED_CONTROL = "Relais_Regler_R1_ODrehzahl";
    static final String CUT_A = "Settings block A: the first save was cut short, the defaults are in use\n";
    static final String CUT_B = "Settings block B: the first save was cut short, the defaults are in use\n";

    /** The pages of a raw copy at offset that hold anything (bytes never written read 0xFF). */
    static int written(byte[] area, int offset, int pages) {
        int n = 0;
        for (int p = 0; p < pages; p++) {
            for (int i = 0; i < PAGE; i++) {
                if (area[offset + p * PAGE + i] != (byte) 0xFF) {
                    n++;
                    break;
                }
            }
        }
        return n;
    }

    /**
     * args: data folder, folder of the cuts, then from, to and step in
     * microseconds of the controller's clock. Whenever the pages written of
     * block B's or block A's primary raw copy, or of the statistics, changed
     * and block A's copy is not yet whole, the storage files are copied to
     * the folder of the cuts, named by the moment.
     */
    public static final class FirstStart {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            Path cuts = Path.of(args[1]);
            long from = Long.parseLong(args[2]);
            long to = Long.parseLong(args[3]);
            long step = Long.parseLong(args[4]);
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(data));
            // The clock stops at the first moment: none passes unseen.
            controller.getPlatform().setTimeLimit(from);
            RunningController run = RunningController.startWith(controller, from);
            Storage storage = run.controller.getComponent(Storage.class);
            byte[] area0 = new byte[PAGE];
            byte[] area1 = new byte[AREA1];
            String last = "";
            for (long t = from; t <= to; t += step) {
                if (!run.platform.holdAt(t, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck at " + t);
                storage.readStorage(0, 0, area0, 0, PAGE);
                storage.readStorage(1, 0, area1, 0, AREA1);
                int a = written(area1, 0, RAW_PAGES_A);
                String state = written(area1, BLOCK_B, RAW_PAGES_B) + " " + written(area0, 0, 1) + " " + a;
                if (state.equals(last) || a == RAW_PAGES_A) continue;
                last = state;
                Path cut = Files.createDirectories(cuts.resolve(Long.toString(t)).resolve("storage"));
                for (String file : new String[] {"area0.bin", "area1.bin"})
                    Files.copy(data.resolve("storage").resolve(file), cut.resolve(file));
                System.out.println("CUT " + t + " " + state);
            }
            System.out.flush();
            // The power goes off for real.
            Runtime.getRuntime().halt(0);
        }
    }

    /** args: data folder. Starts the controller, reads block A back, and runs on for twelve seconds. */
    public static final class Start {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 3_000_000L);
            int[] speed = run.threading.runExport(() -> StoreProbe.values(SPEED_CONTROL));
            byte[] export = run.controller.storageToBuffer();
            System.out.println("SPEED " + speed[0]);
            System.out.println("EXPORT " + HexFormat.of().formatHex(MessageDigest.getInstance("SHA-256").digest(export)));
            System.out.println("PRINTED[" + run.controller.getPrinted() + "]");
            // Block A's defaults are written five seconds after the start.
            run.runFor(12_000_000L);
            System.out.flush();
            System.exit(0);
        }
    }

    record Cut(long at, int pagesB, int statistics, int pagesA) {}

    private static String group(String out, String regex) {
        Matcher m = Pattern.compile(regex, Pattern.DOTALL).matcher(out);
        assertTrue(m.find(), "no " + regex + " in " + out);
        return m.group(1);
    }

    private static ChildJvm.Result start(Path data) throws Exception {
        return DeviceJvm.run(Start.class, data.toString()).assertClean();
    }

    @Test
    void aFirstStartCutInItsFirstSaveStartsAgainAsAFirstStartAndSaysSo(@TempDir Path dir) throws Exception {
        ChildJvm.Result empty = start(dir.resolve("empty"));
        String export = group(empty.out(), "EXPORT (\\S+)");
        assertEquals("1", group(empty.out(), "SPEED (\\d+)"), empty.out());
        assertFalse(group(empty.out(), "PRINTED\\[(.*)\\]").contains("Settings block"), empty.out());

        Path cuts = dir.resolve("cuts");
        ChildJvm.Result first = DeviceJvm.run(FirstStart.class, dir.resolve("first").toString(), cuts.toString(),
                "4800000", "6600000", "2000");
        assertEquals(0, first.exitCode(), first.err());
        List<Cut> all = new ArrayList<>();
        Matcher m = Pattern.compile("CUT (\\d+) (\\d+) (\\d+) (\\d+)").matcher(first.out());
        while (m.find())
            all.add(new Cut(Long.parseLong(m.group(1)), Integer.parseInt(m.group(2)), Integer.parseInt(m.group(3)),
                    Integer.parseInt(m.group(4))));
        // Block B and the statistics are written before block A's first
        // save, and the moments fall inside block A's primary raw copy.
        List<Cut> inA = all.stream().filter(c -> c.pagesA() > 0).toList();
        assertTrue(inA.size() >= 10, first.out());
        for (Cut c : inA) assertEquals(RAW_PAGES_B + " 1", c.pagesB() + " " + c.statistics(), first.out());

        // Cut in block B's primary raw copy (when a moment fell there),
        // between block B's save and block A's, and early, midway and late
        // in block A's primary raw copy.
        List<Cut> chosen = new ArrayList<>();
        all.stream().filter(c -> c.pagesB() > 0 && c.pagesB() < RAW_PAGES_B).findFirst().ifPresent(chosen::add);
        all.stream().filter(c -> c.pagesB() == RAW_PAGES_B && c.pagesA() == 0).reduce((a, b) -> b).ifPresent(chosen::add);
        chosen.add(inA.get(0));
        chosen.add(inA.get(inA.size() / 2));
        chosen.add(inA.get(inA.size() - 1));
        assertTrue(chosen.stream().anyMatch(c -> c.pagesA() == 0), first.out());
        for (Cut c : chosen) {
            String where = "cut at " + c + ":\n";
            ChildJvm.Result r = start(cuts.resolve(Long.toString(c.at())));
            String printed = group(r.out(), "PRINTED\\[(.*)\\]");
            String said = c.pagesB() < RAW_PAGES_B ? CUT_B : CUT_A;
            assertTrue(printed.contains(said), where + r.out());
            assertFalse(printed.contains(said.equals(CUT_A) ? CUT_B : CUT_A), where + r.out());
            assertFalse(printed.contains("could not be read"), where + r.out());
            assertFalse(printed.contains("no stored copy"), where + r.out());
            assertEquals("1", group(r.out(), "SPEED (\\d+)"), where + r.out());
            assertEquals(export, group(r.out(), "EXPORT (\\S+)"), where + r.out());
        }

        // The start after one of them finds the defaults it wrote: silent, the same block A.
        ChildJvm.Result again = start(cuts.resolve(Long.toString(inA.get(inA.size() / 2).at())));
        assertFalse(group(again.out(), "PRINTED\\[(.*)\\]").contains("Settings block"), again.out());
        assertEquals(export, group(again.out(), "EXPORT (\\S+)"), again.out());
    }

}
