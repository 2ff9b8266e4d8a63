package de.tavex.tavexvm;

import static de.tavex.tavexvm.ScenarioOutput.*;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The heating optional functions in the running controller, in virtual time.
 * Heat request 1 switches R2 (host output 1) and is reached through the
 * virtual relay 40. Hot-water heating in slot 1 reads its store at S5, asks
 * heat through relay 40 and runs its loading pump on R3 (host output 2) with
 * one minute of run-on; heating circuit 1 (flow S3, outdoor S4, pump on R4,
 * host output 3) has hot-water priority. Circulation on demand runs its pump
 * on R2 after a press of the switch at S6. Disinfection watches S5 and asks
 * its heat through relay 40. Each function is set up through the value
 * export, its relays through actuator records 10 to 12.
 */
class HotWaterTest {
    public static final class Scenario {
        static Threading threading;
        static Platform platform;

        static void set(String name, int value) {
            int r = threading.runExport(() -> StoreProbe.setValue(name, value));
            if (r != 0) throw new IllegalStateException("no value " + name + " (" + r + ")");
        }

        static int get(String name) {
            int[] out = new int[1];
            int r = threading.runExport(() -> StoreProbe.getValue(name, out));
            if (r != 0) throw new IllegalStateException("no value " + name);
            return out[0];
        }

        static void await(long seconds) throws InterruptedException {
            if (!platform.runUntil(seconds * 1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
        }

        /** Actuator record n holding the function (id, instance 1) on the relay. */
        static int aktor(int n, int id, int relay) {
            int function = id | 1 << 8;
            set("Aktor" + n + "_Funktion", function);
            set("Aktor" + n + "_RelaisNr", relay);
            return function;
        }

        /** Heating function slot 1 of the type; its relay pair takes actuator record n. */
        static void relais(String pair, int n, int id, int relay) {
            set("Heizung_Wf1_" + pair + "_Funktion", aktor(n, id, relay));
            set("Heizung_Wf1_" + pair + "_Nr", n);
        }

        static void slot(int type) {
            set("Heizung_Wf1_Aktiviert_Modus", 1);
            set("Heizung_Wf1_Type", type);
            set("Heizung_Wf1_Nr", 1);
        }

        /** Heat request 1 on R2, reached through relay 40. */
        static void anforderung() {
            set("Heizung_RelaisAnforderung1_Aktiviert_Modus", 1);
            set("Heizung_RelaisAnforderung1_Relais1_Nr", 2);
            set("Heizung_RelaisAnforderung1_ORelais1", 1);
        }

        static void report(String tag, String... names) {
            StringBuilder b = new StringBuilder(tag).append(' ').append(platform.now() / 1_000_000L);
            for (String n : names)
                b.append(' ').append(n.replace("Heizung_Wf1_", "").replace("Heizung_", "")).append('=').append(get(n));
            System.out.println(b);
        }

        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.startHeld(Path.of(args[0]), 1_000_000L);
            threading = run.threading;
            platform = run.platform;
            Output output = run.controller.getComponent(Output.class);
            Input input = run.controller.getComponent(Input.class);
            List<String> changes = ScenarioHost.recordOutputs(output, platform);
            set("InbetriebnahmeAbgeschlossen", 1);
            switch (args[1]) {
                case "warmwasser" -> {
                    anforderung();
                    // Circuit 1: constant flow temperature, its pump on R4,
                    // its mixer without relays.
                    set("Heizung_Heizkreis1_Relais1_Funktion", aktor(12, 39, 4));
                    set("Heizung_Heizkreis1_Relais1_Nr", 12);
                    set("Heizung_Heizkreis1_Relais2_Funktion", 41 | 1 << 8);
                    set("Heizung_Heizkreis1_Relais3_Funktion", 42 | 1 << 8);
                    set("Heizung_Heizkreis1_Sensor1_Nr", 3);
                    set("Heizung_Heizkreis1_Sensor2_Nr", 4);
                    set("Heizung_Heizkreis1_Heizsystem", 2);
                    set("Heizung_Heizkreis1_OBwVorrang", 1);
                    set("Heizung_Heizkreis1_Nr", 1);
                    set("Heizung_Heizkreis1_Type", 1);
                    // Hot water: on at 40.0, off at 45.0.
                    relais("NhRelais1", 10, 35, 40);
                    relais("Relais2", 11, 36, 3);
                    set("Heizung_Wf1_Sensor1_Nr", 5);
                    set("Heizung_Wf1_ThBwErwaermung_OLadepumpe", 1);
                    set("Heizung_Wf1_ThBwErwaermung_ONachlaufzeit", 1);
                    set("Heizung_Wf1_ThBwErwaermung_Nachlaufzeit", 1);
                    slot(2);
                    String[] shown = {"Heizung_Wf1_Status", "Heizung_Wf1_Status_Phase", "Heizung_Wf1_Status_PhaseTimer",
                            "Heizung_RelaisAnforderung1_Status", "Heizung_RelaisAnforderung1_Quelle1_GruppeObjektName",
                            "Heizung_Heizkreis1_Betriebsstatus"};
                    await(50);
                    report("HEATING", shown);
                    input.setSensor(Input.inputOfSensor(5), Input.pt1000(45.5));
                    System.out.println("WARM AT " + platform.now() / 1_000_000L);
                    await(90);
                    report("RUNON", shown);
                    await(150);
                    report("DONE", shown);
                }
                case "zirkulation" -> {
                    set("Sensor_Regler_S6_Type", 6);
                    relais("Relais1", 10, 66, 2);
                    set("Heizung_Wf1_Zirkulation_Variante", 3);
                    set("Heizung_Wf1_Zirkulation_dtLaufzeit", 60);
                    set("Heizung_Wf1_Zirkulation_dtPausenzeit", 10);
                    set("Heizung_Wf1_SensorSchalter1_Nr", 6);
                    slot(4);
                    String[] shown = {"Heizung_Wf1_Status", "Heizung_Wf1_Status_Phase", "Heizung_Wf1_Status_PhaseTimer"};
                    // Presses of five seconds at 40, during the pause at 150, and after it at 720.
                    for (long at : new long[] {40, 150, 720}) {
                        await(at);
                        input.setSensor(Input.inputOfSensor(6), Input.switchContact(true));
                        await(at + 5);
                        input.setSensor(Input.inputOfSensor(6), Input.switchContact(false));
                        await(at + 10);
                        report("AFTER " + at, shown);
                    }
                }
                default -> {
                    anforderung();
                    relais("NhRelais1", 10, 33, 40);
                    set("Heizung_Wf1_Sensor1_Nr", 5);
                    set("Heizung_Wf1_ThDesinfektion_dtUeberwachung", 1);
                    set("Heizung_Wf1_ThDesinfektion_dtDauer", 1);
                    slot(1);
                    String[] shown = {"Heizung_Wf1_Status", "Heizung_Wf1_Status_Phase",
                            "Heizung_Wf1_ThDesinfektion_Status_Ereignis_Zaehler",
                            "Heizung_Wf1_ThDesinfektion_Status_ZuletztErfolgreich",
                            "Heizung_Wf1_ThDesinfektion_Status_ZuletztAbgebrochen",
                            "Heizung_RelaisAnforderung1_Status"};
                    for (long t = 60; t <= 540; t += 60) {
                        await(t);
                        report("AT", shown);
                    }
                }
            }
            ScenarioHost.printChanges(changes);
            System.out.flush();
            System.exit(0);
        }
    }

    private static String run(Path dir, String mode, String... scenario) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of(scenario));
        return DeviceJvm.run(Scenario.class, dir.toString(), mode).assertClean().out();
    }

    /** The first second in [from, to) at which the output took the value, -1 none. */
    private static int firstAt(List<int[]> changes, int from, int to, boolean on) {
        for (int[] c : changes) if (c[0] >= from && c[0] < to && (c[1] > 0) == on) return c[0];
        return -1;
    }

    private static int seconds(String out, String tag) {
        return Integer.parseInt(line(out, tag).replaceAll(".* (\\d+)$", "$1"));
    }

    @Test
    void coldHotWaterAsksHeatRunsItsPumpWithRunOnAndTheCircuitWaits(@TempDir Path dir) throws Exception {
        String out = run(dir, "warmwasser", "S3 pt1000 40.0", "S4 pt1000 5.0", "S5 pt1000 35.0");
        List<int[]> request = changes(out, 1);
        List<int[]> pump = changes(out, 2);
        List<int[]> circuit = changes(out, 3);
        // Below its switch-on temperature: heating, the heat request on R2,
        // the loading pump on R3, the circuit off with reason 7 (priority).
        String heating = line(out, "HEATING");
        assertTrue(heating.contains(" Status=10 Status_Phase=0"), out);
        assertTrue(heating.contains("RelaisAnforderung1_Status=10"), out);
        // The heat request lists the hot water (group 5, class 2) as its source.
        assertTrue(heating.contains("GruppeObjektName=" + (5 << 16 | 2)), out);
        assertTrue(heating.contains("Heizkreis1_Betriebsstatus=7"), out);
        int started = firstAt(pump, 0, 50, true);
        assertTrue(started > 0, out);
        assertNear(started, firstAt(request, 0, 50, true), 2, out);
        assertEquals(-1, firstAt(circuit, started + 3, 50, true), out);
        assertEquals(0, valueAt(circuit, 49), out);
        // At the switch-off temperature the request stops at once, the pump
        // runs on for a minute, and then the circuit's pump runs again.
        int warm = seconds(out, "WARM AT");
        int stopped = firstAt(request, warm, 200, false);
        assertNear(warm, stopped, 3, out);
        String runOn = line(out, "RUNON");
        assertTrue(runOn.contains(" Status=10 Status_Phase=16"), out);
        assertTrue(runOn.contains("RelaisAnforderung1_Status=9"), out);
        assertEquals(100, valueAt(pump, 89), out);
        int pumpOff = firstAt(pump, warm, 200, false);
        assertNear(warm + 60, pumpOff, 3, out);
        assertEquals(0, valueAt(circuit, pumpOff - 1), out);
        int circuitOn = firstAt(circuit, pumpOff, 200, true);
        assertNear(pumpOff, circuitOn, 3, out);
        String done = line(out, "DONE");
        assertTrue(done.contains(" Status=9 Status_Phase=0"), out);
        assertTrue(done.contains("Heizkreis1_Betriebsstatus=14"), out);
    }

    @Test
    void circulationOnDemandRunsItsTimeAndIgnoresAPressInThePause(@TempDir Path dir) throws Exception {
        String out = run(dir, "zirkulation", "S6 switch open");
        List<int[]> pump = changes(out, 1);
        // The press at 40 runs the pump for its minute, then the ten-minute pause.
        int on = firstAt(pump, 40, 50, true);
        assertNear(40, on, 4, out);
        assertTrue(line(out, "AFTER 40").contains(" Status=10 Status_Phase=18"), out);
        int off = firstAt(pump, on, 200, false);
        assertNear(on + 60, off, 1, out);
        // The press at 150 falls into the pause: nothing runs.
        assertEquals(-1, firstAt(pump, off + 1, 700, true), out);
        assertTrue(line(out, "AFTER 150").contains(" Status=9 Status_Phase=19"), out);
        // After the pause a press runs the pump again.
        assertNear(720, firstAt(pump, 700, 740, true), 4, out);
        assertTrue(line(out, "AFTER 720").contains(" Status=10 Status_Phase=18"), out);
    }

    @Test
    void disinfectionSucceedsWithoutHeatingWhileTheWaterStaysHot(@TempDir Path dir) throws Exception {
        String out = run(dir, "desinfektion", "S5 pt1000 65.0");
        // Monitoring (phase 20) until the water has been hot for the six
        // minutes of the heating period, then success: counted once, the heat
        // request never asked and R2 never switched.
        assertTrue(line(out, "AT 60").contains(" Status=9 Status_Phase=20 ThDesinfektion_Status_Ereignis_Zaehler=0"),
                out);
        String later = line(out, "AT 540");
        assertTrue(later.contains(" Status=9 Status_Phase=0 ThDesinfektion_Status_Ereignis_Zaehler=1"
                + " ThDesinfektion_Status_ZuletztErfolgreich=1 ThDesinfektion_Status_ZuletztAbgebrochen=0"), out);
        for (String s : out.split("\n")) {
            if (!s.startsWith("AT ")) continue;
            assertTrue(!s.contains(" Status=10"), out);
            assertTrue(s.contains("RelaisAnforderung1_Status=9"), out);
        }
        assertTrue(changes(out, 1).isEmpty(), out);
    }
}
