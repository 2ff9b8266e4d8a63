package de.tavex.tavexvm.platform;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.List;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The host's devices on their own, without the library: what a run on a desk relies on. */
class HostDevicesTest {
    static final int OHMS = Input.TYPE_MILLIOHMS;

    static int read(Input in, int input, int type) { return in.getInputValueForType(input, type); }

    static Input inputs() {
        return new Input(new int[] {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x22, 0x10});
    }

    /** The measurement's tenths: truncated toward zero, as the controller stores them. */
    static long tenths(double value) { return (long) (value * 10); }

    @Test
    void temperaturesReadBackToTheTenthGiven() {
        // The characteristics' anchors: a Pt1000 at 1,000 ohms reads 0.0 degrees (32.0 F), a remote adjuster at 1,360 ohms 0 K.
        assertEquals(0, tenths(Input.platinumCelsius(1000, 1_000_000)));
        assertEquals(320, (long) (Input.platinumCelsius(1000, 1_000_000) * 10 * 9 / 5 + 320));
        assertEquals(0.0, Input.remoteKelvin(1_360_000), 1e-12);
        Input in = inputs();
        for (double t : new double[] {-30.0, -20.3, -0.1, 0.0, 0.1, 20.0, 21.7, 65.5, 99.9, 120.7, 180.3}) {
            // A KTY reads an open circuit above 166.2 degrees: a scenario cannot give it more.
            in.applyScenario(t < 150 ? List.of("S1 pt1000 " + t, "S2 pt500 " + t, "S3 kty " + t)
                    : List.of("S1 pt1000 " + t, "S2 pt500 " + t));
            long want = Math.round(t * 10);
            assertEquals(want, tenths(Input.platinumCelsius(1000, read(in, 0, OHMS))), "pt1000 " + t);
            assertEquals(want, tenths(Input.platinumCelsius(500, read(in, 1, OHMS))), "pt500 " + t);
            if (t > -30 && t < 150) assertEquals(want, tenths(Input.ktyCelsius(read(in, 2, OHMS))), "kty " + t);
            assertEquals(0, read(in, 0, Input.TYPE_MICROVOLTS));
        }
        IllegalArgumentException refused = org.junit.jupiter.api.Assertions.assertThrows(IllegalArgumentException.class,
                () -> in.applyScenario(List.of("S3 kty 180.3")));
        assertEquals("line 1: 180.3 is above 166.2, the most a kty reports: S3 kty 180.3", refused.getMessage());
        for (double k : new double[] {-15, -2.5, -0.1, 0, 0.3, 2.5, 14.9, 15}) {
            in.applyScenario(List.of("S8 remote " + k));
            assertEquals(Math.round(k * 10), tenths(Input.remoteKelvin(read(in, 7, OHMS))), "remote " + k);
        }
    }

    @Test
    void roomUnitsFallInTheRangeOfTheirModeWithTheirAdjustment() {
        // The measurement's ranges: {lowest, highest reading in milliohms, base, mode shown}.
        final int[][] ranges = {
                {1_750_000, 2_400_000, 1_800_000, 1},
                {30_000, 589_999, 36_000, 3},
                {590_000, 1_179_999, 620_000, 5},
                {1_180_000, 1_749_999, 1_200_000, 6}};
        Input in = inputs();
        for (int[] r : ranges) {
            for (double k : new double[] {-15, -7.3, -0.5, 0, 1.5, 12.1, 15}) {
                in.applyScenario(List.of("S4 bas " + r[3] + " " + k));
                int v = read(in, 3, OHMS);
                assertTrue(v >= r[0] && v <= r[1], "mode " + r[3] + " " + k + ": " + v);
                assertEquals(Math.round(k * 10), (long) Input.roomUnitTenths(v - r[2]), "mode " + r[3] + " " + k);
            }
        }
        assertThrows(IllegalArgumentException.class, () -> in.applyScenario(List.of("S4 bas 2 0")));
    }

    @Test
    void pulsesIrradiationAndRotorAnswerTheMeasurementsUnits() {
        Input in = inputs();
        // 600 l/h at 1 l per pulse: a rising edge every 300 ticks, and the meter
        // gives V x 18,000 / period with V in tenths of a litre: 600.
        Input.Sensor pulses = Input.pulseFlow(600, 1.0);
        List<Long> rising = new java.util.ArrayList<>();
        for (long tick = 1; tick <= 900; tick++)
            if (pulses.valueFor(Input.TYPE_PULSE_LEVEL, tick) != 0 && pulses.valueFor(Input.TYPE_PULSE_LEVEL, tick - 1) == 0)
                rising.add(tick);
        assertEquals(List.of(300L, 600L, 900L), rising);
        assertEquals(600, 10 * 18_000 / (rising.get(1) - rising.get(0)));
        assertEquals(0, Input.pulseFlow(0, 1.0).valueFor(Input.TYPE_PULSE_LEVEL, 5));
        // Irradiation: raw x 100,000,000 / 1,000,000 / factor of the class, truncated.
        final int[] factor = {172, 180, 187, 195, 203, 210, 218, 226, 234, 241};
        String classes = "ABCDEFGHJK";
        for (int c = 0; c < factor.length; c++)
            for (int w : new int[] {0, 1, 2, 3, 5, 333, 800, 805, 999, 1350}) {
                in.applyScenario(List.of("S16 irradiation " + w + " " + classes.charAt(c)));
                assertEquals(w, (long) (read(in, 9, Input.TYPE_IRRADIATION) * 1e8 / 1e6 / factor[c]), w + " " + c);
            }
        // Flow rotors: q = (f - f0) x (q1 - q0) / (f1 - f0) + q0 + 0.5, truncated.
        final double[][] curve = {{1, 80, 13, 878}, {1, 85, 19, 895}, {1, 37, 45, 890}, {0, 0, 119, 3600}};
        for (int type = 1; type <= 4; type++)
            for (int lph : new int[] {100, 333, 650, 877, 3600}) {
                double[] k = curve[type - 1];
                double f = Input.flowRotor(type, lph).valueFor(Input.TYPE_MILLIHERTZ, 0) / 1000.0;
                if (f >= 3000 || f <= k[0]) continue;
                assertEquals(lph, (long) ((f - k[0]) * (k[3] - k[1]) / (k[2] - k[0]) + k[1] + 0.5), type + " " + lph);
            }
    }

    @Test
    void aScenarioWithABadLineChangesNothing() {
        Input in = inputs();
        in.applyScenario(List.of("S1 pt1000 50"));
        int before = read(in, 0, OHMS);
        for (String bad : List.of("S2 pt1000 x", "S9 pt1000 20", "Sx pt1000 1", "S2 teapot 3", "S2 bas 3")) {
            assertThrows(IllegalArgumentException.class, () -> in.applyScenario(List.of("S1 pt1000 70", bad)), bad);
            assertEquals(before, read(in, 0, OHMS), bad);
        }
    }

    @Test
    void anEditedScenarioFileIsTakenWhileRunning(@TempDir Path data) throws Exception {
        Path file = data.resolve("scenario.txt");
        Files.writeString(file, "S1 pt1000 50\nS2 pt1000 60\n");
        Input in = inputs();
        in.attach(new Controller(HostConfig.defaults().withDataDir(data)));
        assertEquals(500, tenths(Input.platinumCelsius(1000, read(in, 0, OHMS))));
        assertFalse(in.reloadIfChanged(true));  // unchanged

        // S2 left out goes back to its default; a bad file is reported and not taken.
        write(file, "S1 pt1000 55.5\n", 1);
        assertTrue(in.reloadIfChanged(true));
        assertEquals(555, tenths(Input.platinumCelsius(1000, read(in, 0, OHMS))));
        assertEquals(200, tenths(Input.platinumCelsius(1000, read(in, 1, OHMS))));
        write(file, "S1 pt1000 80\nS2 nonsense\n", 2);
        assertFalse(in.reloadIfChanged(true));
        assertEquals(555, tenths(Input.platinumCelsius(1000, read(in, 0, OHMS))));
    }

    static void write(Path file, String text, int step) throws Exception {
        Files.writeString(file, text, StandardCharsets.UTF_8);
        // A distinct time even on a file system of coarse times.
        Files.setLastModifiedTime(file, FileTime.fromMillis(1_000_000_000_000L + step * 10_000L));
    }

    @Test
    void theCardFindsNamesWhateverTheirCase(@TempDir Path data) throws Exception {
        File card = new File(1, 1);
        card.attach(new Controller(HostConfig.defaults().withDataDir(data)));
        card.mount();
        Path root = card.getRoot();
        Files.createDirectories(root.resolve("tavex"));
        Files.writeString(root.resolve("tavex/kqset001.set"), "SETTINGS");
        int h = card.open("0:/TAVEX/KQSET001.SET", 5);
        byte[] b = new byte[16];
        assertEquals(8, card.read(h, b, 0, 16));
        card.close(h);
        // The folder exists whatever the case; a new file goes into it with the firmware's name.
        assertThrows(RuntimeException.class, () -> card.mkDir("0:/TAVEX"));
        card.close(card.open("0:/TAVEX/LOG.TXT", 10));
        assertTrue(Files.isRegularFile(root.resolve("tavex/LOG.TXT")));
        int dir = card.openDir("0:/Tavex");
        assertEquals("LOG.TXT", card.readDir(dir));
        assertEquals("kqset001.set", card.readDir(dir));
        card.unlink("0:/TAVEX/log.txt");
        assertFalse(Files.exists(root.resolve("tavex/LOG.TXT")));
        assertThrows(RuntimeException.class, () -> card.open("0:/TAVEX/../../x", 10));
    }

    @Test
    void recordsOfALongRunStayBounded() {
        Led led = new Led(new int[] {0xFF0F});
        for (int i = 0; i < 5; i++) led.setLedState(0, 0x4004);
        led.setLedState(0, 0x0202);
        led.setLedState(0, 0x0202);
        assertEquals(List.of(0x4004, 0x0202), led.getHistory());
        assertEquals(0x0202, led.getState());

        Output out = new Output(new int[] {0x100});
        for (int i = 1; i <= Output.HISTORY_LIMIT + 5; i++) out.setOutputValueForType(0, 0x100, i);
        List<Output.Change> history = out.getHistory();
        assertEquals(Output.HISTORY_LIMIT, history.size());
        assertEquals(new Output.Change(0, 0x100, 6), history.get(0));
        assertEquals(new Output.Change(0, 0x100, Output.HISTORY_LIMIT + 5), history.get(history.size() - 1));

        Uart uart = new Uart(new int[] {9600}, new int[] {131});
        byte[] burst = new byte[1000];
        for (int i = 0; i < Uart.SENT_LIMIT / burst.length + 10; i++) {
            java.util.Arrays.fill(burst, (byte) i);
            uart.flushTxBuffer(0, burst, 0, burst.length);
        }
        byte[] sent = uart.getSent(0);
        assertEquals(Uart.SENT_LIMIT, sent.length);
        byte last = (byte) (Uart.SENT_LIMIT / burst.length + 9);
        assertArrayEquals(new byte[] {last, last}, new byte[] {sent[sent.length - 1], sent[sent.length - 1000]});
        assertEquals((byte) (last - 1), sent[sent.length - 1001]);
    }
}
