package de.tavex.tavexvm;

import static de.tavex.tavexvm.ScenarioHost.*;
import static de.tavex.tavexvm.ScenarioOutput.*;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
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
 * The solar control end to end, in virtual time: the sensor temperatures of a
 * scenario become the relays of the layout through loading release, loading
 * control and output stage; the function monitoring raises and latches its
 * messages; a restart is counted in the stored settings.
 */
class SolarControlTest {
    /** args: data folder, mode ("loading", "hold", "stores", "fault", "restart"). */
    public static final class Scenario {
        static final List<String> changes = new ArrayList<>();
        static final List<String> speedChanges = new ArrayList<>();

        /** Prints "T<seconds> <label> name=value ... R<n>=<output>" for the test to read. */
        static void show(String label, String... names) {
            StringBuilder s = new StringBuilder("T" + platform.now() / 1_000_000L + " " + label);
            int[] out = new int[1];
            for (String name : names) {
                threading.runExport(() -> StoreProbe.getValue(name, out));
                s.append(' ').append(name).append('=').append(out[0]);
            }
            for (int r = 0; r < 3; r++) s.append(" R").append(r + 1).append('=').append(output.getValue(r));
            s.append(" A1=").append(output.getValue(5));
            s.append(" LED=").append(c.getComponent(Led.class).getState());
            System.out.println(s);
        }

        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 1_000_000L);
            use(run);
            // Changes of relay 1's value and of signal output A1's (host output
            // 5), both starting at 0.
            int[] last = {0, 0};
            output.setListener(ch -> {
                int k = ch.output() == 0 ? 0 : ch.output() == 5 ? 1 : -1;
                if (k < 0) return;
                synchronized (changes) {
                    if (ch.value() != last[k]) {
                        (k == 0 ? changes : speedChanges).add((platform.now() / 1_000_000L) + ":" + ch.value());
                    }
                    last[k] = ch.value();
                }
            });
            String mode = args[1];
            set("InbetriebnahmeAbgeschlossen", 1);
            if (mode.equals("restart")) {
                at(40);
                show("restart", "Solar_Funktionskontrolle_Neustarts_Neustarts",
                        "Solar_Funktionskontrolle_Neustarts_Basis_MerkerVorhanden");
                System.out.flush();
                System.exit(0);
            }
            String status = "Solar_Status_StatusAnzeige";
            if (mode.equals("loading")) {
                set("Solar_SystemId", 10101);
                // 14 K over the store: the minimum of 30 % and 20 % for 4 K above the
                // store's nominal difference of 10 K; 18 K: 40 % more.
                sensors("S1 pt1000 54.0", "S2 pt1000 40.0");
                at(60);
                show("warm", status);
                sensors("S1 pt1000 58.0");
                at(90);
                show("warmer", status);
                sensors("S2 pt1000 56.0");
                at(140);
                show("storewarm", status);
                // An emergency-hot collector over a cool store loads nothing.
                sensors("S1 pt1000 140.0", "S2 pt1000 40.0");
                at(200);
                show("emergency", status);
            } else if (mode.equals("hold")) {
                set("Solar_SystemId", 10101);
                // Flow sensor on S3, return sensor on S4.
                set("Solar_OVorlaufSensor", 1);
                set("Solar_VorlaufSensor_Nr", 3);
                set("Solar_ORuecklaufSensor", 1);
                set("Solar_RuecklaufSensor_Nr", 4);
                sensors("S1 pt1000 54.0", "S2 pt1000 40.0", "S3 pt1000 50.0", "S4 pt1000 41.0");
                at(60);
                show("start", status);
                // The collector falls to 2 K over the store, below the switch-off
                // difference; 7 K between flow and return hold the loading.
                sensors("S1 pt1000 42.0", "S3 pt1000 48.0");
                at(120);
                show("held", status);
                // 3 K between flow and return: loading ends.
                sensors("S3 pt1000 44.0");
                at(150);
                show("ended", status);
            } else if (mode.equals("stores")) {
                set("Solar_SystemId", 10203);
                set("Solar_Sp1_Vorrang", 1);
                set("Solar_Sp2_Vorrang", 2);
                sensors("S1 pt1000 70.0", "S2 pt1000 40.0", "S4 pt1000 40.0");
                at(80);
                show("first", status, "Solar_Status_Sp1_Aktiv", "Solar_Status_Sp2_Aktiv");
                // The priorities change places: the valves follow.
                set("Solar_Sp1_Vorrang", 2);
                set("Solar_Sp2_Vorrang", 1);
                at(200);
                show("swapped", status, "Solar_Status_Sp1_Aktiv", "Solar_Status_Sp2_Aktiv");
            } else if (mode.equals("fault")) {
                set("Solar_SystemId", 10101);
                String[] meldung = {"Solar_Funktionskontrolle_Unterbrechung_Basis_MeldungVorhanden",
                        "Solar_Funktionskontrolle_Unterbrechung_Basis_MerkerVorhanden",
                        "Solar_Funktionskontrolle_Unterbrechung_Basis_ZuSenden",
                        "Solar_Funktionskontrolle_Unterbrechung_SensorFehlerNr", "Error_AktuelleFehlerMaske",
                        "Error_UnquittierteFehlerMaske"};
                sensors("S1 pt1000 70.0", "S2 pt1000 40.0");
                at(50);
                show("loading", meldung);
                sensors("S1 open");
                at(70);
                show("open", meldung);
                sensors("S1 pt1000 70.0");
                at(100);
                show("repaired", meldung);
                set("Solar_Funktionskontrolle_Unterbrechung_Basis_Ruecksetzen", 1);
                at(110);
                show("reset", meldung);
            }
            synchronized (changes) {
                System.out.println("R1 " + String.join(" ", changes));
                System.out.println("A1 " + String.join(" ", speedChanges));
            }
            System.out.flush();
            System.exit(0);
        }
    }

    /** The "second:value" changes of the line that starts with the label. */
    private static List<int[]> changes(String out, String label) {
        Matcher m = Pattern.compile("(?m)^" + label + " ?(.*)$").matcher(out);
        assertTrue(m.find(), out);
        List<int[]> list = new ArrayList<>();
        for (String s : m.group(1).trim().split(" ")) {
            if (s.isEmpty()) continue;
            String[] p = s.split(":");
            list.add(new int[] {Integer.parseInt(p[0]), Integer.parseInt(p[1])});
        }
        return list;
    }

    private static String run(Path dir, String mode) throws Exception {
        return DeviceJvm.run(Scenario.class, dir.toString(), mode).assertClean().out();
    }

    @Test
    void aWarmCollectorLoadsTheStoreWithASpeedThatFollowsTheDifference(@TempDir Path dir) throws Exception {
        String out = run(dir, "loading");
        // Layout 1-1-1 links the collector pump's relay to signal output A1:
        // the relay switches the pump on and off, A1 carries its speed.
        List<int[]> r1 = changes(out, "R1");
        List<int[]> a1 = changes(out, "A1");
        assertTrue(r1.size() >= 1 && a1.size() >= 1, out);
        assertEquals(100, r1.get(0)[1], out);
        assertEquals(50, a1.get(0)[1], out);
        assertEquals(r1.get(0)[0], a1.get(0)[0], out);
        Map<String, Integer> warm = labelled(out, "warm");
        assertEquals(2, warm.get("Solar_Status_StatusAnzeige"), out);
        assertEquals(100, warm.get("R1"), out);
        assertEquals(50, warm.get("A1"), out);
        Map<String, Integer> warmer = labelled(out, "warmer");
        assertEquals(100, warmer.get("R1"), out);
        assertEquals(70, warmer.get("A1"), out);
        Map<String, Integer> storeWarm = labelled(out, "storewarm");
        assertEquals(0, storeWarm.get("R1"), out);
        assertEquals(0, storeWarm.get("A1"), out);
        assertEquals(1, storeWarm.get("Solar_Status_StatusAnzeige"), out);
        Map<String, Integer> emergency = labelled(out, "emergency");
        assertEquals(0, emergency.get("R1"), out);
        assertEquals(0, emergency.get("A1"), out);
        assertEquals(1, emergency.get("Solar_Status_StatusAnzeige"), out);
    }

    @Test
    void withFlowAndReturnSensorsLoadingGoesOnWhileTheirDifferenceHolds(@TempDir Path dir) throws Exception {
        String out = run(dir, "hold");
        Map<String, Integer> start = labelled(out, "start");
        assertEquals(100, start.get("R1"), out);
        assertEquals(2, start.get("Solar_Status_StatusAnzeige"), out);
        Map<String, Integer> held = labelled(out, "held");
        assertEquals(100, held.get("R1"), out);
        assertEquals(2, held.get("Solar_Status_StatusAnzeige"), out);
        Map<String, Integer> ended = labelled(out, "ended");
        assertEquals(0, ended.get("R1"), out);
        assertEquals(1, ended.get("Solar_Status_StatusAnzeige"), out);
        // The pump ran without a break through the 60 s of the hold and
        // stopped once the flow-to-return difference fell at 120 s.
        List<int[]> r1 = changes(out, "R1");
        assertEquals(2, r1.size(), out);
        assertEquals(100, r1.get(0)[1], out);
        assertTrue(r1.get(0)[0] < 60, out);
        assertEquals(0, r1.get(1)[1], out);
        assertTrue(r1.get(1)[0] >= 120 && r1.get(1)[0] <= 150, out);
    }

    @Test
    void withTwoStoresTheValvesFollowTheStorePriorities(@TempDir Path dir) throws Exception {
        String out = run(dir, "stores");
        Map<String, Integer> first = labelled(out, "first");
        assertTrue(first.get("R1") > 0, out);
        assertEquals(100, first.get("R2"), out);
        assertEquals(0, first.get("R3"), out);
        assertEquals(1, first.get("Solar_Status_Sp1_Aktiv"), out);
        assertEquals(0, first.get("Solar_Status_Sp2_Aktiv"), out);
        Map<String, Integer> swapped = labelled(out, "swapped");
        assertTrue(swapped.get("R1") > 0, out);
        assertEquals(0, swapped.get("R2"), out);
        assertEquals(100, swapped.get("R3"), out);
        assertEquals(1, swapped.get("Solar_Status_Sp2_Aktiv"), out);
    }

    @Test
    void anOpenCollectorSensorStopsLoadingAndLatchesItsMessageUntilReset(@TempDir Path dir) throws Exception {
        String out = run(dir, "fault");
        String present = "Solar_Funktionskontrolle_Unterbrechung_Basis_MeldungVorhanden";
        String latch = "Solar_Funktionskontrolle_Unterbrechung_Basis_MerkerVorhanden";
        Map<String, Integer> loading = labelled(out, "loading");
        assertTrue(loading.get("R1") > 0, out);
        assertEquals(0, loading.get(latch), out);
        Map<String, Integer> open = labelled(out, "open");
        assertEquals(0, open.get("R1"), out);
        assertEquals(1, open.get(present), out);
        assertEquals(1, open.get(latch), out);
        assertEquals(255, open.get("Solar_Funktionskontrolle_Unterbrechung_Basis_ZuSenden"), out);
        assertEquals(1, open.get("Solar_Funktionskontrolle_Unterbrechung_SensorFehlerNr"), out);
        assertEquals(1, open.get("Error_AktuelleFehlerMaske") & 1, out);
        assertEquals(514, open.get("LED"), out);
        Map<String, Integer> repaired = labelled(out, "repaired");
        assertTrue(repaired.get("R1") > 0, out);
        assertEquals(0, repaired.get(present), out);
        assertEquals(1, repaired.get(latch), out);
        assertEquals(1, repaired.get("Error_UnquittierteFehlerMaske") & 1, out);
        Map<String, Integer> reset = labelled(out, "reset");
        assertEquals(0, reset.get(latch), out);
        assertEquals(0, reset.get("Error_UnquittierteFehlerMaske") & 1, out);
    }

    @Test
    void aRestartWithStorageKeptIsCounted(@TempDir Path dir) throws Exception {
        Map<String, Integer> first = labelled(run(dir, "restart"), "restart");
        String out = run(dir, "restart");
        Map<String, Integer> second = labelled(out, "restart");
        assertEquals(first.get("Solar_Funktionskontrolle_Neustarts_Neustarts") + 1,
                second.get("Solar_Funktionskontrolle_Neustarts_Neustarts"), out);
        assertEquals(1, second.get("Solar_Funktionskontrolle_Neustarts_Basis_MerkerVorhanden"), out);
    }
}
