package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.WallGuard;

import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import javax.imageio.ImageIO;

import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/**
 * The controller on simulated installations, in virtual time, each run in a
 * JVM of its own with JNI checking: one store on a sunny day, a cloudy day
 * and a morning with a power cut; solar-heating on a winter day; two equal
 * runs of the full installation. Each run takes tens of seconds of wall time, so they
 * start together and run side by side; each test judges one of them.
 */
@Tag("day")
class DaySimulationTest {
    private static CompletableFuture<Run> sunny;
    private static CompletableFuture<Run> cloudy;
    private static CompletableFuture<Run> powerCut;
    private static CompletableFuture<Run> winter;
    private static CompletableFuture<Run> full1;
    private static CompletableFuture<Run> full2;
    private static CompletableFuture<Run> fullDays;

    /** The traces read so far, by run folder: two tests read the two days' trace. */
    private static final java.util.Map<Path, Trace> TRACES = new java.util.HashMap<>();

    /** A finished run: its output and the folder with trace, chart and summary. */
    record Run(ChildJvm.Result result, Path out) {
        Trace trace() throws IOException {
            synchronized (TRACES) {
                Trace t = TRACES.get(out);
                if (t == null) TRACES.put(out, t = new Trace(Files.readAllLines(out.resolve("trace.csv"))));
                return t;
            }
        }

        String summary() throws IOException { return Files.readString(out.resolve("summary.txt")); }

        double number(String regex) throws IOException {
            Matcher m = Pattern.compile(regex).matcher(summary());
            assertTrue(m.find(), "no " + regex + " in\n" + summary());
            return Double.parseDouble(m.group(1));
        }
    }

    /**
     * The CSV trace by column name. A column is read out of the lines once,
     * by counting commas up to it, and kept: a trace of a row a second over
     * two days has 172,801 lines, which a split of every line for every
     * column asked for would make the dearest part of these tests.
     */
    static final class Trace {
        private final List<String> lines;
        private final List<String> header;
        private final java.util.Map<Integer, double[]> columns = new java.util.HashMap<>();

        Trace(List<String> lines) {
            this.lines = lines;
            this.header = List.of(lines.get(0).split(","));
        }

        List<String> lines() { return lines; }

        int column(String name) {
            int c = header.indexOf(name);
            assertTrue(c >= 0, "no column " + name + " in " + header);
            return c;
        }

        private double[] values(int c) {
            return columns.computeIfAbsent(c, k -> {
                double[] v = new double[lines.size() - 1];
                for (int row = 1; row < lines.size(); row++) {
                    String line = lines.get(row);
                    int from = 0;
                    for (int i = 0; i < k; i++) from = line.indexOf(',', from) + 1;
                    int to = line.indexOf(',', from);
                    v[row - 1] = Double.parseDouble(line.substring(from, to < 0 ? line.length() : to));
                }
                return v;
            });
        }

        List<double[]> rows(String... names) {
            double[][] cols = new double[names.length][];
            for (int i = 0; i < names.length; i++) cols[i] = values(column(names[i]));
            List<double[]> rows = new ArrayList<>(lines.size() - 1);
            for (int row = 0; row < lines.size() - 1; row++) {
                double[] r = new double[cols.length];
                for (int i = 0; i < cols.length; i++) r[i] = cols[i][row];
                rows.add(r);
            }
            return rows;
        }
    }

    /** The options of the JVM that scripts/day.sh gives a run: a small heap and the serial collector. */
    static final List<String> DAY_JVM = List.of("-Xmx160m", "-XX:+UseSerialGC");

    /** A run in a JVM with the options that scripts/day.sh gives a run. */
    private static CompletableFuture<Run> start(String... args) {
        return CompletableFuture.supplyAsync(() -> {
            try {
                Path out = Files.createTempDirectory("tavex-day");
                List<String> all = new ArrayList<>(List.of(args));
                all.addAll(List.of("--out", out.toString()));
                ChildJvm.Result r = ChildJvm.run(WallGuard.SCENARIO_SECONDS, DAY_JVM, System.getProperty("tavex.library"),
                        System.getProperty("tavex.classpath", System.getProperty("java.class.path")), DayRun.class,
                        all.toArray(String[]::new));
                return new Run(r.assertClean(), out);
            } catch (IOException e) {
                throw new java.io.UncheckedIOException(e);
            } catch (InterruptedException e) {
                throw new IllegalStateException(e);
            }
        });
    }

    @BeforeAll
    static void runAll() throws IOException {
        // The daylight hours of midsummer, where all that the test judges happens.
        // The one-store run also traces the controller's own clock (minutes of its local day).
        Path clockDir = Files.createTempDirectory("tavex-clock");
        Path traced = clockDir.resolve("one-store-clock.txt");
        Files.writeString(traced, resource("installations/one-store.txt").replace(
                "trace.values = Relais_Regler_R1_Betriebssekunden", "trace.values = Relais_Regler_R1_Betriebssekunden Systemzeit"));
        sunny = start("--installation", traced.toString(), "--weather", "sunny", "--start", "05:00", "--end", "21:00");
        cloudy = start("--installation", "one-store", "--weather", "cloudy", "--start", "05:00", "--end", "21:00");
        // One store whose trace also records the store maximum; the installer
        // lowers it, then the supply fails for two minutes.
        Path dir = Files.createTempDirectory("tavex-cut");
        String text = resource("installations/one-store.txt");
        Path installation = dir.resolve("one-store-traced.txt");
        Files.writeString(installation, text.replace("trace.values = Relais_Regler_R1_Betriebssekunden",
                "trace.values = Relais_Regler_R1_Betriebssekunden Solar_Sp1_Tmax_C"));
        Path scenario = dir.resolve("cut.txt");
        Files.writeString(scenario, "09:30 write Solar_Sp1_Tmax_C 550\n10:30 power cut 120\n");
        powerCut = start("--installation", installation.toString(), "--scenario", scenario.toString(),
                "--start", "08:00", "--end", "12:00");
        // The winter scenario that ships beside the installations.
        Path winterScenario = dir.resolve("winter.scenario");
        Files.writeString(winterScenario, resource("installations/winter.scenario"));
        winter = start("--installation", "solar-heating", "--scenario", winterScenario.toString(),
                "--start", "04:00", "--end", "12:00");
        full1 = start("--installation", "full", "--start", "10:00", "--end", "12:00");
        full2 = start("--installation", "full", "--start", "10:00", "--end", "12:00");
        // Two whole days of the full installation from midnight, a row a second, in the heap of scripts/day.sh
        // (as every run here).
        fullDays = start("--installation", "full", "--days", "2", "--trace", "1");
    }

    private static String resource(String name) throws IOException {
        try (InputStream in = DayRun.class.getResourceAsStream(name)) {
            if (in == null) throw new IOException("no resource " + name);
            return new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }

    @Test
    void aSunnyDayLoadsTheStoreFromMorningToStoreMaximumOrEvening() throws Exception {
        Run run = sunny.join();
        List<double[]> rows = run.trace().rows("time [s from local midnight]", "R1 [%]", "S2 store1.bottom [C]", "S1 collector [C]",
                "irradiance [W/m2]");
        double firstOn = -1, lastOff = -1, storeAtStart = rows.get(0)[2], storeMax = 0, storeAtLastOff = 0;
        for (int i = 0; i < rows.size(); i++) {
            double[] r = rows.get(i);
            storeMax = Math.max(storeMax, r[2]);
            if (r[1] > 0 && firstOn < 0) firstOn = r[0];
            if (i > 0 && rows.get(i - 1)[1] > 0 && r[1] == 0) {
                lastOff = r[0];
                storeAtLastOff = r[2];
            }
        }
        String out = run.result().out();
        // The pump starts in the morning, once the collector is warm enough.
        assertTrue(firstOn >= 5 * 3600 && firstOn <= 11 * 3600, "first on at " + firstOn + "\n" + out);
        // The store warms by many kelvin.
        assertTrue(storeMax >= storeAtStart + 20, "store " + storeAtStart + " -> " + storeMax + "\n" + out);
        // The pump stops for the last time at the store's maximum (60 degrees
        // by the factory, less the measurement's hysteresis) or in the evening,
        // and stays off at the end of the day.
        assertTrue(lastOff > firstOn, out);
        assertTrue(storeAtLastOff >= 55 || lastOff >= 16 * 3600, "last off at " + lastOff + " with the store at "
                + storeAtLastOff + "\n" + out);
        assertEquals(0, rows.get(rows.size() - 1)[1], out);
        // The store never runs far past its maximum.
        assertTrue(storeMax <= 66, "store reached " + storeMax);
        // The chart is a picture of the run with its panels.
        BufferedImage chart = ImageIO.read(run.out().resolve("chart.png").toFile());
        assertTrue(chart != null && chart.getWidth() >= 1000 && chart.getHeight() >= 900, "no chart");
        // The summary shows the collector yield per square metre and the pump hours.
        double yield = run.number("Collector yield: ([0-9.]+) kWh/m2");
        assertTrue(yield > 1.5 && yield < 6, run.summary());
        double pumpHours = run.number("Pump hours \\(outputs on\\): R1 ([0-9.]+) h");
        assertTrue(pumpHours > 3, run.summary());
        assertTrue(run.result().err().contains("100 %"), "no progress line:\n" + run.result().err());
        // Layout 1-1-1 as the installer sets it up: R1 switches the pump, A1 carries its speed.
        List<double[]> outputs = run.trace().rows("R1 [%]", "A1 [%]");
        int partSpeed = 0;
        for (double[] r : outputs) {
            assertTrue(r[0] == 0 || r[0] == 100, "R1 at " + r[0] + "\n" + out);
            assertTrue(r[0] > 0 || r[1] == 0, "A1 at " + r[1] + " with R1 off\n" + out);
            if (r[0] == 100 && r[1] > 0 && r[1] < 100) partSpeed++;
        }
        assertTrue(partSpeed > 10, "A1 never carried a part speed\n" + out);
        // One time: the run states its date and local time, and the controller's clock reads the trace's time.
        assertTrue(run.summary().contains("Date: 2026-06-21 (Sunday), local time CEST, UTC+02:00"), run.summary());
        List<String> lines = run.trace().lines();
        assertTrue(lines.get(1).split(",")[1].equals("d1 05:00:00"), lines.get(1));
        for (double[] r : run.trace().rows("time [s from local midnight]", "Systemzeit [value]")) {
            double minutes = Math.floor(r[0] / 60);
            assertTrue(r[1] == minutes || r[1] == minutes - 1, "controller at minute " + r[1] + ", trace at " + r[0]);
        }
    }

    /** A winter day at -5 degrees: the boiler the heat request switches keeps the room and the store warm. */
    @Test
    void aWinterDayOfSolarHeatingHoldsTheRoomWithTheBoiler() throws Exception {
        Run run = winter.join();
        String out = run.result().out();
        List<double[]> rows = run.trace().rows("time [s from local midnight]", "room [C]", "S3 store1.top [C]",
                "ambient [C]", "backup heat [kWh]");
        for (double[] r : rows) {
            assertEquals(-5, r[3], 1e-9, out);
            if (r[0] >= 6 * 3600) assertTrue(Math.abs(r[1] - 20) <= 1, "room at " + r[1] + " at " + r[0] + " s\n" + out);
            assertTrue(r[2] >= 45, "store top at " + r[2] + " at " + r[0] + " s\n" + out);
        }
        assertTrue(rows.get(rows.size() - 1)[4] > 10, out);
        double backup = run.number("Backup heat from the gas condensing boiler \\(15.0 kW, efficiency 94 %\\): ([0-9.]+) kWh");
        assertTrue(backup > 10, run.summary());
        double fraction = run.number("Solar fraction: ([0-9]+) %");
        assertTrue(fraction >= 0 && fraction < 50, run.summary());
        assertFalse(run.summary().contains("Set-up:"), run.summary());
    }


    /**
     * Two runs of the same inputs give the same trace and leave the same
     * storage and SD card files; no store loses heat to its loop; every
     * circuit heats its room.
     */
    @Test
    void theFullInstallationRunsAlikeTwiceAndStaysPhysical() throws Exception {
        Run a = full1.join();
        Run b = full2.join();
        assertEquals(Files.readString(a.out().resolve("trace.csv")), Files.readString(b.out().resolve("trace.csv")));
        String summaryA = a.summary().replaceAll("(?m)^Simulated .*$", "");
        String summaryB = b.summary().replaceAll("(?m)^Simulated .*$", "");
        assertEquals(summaryA, summaryB);
        java.util.TreeMap<String, String> data = FolderFiles.hex(a.out().resolve("data"));
        assertTrue(data.keySet().stream().anyMatch(f -> f.startsWith("sdcard")), data.keySet().toString());
        assertTrue(data.keySet().stream().anyMatch(f -> f.startsWith("storage")), data.keySet().toString());
        assertEquals(data, FolderFiles.hex(b.out().resolve("data")));
        Trace t = a.trace();
        List<String> header = List.of(t.lines().get(0).split(","));
        for (String column : header) {
            if (!column.startsWith("solar into store")) continue;
            for (double[] r : t.rows(column)) assertTrue(r[0] >= 0, column + " at " + r[0]);
        }
        assertTrue(a.number("Energy into the stores: ([0-9.]+) kWh") > 1, a.summary());
        for (int n = 1; n <= 7; n++) {
            double kWh = a.number("Heating circuit " + n + ": ([0-9.]+) kWh");
            double room = a.number("Heating circuit " + n + ": [0-9.]+ kWh to the room, room at ([0-9.]+) C");
            assertTrue(kWh > 1 && Math.abs(room - 20) <= 1, a.summary());
        }
    }

    /**
     * Over two days every circuit of the full installation holds its room
     * within a kelvin of the 20 degrees its heating curve is sized for, from
     * 06:00 of the first day on; the controller measures each circuit's own
     * flow sensor; the SD card holds the day logs of the run's two days only;
     * the chart's time labels and title fit.
     */
    @Test
    void theFullInstallationHeatsEveryRoomOverTwoDays() throws Exception {
        Run run = fullDays.join();
        Trace t = run.trace();
        List<String> header = List.of(t.lines().get(0).split(","));
        for (int n = 1; n <= 7; n++) {
            String room = n == 1 ? "room [C]" : "room" + n + " [C]";
            for (double[] r : t.rows("time [s from local midnight]", room))
                if (r[0] >= 6 * 3600) assertTrue(Math.abs(r[1] - 20) <= 1, room + " at " + r[1] + " at " + r[0] + " s");
            String flow = n == 1 ? "S7 heating.flow [C]" : "M1S" + (n - 1) + " heating" + n + ".flow [C]";
            String measured = n == 1 ? "S7 measured [C controller]" : "M1S" + (n - 1) + " measured [C controller]";
            assertTrue(header.contains(flow) && header.contains(measured), header.toString());
            // The controller reads the circuit's own flow once the modules answer (a module's
            // packet comes a few seconds apart, so a flow that swings is read a little late).
            List<Double> off = new ArrayList<>();
            for (double[] r : t.rows("time [s from local midnight]", flow, measured))
                if (r[0] >= 600) off.add(Math.abs(r[1] - r[2]));
            off.sort(null);
            double median = off.get(off.size() / 2);
            assertTrue(median <= 0.3, measured + " is " + median + " K off " + flow + " in the median");
        }
        java.util.TreeMap<String, String> data = FolderFiles.hex(run.out().resolve("data"));
        List<String> dayLogs = data.keySet().stream().filter(f -> f.endsWith(".TXT")).toList();
        assertEquals(List.of("sdcard/TAVEX/2026/03/20260331.TXT", "sdcard/TAVEX/2026/04/20260401.TXT"), dayLogs,
                data.keySet().toString());
        String first = Files.readAllLines(run.out().resolve("data/sdcard/TAVEX/2026/03/20260331.TXT"),
                StandardCharsets.ISO_8859_1).get(1);
        assertTrue(first.startsWith("31.03.2026 00:00"), first);
        BufferedImage chart = ImageIO.read(run.out().resolve("chart.png").toFile());
        assertTitleFits(chart);
    }

    /**
     * The mixers of the full installation's seven circuits all sit on relays
     * of the extension modules, which play the controller's requests: each
     * open or close relay runs for the mixer's pulse of 4 s (a run of 3 s
     * where a request cut it short, two pulses run together where a pause of
     * a second fell between two rows), never the 7 s or more of a request
     * held until the next one, and circuits 2-5 switch their mixers within
     * one and a half times as often as circuits 1, 6 and 7 over each day.
     * The run traces a row a second and still writes its chart.
     */
    @Test
    void moduleMixerRelaysRunTheRequestsPulse() throws Exception {
        Run run = fullDays.join();
        Trace t = run.trace();
        String[][] mixers = {{"M1R1", "M1R2"}, {"M1R4", "M1R5"}, {"M2R2", "M2R3"}, {"M2R5", "M3R1"}, {"M3R3", "M3R4"},
                {"M4R1", "M4R2"}, {"M4R4", "M4R5"}};
        for (int day = 0; day < 2; day++) {
            int[] starts = new int[mixers.length];
            java.util.TreeMap<Integer, Integer> runs = new java.util.TreeMap<>();
            for (int n = 0; n < mixers.length; n++) {
                for (String relay : mixers[n]) {
                    double before = 0;
                    int on = 0;
                    for (double[] r : t.rows("time [s from local midnight]", relay + " [%]")) {
                        if (r[0] < day * 86_400 || r[0] >= (day + 1) * 86_400) continue;
                        if (r[1] > 0 && before == 0) starts[n]++;
                        if (r[1] > 0) {
                            on++;
                        } else if (on > 0) {
                            runs.merge(on, 1, Integer::sum);
                            on = 0;
                        }
                        before = r[1];
                    }
                }
            }
            String where = "day " + (day + 1) + ": starts by circuit " + java.util.Arrays.toString(starts) + ", runs " + runs;
            assertTrue(runs.lastKey() <= 8, where);
            int most = runs.entrySet().stream().max(java.util.Map.Entry.comparingByValue()).orElseThrow().getKey();
            assertEquals(4, most, where);
            int own = Math.max(starts[0], Math.max(starts[5], starts[6]));
            assertTrue(own > 0, where);
            for (int n = 1; n <= 4; n++) assertTrue(starts[n] <= 1.5 * own, where);
        }
        assertTrue(Files.size(run.out().resolve("chart.png")) > 0);
    }

    /** The title's band of the chart has no dark dot in the right margin: nothing is cut. */
    private static void assertTitleFits(BufferedImage chart) {
        for (int y = 0; y < 45; y++)
            for (int x = chart.getWidth() - 18; x < chart.getWidth(); x++)
                assertTrue((chart.getRGB(x, y) & 0xFF) > 0x80, "the title reaches the right edge at " + x + "," + y);
    }

    @Test
    void aScenarioOfItsOwnWeatherIsNamedAndTheLongTitleFits() throws Exception {
        Run run = winter.join();
        assertTrue(run.summary().startsWith("Run: solar-heating, the scenario's weather, 1 day from 2026-03-31"), run.summary());
        assertTitleFits(ImageIO.read(run.out().resolve("chart.png").toFile()));
    }

    @Test
    void aCloudyDayLoadsLessThanASunnyOne() throws Exception {
        double sunnyKWh = sunny.join().number("Energy into the stores: ([0-9.]+) kWh");
        Run run = cloudy.join();
        double cloudyKWh = run.number("Energy into the stores: ([0-9.]+) kWh");
        assertTrue(cloudyKWh < 0.7 * sunnyKWh, "cloudy " + cloudyKWh + " kWh, sunny " + sunnyKWh + " kWh");
        assertTrue(run.out().resolve("chart.png").toFile().length() > 0);
    }

    @Test
    void aPowerCutKeepsTheSettingsAndTheCountersAndTheControl() throws Exception {
        Run run = powerCut.join();
        String out = run.result().out();
        List<double[]> rows = run.trace().rows("time [s from local midnight]", "R1 [%]", "Solar_Sp1_Tmax_C [value]",
                "Relais_Regler_R1_Betriebssekunden [value]");
        double cut = 10.5 * 3600;
        double[] before = null;
        double[] after = null;
        double[] hourBefore = null;
        for (double[] r : rows) {
            if (r[0] <= cut) before = r;
            if (r[0] <= cut - 3660) hourBefore = r;
            if (after == null && r[0] >= cut + 120) after = r;
        }
        assertTrue(before != null && after != null && hourBefore != null, out);
        // The setting made at the controller before the cut comes back with it.
        assertEquals(550, before[2], out);
        assertEquals(550, after[2], out);
        // The operating seconds come back as last written: at most an hour's
        // count is lost, and the count goes on from there.
        assertTrue(after[3] >= hourBefore[3] && after[3] <= before[3], "before " + before[3] + " after " + after[3]);
        assertTrue(rows.get(rows.size() - 1)[3] > after[3] + 600, out);
        // The controller controls again: commissioning stayed finished, the pump runs.
        boolean runsAgain = false;
        for (double[] r : rows) runsAgain |= r[0] > cut + 120 && r[0] < cut + 900 && r[1] > 0;
        assertTrue(runsAgain, out);
        assertEquals(1, run.number("Power cuts: (\\d+)"), run.summary());
        assertTrue(Files.exists(run.out().resolve("chart.png")));
    }
}
