package de.tavex.tavexvm;

import static de.tavex.tavexvm.ScenarioHost.*;
import static de.tavex.tavexvm.ScenarioOutput.*;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Path;
import java.time.LocalDateTime;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Solar optional functions in the running controller, in virtual time. Each
 * function is put into slot 1 through the values the menus set (its type,
 * its number, activated, then its own settings); a slot filled that way gets
 * its relay at the next rebuild. The scenario changes the sensors at given
 * seconds and the test reads the relays: frost protection runs the pump below
 * its threshold, the tube collector runs the pump at intervals, the bypass
 * keeps the collector from the store until it is warm, the target temperature
 * sets the pump speed, and standby cooling cools the store of its first
 * priority.
 */
class SolarOptionsTest {
    /** args: data folder, mode. */
    public static final class Scenario {

        /** Slot 1 holds the type as its instance 1, activated. */
        static void slot(int type) {
            set("Solar_Wf1_Type", type);
            set("Solar_Wf1_Nr", 1);
            set("Solar_Wf1_Aktiviert_Modus", 1);
        }

        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 1_000_000L);
            use(run);
            // A summer morning: inside every daily window the functions have.
            long t0 = LocalDateTime.of(2026, 6, 15, 10, 0).toEpochSecond(ZoneOffset.UTC) - Rtc.EPOCH_2001_UNIX;
            c.getComponent(Rtc.class).setTime((int) t0);
            recordRelays();
            set("InbetriebnahmeAbgeschlossen", 1);
            String status = "Solar_Status_StatusAnzeige";
            switch (args[1]) {
                case "frost" -> {
                    // Collector S1, store S2, primary pump R1.
                    set("Solar_SystemId", 10101);
                    slot(5);
                    sensors("S1 pt1000 10.0", "S2 pt1000 30.0");
                    at(60);
                    show("mild", status, "Solar_Wf1_Status");
                    sensors("S1 pt1000 3.0");
                    at(100);
                    show("frost", status, "Solar_Wf1_Status", "Solar_Wf1_Frostschutz_Status_SpeicherMaske");
                    sensors("S1 pt1000 5.0");
                    at(130);
                    show("warming", status, "Solar_Wf1_Status");
                    sensors("S1 pt1000 7.0");
                    at(160);
                    show("thawed", status, "Solar_Wf1_Status");
                }
                case "roehren" -> {
                    set("Solar_SystemId", 10101);
                    slot(1);
                    // The whole day, so the run does not depend on the clock.
                    set("Solar_Wf1_Roehrenkollektor_tBeginn", 0);
                    set("Solar_Wf1_Roehrenkollektor_tEnde", 1410);
                    set("Solar_Wf1_Roehrenkollektor_Pausezeit", 1);
                    set("Solar_Wf1_Roehrenkollektor_Laufzeit", 30);
                    // A cold collector: nothing to load.
                    sensors("S1 pt1000 20.0", "S2 pt1000 30.0");
                    at(40);
                    show("start", "Systemzeit", "Solar_Wf1_Status", "Solar_Wf1_Roehrenkollektor_Status_ProgressPhase");
                    at(340);
                    show("end", "Solar_Wf1_Status");
                }
                case "bypass" -> {
                    set("Solar_SystemId", 10101);
                    slot(2);
                    set("Solar_Wf1_Bypass_Sensor1_Nr", 3);
                    // A hot collector over a cool store, the bypass only 2 K above the store.
                    sensors("S1 pt1000 70.0", "S2 pt1000 30.0", "S3 pt1000 32.0");
                    at(80);
                    show("cold", status, "Solar_Wf1_Status", "Solar_Wf1_Bypass_Relais1_Funktion");
                    sensors("S3 pt1000 40.0");
                    at(130);
                    show("warm", status, "Solar_Wf1_Status");
                    sensors("S3 pt1000 33.0");
                    at(170);
                    show("cooled", status);
                }
                case "ziel" -> {
                    set("Solar_SystemId", 10101);
                    slot(4);
                    set("Solar_Wf1_Zieltemperatur_Sensor1_Nr", 3);
                    // 14 K over the store: without the function 50 %, the
                    // minimum of 30 % and 20 % for the collector difference.
                    sensors("S1 pt1000 54.0", "S2 pt1000 40.0", "S3 pt1000 60.0");
                    at(80);
                    show("below", status, "Solar_Wf1_Status");
                    sensors("S3 pt1000 69.0");  // 4.0 K over the target of 65.0: 20 %
                    at(120);
                    show("over", "Solar_Wf1_Status", "Solar_Wf1_Zieltemperatur_Status_dTZiel_K");
                    sensors("S3 pt1000 75.0");  // 10.0 K: 50 %
                    at(160);
                    show("farover", "Solar_Wf1_Status");
                }
                default -> {
                    // Stores S2 and S4 with their pumps on R1 and R2.
                    set("Solar_SystemId", 10202);
                    slot(8);
                    set("Solar_Wf1_Bereitschaft_OSpeicherkuehlung", 1);
                    set("Solar_Wf1_Bereitschaft_Vorrang1", 2);
                    set("Solar_Wf1_Bereitschaft_Vorrang2", 1);
                    // Both stores above their maximum of 60.0, the collector cold.
                    sensors("S1 pt1000 20.0", "S2 pt1000 70.0", "S4 pt1000 70.0");
                    at(80);
                    show("second", status, "Solar_Wf1_Status", "Solar_Wf1_Bereitschaft_Status_Phase");
                    set("Solar_Wf1_Bereitschaft_Vorrang1", 1);
                    set("Solar_Wf1_Bereitschaft_Vorrang2", 2);
                    at(120);
                    show("first", status, "Solar_Wf1_Status");
                    // The collector warms to within 15 K of the stores: cooling ends.
                    sensors("S1 pt1000 60.0");
                    at(160);
                    show("ended", status, "Solar_Wf1_Status", "Solar_Wf1_Bereitschaft_Status_Phase");
                }
            }
            printRelayChanges();
            System.out.flush();
            System.exit(0);
        }
    }

    private static String run(Path dir, String mode) throws Exception {
        return DeviceJvm.run(Scenario.class, dir.toString(), mode).assertClean().out();
    }

    @Test
    void frostProtectionRunsTheCollectorPumpBelowItsThresholdAndStopsAboveIt(@TempDir Path dir) throws Exception {
        String out = run(dir, "frost");
        Map<String, Integer> mild = labelled(out, "mild");
        assertEquals(0, mild.get("R1"), out);
        assertEquals(9, mild.get("Solar_Wf1_Status"), out);
        assertEquals(1, mild.get("Solar_Status_StatusAnzeige"), out);
        Map<String, Integer> frost = labelled(out, "frost");
        assertEquals(100, frost.get("R1"), out);
        assertEquals(10, frost.get("Solar_Wf1_Status"), out);
        assertEquals(4, frost.get("Solar_Status_StatusAnzeige"), out);
        assertEquals(1, frost.get("Solar_Wf1_Frostschutz_Status_SpeicherMaske"), out);
        // Between the thresholds it keeps running, above 6.0 it stops.
        assertEquals(100, labelled(out, "warming").get("R1"), out);
        Map<String, Integer> thawed = labelled(out, "thawed");
        assertEquals(0, thawed.get("R1"), out);
        assertEquals(9, thawed.get("Solar_Wf1_Status"), out);
    }

    @Test
    void theTubeCollectorRunsThePumpAtIntervals(@TempDir Path dir) throws Exception {
        String out = run(dir, "roehren");
        assertEquals(10, labelled(out, "start").get("Solar_Wf1_Status"), out);
        // On and off in turns: runs of 30 s after pauses of 60 s.
        List<int[]> r1 = relayChanges(out, 1);
        List<int[]> starts = new ArrayList<>();
        List<int[]> stops = new ArrayList<>();
        for (int i = 0; i < r1.size(); i++) {
            boolean on = r1.get(i)[1] > 0;
            boolean wasOn = i > 0 && r1.get(i - 1)[1] > 0;
            if (on && !wasOn) starts.add(r1.get(i));
            if (!on && wasOn) stops.add(r1.get(i));
        }
        assertTrue(starts.size() >= 3, out);
        for (int i = 0; i < 2; i++) {
            int runTime = stops.get(i)[0] - starts.get(i)[0];
            assertTrue(runTime >= 29 && runTime <= 31, "run " + runTime + "\n" + out);
            int period = starts.get(i + 1)[0] - starts.get(i)[0];
            assertTrue(period >= 89 && period <= 91, "period " + period + "\n" + out);
        }
        // The first run starts after the first pause.
        assertTrue(starts.get(0)[0] >= 60, out);
    }

    @Test
    void theBypassKeepsTheCollectorFromTheStoreUntilItIsWarm(@TempDir Path dir) throws Exception {
        String out = run(dir, "bypass");
        Map<String, Integer> cold = labelled(out, "cold");
        // The slot's relay came at the rebuild: the bypass pump (9) on relay 3.
        assertEquals(9 | 1 << 8, cold.get("Solar_Wf1_Bypass_Relais1_Funktion"), out);
        assertEquals(7, cold.get("Solar_Wf1_Status"), out);
        assertEquals(0, cold.get("R1"), out);
        assertEquals(100, cold.get("R3"), out);
        Map<String, Integer> warm = labelled(out, "warm");
        assertTrue(warm.get("R1") > 0, out);
        assertEquals(0, warm.get("R3"), out);
        assertEquals(2, warm.get("Solar_Status_StatusAnzeige"), out);
        // Back below the switch-off difference: through the bypass again.
        Map<String, Integer> cooled = labelled(out, "cooled");
        assertEquals(0, cooled.get("R1"), out);
        assertEquals(100, cooled.get("R3"), out);
    }

    @Test
    void theTargetTemperatureAdjustsTheSpeed(@TempDir Path dir) throws Exception {
        String out = run(dir, "ziel");
        // The pump relay R1 runs, its speed is on A1.
        Map<String, Integer> below = labelled(out, "below");
        assertEquals(10, below.get("Solar_Wf1_Status"), out);
        assertTrue(below.get("R1") > 0, out);
        assertEquals(30, below.get("A1"), out);  // the store's minimum
        Map<String, Integer> over = labelled(out, "over");
        assertEquals(50, over.get("A1"), out);
        assertEquals(40, over.get("Solar_Wf1_Zieltemperatur_Status_dTZiel_K"), out);
        assertEquals(80, labelled(out, "farover").get("A1"), out);
    }

    @Test
    void coolingChoosesItsStoreByPriority(@TempDir Path dir) throws Exception {
        String out = run(dir, "kuehlung");
        Map<String, Integer> second = labelled(out, "second");
        assertEquals(0, second.get("R1"), out);
        assertEquals(100, second.get("R2"), out);
        assertEquals(10, second.get("Solar_Wf1_Status"), out);
        assertEquals(24, second.get("Solar_Wf1_Bereitschaft_Status_Phase"), out);
        assertEquals(3, second.get("Solar_Status_StatusAnzeige"), out);
        Map<String, Integer> first = labelled(out, "first");
        assertEquals(100, first.get("R1"), out);
        assertEquals(0, first.get("R2"), out);
        Map<String, Integer> ended = labelled(out, "ended");
        assertEquals(0, ended.get("R1"), out);
        assertEquals(0, ended.get("R2"), out);
        assertEquals(9, ended.get("Solar_Wf1_Status"), out);
        assertEquals(0, ended.get("Solar_Wf1_Bereitschaft_Status_Phase"), out);
    }
}
