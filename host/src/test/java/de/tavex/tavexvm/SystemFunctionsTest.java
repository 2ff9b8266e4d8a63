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
 * System optional functions in the running controller, in virtual time: an
 * error relay following the current error mask, a function block's
 * thermostat, a solid-fuel boiler's pump against the store maximum, flow
 * monitoring locking its reference relay until reset, and return mixing
 * closing its mixer first and then regulating, and the mixer a scheme's
 * preset sets up opening and closing through the relays it names so. Each
 * function (but the scheme's) is set up in
 * slot 1 through the value export, its relays through actuator records 10
 * and 11 on R3 (host output 2) and R4 (host output 3); the scenario changes
 * the sensors at given seconds.
 */
class SystemFunctionsTest {
    public static final class Scenario {
        static Threading threading;
        static Platform platform;

        static void set(String name, int value) {
            int r = threading.runExport(() -> StoreProbe.setValue(name, value));
            if (r != 0) throw new IllegalStateException("no value " + name);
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

        /** Slot 1 of the type, its relay function k on actuator record 9 + k and relay 2 + k. */
        static void slot(int type, int... relayIds) {
            set("Anlage_Wf1_Type", type);
            set("Anlage_Wf1_Nr", 1);
            set("Anlage_Wf1_Aktiviert_Modus", 1);
            for (int k = 1; k <= relayIds.length; k++) {
                int function = relayIds[k - 1] | 1 << 8;
                set("Aktor" + (9 + k) + "_Funktion", function);
                set("Aktor" + (9 + k) + "_RelaisNr", 2 + k);
                set("Anlage_Wf1_Relais" + k + "_Funktion", function);
                set("Anlage_Wf1_Relais" + k + "_Nr", 9 + k);
            }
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
                case "fehlerrelais" -> {
                    slot(4, 23);
                    await(40);
                    System.out.println("AT 40 " + get("Error_AktuelleFehlerMaske") + " " + get("Anlage_Wf1_Status"));
                    input.setSensor(Input.inputOfSensor(1), Input.open());
                    await(70);
                    System.out.println("AT 70 " + get("Error_AktuelleFehlerMaske") + " " + get("Anlage_Wf1_Status"));
                    input.setSensor(Input.inputOfSensor(1), Input.pt1000(30.0));
                    await(100);
                    System.out.println("AT 100 " + get("Error_AktuelleFehlerMaske") + " " + get("Anlage_Wf1_Status"));
                }
                case "funktionsblock" -> {
                    slot(9, 28);
                    set("Anlage_Wf1_Funktionsblock_OThermostat1", 1);
                    set("Anlage_Wf1_Sensor1_Nr", 3);
                    // On at or below 40.0, off at or above 45.0.
                    double[][] steps = {{40, 39.0}, {70, 44.0}, {100, 45.5}, {130, 41.0}, {160, 40.0}};
                    for (double[] s : steps) {
                        await((long) s[0]);
                        input.setSensor(Input.inputOfSensor(3), Input.pt1000(s[1]));
                    }
                    await(190);
                }
                case "feststoffkessel" -> {
                    slot(6, 25);
                    set("Anlage_Wf1_Sensor1_Nr", 3);
                    set("Anlage_Wf1_Sensor2_Nr", 4);
                    // Boiler 80.0, store rising to its maximum 60.0, then cooling.
                    double[][] steps = {{50, 60.5}, {80, 56.0}, {110, 54.5}};
                    for (double[] s : steps) {
                        await((long) s[0]);
                        input.setSensor(Input.inputOfSensor(4), Input.pt1000(s[1]));
                    }
                    await(140);
                }
                case "volumenstrom" -> {
                    // Watches R1, which the solar control runs, with a flow
                    // meter on S13 that never counts a pulse.
                    set("Sensor_Regler_S13_Type", 7);
                    slot(12);
                    set("Anlage_Wf1_Volumenstromueberwachung_Sensor1_Nr", 13);
                    set("Anlage_Wf1_Bezugsrelais1_Nr", 1 << 8 | 1);
                    await(100);
                    System.out.println("LOCKED " + get("Anlage_Wf1_Volumenstromueberwachung_Status_Gesperrt") + " "
                            + get("Anlage_Wf1_Status"));
                    set("Anlage_Wf1_Volumenstromueberwachung_Status_Ruecksetzen", 1);
                    System.out.println("RESET AT " + platform.now() / 1_000_000L);
                    await(110);
                    System.out.println("AFTER " + get("Anlage_Wf1_Volumenstromueberwachung_Status_Gesperrt"));
                    await(160);
                }
                case "schema222" -> {
                    // The scheme's mixer holds S3 at its target of 60.0; the scheme
                    // resets the settings, commissioning included.
                    set("Schema", 222);
                    set("InbetriebnahmeAbgeschlossen", 1);
                    await(100);
                    input.setSensor(Input.inputOfSensor(3), Input.pt1000(70.0));
                    await(200);
                    System.out.println("TYPE " + get("Anlage_Wf1_Type") + " STATUS " + get("Anlage_Wf1_Status"));
                }
                default -> {
                    slot(11, 30, 31);
                    set("Anlage_Wf1_Sensor1_Nr", 3);
                    set("Anlage_Wf1_Sensor2_Nr", 4);
                    set("Anlage_Wf1_Sensor3_Nr", 5);
                    // The whole adjustment takes 1.5 run times of 105 s.
                    for (int t = 20; t <= 260; t += 10) {
                        await(t);
                        System.out.println("PHASE " + t + " " + get("Anlage_Wf1_Status_Phase") + " "
                                + get("Anlage_Wf1_Status"));
                    }
                }
            }
            ScenarioHost.printChanges(changes);
            System.out.flush();
            System.exit(0);
        }
    }

    private static String run(Path dir, String mode) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0", "S3 pt1000 50.0",
                "S4 pt1000 50.0", "S5 pt1000 45.0"));
        if (mode.equals("volumenstrom"))
            Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 70.0", "S2 pt1000 40.0", "S13 pulses 0 1"));
        if (mode.equals("feststoffkessel"))
            Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0",
                    "S3 pt1000 80.0", "S4 pt1000 40.0"));
        if (mode.equals("rlbeimischung"))
            Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0",
                    "S3 pt1000 70.0", "S4 pt1000 40.0", "S5 pt1000 45.0"));
        return DeviceJvm.run(Scenario.class, dir.toString(), mode).assertClean().out();
    }

    @Test
    void theErrorRelayFollowsTheCurrentErrorMask(@TempDir Path dir) throws Exception {
        String out = run(dir, "fehlerrelais");
        assertTrue(out.contains("AT 40 0 9"), out);
        assertTrue(Pattern.compile("AT 70 [1-9]\\d* 10").matcher(out).find(), out);
        assertTrue(out.contains("AT 100 0 9"), out);
        List<int[]> r3 = changes(out, 2);
        assertEquals(2, r3.size(), out);
        assertEquals(100, r3.get(0)[1], out);
        // The open sensor is reported after the measurement's confirmation.
        assertNear(40, r3.get(0)[0], 8, out);
        assertEquals(0, r3.get(1)[1], out);
        assertNear(70, r3.get(1)[0], 8, out);
    }

    @Test
    void theFunctionBlocksThermostatSwitchesAtItsThresholds(@TempDir Path dir) throws Exception {
        List<int[]> r3 = changes(run(dir, "funktionsblock"), 2);
        String s = r3.toString();
        // 39.0 on; 44.0 stays on; 45.5 off; 41.0 stays off; 40.0 on.
        assertEquals(3, r3.size(), s);
        assertEquals(100, r3.get(0)[1], s);
        assertNear(40, r3.get(0)[0], 3, s);
        assertEquals(0, r3.get(1)[1], s);
        assertNear(100, r3.get(1)[0], 3, s);
        assertEquals(100, r3.get(2)[1], s);
        assertNear(160, r3.get(2)[0], 3, s);
    }

    @Test
    void theSolidFuelBoilersPumpStopsAtTheStoreMaximum(@TempDir Path dir) throws Exception {
        String out = run(dir, "feststoffkessel");
        List<int[]> r3 = changes(out, 2);
        // Runs from the blocks' start, stops at 60.5, stays off at 56.0 and
        // runs again 5.0 K below the maximum.
        assertEquals(3, r3.size(), out);
        assertTrue(r3.get(0)[1] > 0 && r3.get(0)[0] <= 20, out);
        assertEquals(0, r3.get(1)[1], out);
        assertNear(50, r3.get(1)[0], 3, out);
        assertTrue(r3.get(2)[1] > 0, out);
        assertNear(110, r3.get(2)[0], 3, out);
    }

    @Test
    void flowMonitoringLocksItsReferenceUntilReset(@TempDir Path dir) throws Exception {
        String out = run(dir, "volumenstrom");
        List<int[]> r1 = changes(out, 0);
        assertTrue(out.contains("LOCKED 1 8"), out);
        assertTrue(out.contains("AFTER 0"), out);
        int reset = Integer.parseInt(out.replaceAll("(?s).*RESET AT (\\d+).*", "$1"));
        // R1 runs with the solar control, is held off after 30 s without flow,
        // stays off until the reset, runs again and is locked 30 s later again.
        assertTrue(r1.size() >= 4, out);
        int on = r1.get(0)[0];
        assertTrue(r1.get(0)[1] > 0, out);
        int locked = -1;
        for (int[] c : r1) if (c[1] == 0 && locked < 0) locked = c[0];
        assertNear(on + 30, locked, 4, out);
        for (int[] c : r1) if (c[0] > locked && c[0] < reset) throw new AssertionError("changed while locked\n" + out);
        int again = -1;
        for (int[] c : r1) if (c[0] >= reset && c[1] > 0 && again < 0) again = c[0];
        assertNear(reset, again, 3, out);
    }

    /** Scheme 222's mixer opens through R3, which its preset names "Mischer auf", and closes through R4 ("Mischer zu"). */
    @Test
    void theMixerOfScheme222OpensThroughR3AndClosesThroughR4(@TempDir Path dir) throws Exception {
        String out = run(dir, "schema222");
        List<int[]> auf = changes(out, 2);
        List<int[]> zu = changes(out, 3);
        assertTrue(out.contains("TYPE 2 STATUS 10"), out);
        // S3 at 50.0, 10 K below the target: pulses on R3, nothing on R4.
        assertTrue(auf.size() >= 4 && auf.get(0)[1] > 0 && auf.get(0)[0] < 60, out);
        for (int[] c : zu) assertTrue(c[0] >= 100, out);
        // S3 at 70.0 from second 100: pulses on R4, and R3 starts no pulse more.
        assertTrue(zu.size() >= 4 && zu.get(0)[1] > 0, out);
        for (int[] c : auf) assertTrue(c[0] < 100 || c[1] == 0, out);
    }

    @Test
    void returnMixingClosesFirstAndThenRegulates(@TempDir Path dir) throws Exception {
        String out = run(dir, "rlbeimischung");
        List<int[]> auf = changes(out, 2);
        List<int[]> zu = changes(out, 3);
        // Closing from the blocks' start for 1.5 x 105 s, with "Autojust." shown.
        assertTrue(zu.size() >= 2 && zu.get(0)[1] > 0, out);
        int start = zu.get(0)[0];
        assertTrue(start <= 20, out);
        assertEquals(0, zu.get(1)[1], out);
        assertNear(start + 157, zu.get(1)[0], 3, out);
        assertTrue(out.contains("PHASE 100 31 9"), out);
        // Then it regulates: the return 2.0 K below its target opens in pulses.
        assertTrue(!auf.isEmpty() && auf.get(0)[0] >= zu.get(1)[0], out);
        assertTrue(auf.size() >= 2, out);
        assertTrue(out.contains("PHASE 250 0 10"), out);
    }
}
