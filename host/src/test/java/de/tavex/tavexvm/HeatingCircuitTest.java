package de.tavex.tavexvm;

import static de.tavex.tavexvm.ScenarioOutput.*;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.bus.BusDevices;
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
 * Heating circuit 1 in the running controller, in virtual time: flow sensor
 * S3, outdoor sensor S4; its pump, mixer-open and mixer-close functions take
 * the first free relays R2, R3 and R4 (host outputs 1, 2 and 3). A constant
 * flow temperature pulses the mixer open below the set point and closed above
 * it and rests in the band; an open flow sensor stops the circuit; the heating
 * curve gives the set point in both units; summer switch-off stops the pump
 * and closes the mixer; cooling keeps its set point above the dew point and
 * stops on high humidity.
 */
class HeatingCircuitTest {
    public static final class Scenario {
        static Threading threading;
        static Platform platform;

        static void set(String name, int value) {
            int r = threading.runExport(() -> StoreProbe.setValue(name, value));
            if (r != 0) throw new IllegalStateException("cannot set " + name + " (" + r + ")");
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

        static void report(String tag) {
            System.out.println(tag + " " + platform.now() / 1_000_000L
                    + " status=" + get("Heizung_Heizkreis1_Status")
                    + " reason=" + get("Heizung_Heizkreis1_Betriebsstatus")
                    + " sollC=" + get("Heizung_Heizkreis1_TVorlaufSoll_C")
                    + " sollF=" + get("Heizung_Heizkreis1_TVorlaufSoll_F")
                    + " mixer=" + get("Heizung_Heizkreis1_MischerStatus")
                    + " dew=" + get("Heizung_Heizkreis1_Kuehlung_Taupunkt_Wert_C"));
        }

        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            // The digital humidity sensor answers on the serial bus.
            BusDevices.install(c, null);
            platform = c.getPlatform();
            threading = c.getThreading();
            Thread start = new Thread(c::run, "tavex-start");
            start.setDaemon(true);
            start.start();
            // The clock held at 1 s while the test sets the installation up: on a
            // busy machine a free clock would race on while the writes wait for
            // their turn, and the set-up would land at any time.
            if (!platform.runUntil(1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            Output output = c.getComponent(Output.class);
            Input input = c.getComponent(Input.class);
            List<String> changes = ScenarioHost.recordOutputs(output, platform);
            double[] flow = {30.0};
            double[] outdoor = {5.0};
            input.setSensor(Input.inputOfSensor(3), (type, tick) -> Double.isNaN(flow[0])
                    ? Input.open().valueFor(type, tick) : Input.pt1000(flow[0]).valueFor(type, tick));
            input.setSensor(Input.inputOfSensor(4), (type, tick) -> Input.pt1000(outdoor[0]).valueFor(type, tick));

            set("InbetriebnahmeAbgeschlossen", 1);
            set("Heizung_Heizkreis1_Type", 1);
            set("Heizung_Heizkreis1_Nr", 1);
            set("Heizung_Heizkreis1_Sensor1_Nr", 3);
            set("Heizung_Heizkreis1_Sensor2_Nr", 4);
            set("Heizung_Heizkreis1_MischerIntervall", 5);
            switch (args[1]) {
                case "mixer" -> {
                    set("Heizung_Heizkreis1_Heizsystem", 2);
                    await(70);
                    report("BELOW");
                    flow[0] = 40.3;
                    await(130);
                    report("BAND");
                    flow[0] = 50.0;
                    await(190);
                    report("ABOVE");
                    flow[0] = Double.NaN;
                    await(200);
                    report("OPEN");
                }
                case "curve" -> {
                    set("Heizung_Heizkreis1_Heizsystem", 1);
                    outdoor[0] = 10.0;
                    await(30);
                    report("CELSIUS");
                    set("TemperatureHysteresisSelector", 1);
                    await(40);
                    report("FAHRENHEIT");
                }
                case "summer" -> {
                    set("Heizung_Heizkreis1_Heizsystem", 2);
                    set("Heizung_Heizkreis1_OHeizgrenze", 1);
                    outdoor[0] = 25.0;
                    await(40);
                    report("SUMMER");
                }
                default -> {
                    // Cooling only, by the outdoor temperature, with the dew
                    // point from the humidity sensor S19 and emergency off.
                    set("SensorGrundfosDigital_Regler_S19_Type", 3);
                    set("Heizung_Heizkreis1_System", 1);
                    set("Heizung_Heizkreis1_Kuehlung_Modus", 0);
                    set("Heizung_Heizkreis1_Kuehlung_Taupunkt_Modus", 2);
                    set("Heizung_Heizkreis1_Kuehlung_Taupunkt_SensorLuftfeuchtigkeit1_Nr", 19);
                    set("Heizung_Heizkreis1_Kuehlung_Taupunkt_ONotAus", 1);
                    outdoor[0] = 30.0;
                    flow[0] = 20.0;
                    await(45);
                    report("COOLING");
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

    /** Seconds at which the output switched on within [from, to). */
    private static List<Integer> onsets(List<int[]> changes, int from, int to) {
        List<Integer> on = new ArrayList<>();
        for (int[] c : changes) if (c[1] > 0 && c[0] >= from && c[0] < to) on.add(c[0]);
        return on;
    }

    @Test
    void aConstantFlowTemperaturePulsesTheMixerAndRestsInTheBand(@TempDir Path dir) throws Exception {
        String out = run(dir, "mixer");
        List<int[]> pump = changes(out, 1);
        List<int[]> open = changes(out, 2);
        List<int[]> close = changes(out, 3);
        // Below the set point (30.0 C for 40.0 C): the pump runs, the mixer
        // opens 5 s in every 11 s (pause 600 / 100).
        assertTrue(line(out, "BELOW").contains("reason=14"), out);
        assertTrue(line(out, "BELOW").contains("sollC=400"), out);
        assertTrue(line(out, "BELOW").contains("mixer=1"), out);
        assertEquals(100, valueAt(pump, 69), out);
        List<Integer> opening = onsets(open, 15, 71);
        assertTrue(opening.size() >= 4, out);
        for (int i = 1; i < opening.size(); i++) assertEquals(11, opening.get(i) - opening.get(i - 1), out);
        for (int[] c : open)
            if (c[1] == 0 && c[0] > opening.get(0) && c[0] < 71) assertEquals(5, (c[0] - opening.get(0)) % 11, out);
        assertTrue(onsets(close, 0, 71).isEmpty(), out);
        // In the band (40.3 C) the mixer rests.
        assertTrue(line(out, "BAND").contains("mixer=0"), out);
        assertTrue(onsets(open, 100, 129).isEmpty(), out);
        assertTrue(onsets(close, 100, 129).isEmpty(), out);
        // Above it (50.0 C) the mixer closes in pulses; the pump keeps running.
        assertTrue(line(out, "ABOVE").contains("mixer=2"), out);
        List<Integer> closing = onsets(close, 129, 191);
        assertTrue(closing.size() >= 4, out);
        for (int i = 1; i < closing.size(); i++) assertEquals(11, closing.get(i) - closing.get(i - 1), out);
        assertTrue(onsets(open, 132, 191).isEmpty(), out);
        assertEquals(100, valueAt(pump, 189), out);
        // An open flow sensor: reason 3 "Defekt", status 8, pump off, mixer closing.
        assertTrue(line(out, "OPEN").contains("status=8 reason=3"), out);
        assertEquals(0, valueAt(pump, 199), out);
        assertEquals(100, valueAt(close, 199), out);
    }

    @Test
    void theHeatingCurveGivesTheSetPointInBothUnits(@TempDir Path dir) throws Exception {
        String out = run(dir, "curve");
        // 10.0 C outdoor, slope 1.2: 34.9 C; 50.0 F: 94.8 F, which is 34.9 C.
        assertTrue(line(out, "CELSIUS").contains("sollC=349 sollF=948"), out);
        assertTrue(line(out, "FAHRENHEIT").contains("sollC=349 sollF=948"), out);
        assertTrue(line(out, "FAHRENHEIT").contains("reason=14"), out);
    }

    @Test
    void summerSwitchOffStopsThePumpAndClosesTheMixer(@TempDir Path dir) throws Exception {
        String out = run(dir, "summer");
        assertTrue(line(out, "SUMMER").contains("status=9 reason=10"), out);
        assertTrue(line(out, "SUMMER").contains("mixer=2"), out);
        assertEquals(0, valueAt(changes(out, 1), 39), out);
        // The closing relay stays on: no pause while the circuit is off.
        List<int[]> close = changes(out, 3);
        assertEquals(100, valueAt(close, 39), out);
        assertEquals(1, onsets(close, 0, 41).size(), out);
    }

    @Test
    void coolingStaysAboveTheDewPoint(@TempDir Path dir) throws Exception {
        String out = run(dir, "cooling", "S19 rhd 25.0 60");
        // 25.0 C and 60 %: dew point 16.7 C; the constant 18.0 C is raised to
        // 16.7 C + 2.0 K.
        String cooling = line(out, "COOLING");
        assertTrue(cooling.contains("reason=18"), out);
        assertTrue(cooling.contains("sollC=187"), out);
        assertTrue(cooling.contains("dew=167"), out);
        assertEquals(100, valueAt(changes(out, 1), 44), out);
    }

    @Test
    void coolingStopsOnHighHumidity(@TempDir Path dir) throws Exception {
        String out = run(dir, "cooling", "S19 rhd 25.0 85");
        String cooling = line(out, "COOLING");
        assertTrue(cooling.contains("reason=21"), out);
        assertEquals(0, valueAt(changes(out, 1), 44), out);
    }
}
