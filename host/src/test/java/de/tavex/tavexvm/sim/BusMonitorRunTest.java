package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The bus monitor of a run as a person reads it, in virtual time: the
 * controller's data frames show the scenario's temperatures in degrees beside
 * their bytes, and a pressure sensor the scenario names but the controller
 * does not have configured is noted instead of silently missing.
 */
class BusMonitorRunTest {
    @Test
    void framesShowTheirValuesAndAnUnconfiguredSensorIsNoted(@TempDir Path dir) throws Exception {
        Path scenario = Files.writeString(dir.resolve("scenario.txt"), "S1 pt1000 54\nS2 pt1000 40\nS19 rpd 35.5 2.5\n");
        Path monitor = dir.resolve("bus.log");
        ChildJvm.Result r = ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "20", "--data",
                dir.resolve("data").toString(), "--scenario", scenario.toString(), "--bus-monitor", monitor.toString());
        r.assertClean();
        List<String> lines = Files.readAllLines(monitor);
        assertTrue(lines.stream().anyMatch(l -> l.endsWith("controller   frame 1/19 1C 02 90 01  S1 54.0 \u00B0C, S2 40.0 \u00B0C")),
                String.join("\n", lines));
        List<String> notes = lines.stream().filter(l -> l.contains(" note: ")).toList();
        assertEquals(1, notes.size(), String.join("\n", lines));
        assertTrue(notes.get(0).contains("the scenario's pressure sensor S19 (address 2060) is not asked for its readings"),
                notes.get(0));
    }
}
