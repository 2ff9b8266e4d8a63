package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Settings saved twice, then block A's storage file cut short after its first
 * raw page (or its first fifteen): the start restores what the file still
 * holds, says how many stored values it could not read, and gives those what
 * a first start gives them. Relay R1's actuator comes back from the first
 * page and its speed-control flag is lost with the rest: the pump on R1 stays
 * speed-controlled, as on a first start, also after the block is written
 * again and the controller starts once more.
 */
class StoreLostValuesTest {
    static final String SPEED_CONTROL = "Relais_Regler_R1_ODrehzahl";
    static final String CHANGED = "Solar_Sp1_Tmax_C";

    /** args: data folder, then "save" (change a value, let the block be written) or "read". */
    public static final class Start {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 3_000_000L);
            int[] id = run.threading.runExport(() -> new int[] {StoreProbe.idOf(CHANGED)});
            if (args[1].equals("save")) {
                int now = run.controller.getValues(id)[0];
                run.controller.setValues(id, new int[] {now - 10});
            }
            int[] speed = run.threading.runExport(() -> StoreProbe.values(SPEED_CONTROL));
            System.out.println("SPEED " + speed[0]);
            System.out.println("CHANGED " + run.controller.getValues(id)[0]);
            System.out.println("PRINTED[" + run.controller.getPrinted() + "]");
            // Block A is written five seconds after its last change.
            run.runFor(12_000_000L);
            System.out.flush();
            System.exit(0);
        }
    }

    private static String group(String out, String regex) {
        Matcher m = Pattern.compile(regex, Pattern.DOTALL).matcher(out);
        assertTrue(m.find(), "no " + regex + " in " + out);
        return m.group(1);
    }

    private static ChildJvm.Result start(Path data, String what) throws Exception {
        return DeviceJvm.run(Start.class, data.toString(), what).assertClean();
    }

    @Test
    void valuesLostFromACutFileTakeWhatAFirstStartGivesThem(@TempDir Path dir) throws Exception {
        Path saved = dir.resolve("saved");
        ChildJvm.Result first = start(saved, "save");
        assertEquals("1", group(first.out(), "SPEED (\\d+)"), first.out());
        ChildJvm.Result second = start(saved, "save");
        assertFalse(group(second.out(), "PRINTED\\[(.*)\\]").contains("Settings block"), second.out());
        byte[] area1 = Files.readAllBytes(saved.resolve("storage").resolve("area1.bin"));
        byte[] area0 = Files.readAllBytes(saved.resolve("storage").resolve("area0.bin"));

        for (int pages : new int[] {1, 15}) {
            Path cut = dir.resolve("cut" + pages);
            Files.createDirectories(cut.resolve("storage"));
            Files.write(cut.resolve("storage").resolve("area0.bin"), area0);
            Files.write(cut.resolve("storage").resolve("area1.bin"), Arrays.copyOf(area1, pages * 512));
            String where = "area1.bin cut to " + pages * 512 + " bytes:\n";
            ChildJvm.Result r = start(cut, "read");
            String printed = group(r.out(), "PRINTED\\[(.*)\\]");
            int lost = Integer.parseInt(group(printed,
                    "Settings block A: (\\d+) stored values? could not be read, their defaults are in use\n"));
            assertTrue(lost > 1, where + r.out());
            assertFalse(printed.contains(lost + " stored value could"), where + r.out());
            assertEquals("1", group(r.out(), "SPEED (\\d+)"), where + r.out());
            // The block written again at that start holds the flag: the next start is silent and keeps it.
            ChildJvm.Result again = start(cut, "read");
            assertFalse(group(again.out(), "PRINTED\\[(.*)\\]").contains("Settings block"), where + again.out());
            assertEquals("1", group(again.out(), "SPEED (\\d+)"), where + again.out());
        }
    }
}
