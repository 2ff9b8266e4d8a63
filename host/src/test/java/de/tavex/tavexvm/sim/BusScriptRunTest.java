package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A bus script in virtual time, run as a user runs it: the peer's steps,
 * waits and time-outs are times of the controller's clock, so the same
 * script gives the same run every time, and the run stops at --seconds or
 * at the script's end, whichever is later.
 */
class BusScriptRunTest {
    static final String SCRIPT = "identify\nwait 1000\nread 54\nwrite 3592 700\nwait 60000\nread 3592\n";

    static ChildJvm.Result run(Path dir, String name, String... options) throws Exception {
        Path data = Files.createDirectory(dir.resolve(name));
        List<String> args = new ArrayList<>(List.of("--virtual", "--quiet", "--bus-script",
                dir.resolve("s.bus").toString(), "--data", data.toString()));
        args.addAll(List.of(options));
        ChildJvm.Result r = ChildJvm.run(Simulator.class, args.toArray(new String[0]));
        assertEquals(0, r.exitCode(), r.err() + r.out());
        assertEquals("", r.err().strip());
        return r;
    }

    /** The output with the run's own data folder named DATA. */
    static String out(ChildJvm.Result r, Path dir, String name) {
        return r.out().replace(dir.resolve(name).toAbsolutePath().toString(), "DATA");
    }

    @Test
    void threeRunsOfOneScriptLeaveTheSameFilesAndEndAtTheSameTime(@TempDir Path dir) throws Exception {
        Files.writeString(dir.resolve("s.bus"), SCRIPT);
        List<String> outs = new ArrayList<>();
        List<TreeMap<String, String>> folders = new ArrayList<>();
        for (int i = 0; i < 3; i++) {
            ChildJvm.Result r = run(dir, "data" + i, "--seconds", "90");
            outs.add(out(r, dir, "data" + i));
            folders.add(FolderFiles.hex(dir.resolve("data" + i)));
        }
        String first = outs.get(0);
        // Every request answered, the first one too, and the waits at the
        // controller's times: the script starts at the first look (0.1 s) that
        // finds the controller started.
        assertTrue(first.contains("identify -> 174\n"), first);
        assertTrue(first.contains("wait 1000 -> at 1.") && first.contains("read 3592 -> 700\n"), first);
        assertTrue(first.contains("write 3592 700 -> 700\n"), first);
        assertFalse(first.contains("no answer"), first);
        // The run goes on to --seconds after the script's end.
        assertTrue(first.contains("\ntime 90.0 s "), first);
        for (int i = 1; i < 3; i++) {
            assertEquals(first, outs.get(i), "run " + i);
            assertEquals(folders.get(0), folders.get(i), "files of run " + i);
        }
        assertTrue(folders.get(0).containsKey("storage/area0.bin"), folders.get(0).keySet().toString());
    }

    @Test
    void aScriptLongerThanTheSecondsRunsToItsEndAndTheRunStopsThere(@TempDir Path dir) throws Exception {
        Files.writeString(dir.resolve("s.bus"), SCRIPT);
        String shorter = out(run(dir, "short", "--seconds", "30"), dir, "short");
        String without = out(run(dir, "without"), dir, "without");
        // The last wait ends 61 s into the run, the read after it a few ticks later.
        for (String o : List.of(shorter, without)) {
            assertTrue(o.contains("read 3592 -> 700\n"), o);
            assertTrue(o.contains("\ntime 61.2 s "), o);
        }
        assertEquals(shorter, without);
    }
}
