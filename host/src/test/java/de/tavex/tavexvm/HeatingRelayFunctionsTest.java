package de.tavex.tavexvm;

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
 * The heating side's relay functions in the running controller, in virtual
 * time: a system optional function "Parallelrelais" following relay 1 with
 * its delay and run-on; a heat request in manual "Ein" driving its relay and
 * its 0-10 V output; a consumer's request arriving at a heat request, ageing
 * out once the consumer falls silent, and the sources in their order.
 */
class HeatingRelayFunctionsTest {
    public static final class Scenario {
        static Threading threading;

        static Platform platform;

        /** Sets the value; the controller's time of the change in seconds. */
        static long set(String name, int value) {
            long[] at = new long[1];
            int r = threading.runExport(() -> {
                at[0] = platform.now() / 1_000_000L;
                return StoreProbe.setValue(name, value);
            });
            if (r != 0) throw new IllegalStateException("no value " + name);
            return at[0];
        }

        static int get(String name) {
            int[] out = new int[1];
            int r = threading.runExport(() -> StoreProbe.getValue(name, out));
            if (r != 0) throw new IllegalStateException("no value " + name);
            return out[0];
        }

        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            platform = c.getPlatform();
            threading = c.getThreading();
            List<String> changes = new ArrayList<>();
            Thread start = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            start.setDaemon(true);
            start.start();
            // The clock held at 1 s while the test sets the installation up: on a
            // busy machine a free clock would race on while the writes wait for
            // their turn, and the set-up would land at any time.
            if (!platform.runUntil(1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            Output output = c.getComponent(Output.class);
            int[] last = new int[7];
            output.setListener(ch -> {
                synchronized (changes) {
                    if (ch.value() != last[ch.output()])
                        changes.add("O" + ch.output() + "@" + (platform.now() / 1_000_000L) + "=" + ch.value());
                    last[ch.output()] = ch.value();
                }
            });
            set("InbetriebnahmeAbgeschlossen", 1);
            switch (args[1]) {
                case "parallel" -> parallel(platform);
                case "manual" -> manual(platform);
                default -> consumer(platform, c.getComponent(Input.class));
            }
            synchronized (changes) {
                System.out.println("CHANGES " + String.join(" ", changes));
            }
            System.out.flush();
            System.exit(0);
        }

        static void await(Platform platform, long seconds) throws InterruptedException {
            if (!platform.runUntil(seconds * 1_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
        }

        // Parallel relay 1 on the first free relay (R2), following R1 with a
        // delay of one minute and a run-on of one minute. R1 is switched by
        // its manual mode.
        static void parallel(Platform platform) throws Exception {
            set("Anlage_Wf1_Type", 1);
            set("Anlage_Wf1_Nr", 1);
            set("Anlage_Wf1_Aktiviert_Modus", 1);
            set("Anlage_Wf1_Bezugsrelais1_Nr", (1 << 8) | 1);
            set("Anlage_Wf1_Parallelrelais_OVerzoegerung", 1);
            set("Anlage_Wf1_Parallelrelais_dtVerzoegerung", 1);
            set("Anlage_Wf1_Parallelrelais_ONachlauf", 1);
            set("Anlage_Wf1_Parallelrelais_dtNachlauf", 1);
            // R1 is on by its manual mode from the start; the blocks run from
            // the 16th cycle, so the parallel relay sees it rise then.
            set("Relais_Regler_R1_Handbetrieb", 4);
            for (int t = 20; t <= 260; t += 5) {
                await(platform, t);
                if (t == 150) {
                    // Back to automatic: the solar control keeps R1 off
                    // with S1 below S2.
                    set("Relais_Regler_R1_Handbetrieb", 2);
                    continue;
                }
                System.out.println(threading.runExport(() -> {
                    int[] phase = new int[1];
                    int[] rest = new int[1];
                    int[] status = new int[1];
                    StoreProbe.getValue("Anlage_Wf1_Status_Phase", phase);
                    StoreProbe.getValue("Anlage_Wf1_Status_PhaseTimer", rest);
                    StoreProbe.getValue("Anlage_Wf1_Status", status);
                    return "PHASE " + platform.now() / 1_000_000L + " " + phase[0] + " " + rest[0] + " " + status[0];
                }));
            }
        }

        // Heat request 1 on R3 and signal output A1 in manual "Ein".
        static void manual(Platform platform) throws Exception {
            set("Heizung_RelaisAnforderung1_Aktiviert_Modus", 1);
            set("Heizung_RelaisAnforderung1_Relais1_Nr", 3);
            set("Heizung_RelaisAnforderung1_Ausgang1_Nr", 1);
            set("Heizung_RelaisAnforderung1_ORelais1", 1);
            set("Heizung_RelaisAnforderung1_OAusgang1", 1);
            // The output as choosing it for a heat request presets it.
            set("Ausgang_Regler_A1_Signal", 1);
            set("Ausgang_Regler_A1_ODrehzahl", 1);
            set("Ausgang_Regler_A1_MinDrehzahl", 1);
            set("Ausgang_Regler_A1_MaxDrehzahl", 100);
            await(platform, 25);
            System.out.println("AUTO " + get("Heizung_RelaisAnforderung1_Status"));
            System.out.println("EIN AT " + set("Heizung_RelaisAnforderung1_Handbetrieb", 4));
            await(platform, 40);
            System.out.println("EIN " + get("Heizung_RelaisAnforderung1_Status") + " "
                    + get("Heizung_RelaisAnforderung1_Status_SollTemperatur_C"));
        }

        static String quellen() {
            StringBuilder b = new StringBuilder();
            int[] out = new int[1];
            for (int q = 1; q <= 3; q++) {
                StoreProbe.getValue("Heizung_RelaisAnforderung1_Quelle" + q + "_GruppeObjektName", out);
                int key = out[0];
                StoreProbe.getValue("Heizung_RelaisAnforderung1_Quelle" + q + "_Zustand", out);
                b.append(q > 1 ? "," : "").append(Integer.toHexString(key)).append(out[0] != 0 ? "+" : "-");
            }
            return b.toString();
        }

        // In the measuring step of every control cycle from second 20 on
        // (S1 is read once per cycle), the test takes a snapshot of the first
        // three sources and then reports as a consumer does: consumer A
        // (circuit 1) asks from step 0, B and C (heating functions 1 and 2)
        // join together at step 3, A stops asking at step 6 and falls silent
        // after step 8.
        static void consumer(Platform platform, Input input) throws Exception {
            set("Heizung_RelaisAnforderung1_Aktiviert_Modus", 1);
            List<String> zeilen = new ArrayList<>();
            int[] schritt = {0};
            long[] letzteSekunde = {-1};
            Input.Sensor s1 = Input.pt1000(30.0);
            input.setSensor(Input.inputOfSensor(1), (type, tick) -> {
                long sekunde = platform.now() / 1_000_000L;
                if (sekunde >= 20 && sekunde != letzteSekunde[0] && schritt[0] < 16) {
                    letzteSekunde[0] = sekunde;
                    int i = schritt[0]++;
                    String vorher = quellen();
                    if (i <= 8) HeizungProbe.melde(6, 1, 1, 50, 40, i < 6 ? 100 : 0);
                    if (i >= 3) {
                        HeizungProbe.melde(5, 1, 1, 51, 40, 100);
                        HeizungProbe.melde(5, 1, 2, 52, 40, 100);
                    }
                    synchronized (zeilen) {
                        zeilen.add("S" + i + " " + sekunde + " " + vorher);
                    }
                }
                return s1.valueFor(type, tick);
            });
            await(platform, 45);
            synchronized (zeilen) {
                zeilen.forEach(System.out::println);
            }
        }
    }

    private static String run(Path dir, String mode) throws Exception {
        Files.write(dir.resolve("scenario.txt"), List.of("S1 pt1000 30.0", "S2 pt1000 40.0"));
        return DeviceJvm.run(Scenario.class, dir.toString(), mode).assertClean().out();
    }

    private static List<int[]> changes(String out, int output) {
        Matcher m = Pattern.compile("(?m)^CHANGES ?(.*)$").matcher(out);
        assertTrue(m.find(), out);
        List<int[]> list = new ArrayList<>();
        for (String s : m.group(1).trim().split(" ")) {
            Matcher c = Pattern.compile("O(\\d+)@(\\d+)=(\\d+)").matcher(s);
            if (c.matches() && Integer.parseInt(c.group(1)) == output)
                list.add(new int[] {Integer.parseInt(c.group(2)), Integer.parseInt(c.group(3))});
        }
        return list;
    }

    private static int number(String out, String pattern) {
        Matcher m = Pattern.compile(pattern).matcher(out);
        assertTrue(m.find(), pattern + "\n" + out);
        return Integer.parseInt(m.group(1));
    }

    @Test
    void aParallelRelayFollowsItsReferenceWithDelayAndRunOn(@TempDir Path dir) throws Exception {
        String out = run(dir, "parallel");
        List<int[]> r1 = changes(out, 0);
        List<int[]> r2 = changes(out, 1);
        // R1 follows its manual mode: on from the start, off again at 150.
        assertEquals(2, r1.size(), out);
        assertEquals(100, r1.get(0)[1], out);
        assertEquals(0, r1.get(1)[1], out);
        int off = r1.get(1)[0];
        assertTrue(off >= 150, out);
        // R2 comes on one minute after the blocks first see R1 on (from the
        // 16th cycle) and goes off one minute after R1.
        assertEquals(2, r2.size(), out);
        assertEquals(100, r2.get(0)[1], out);
        int on = r2.get(0)[0] - 60;
        assertTrue(on >= 15 && on <= 18, out);
        assertEquals(0, r2.get(1)[1], out);
        assertTrue(Math.abs(r2.get(1)[0] - (off + 60)) <= 3, out);
        // Meanwhile the function shows its phase (17 delay, 16 run-on) with
        // the time left, and its status (10 on, 9 off).
        Matcher m = Pattern.compile("PHASE (\\d+) (\\d+) (\\d+) (\\d+)").matcher(out);
        int verzoegerung = 0;
        int nachlauf = 0;
        while (m.find()) {
            int t = Integer.parseInt(m.group(1));
            int phase = Integer.parseInt(m.group(2));
            int rest = Integer.parseInt(m.group(3));
            int status = Integer.parseInt(m.group(4));
            if (t > on + 1 && t < on + 58) {
                assertEquals(17, phase, out);
                assertTrue(Math.abs(rest - (on + 60 - t)) <= 2, out);
                assertEquals(9, status, out);
                verzoegerung++;
            } else if (t > off + 1 && t < off + 58) {
                assertEquals(16, phase, out);
                assertTrue(Math.abs(rest - (off + 60 - t)) <= 2, out);
                assertEquals(10, status, out);
                nachlauf++;
            } else if (t > off + 62) {
                assertEquals(0, phase, out);
                assertEquals(9, status, out);
            }
        }
        assertTrue(verzoegerung > 3 && nachlauf > 3, out);
    }

    @Test
    void aHeatRequestInManualOnDrivesItsRelayAndSignal(@TempDir Path dir) throws Exception {
        String out = run(dir, "manual");
        assertTrue(out.contains("AUTO 9"), out);
        // 100.0 degrees + 5 K, clamped to 80.0 degrees: 8.0 V, 80 %.
        assertTrue(out.contains("EIN 10 800"), out);
        List<int[]> r3 = changes(out, 2);
        List<int[]> a1 = changes(out, 5);
        assertEquals(100, r3.get(r3.size() - 1)[1], out);
        assertEquals(80, a1.get(a1.size() - 1)[1], out);
        int ein = number(out, "EIN AT (\\d+)");
        assertTrue(r3.get(0)[0] >= ein && r3.get(0)[0] <= ein + 2, out);
        assertTrue(a1.get(a1.size() - 1)[0] <= ein + 2, out);
    }

    @Test
    void aConsumersRequestArrivesAgesOutAndTheSourcesSortStably(@TempDir Path dir) throws Exception {
        String out = run(dir, "consumer");
        Matcher m = Pattern.compile("(?m)^S(\\d+) (\\d+) (\\S+)$").matcher(out);
        String[] snap = new String[16];
        long[] zeit = new long[16];
        while (m.find()) {
            int i = Integer.parseInt(m.group(1));
            zeit[i] = Long.parseLong(m.group(2));
            snap[i] = m.group(3);
        }
        // Before any report: no source; A's request arrives.
        assertEquals("0-,0-,0-", snap[0], out);
        assertEquals("60101+,0-,0-", snap[2], out);
        // B and C started together: they keep the order they came in, after A.
        assertEquals("60101+,50101+,50201+", snap[5], out);
        // A no longer asks: it moves behind the asking ones.
        assertEquals("50101+,50201+,60101-", snap[8], out);
        // After A's last report (step 8) it is still there in the next three
        // cycles and gone in the fourth.
        for (int i = 9; i <= 11; i++) assertEquals("50101+,50201+,60101-", snap[i], out);
        for (int i = 12; i < 16; i++) assertEquals("50101+,50201+,0-", snap[i], out);
        // One snapshot per control cycle.
        for (int i = 1; i < 16; i++) assertEquals(zeit[i - 1] + 1, zeit[i], out);
    }
}
