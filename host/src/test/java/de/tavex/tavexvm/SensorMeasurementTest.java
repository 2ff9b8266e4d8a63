package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The controller measures what a scenario plays at its inputs: temperatures
 * read back to the tenth in both units, open and shorted sensors show their
 * marks, switches, remote adjusters, room units, the pulse flow meter and the
 * irradiation sensor answer in their own values. All in virtual time.
 */
class SensorMeasurementTest {
    static final List<String> SCENARIO = List.of(
            "S1 pt1000 52.0",
            "S2 kty 40.0",
            "S3 open",
            "S4 short",
            "S5 switch closed",
            "S6 remote 2.5",
            "S7 bas 3 -1.5",
            "S8 pt500 -12.3",
            "S13 pulses 600 1.0",
            "S16 irradiation 800 E");

    /** The sensors' types as the installer sets them (S1, S3 and S4 keep Pt1000). */
    static final Map<String, Integer> TYPES = new LinkedHashMap<>();
    static {
        TYPES.put("Sensor_Regler_S2_Type", 1);
        TYPES.put("Sensor_Regler_S5_Type", 6);
        TYPES.put("Sensor_Regler_S6_Type", 5);
        TYPES.put("Sensor_Regler_S7_Type", 4);
        TYPES.put("Sensor_Regler_S8_Type", 2);
    }

    static final String[] READ = {
            "Sensor_Regler_S1_Wert_C", "Sensor_Regler_S1_Wert_F", "Sensor_Regler_S1_Wert",
            "Sensor_Regler_S2_Wert_C", "Sensor_Regler_S2_Wert_F",
            "Sensor_Regler_S3_Wert_C", "Sensor_Regler_S3_Wert_F",
            "Sensor_Regler_S4_Wert_C",
            "Sensor_Regler_S5_Wert_C", "SensorSchalter_Regler_S5_Wert",
            "Sensor_Regler_S6_Wert_C",
            "Sensor_Regler_S7_Wert_C", "SensorBetriebsartenschalter_Regler_S7_Betriebsart",
            "Sensor_Regler_S8_Wert_C", "Sensor_Regler_S8_Wert_F",
            "Sensor_Regler_S9_Wert_C", "Sensor_Regler_S9_Moeglich", "Sensor_Regler_S1_Moeglich",
            "SensorVolumenstrom_Regler_S13_Wert_LpH", "SensorVolumenstrom_Regler_S13_TotalWert_L",
            "SensorEinstrahlung_Regler_S16_Offset", "SensorEinstrahlung_Regler_S16_Wert",
    };

    /** args: data folder. Prints the values read after 2 s and after 60 s. */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(data));
            Platform platform = c.getPlatform();
            Threading threading = c.getThreading();
            Thread start = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            start.setDaemon(true);
            start.start();
            if (!platform.awaitTime(2_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            int r = threading.runExport(() -> {
                int all = 0;
                for (Map.Entry<String, Integer> e : TYPES.entrySet()) all |= StoreProbe.setValue(e.getKey(), e.getValue());
                return all;
            });
            System.out.println("SET " + r);
            print(threading, platform, "EARLY");
            // The irradiation offset was taken from the first reading; asking
            // for no offset makes the scenario's irradiation read as given.
            threading.runExport(() -> StoreProbe.setValue("SensorEinstrahlung_Regler_S16_Offset", 0));
            if (!platform.awaitTime(60_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            print(threading, platform, "LATE");
            // The host's own value export: S1's two unit variants by their ids.
            int s1 = threading.runExport(() -> {
                int[] out = new int[1];
                StoreProbe.getValue("Sensor_Regler_S1_Wert_C", out);
                return out[0];
            });
            int[] exported = c.getValues(225, 226);
            System.out.println("EXPORT " + exported[0] + " " + exported[1] + " " + s1);
            System.out.flush();
            System.exit(0);
        }

        private static void print(Threading threading, Platform platform, String label) throws Exception {
            String line = threading.runExport(() -> {
                StringBuilder s = new StringBuilder(label);
                s.append(" seconds=").append(platform.now() / 1_000_000L);
                int[] out = new int[1];
                for (String name : READ) {
                    if (StoreProbe.getValue(name, out) != 0) throw new IllegalStateException("no value " + name);
                    s.append(' ').append(name).append('=').append(out[0]);
                }
                return s.toString();
            });
            System.out.println(line);
        }
    }

    private static Map<String, Integer> values(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " (.*)$").matcher(out);
        assertTrue(m.find(), "no " + label + " in " + out);
        Map<String, Integer> v = new LinkedHashMap<>();
        for (String pair : m.group(1).split(" ")) {
            String[] kv = pair.split("=");
            v.put(kv[0], Integer.parseInt(kv[1]));
        }
        return v;
    }

    @Test
    void scenarioReadingsComeBackAsTheMeasuredValues(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), SCENARIO);
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, dir.toString()).assertClean();
        String out = r.out();
        assertTrue(out.contains("SET 0"), out);

        Map<String, Integer> late = values(out, "LATE");
        // Temperatures to the tenth, Celsius and Fahrenheit.
        assertEquals(520, late.get("Sensor_Regler_S1_Wert_C"), out);
        assertEquals(1256, late.get("Sensor_Regler_S1_Wert_F"), out);
        assertEquals(520, late.get("Sensor_Regler_S1_Wert"), out);  // the unit the selector chooses
        assertEquals(400, late.get("Sensor_Regler_S2_Wert_C"), out);
        assertEquals(1040, late.get("Sensor_Regler_S2_Wert_F"), out);
        assertEquals(-123, late.get("Sensor_Regler_S8_Wert_C"), out);
        assertEquals(98, late.get("Sensor_Regler_S8_Wert_F"), out);
        // Open and shorted sensors show their marks.
        assertEquals(8888, late.get("Sensor_Regler_S3_Wert_C"), out);
        assertEquals(8888, late.get("Sensor_Regler_S3_Wert_F"), out);
        assertEquals(-8888, late.get("Sensor_Regler_S4_Wert_C"), out);
        // A closed switch, a remote adjuster, a room unit's mode and adjustment.
        assertEquals(-9999, late.get("Sensor_Regler_S5_Wert_C"), out);
        assertEquals(1, late.get("SensorSchalter_Regler_S5_Wert"), out);
        assertEquals(25, late.get("Sensor_Regler_S6_Wert_C"), out);
        assertEquals(-15, late.get("Sensor_Regler_S7_Wert_C"), out);
        assertEquals(3, late.get("SensorBetriebsartenschalter_Regler_S7_Betriebsart"), out);
        // A sensor without a host input cannot be measured.
        assertEquals(1, late.get("Sensor_Regler_S1_Moeglich"), out);
        assertEquals(0, late.get("Sensor_Regler_S9_Moeglich"), out);
        assertEquals(9999, late.get("Sensor_Regler_S9_Wert_C"), out);
        // 600 l/h of 1-litre pulses: the flow, and a litre every 6 seconds.
        assertEquals(600, late.get("SensorVolumenstrom_Regler_S13_Wert_LpH"), out);
        int total = late.get("SensorVolumenstrom_Regler_S13_TotalWert_L");
        int seconds = late.get("seconds");
        assertTrue(seconds >= 60, out);
        assertTrue(Math.abs(total - seconds / 6) <= 2, out);
        // The irradiation: calibrated once from the first reading, then read with no offset.
        Map<String, Integer> early = values(out, "EARLY");
        assertEquals(1624, early.get("SensorEinstrahlung_Regler_S16_Offset"), out);
        assertEquals(0, early.get("SensorEinstrahlung_Regler_S16_Wert"), out);
        assertEquals(0, late.get("SensorEinstrahlung_Regler_S16_Offset"), out);
        assertEquals(800, late.get("SensorEinstrahlung_Regler_S16_Wert"), out);
        // The host's value export reads the same.
        assertTrue(out.contains("EXPORT 520 1256 520"), out);
    }
}
