package de.tavex.tavexvm.sim;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.bus.BusCodec;
import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.bus.DatagramPeer;
import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.time.LocalDate;
import java.time.ZoneOffset;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Properties;

/**
 * Runs the controller on a simulated installation in virtual time and writes
 * what a person wants to see of the run into a folder: the trace of every
 * control cycle or every N seconds (trace.csv), its chart (chart.png) and a
 * summary (summary.txt, also printed). Long runs show their progress.
 *
 * Options: --installation NAME|FILE (one-store by default; see
 * host/installations/), --weather NAME (sunny or cloudy, or another the
 * installation names), --days N (1), --out DIR (out), --scenario FILE
 * (points and events over time, see Timeline), --start hh:mm and --end hh:mm
 * (the first day's start and the last day's end, 00:00 and 24:00), --trace N
 * (seconds between two rows of the trace, 60; 1 for every control cycle).
 *
 * The controller keeps its storage areas and SD card in DIR/data; a new run
 * starts from the factory settings. A power cut in the scenario ends this
 * process's controller: the host keeps the installation's state and starts
 * a new process on the same storage, as the supply coming back would.
 */
public final class DayRun {
    static final String USAGE = "usage: DayRun [--installation NAME|FILE] [--weather sunny|cloudy] [--days N]"
            + " [--out DIR] [--scenario FILE] [--start hh:mm] [--end hh:mm] [--trace SECONDS]";

    // Options.
    private String installationName = "one-store";
    private String weatherName = "sunny";
    private int days = 1;
    private Path out = Path.of("out");
    private Path scenario;
    private int startClock = 0;
    private int endClock = 86_400;
    private int traceSeconds = 60;
    private Path resume;

    // The run.
    private InstallationFile file;
    private Plant plant;
    private Timeline timeline;
    private List<Timeline.Event> events;
    private Controller controller;
    private Platform platform;
    private BusDevices bus;
    private volatile Output output;
    private long offset;         // the run second at the controller's time 0 in this process
    private long firstSecond;    // the run's first and last second
    private long lastSecond;
    private int nextEvent;
    private int powerCuts;
    private int messages;
    private int lastFaults;
    private int lastWarnings;
    private final List<String> messageLines = new ArrayList<>();
    private long wallStartMillis;
    private long processedSeconds;  // simulated seconds run before this process
    private long skippedBefore;     // empty main-loop passes passed over before this process
    private BufferedWriter trace;
    private int[] readIds;       // the controller's values each row reads
    private int readSensors;     // the first readIds are the sensors' readings
    private List<String> chosen = new ArrayList<>();
    private long lastRow = -1;
    private long lastProgressMillis;
    private int lastProgressTenth = -1;
    private final boolean console = System.console() != null;

    public static void main(String[] args) {
        DayRun run = new DayRun();
        int code;
        try {
            run.options(args);
            code = run.run();
        } catch (IllegalArgumentException | IOException e) {
            System.err.println(e.getMessage());
            code = 1;
        } catch (InterruptedException e) {
            code = 1;
        }
        System.out.flush();
        System.err.flush();
        // The controller's tasks never end: the process ends here.
        System.exit(code);
    }

    private void options(String[] args) {
        for (int i = 0; i < args.length; i++) {
            String o = args[i];
            if (!o.startsWith("--") || i + 1 >= args.length) throw new IllegalArgumentException(USAGE);
            String v = args[++i];
            switch (o) {
                case "--installation" -> installationName = v;
                case "--weather" -> weatherName = v;
                case "--days" -> days = positive(o, v, 366);
                case "--out" -> out = Path.of(v);
                case "--scenario" -> scenario = Path.of(v);
                case "--start" -> startClock = clock(o, v);
                case "--end" -> endClock = clock(o, v);
                case "--trace" -> traceSeconds = positive(o, v, 86_400);
                case "--resume" -> resume = Path.of(v);
                default -> throw new IllegalArgumentException(USAGE);
            }
        }
    }

    private static int positive(String option, String v, int max) {
        try {
            int n = Integer.parseInt(v);
            if (n >= 1 && n <= max) return n;
        } catch (NumberFormatException e) {
            // reported below
        }
        throw new IllegalArgumentException(option + " " + v + ": a whole number from 1 to " + max);
    }

    private static int clock(String option, String v) {
        try {
            return Timeline.parseClock(v);
        } catch (IllegalArgumentException e) {
            throw new IllegalArgumentException(option + " " + v + ": " + e.getMessage());
        }
    }

    private Path data() { return out.resolve("data"); }
    private Path tracePath() { return out.resolve("trace.csv"); }
    private Path statePath() { return out.resolve("power-cut.properties"); }

    private int run() throws IOException, InterruptedException {
        Properties state = null;
        if (resume != null) {
            state = new Properties();
            try (InputStream in = Files.newInputStream(resume)) {
                state.load(in);
            }
            installationName = state.getProperty("installation");
            weatherName = state.getProperty("weather");
            days = Integer.parseInt(state.getProperty("days"));
            out = Path.of(state.getProperty("out"));
            scenario = state.getProperty("scenario", "").isEmpty() ? null : Path.of(state.getProperty("scenario"));
            startClock = Integer.parseInt(state.getProperty("start"));
            endClock = Integer.parseInt(state.getProperty("end"));
            traceSeconds = Integer.parseInt(state.getProperty("trace"));
        }
        file = InstallationFile.load(installationName);
        Weather weather = new Weather(file, weatherName);
        timeline = scenario != null ? Timeline.load(scenario) : Timeline.empty();
        firstSecond = startClock;
        lastSecond = (days - 1) * 86_400L + endClock;
        if (lastSecond <= firstSecond) throw new IllegalArgumentException("--end " + endClock / 3600 + " h comes before --start");
        events = new ArrayList<>(timeline.events());
        events.addAll(dailyDraws(file, days));
        events.sort(Comparator.comparingLong(Timeline.Event::at));
        plant = new Plant(file, weather, timeline, i -> {
            Output o = output;
            return o != null ? o.getValue(i) : 0;
        });
        chosen = file.has("trace.values") ? List.of(file.text("trace.values", "").split("\\s+")) : List.of();
        for (String name : chosen)
            if (ValueNames.idOf(name) < 0) throw file.bad("trace.values", "no value " + name);

        if (state == null) {
            deleteTree(data());
            Files.createDirectories(out);
            offset = firstSecond;
            plant.second = firstSecond;
            // Events before the first second are not part of the run.
            while (nextEvent < events.size() && events.get(nextEvent).at() < firstSecond) nextEvent++;
            wallStartMillis = System.currentTimeMillis();
        } else {
            plant.restore(state);
            offset = plant.second;
            nextEvent = Integer.parseInt(state.getProperty("events.done"));
            powerCuts = Integer.parseInt(state.getProperty("powerCuts"));
            messages = Integer.parseInt(state.getProperty("messages"));
            wallStartMillis = Long.parseLong(state.getProperty("wallStart"));
            processedSeconds = Long.parseLong(state.getProperty("processed"));
            skippedBefore = Long.parseLong(state.getProperty("skipped", "0"));
            for (String line : state.getProperty("messageLines", "").split("\n")) if (!line.isEmpty()) messageLines.add(line);
            Files.deleteIfExists(resume);
        }
        startController();
        openTrace(state == null);
        if (state == null) setUp();
        return loop();
    }

    /** The installation's daily draws of hot water ("draws = 07:00 40, 19:30 60") as events of every day. */
    private static List<Timeline.Event> dailyDraws(InstallationFile f, int days) {
        List<Timeline.Event> list = new ArrayList<>();
        if (!f.has("draws")) return list;
        String text = f.text("draws", "");
        for (String item : text.split(",")) {
            String[] w = item.trim().split("\\s+");
            if (w.length != 2) throw f.bad("draws", "\"hh:mm litres, ...\": " + item.trim());
            int at;
            double litres;
            try {
                at = Timeline.parseClock(w[0]);
                litres = Double.parseDouble(w[1]);
            } catch (IllegalArgumentException e) {
                throw f.bad("draws", e.getMessage());
            }
            if (litres <= 0) throw f.bad("draws", "no litres: " + item.trim());
            for (int d = 0; d < days; d++)
                list.add(new Timeline.Event(d * 86_400L + at, "draw", new String[] {w[1]}, 0));
        }
        return list;
    }

    // ---- The controller -----------------------------------------------------

    private long micros(long runSecond) { return (runSecond - offset) * 1_000_000L; }
    private long runSecond() { return offset + platform.now() / 1_000_000L; }

    private void startController() throws InterruptedException {
        Controller.loadLibrary();
        controller = new Controller(new HostConfig(true, data(), false));
        platform = controller.getPlatform();
        platform.passOverEmptyPasses();  // the run steps virtual time by time limits
        long startEpoch = LocalDate.ofYearDay(2026, plant.weather.firstDay).atStartOfDay().toEpochSecond(ZoneOffset.UTC)
                - Rtc.EPOCH_2001_UNIX;
        controller.addComponentListener(c -> {
            if (c instanceof Output o) output = o;
            if (c instanceof Rtc rtc) rtc.setTime((int) (startEpoch + offset));
            if (c instanceof Input in) {
                for (Plant.Probe p : plant.probes.values()) {
                    int input = Input.inputOfSensor(Integer.parseInt(p.sensor().substring(1)));
                    if (input >= 0) in.setSensor(input, sensor(p));
                }
            }
        });
        bus = BusDevices.install(controller, null);
        platform.setTimeLimit(micros(plant.second + 2));
        Thread start = new Thread(() -> {
            int r = controller.run();
            System.err.println("Controller start failed: " + Controller.describeResult(r));
            System.exit(1);
        }, "tavex-start");
        start.setDaemon(true);
        start.start();
        if (!platform.awaitTime(micros(plant.second + 2), 120_000)) throw new IllegalStateException("the controller did not start");
    }

    /** A sensor fitted to a part of the installation: the plant steps to the controller's time, then answers. */
    private Input.Sensor sensor(Plant.Probe p) {
        return (type, tick) -> {
            plant.advanceTo(runSecond());
            double v = plant.reading(p.sensor());
            Input.Sensor s = switch (p.kind()) {
                case "pt500" -> Input.pt500(v);
                case "kty" -> Input.kty(v);
                case "irradiation" -> Input.irradiation(v, 0);
                default -> Input.pt1000(v);
            };
            return s.valueFor(type, tick);
        };
    }

    /** The installation's settings of the controller, in the file's order, on a new run. */
    private void setUp() throws InterruptedException {
        for (String key : file.keysWithPrefix("controller.")) {
            String[] k = key.split("\\.", 3);
            if (k.length != 3 || !(k[1].equals("set") || k[1].equals("write")))
                throw file.bad(key, "controller.set.NAME or controller.write.NAME");
            int id = ValueNames.idOf(k[2]);
            if (id < 0) throw file.bad(key, "no value " + k[2]);
            int value = (int) file.number(key, 0);
            if (k[1].equals("set")) controller.setValues(new int[] {id}, new int[] {value});
            else busWrite(id, value, key);
        }
    }

    /** Writes a value over the device bus: the controller runs on while it answers. */
    private void busWrite(int id, int value, String what) throws InterruptedException {
        platform.setTimeLimit(platform.now() + 5_000_000L);
        Integer answer = bus != null && bus.getPeer() != null ? bus.getPeer().write(id, value) : null;
        if (answer == null) System.err.println(what + ": the controller did not answer the write");
        plant.advanceTo(runSecond());
    }

    /**
     * A scenario's write over the device bus at a defined virtual time: the
     * request goes out while the controller idles at the time limit (handed
     * over as an export is), and the controller then runs five seconds on
     * before the run goes on, however fast its answer comes in wall time.
     */
    private void scenarioWrite(int id, int value, String what) throws InterruptedException {
        DatagramPeer peer = bus != null ? bus.getPeer() : null;
        long handedOver = controller.getThreading().runExport(
                () -> peer != null ? peer.request(0x0200, id, value) : platform.now());
        long at = platform.now();
        platform.setTimeLimit(at + 5_000_000L);
        platform.awaitTime(at + 5_000_000L, 600_000);
        BusCodec.Datagram answer = peer != null ? peer.awaitAnswer(0x0200, handedOver) : null;
        if (answer == null) System.err.println(what + ": the controller did not answer the write");
        plant.advanceTo(runSecond());
    }

    private int loop() throws IOException, InterruptedException {
        long t = plant.second;
        long nextRow = t;
        while (true) {
            long next = Math.min(nextRow, lastSecond);
            if (nextEvent < events.size()) next = Math.min(next, Math.max(t, events.get(nextEvent).at()));
            if (next > runSecond()) {
                platform.setTimeLimit(micros(next));
                if (!platform.awaitTime(micros(next), 600_000)) throw new IllegalStateException("the controller stopped at "
                        + clockText(runSecond()));
            }
            t = Math.max(next, runSecond());
            plant.advanceTo(t);
            if (t >= nextRow || t >= lastSecond) {
                row(t);
                while (nextRow <= t) nextRow += traceSeconds;
            }
            while (nextEvent < events.size() && events.get(nextEvent).at() <= t) {
                Timeline.Event e = events.get(nextEvent++);
                if (e.what().equals("power")) return powerCut(e);
                apply(e);
            }
            progress(t);
            if (t >= lastSecond) break;
        }
        finishProgress();
        trace.close();
        Path png = out.resolve("chart.png");
        Chart.draw(tracePath(), png, title());
        String summary = summary();
        Files.writeString(out.resolve("summary.txt"), summary, StandardCharsets.UTF_8);
        System.out.print(summary);
        System.out.println("Trace " + tracePath() + ", chart " + png + ", summary " + out.resolve("summary.txt"));
        return 0;
    }

    private void apply(Timeline.Event e) throws InterruptedException {
        String[] w = e.words();
        switch (e.what()) {
            case "press" -> {
                Buttons b = controller.getComponent(Buttons.class);
                int button = Timeline.buttonIndex(w[0]);
                boolean hold = w.length > 1 && w[1].equalsIgnoreCase("long");
                if (b != null && button < b.getCount())
                    b.script("press " + button, "wait " + (hold ? 300 : 5), "release " + button);
            }
            case "set" -> controller.setValues(new int[] {ValueNames.idOf(w[0])},
                    new int[] {(int) Math.round(Double.parseDouble(w[1]))});
            case "write" -> scenarioWrite(ValueNames.idOf(w[0]), (int) Math.round(Double.parseDouble(w[1])),
                    "line " + e.line());
            case "card" -> {
                File card = controller.getComponent(File.class);
                if (card != null) card.setPresent(w[0].equalsIgnoreCase("in"));
            }
            case "draw" -> plant.draw(Double.parseDouble(w[0]));
            default -> throw new IllegalStateException(e.what());
        }
    }

    /**
     * The supply goes off: the installation runs on without its pumps for the
     * outage, then a new process starts the controller on the same storage
     * and carries on with the installation where it stands.
     */
    private int powerCut(Timeline.Event e) throws IOException, InterruptedException {
        long outage = e.words().length > 1 ? Math.round(Double.parseDouble(e.words()[1])) : 60;
        long at = plant.second;
        plant.setPowered(false);
        plant.advanceTo(at + outage);
        plant.setPowered(true);
        powerCuts++;
        messageLines.add(clockText(at) + " power cut for " + outage + " s");
        while (nextEvent < events.size() && events.get(nextEvent).at() <= at + outage) nextEvent++;
        trace.close();
        Properties p = new Properties();
        p.setProperty("installation", installationName);
        p.setProperty("weather", weatherName);
        p.setProperty("days", Integer.toString(days));
        p.setProperty("out", out.toString());
        p.setProperty("scenario", scenario != null ? scenario.toString() : "");
        p.setProperty("start", Integer.toString(startClock));
        p.setProperty("end", Integer.toString(endClock));
        p.setProperty("trace", Integer.toString(traceSeconds));
        p.setProperty("events.done", Integer.toString(nextEvent));
        p.setProperty("powerCuts", Integer.toString(powerCuts));
        p.setProperty("messages", Integer.toString(messages));
        p.setProperty("wallStart", Long.toString(wallStartMillis));
        p.setProperty("processed", Long.toString(processedSeconds + (at - offset)));
        p.setProperty("skipped", Long.toString(skippedBefore + platform.getPassesSkipped()));
        p.setProperty("messageLines", String.join("\n", messageLines));
        plant.save(p);
        try (OutputStream o = Files.newOutputStream(statePath())) {
            p.store(o, "the installation at a power cut; the next process carries on from here");
        }
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.addAll(java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments());
        command.add("-cp");
        command.add(System.getProperty("java.class.path"));
        command.add(DayRun.class.getName());
        command.add("--resume");
        command.add(statePath().toString());
        finishProgress();
        System.out.flush();
        System.err.flush();
        Process child = new ProcessBuilder(command).redirectErrorStream(false).start();
        Thread o = pump(child.getInputStream(), System.out);
        Thread r = pump(child.getErrorStream(), System.err);
        int code = child.waitFor();
        o.join();
        r.join();
        return code;
    }

    private static Thread pump(InputStream in, PrintStream to) {
        Thread t = new Thread(() -> {
            try {
                in.transferTo(to);
                to.flush();
            } catch (IOException ignored) {
                // the child ended
            }
        });
        t.start();
        return t;
    }

    // ---- Trace ---------------------------------------------------------------

    private void openTrace(boolean fresh) throws IOException {
        List<String> columns = new ArrayList<>(List.of("time [s]", "clock", "irradiance [W/m2]", "ambient [C]"));
        List<Integer> ids = new ArrayList<>();
        for (Plant.Probe p : plant.probes.values())
            if (!p.kind().equals("irradiation")) columns.add(p.sensor() + " " + p.node() + " [C]");
        if (plant.heating != null) {
            if (plant.probes.values().stream().noneMatch(p -> p.node().equals("room"))) columns.add("room [C]");
            columns.add("mixer open [%]");
        }
        for (Plant.Probe p : plant.probes.values()) {
            if (p.kind().equals("irradiation")) continue;
            int id = ValueNames.idOf("Sensor_Regler_" + p.sensor() + "_Wert_C");
            if (id < 0) continue;
            ids.add(id);
            columns.add(p.sensor() + " measured [C controller]");
        }
        readSensors = ids.size();
        for (String name : List.of("Error_AktuelleFehlerMaske", "Error_AktuelleWarnungsMaske")) ids.add(ValueNames.idOf(name));
        for (String name : chosen) {
            ids.add(ValueNames.idOf(name));
            columns.add(name + " [value]");
        }
        for (int i = 0; i < 7; i++) columns.add((i < 5 ? "R" + (i + 1) : "A" + (i - 4)) + " [%]");
        columns.addAll(List.of("LED", "faults", "warnings"));
        for (Plant.Store s : plant.stores) columns.add("solar into store " + s.number + " [kWh]");
        if (plant.drawnLitres > 0 || file.has("draws") || !events.isEmpty()) columns.add("hot water drawn [kWh]");
        if (plant.heating != null) columns.add("heating [kWh]");
        readIds = ids.stream().mapToInt(Integer::intValue).toArray();
        header = columns;
        trace = Files.newBufferedWriter(tracePath(), StandardCharsets.UTF_8,
                fresh ? new StandardOpenOption[] {StandardOpenOption.CREATE, StandardOpenOption.TRUNCATE_EXISTING}
                        : new StandardOpenOption[] {StandardOpenOption.APPEND});
        if (fresh) {
            trace.write(String.join(",", columns));
            trace.newLine();
        }
    }

    private List<String> header;

    private void row(long t) throws IOException {
        if (t == lastRow) return;
        lastRow = t;
        int[] v = controller.getValues(readIds);
        List<String> cells = new ArrayList<>();
        cells.add(Long.toString(t));
        cells.add(clockText(t));
        cells.add(fmt(plant.irradiance, 0));
        cells.add(fmt(plant.ambient, 2));
        for (Plant.Probe p : plant.probes.values()) if (!p.kind().equals("irradiation")) cells.add(fmt(plant.reading(p.sensor()), 2));
        if (plant.heating != null) {
            if (plant.probes.values().stream().noneMatch(p -> p.node().equals("room")))
                cells.add(fmt(plant.heating.roomTemperature, 2));
            cells.add(fmt(plant.heating.mixer * 100, 1));
        }
        for (int i = 0; i < readSensors; i++) cells.add(fmt((short) v[i] / 10.0, 1));
        int faults = v[readSensors];
        int warnings = v[readSensors + 1];
        for (int i = 0; i < chosen.size(); i++) cells.add(Integer.toString(v[readSensors + 2 + i]));
        Output o = output;
        for (int i = 0; i < 7; i++) cells.add(Integer.toString(o != null ? o.getValue(i) : 0));
        Led led = controller.getComponent(Led.class);
        cells.add(String.format(Locale.ROOT, "0x%04X", led != null ? led.getState() & 0xFFFF : 0));
        cells.add(Integer.toString(faults));
        cells.add(Integer.toString(warnings));
        for (Plant.Store s : plant.stores) cells.add(fmt(s.solarJoules / 3.6e6, 3));
        if (header.contains("hot water drawn [kWh]")) cells.add(fmt(plant.drawnJoules / 3.6e6, 3));
        if (plant.heating != null) cells.add(fmt(plant.heatingJoules / 3.6e6, 3));
        trace.write(String.join(",", cells));
        trace.newLine();
        // A message is raised when a bit of the fault or warning mask comes on.
        int newFaults = faults & ~lastFaults;
        int newWarnings = warnings & ~lastWarnings;
        if (newFaults != 0 || newWarnings != 0) {
            messages += Integer.bitCount(newFaults) + Integer.bitCount(newWarnings);
            messageLines.add(clockText(t) + String.format(Locale.ROOT, " faults 0x%08X warnings 0x%08X", faults, warnings));
        }
        lastFaults = faults;
        lastWarnings = warnings;
    }

    private static String fmt(double v, int decimals) {
        return String.format(Locale.ROOT, "%." + decimals + "f", v);
    }

    static String clockText(long runSecond) {
        long s = runSecond % 86_400;
        return String.format(Locale.ROOT, "d%d %02d:%02d:%02d", runSecond / 86_400 + 1, s / 3600, (s / 60) % 60, s % 60);
    }

    // ---- Progress and summary ---------------------------------------------------

    private void progress(long t) {
        long now = System.currentTimeMillis();
        double done = (double) (t - firstSecond) / (lastSecond - firstSecond);
        int tenth = (int) (done * 10);
        if (console ? now - lastProgressMillis < 250 && t < lastSecond : tenth == lastProgressTenth) return;
        lastProgressMillis = now;
        lastProgressTenth = tenth;
        String line = String.format(Locale.ROOT, "%s  %3.0f %%  speed-up %.0fx", clockText(t), done * 100, speedUp(t));
        if (console) System.err.print("\r" + line + "   ");
        else System.err.println(line);
        System.err.flush();
    }

    private void finishProgress() {
        if (console) System.err.println();
    }

    /** Simulated seconds per wall second over the whole run. */
    private double speedUp(long t) {
        double wall = Math.max(1, System.currentTimeMillis() - wallStartMillis) / 1000.0;
        return (processedSeconds + (t - offset)) / wall;
    }

    private String title() {
        return String.format(Locale.ROOT, "%s, %s weather, %d day%s from day %d at %.1f\u00B0 latitude",
                installationName, weatherName, days, days == 1 ? "" : "s", plant.weather.firstDay, plant.weather.latitude);
    }

    private String summary() {
        StringBuilder s = new StringBuilder();
        double hours = (lastSecond - firstSecond) / 3600.0;
        s.append("Run: ").append(title()).append(", ").append(clockText(firstSecond)).append(" to ")
                .append(clockText(lastSecond)).append('\n');
        double area = plant.collectorArea;
        double irradiation = plant.irradiationJoulesPerM2 / 3.6e6;
        double yield = plant.collectorJoules / 3.6e6;
        s.append(String.format(Locale.ROOT, "Irradiation on the collector plane: %.2f kWh/m2%n", irradiation));
        s.append(String.format(Locale.ROOT, "Collector yield: %.2f kWh/m2 (%.2f kWh from %.1f m2), %.0f %% of the irradiation%n",
                yield / area, yield, area, irradiation > 0 ? 100 * yield / area / irradiation : 0));
        double intoStores = 0;
        StringBuilder each = new StringBuilder();
        for (Plant.Store st : plant.stores) {
            intoStores += st.solarJoules / 3.6e6;
            each.append(String.format(Locale.ROOT, "%sstore %d %.2f kWh", each.length() > 0 ? ", " : "", st.number,
                    st.solarJoules / 3.6e6));
        }
        s.append(String.format(Locale.ROOT, "Energy into the stores: %.2f kWh (%s)%n", intoStores, each));
        for (Plant.Store st : plant.stores) {
            s.append(String.format(Locale.ROOT, "Store %d: bottom %.1f -> %.1f C, top %.1f -> %.1f C%n", st.number,
                    st.startBottom, st.bottom(), st.startTop, st.top()));
        }
        if (plant.drawnLitres > 0)
            s.append(String.format(Locale.ROOT, "Hot water drawn: %.0f l, %.2f kWh%n", plant.drawnLitres, plant.drawnJoules / 3.6e6));
        if (plant.heating != null)
            s.append(String.format(Locale.ROOT, "Heating circuit: %.2f kWh to the room, room at %.1f C at the end%n",
                    plant.heatingJoules / 3.6e6, plant.heating.roomTemperature));
        if (plant.auxiliaryJoules > 0)
            s.append(String.format(Locale.ROOT, "Auxiliary heater: %.2f kWh%n", plant.auxiliaryJoules / 3.6e6));
        StringBuilder pumps = new StringBuilder();
        for (int i = 0; i < 7; i++) {
            if (plant.outputSeconds[i] == 0) continue;
            pumps.append(String.format(Locale.ROOT, "%s%s %.2f h", pumps.length() > 0 ? ", " : "",
                    i < 5 ? "R" + (i + 1) : "A" + (i - 4), plant.outputSeconds[i] / 3600.0));
        }
        s.append("Pump hours (outputs on): ").append(pumps.length() > 0 ? pumps : "none").append('\n');
        int[] counted = new int[5];
        for (int r = 0; r < 5; r++) counted[r] = ValueNames.idOf("Relais_Regler_R" + (r + 1) + "_Betriebssekunden");
        int[] seconds = controller.getValues(counted);
        StringBuilder kept = new StringBuilder();
        for (int r = 0; r < 5; r++)
            if (seconds[r] > 0)
                kept.append(String.format(Locale.ROOT, "%sR%d %.2f h", kept.length() > 0 ? ", " : "", r + 1, seconds[r] / 3600.0));
        s.append("Operating hours the controller counts: ").append(kept.length() > 0 ? kept : "none").append('\n');
        s.append("Messages raised: ").append(messages).append('\n');
        for (String line : messageLines) s.append("  ").append(line).append('\n');
        s.append("Power cuts: ").append(powerCuts).append('\n');
        s.append(String.format(Locale.ROOT, "Simulated %.1f h in %.0f s (speed-up %.0fx)%n", hours,
                (System.currentTimeMillis() - wallStartMillis) / 1000.0, speedUp(lastSecond)));
        s.append("Empty main-loop passes passed over: ").append(skippedBefore + platform.getPassesSkipped())
                .append(platform.runsEveryPass() ? " (every pass run)" : "").append('\n');
        return s.toString();
    }

    private static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (var walk = Files.walk(dir)) {
            for (Path p : walk.sorted(Comparator.reverseOrder()).toList()) Files.delete(p);
        }
    }
}
