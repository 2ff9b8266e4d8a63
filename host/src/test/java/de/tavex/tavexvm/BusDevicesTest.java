package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.bus.DigitalSensors;
import de.tavex.tavexvm.bus.ExtensionModules;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;
import de.tavex.tavexvm.platform.Uart;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The simulated devices on both bus channels, driven by the scenario, with
 * the controller running its tasks in virtual time: an extension module's
 * sensor readings arrive in the controller's module sensor values, a module
 * relay switched by hand reaches the module, and a digital pressure sensor is
 * polled once per control cycle and read.
 */
class BusDevicesTest {
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            BusDevices bus = BusDevices.installKeepingMonitor(c);
            Platform platform = c.getPlatform();
            Threading threading = c.getThreading();
            Thread start = new Thread(c::run, "tavex-start");
            start.setDaemon(true);
            start.start();
            if (!platform.awaitTime(1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            for (String[] s : new String[][] {{"Modul1_Aktiviert", "1"}, {"Sensor_Modul1_S1_Type", "3"},
                    {"Sensor_Modul1_S2_Type", "3"}, {"SensorGrundfosDigital_Regler_S19_Type", "2"},
                    {"Relais_Modul1_R2_Handbetrieb", "4"}}) {
                int r = threading.runExport(() -> StoreProbe.setValue(s[0], Integer.parseInt(s[1])));
                if (r != 0) throw new IllegalStateException(s[0] + " " + r);
            }
            if (!platform.awaitTime(40_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
            for (String name : new String[] {"Sensor_Modul1_S1_Wert_C", "Sensor_Modul1_S2_Wert_C",
                    "Sensor_Modul2_S1_Wert_C", "SensorDruck_Regler_S19_Wert_Bar", "Sensor_Regler_S19_Wert_C",
                    "Modul1_Vorhanden"}) {
                int v = threading.runExport(() -> {
                    int[] out = new int[1];
                    StoreProbe.getValue(name, out);
                    return out[0];
                });
                System.out.println("VALUE " + name + " " + v);
            }
            ExtensionModules modules = bus.getModules();
            System.out.println("RELAY 1 " + modules.getRelay(1, 1) + " RELAY 2 " + modules.getRelay(1, 2)
                    + " MODULE 3 " + modules.getRelay(3, 1));
            for (String line : modules.getLog()) System.out.println("LOG " + line);
            List<String> polls = new ArrayList<>();
            for (DigitalSensors.Poll p : bus.getSensors().getPolls())
                polls.add(p.timeUs() + "@" + Integer.toHexString(p.address()));
            System.out.println("POLLS " + String.join(" ", polls));
            byte[] sent = c.getComponent(Uart.class).getSent(0);
            StringBuilder hex = new StringBuilder();
            for (int i = 0; i < Math.min(8, sent.length); i++) hex.append(String.format("%02X ", sent[i] & 0xFF));
            System.out.println("FIRST POLL " + hex.toString().trim());
            for (String line : bus.getMonitor().getLines()) System.out.println("MONITOR " + line);
            System.out.flush();
            System.exit(0);
        }
    }

    static final List<String> SCENARIO = List.of("M1.S1 pt1000 45.0", "M1.S2 pt1000 60.5", "S19 rpd 35.5 2.5",
            "S20 vfd 2 20 12");

    private static int value(String out, String name) {
        Matcher m = Pattern.compile("VALUE " + name + " (-?\\d+)").matcher(out);
        assertTrue(m.find(), out);
        return Integer.parseInt(m.group(1));
    }

    @Test
    void modulesAndDigitalSensorsWorkThroughTheBus(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), SCENARIO);
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        // The module's readings reach its sensor values; module 2 is not on the bus.
        assertEquals(450, value(out, "Sensor_Modul1_S1_Wert_C"), out);
        assertEquals(605, value(out, "Sensor_Modul1_S2_Wert_C"), out);
        assertEquals(1, value(out, "Modul1_Vorhanden"), out);
        assertEquals(9999, value(out, "Sensor_Modul2_S1_Wert_C"), out);
        // The pressure sensor's answer reaches the measurement.
        assertEquals(250, value(out, "SensorDruck_Regler_S19_Wert_Bar"), out);
        assertEquals(355, value(out, "Sensor_Regler_S19_Wert_C"), out);
        // Relay 2 of module 1, switched on by hand, reaches the module; relay 1 stays off.
        assertTrue(out.contains("RELAY 1 0 RELAY 2 100 MODULE 3 0"), out);
        assertTrue(Pattern.compile("LOG \\d+\\.\\d+ module 1 relay 2 100 %").matcher(out).find(), out);
        // Once the full sweeps begin, the rotation asks the modules that are not activated in turn.
        Matcher first = Pattern.compile("LOG (\\d+\\.\\d+) module (\\d) relay 1 ").matcher(out);
        List<String> order = new ArrayList<>();
        while (first.find()) order.add(first.group(2));
        assertEquals(List.of("1", "2", "3", "4", "5"), order, out);
        // The pressure sensor's poll, byte for byte, once per control cycle.
        assertTrue(out.contains("FIRST POLL AA 60 20 12 71 30 04 48"), out);
        Matcher polls = Pattern.compile("POLLS (.*)").matcher(out);
        assertTrue(polls.find(), out);
        List<Long> times = new ArrayList<>();
        for (String p : polls.group(1).trim().split(" ")) {
            String[] tp = p.split("@");
            // Only S19 is configured: the flow sensor of the scenario is never asked.
            assertEquals("2060", tp[1], out);
            times.add(Long.parseLong(tp[0]));
        }
        assertTrue(times.size() >= 30, out);
        for (int i = 1; i < times.size(); i++) {
            long gap = times.get(i) - times.get(i - 1);
            assertTrue(gap >= 900_000 && gap <= 1_100_000, "poll gap " + gap + "\n" + out);
        }
        // The monitor names the packets of the sweeps and the module's answers.
        assertTrue(out.contains("(controller data)"), out);
        assertTrue(out.contains("packet 7112 -> 6651 cmd 0200 frames 10 (module 1 relay requests)"), out);
        assertTrue(out.contains("packet 6651 -> 7112 cmd 0100 frames 6 (module 1 readings)"), out);
        assertTrue(out.contains("packet 7113 -> 0010 cmd 0100 frames 15 (module sensors)"), out);
        assertTrue(out.contains("ch0 peer       short packet 2060 -> 7112 cmd 5 frames 1 (readings)"), out);
    }
}
