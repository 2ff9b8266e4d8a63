package de.tavex.tavexvm;

import static de.tavex.tavexvm.ScenarioHost.*;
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
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The solar optional functions that guard and share the solar pumps, end to
 * end in virtual time on layout 1-1-1 (collector S1, store S2, primary pump
 * R1): the excess-heat dissipation switches its relay and circulates the
 * collector at its two thresholds; a drainback system fills its loop with the
 * booster before it runs; a twin pump alternates with the primary pump after
 * its running time and takes over when the running pump delivers no flow; a
 * pressure monitor on the digital sensor S19 stops loading on overpressure.
 */
class SolarMonitoringTest {
    public static final class Scenario {
        /**
         * Writes settings as one step of the control task, raw as the create
         * command and the selection screens store them (function words and
         * record numbers are not menu values).
         */
        static void raw(Object... nameValue) {
            int r = threading.runExport(() -> {
                for (int i = 0; i < nameValue.length; i += 2) {
                    int s = StoreProbe.setRawValue((String) nameValue[i], (Integer) nameValue[i + 1]);
                    if (s < 0) return s;
                }
                return 0;
            });
            if (r < 0) throw new IllegalStateException("not set: " + r);
        }

        /** An actuator record for the function on the relay, as a created function gets one. */
        static Object[] aktor(int record, int function, int relay) {
            return new Object[] {"Aktor" + record + "_Funktion", function, "Aktor" + record + "_RelaisNr", relay};
        }

        static Object[] concat(Object[]... parts) {
            List<Object> all = new ArrayList<>();
            for (Object[] p : parts) all.addAll(List.of(p));
            return all.toArray();
        }

        public static void main(String[] args) throws Exception {
            String mode = args[1];
            Controller.loadLibrary();
            Controller controller = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            if (mode.equals("pressure") || mode.equals("twin")) BusDevices.install(controller, null);
            RunningController run = RunningController.startWith(controller, 1_000_000L);
            use(run);
            recordRelays();
            set("InbetriebnahmeAbgeschlossen", 1);
            set("Solar_SystemId", 10101);
            String status = "Solar_Wf1_Status";
            switch (mode) {
                case "heat" -> {
                    // Excess heat on R2, the store over its maximum of 60 degrees.
                    raw(concat(aktor(30, 0x0111, 2), new Object[] {"Solar_Wf1_Relais1_Funktion", 0x0111,
                            "Solar_Wf1_Relais1_Nr", 30, "Solar_Wf1_Type", 12, "Solar_Wf1_Nr", 1}));
                    sensors("S1 pt1000 100.0", "S2 pt1000 65.0");
                    at(60);
                    show("cool", status);
                    sensors("S1 pt1000 108.0");
                    at(80);
                    show("relay", status);
                    sensors("S1 pt1000 111.0");
                    at(100);
                    show("valve", status);
                    sensors("S1 pt1000 104.0");
                    at(120);
                    show("valveoff", status);
                    sensors("S1 pt1000 101.0");
                    at(140);
                    show("off", status);
                }
                case "drainback" -> {
                    // Drainback with its booster on R3: one minute of filling, ten
                    // seconds of initialisation, one minute of recovery.
                    raw(concat(aktor(30, 0x010F, 3), new Object[] {"Solar_Wf1_DrainBack_Relais1_Funktion", 0x010F,
                            "Solar_Wf1_DrainBack_Relais1_Nr", 30, "Solar_Wf1_DrainBack_OBooster", 1,
                            "Solar_Wf1_DrainBack_Befuellzeit", 1, "Solar_Wf1_DrainBack_Initialisierungszeit", 10,
                            "Solar_Wf1_DrainBack_Erholungszeit", 10, "Solar_Wf1_Type", 10, "Solar_Wf1_Nr", 1}));
                    sensors("S1 pt1000 70.0", "S2 pt1000 30.0");
                    for (int t = 20; t <= 300; t += 5) {
                        at(t);
                        show("P", "Solar_Wf1_DrainBack_Status_Phase", "Solar_Wf1_DrainBack_Status_PhaseTimer");
                    }
                }
                case "twin" -> {
                    // The twin pump on R2 shares the primary pump R1; one hour running time.
                    raw(concat(aktor(30, 0x0110, 2), new Object[] {"Solar_Wf1_Relais1_Funktion", 0x0110,
                            "Solar_Wf1_Relais1_Nr", 30, "Solar_Wf1_Bezugsaktor1_Nr", (1 << 8) | 1,
                            "Solar_Wf1_Zwillingspumpe_Laufzeit", 1, "Solar_Wf1_Type", 11, "Solar_Wf1_Nr", 1}));
                    sensors("S1 pt1000 70.0", "S2 pt1000 30.0");
                    at(600);
                    show("first", status, "Solar_Wf1_Zwillingspumpe_Status_Laufzeit");
                    at(3700);
                    show("hour", status, "Solar_Wf1_Zwillingspumpe_Status_Laufzeit");
                    sensors("S1 pt1000 25.0");
                    at(3760);
                    show("stopped", status);
                    sensors("S1 pt1000 70.0");
                    at(3820);
                    show("second", status);
                    // Flow monitoring on the digital flow sensor S20 (range 2), one minute's delay.
                    set("SensorGrundfosDigital_Regler_S20_Type", 1);
                    set("SensorGrundfosDigital_Regler_S20_FlowRange", 2);
                    raw("Solar_Wf1_Zwillingspumpe_OVolumenstromueberwachung", 1,
                            "Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Sensor1_Nr", 20,
                            "Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Verzoegerung", 1);
                    at(3900);
                    show("flow", status, "Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt");
                    sensors("S20 vfd 2 20 0");
                    at(4020);
                    show("takeover", status, "Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt",
                            "Error_ZwillingspumpeFehler");
                }
                case "pressure" -> {
                    // Overpressure with shut-off on the digital pressure sensor S19.
                    set("SensorGrundfosDigital_Regler_S19_Type", 2);
                    raw("Solar_Wf1_Druckueberwachung_Sensor1_Nr", 19, "Solar_Wf1_Druckueberwachung_Ueberdruck_Aktiviert", 1,
                            "Solar_Wf1_Druckueberwachung_Ueberdruck_OAbschaltung", 1,
                            "Solar_Wf1_Type", 14, "Solar_Wf1_Nr", 1);
                    String[] p = {status, "SensorDruck_Regler_S19_Wert_Bar",
                            "Solar_Funktionskontrolle_Ueberdruck_Basis_MeldungVorhanden",
                            "Solar_Funktionskontrolle_Ueberdruck_Basis_MerkerVorhanden"};
                    at(90);
                    show("normal", p);
                    sensors("S19 rpd 35.5 6.0");
                    at(150);
                    show("over", p);
                    sensors("S19 rpd 35.5 4.9");
                    at(240);
                    show("back", p);
                }
                default -> throw new IllegalArgumentException(mode);
            }
            printRelayChanges();
            System.out.flush();
            System.exit(0);
        }
    }

    private static String run(Path dir, String mode, String... scenario) throws Exception {
        if (scenario.length > 0) Files.write(dir.resolve("scenario.txt"), List.of(scenario));
        return DeviceJvm.run(SolarMonitoringTest.Scenario.class, dir.toString(), mode).assertClean().out();
    }

    @Test
    void excessHeatSwitchesItsRelayAndCirculatesTheCollectorAtItsThresholds(@TempDir Path dir) throws Exception {
        String out = run(dir, "heat");
        Map<String, Integer> cool = labelled(out, "cool");
        assertEquals(0, cool.get("R2"), out);
        assertEquals(0, cool.get("R1"), out);  // the store is over its maximum
        assertEquals(9, cool.get("Solar_Wf1_Status"), out);
        // 107.0 degrees: the heat-dump relay; the valve threshold is 110.0.
        Map<String, Integer> relay = labelled(out, "relay");
        assertEquals(100, relay.get("R2"), out);
        assertEquals(0, relay.get("R1"), out);
        assertEquals(10, relay.get("Solar_Wf1_Status"), out);
        Map<String, Integer> valve = labelled(out, "valve");
        assertEquals(100, valve.get("R2"), out);
        assertEquals(100, valve.get("R1"), out);
        // 5 K below each threshold it lets go.
        Map<String, Integer> valveOff = labelled(out, "valveoff");
        assertEquals(100, valveOff.get("R2"), out);
        assertEquals(0, valveOff.get("R1"), out);
        Map<String, Integer> off = labelled(out, "off");
        assertEquals(0, off.get("R2"), out);
        assertEquals(9, off.get("Solar_Wf1_Status"), out);
    }

    @Test
    void drainbackFillsWithItsBoosterAndThenRuns(@TempDir Path dir) throws Exception {
        String out = run(dir, "drainback");
        List<int[]> booster = relayChanges(out, 3);
        assertEquals(2, booster.size(), out);
        assertEquals(100, booster.get(0)[1], out);
        assertEquals(0, booster.get(1)[1], out);
        int start = booster.get(0)[0];
        int end = booster.get(1)[0];
        assertTrue(Math.abs(end - start - 60) <= 1, out);
        // The initialisation passes with the pump off.
        List<int[]> pump = relayChanges(out, 1);
        assertTrue(!pump.isEmpty() && pump.get(0)[0] >= start - 1, out);
        for (Map<String, Integer> p : allLabelled(out, "P")) {
            int t = p.get("T");
            if (t > start + 1 && t < end - 1) {
                assertEquals(25, p.get("Solar_Wf1_DrainBack_Status_Phase"), out);
                assertEquals(100, p.get("R1"), out);
                assertEquals(100, p.get("R3"), out);
                assertTrue(p.get("Solar_Wf1_DrainBack_Status_PhaseTimer") <= 60, out);
            } else if (t > end + 1) {
                // Filled: the pump runs on without the booster.
                assertEquals(0, p.get("Solar_Wf1_DrainBack_Status_Phase"), out);
                assertTrue(p.get("R1") > 0, out);
                assertEquals(0, p.get("R3"), out);
            }
        }
        assertTrue(end + 60 < 300, out);
    }

    @Test
    void theTwinPumpAlternatesAfterItsRunningTimeAndTakesOverOnAFault(@TempDir Path dir) throws Exception {
        String out = run(dir, "twin", "S1 pt1000 70.0", "S2 pt1000 30.0", "S20 vfd 2 20 12");
        Map<String, Integer> first = labelled(out, "first");
        assertTrue(first.get("R1") > 0, out);
        assertEquals(0, first.get("R2"), out);
        assertEquals(10, first.get("Solar_Wf1_Status"), out);
        Map<String, Integer> hour = labelled(out, "hour");
        assertTrue(hour.get("R1") > 0, out);
        assertEquals(0, hour.get("R2"), out);
        assertTrue(hour.get("Solar_Wf1_Zwillingspumpe_Status_Laufzeit") >= 60, out);
        Map<String, Integer> stopped = labelled(out, "stopped");
        assertEquals(0, stopped.get("R1"), out);
        assertEquals(0, stopped.get("R2"), out);
        // The next run is the own pump's.
        Map<String, Integer> second = labelled(out, "second");
        assertEquals(0, second.get("R1"), out);
        assertTrue(second.get("R2") > 0, out);
        Map<String, Integer> flow = labelled(out, "flow");
        assertTrue(flow.get("R2") > 0, out);
        assertEquals(0, flow.get("Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt"), out);
        // No flow for a minute: the own pump is faulty and the primary pump takes over.
        Map<String, Integer> takeover = labelled(out, "takeover");
        assertTrue(takeover.get("R1") > 0, out);
        assertEquals(0, takeover.get("R2"), out);
        assertEquals(8, takeover.get("Solar_Wf1_Status"), out);
        assertEquals(2, takeover.get("Solar_Wf1_Zwillingspumpe_Volumenstromueberwachung_Status_Gesperrt"), out);
        assertEquals(1, takeover.get("Error_ZwillingspumpeFehler"), out);
    }

    @Test
    void overpressureOnTheDigitalSensorStopsLoadingWithTheShutOffOption(@TempDir Path dir) throws Exception {
        String out = run(dir, "pressure", "S1 pt1000 70.0", "S2 pt1000 30.0", "S19 rpd 35.5 2.5");
        Map<String, Integer> normal = labelled(out, "normal");
        assertEquals(250, normal.get("SensorDruck_Regler_S19_Wert_Bar"), out);
        assertEquals(10, normal.get("Solar_Wf1_Status"), out);
        assertTrue(normal.get("R1") > 0, out);
        assertEquals(0, normal.get("Solar_Funktionskontrolle_Ueberdruck_Basis_MeldungVorhanden"), out);
        Map<String, Integer> over = labelled(out, "over");
        assertEquals(600, over.get("SensorDruck_Regler_S19_Wert_Bar"), out);
        assertEquals(0, over.get("R1"), out);
        assertEquals(1, over.get("Solar_Funktionskontrolle_Ueberdruck_Basis_MeldungVorhanden"), out);
        // Below 5.00 bar loading starts again; the message stays latched.
        Map<String, Integer> back = labelled(out, "back");
        assertTrue(back.get("R1") > 0, out);
        assertEquals(0, back.get("Solar_Funktionskontrolle_Ueberdruck_Basis_MeldungVorhanden"), out);
        assertEquals(1, back.get("Solar_Funktionskontrolle_Ueberdruck_Basis_MerkerVorhanden"), out);
    }
}
