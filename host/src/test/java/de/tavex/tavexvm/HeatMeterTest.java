package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.bus.BusStart;
import de.tavex.tavexvm.bus.DatagramPeer;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A heat meter in the running controller, in virtual time: a fixed flow of
 * 3.0 l/min behind relay R3 at 100 % with 60 and 40 degrees at its sensors
 * counts a litre every 20 seconds and shows a steady power; at Monday 00:00
 * the day's and the week's totals move to yesterday's and the previous
 * week's; an entered total of 1,234,567 kWh splits into its two words. A
 * total and a pulse count written over the bus for a meter that does not
 * exist change nothing, also once the meter is created there.
 */
class HeatMeterTest {
    /** 2026-01-11 22:50 UTC (23:50 local time, a Sunday) in seconds since 2001. */
    static final int T0 = 789_864_600;

    static final String[] NAMES = {"Wmz1_Volumen_L", "Wmz1_VolumenHeute_L", "Wmz1_VolumenGestern_L",
        "Wmz1_VolumenWoche_L", "Wmz1_VolumenVorwoche_L", "Wmz1_Wert_Wh", "Wmz1_Wert_GWh", "Wmz1_WertHeute_Wh",
        "Wmz1_WertGestern_Wh", "Wmz1_WertVorwoche_Wh", "Wmz1_Leistung_W", "Wmz1_Verlauf0_Wh", "Wmz1_Verlauf1_Wh",
        "Wmz1_WertUebertragGesperrt"};

    public static final class Scenario {
        static Threading threading;

        static void set(String name, int value) {
            if (threading.runExport(() -> StoreProbe.setValue(name, value)) != 0)
                throw new IllegalStateException("no value " + name);
        }

        static void snapshot(Platform platform, String label) {
            System.out.println(threading.runExport(() -> {
                StringBuilder s = new StringBuilder("AT " + label + " " + platform.now() / 1_000_000L);
                int[] out = new int[1];
                for (String name : NAMES) {
                    if (StoreProbe.getValue(name, out) != 0) throw new IllegalStateException("no value " + name);
                    s.append(' ').append(name).append('=').append(Integer.toUnsignedString(out[0]));
                }
                return s.toString();
            }));
        }

        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.startHeld(Path.of(args[0]), 1_000_000L);
            threading = run.threading;
            Platform platform = run.platform;
            run.controller.getComponent(Rtc.class).setTime(T0);
            set("InbetriebnahmeAbgeschlossen", 1);
            set("Wmz1_Type", 1);
            set("Wmz1_Nr", 1);
            set("Wmz1_Aktiviert_Modus", 1);
            set("Wmz1_Sensor1_Nr", 1);
            set("Wmz1_Sensor2_Nr", 2);
            set("Wmz1_Bezugsrelais1_Nr", 3);
            set("Relais_Regler_R3_Handbetrieb", 4);
            // About 23:57 and 23:58 local time, then 00:02 on Monday.
            run.runFor(420_000_000L);
            snapshot(platform, "A");
            run.runFor(60_000_000L);
            snapshot(platform, "B");
            run.runFor(240_000_000L);
            snapshot(platform, "C");
            set("Wmz1_WertUebertrag", 1_234_567);
            snapshot(platform, "D");
            System.out.flush();
            System.exit(0);
        }
    }

    private static Map<String, Long> snapshot(String out, String label) {
        Matcher m = Pattern.compile("(?m)^AT " + label + " (\\d+) (.*)$").matcher(out);
        assertTrue(m.find(), out);
        Map<String, Long> values = new HashMap<>();
        values.put("t", Long.parseLong(m.group(1)));
        for (String pair : m.group(2).trim().split(" ")) {
            String[] kv = pair.split("=");
            values.put(kv[0], Long.parseLong(kv[1]));
        }
        return values;
    }

    @Test
    void fixedFlowCountsLitresEnergyAndPowerAndTheTotalsTurnAtMondayMidnight(@TempDir Path dir) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 60.0", "S2 pt1000 40.0"));
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        Map<String, Long> a = snapshot(out, "A");
        Map<String, Long> b = snapshot(out, "B");
        Map<String, Long> c = snapshot(out, "C");
        Map<String, Long> d = snapshot(out, "D");

        // One litre every 20 seconds; 20 K of water at 60/40 degrees carry
        // 22.8 Wh per litre; 180 l/h give 4.1 kW in every cycle.
        long sekunden = b.get("t") - a.get("t");
        long liter = b.get("Wmz1_Volumen_L") - a.get("Wmz1_Volumen_L");
        assertTrue(Math.abs(liter - sekunden / 20.0) <= 1.0, out);
        long wh = b.get("Wmz1_Wert_Wh") - a.get("Wmz1_Wert_Wh");
        assertTrue(Math.abs(wh - liter * 22.81) <= 23, out);
        for (Map<String, Long> s : List.of(a, b, c)) {
            assertTrue(Math.abs(s.get("Wmz1_Leistung_W") - 4106) <= 25, out);
        }
        // Before midnight the day's and the week's totals are the same count.
        assertEquals(b.get("Wmz1_VolumenHeute_L"), b.get("Wmz1_VolumenWoche_L"), out);
        assertEquals(b.get("Wmz1_Volumen_L"), b.get("Wmz1_VolumenHeute_L"), out);

        // Monday 00:00 moves both to yesterday's and the previous week's.
        long gestern = c.get("Wmz1_VolumenGestern_L");
        assertEquals(gestern, c.get("Wmz1_VolumenVorwoche_L"), out);
        assertTrue(b.get("t") < 600 && c.get("t") > 600, out);
        assertTrue(gestern >= b.get("Wmz1_VolumenHeute_L"), out);
        assertEquals(c.get("Wmz1_Volumen_L"), gestern + c.get("Wmz1_VolumenHeute_L"), out);
        assertEquals(c.get("Wmz1_VolumenHeute_L"), c.get("Wmz1_VolumenWoche_L"), out);
        assertEquals(c.get("Wmz1_WertGestern_Wh"), c.get("Wmz1_WertVorwoche_Wh"), out);
        assertEquals(c.get("Wmz1_Wert_Wh"), c.get("Wmz1_WertGestern_Wh") + c.get("Wmz1_WertHeute_Wh"), out);
        // The history took yesterday's total into its second place.
        assertEquals(c.get("Wmz1_Wert_Wh"), c.get("Wmz1_Verlauf0_Wh"), out);
        assertEquals(c.get("Wmz1_WertGestern_Wh"), c.get("Wmz1_Verlauf1_Wh"), out);

        // 1,234,567 kWh: 234,567,000 Wh and one count of 10^9 Wh, the entry locked.
        assertEquals(234_567_000L, d.get("Wmz1_Wert_Wh"), out);
        assertEquals(1L, d.get("Wmz1_Wert_GWh"), out);
        assertEquals(1L, d.get("Wmz1_WertUebertragGesperrt"), out);
    }

    /**
     * A peer on the device bus writes a total and a pulse count for heat
     * meter 3 while no meter 3 exists, then creates meter 3 over the bus and
     * writes the total again; prints meter 3's counters, read over the bus,
     * after each step.
     */
    public static final class BusScenario {
        static final long LOOK_US = 100_000;
        static final String[] COUNTERS = {"Wmz3_Wert_Wh", "Wmz3_Wert_GWh", "Wmz3_WertUebertragGesperrt",
            "Wmz3_Impulszaehler_Zaehlerstand", "Wmz3_Impulszaehler_UebertragGesperrt", "Wmz3_Type"};
        static final Map<String, Integer> ids = new HashMap<>();

        static int id(String name) { return ids.get(name); }

        static void counters(DatagramPeer peer, String label) throws InterruptedException {
            StringBuilder s = new StringBuilder("AT " + label + " " + peer.getTime() / 1_000_000L);
            for (String name : COUNTERS) s.append(' ').append(name).append('=').append(peer.read(id(name)));
            System.out.println(s);
        }

        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            BusDevices bus = BusDevices.install(c, null);
            long at = BusStart.start(c, bus, LOOK_US);
            for (String name : COUNTERS) ids.put(name, idOf(c, name));
            for (String name : new String[] {"Wmz3_WertUebertrag", "Wmz3_Impulszaehler_Uebertrag", "Wmz3_Nr",
                    "InbetriebnahmeAbgeschlossen"})
                ids.put(name, idOf(c, name));
            DatagramPeer peer = bus.getPeer();
            peer.holdAt(at + 2_000_000);
            peer.write(id("InbetriebnahmeAbgeschlossen"), 1);
            counters(peer, "BEFORE");
            System.out.println("WRITE TOTAL " + peer.write(id("Wmz3_WertUebertrag"), 1_234_567));
            System.out.println("WRITE PULSES " + peer.write(id("Wmz3_Impulszaehler_Uebertrag"), 4711));
            counters(peer, "ABSENT");
            // Meter 3 created over the bus, as a heat meter; the controller takes it up.
            System.out.println("CREATE " + peer.write(id("Wmz3_Type"), 1) + " " + peer.write(id("Wmz3_Nr"), 1));
            peer.waitMs(5_000);
            counters(peer, "CREATED");
            peer.write(id("Wmz3_WertUebertrag"), 1_234_567);
            counters(peer, "ENTERED");
            System.out.flush();
            System.exit(0);
        }

        static int idOf(Controller c, String name) {
            int id = c.getThreading().runExport(() -> StoreProbe.idOf(name));
            if (id == 0) throw new IllegalStateException("no value " + name);
            return id;
        }
    }

    @Test
    void aTotalWrittenOverTheBusForAMeterThatDoesNotExistChangesNothingAlsoOnceItIsCreated(@TempDir Path dir)
            throws Exception {
        String out = DeviceJvm.run(BusScenario.class, dir.toString()).assertClean().out();
        Map<String, Long> before = snapshot(out, "BEFORE");
        Map<String, Long> absent = snapshot(out, "ABSENT");
        Map<String, Long> created = snapshot(out, "CREATED");
        Map<String, Long> entered = snapshot(out, "ENTERED");
        assertEquals(0L, before.get("Wmz3_Type"), out);
        // Nothing of the total or the pulse count reached the slot, and the entries stay open.
        for (String name : BusScenario.COUNTERS) {
            assertEquals(before.get(name), absent.get(name), name + "\n" + out);
            if (!name.equals("Wmz3_Type")) assertEquals(before.get(name), created.get(name), name + "\n" + out);
        }
        assertEquals(0L, created.get("Wmz3_WertUebertragGesperrt"), out);
        assertEquals(1L, created.get("Wmz3_Type"), out);
        // The meter that exists takes the total: 234,567,000 Wh and one count of 10^9 Wh, the entry locked.
        assertEquals(234_567_000L, entered.get("Wmz3_Wert_Wh"), out);
        assertEquals(1L, entered.get("Wmz3_Wert_GWh"), out);
        assertEquals(1L, entered.get("Wmz3_WertUebertragGesperrt"), out);
    }
}
