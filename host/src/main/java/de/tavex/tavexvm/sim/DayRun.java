package de.tavex.tavexvm.sim;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.bus.BusCodec;
import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.bus.BusWire;
import de.tavex.tavexvm.bus.DatagramPeer;
import de.tavex.tavexvm.bus.ExtensionModules;
import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Numbers;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;

import java.io.BufferedWriter;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.OutputStreamWriter;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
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
 * An option the run does not know, one without its value or one given
 * twice, is named in one line with the usage, and the run ends with exit
 * code 2; so is an output folder whose files would be the scenario or the
 * installation the run reads. --help or -h prints the usage, exit code 0.
 * Scenario events after the run's end are said in one line on the error
 * output; they are not run; so are points after it, which the run does not
 * reach. --resume FILE, alone, carries on a run a power cut ended from the
 * state it saved (the run starts its next process so); a file that is no
 * such state is named in one line, exit code 2. Every name and number of
 * the options and files is checked before the output folder is made.
 *
 * The controller keeps its storage areas and SD card in DIR/data; a new run
 * starts from the factory settings and takes the installation's settings
 * before the run's first second, one write every two seconds of the
 * controller's time, so the same inputs give the same run. All times are the
 * local time of the run's date (see RunClock). A power cut in the scenario ends this
 * process's controller: the host keeps the installation's state and starts
 * a new process on the same storage, as the supply coming back would.
 */
public final class DayRun {
    static final String USAGE = "usage: DayRun [--installation NAME|FILE] [--weather sunny|cloudy] [--days N]"
            + " [--out DIR] [--scenario FILE] [--start hh:mm] [--end hh:mm] [--trace SECONDS] [--help]"
            + " | --resume FILE";

    /** What --help prints: the usage and a line for each option. */
    static final String HELP = USAGE + "\n"
            + "Runs the controller on a simulated installation in virtual time; writes trace.csv, chart.png and"
            + " summary.txt.\n"
            + "  --installation NAME|FILE  one-store (default), two-stores, solar-heating, full, or a file\n"
            + "  --weather NAME            sunny (default) or cloudy, or another the installation names\n"
            + "  --days N                  days to run, 1 to 366 (1)\n"
            + "  --out DIR                 the output folder, empty or an earlier run's (out)\n"
            + "  --scenario FILE           points and events over time\n"
            + "  --start hh:mm, --end hh:mm  the first day's start and the last day's end (00:00, 24:00)\n"
            + "  --trace SECONDS           seconds between two rows of the trace, 1 to 86400 (60)\n"
            + "  --resume FILE             alone: carries on a run a power cut ended from the state it saved\n"
            + "                            (the run folder's power-cut.properties; the run starts it itself)\n"
            + "  --help, -h                this text";

    private static final List<String> OPTIONS = List.of("--installation", "--weather", "--days", "--out", "--scenario",
            "--start", "--end", "--trace", "--resume");

    // Options.
    private String installationName = "one-store";
    private String weatherName = "sunny";
    private int days = 1;
    private Path out = Path.of("out");
    private Path scenario;
    private int startClock = 0;
    private int endClock = 86_400;
    private String startText = "00:00", endText = "24:00";  // as typed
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
    private final List<Chart.Marker> markers = new ArrayList<>();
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
    private RunClock clock;
    /** Controller seconds from its start to its first write of the set-up, and between two writes. */
    static final int SETUP_START = 2, SETUP_STEP = 2;
    private final List<String> setupFaults = new ArrayList<>();
    private final boolean console = System.console() != null;
    private Start start;
    private PrintStream err = System.err;  // where the checks' lines go
    private boolean outMade;  // the output folder is this run's own: made by it

    public static void main(String[] args) {
        int code = run(args, System.out, System.err, DayRun::startController);
        System.out.flush();
        System.err.flush();
        // The controller's tasks never end: the process ends here.
        System.exit(code);
    }

    /** Starts the checked run's controller (main), or ends the run before it (a test of the checks). */
    interface Start {
        void controller(DayRun run) throws InterruptedException;
    }

    /**
     * The run of a command line; its exit code. A mistake in an option or
     * an input file prints its one line on err and gives exit code 2 before
     * the controller starts; the help goes to out with exit code 0.
     */
    static int run(String[] args, PrintStream out, PrintStream err, Start start) {
        if (List.of(args).contains("--help") || List.of(args).contains("-h")) {
            out.println(HELP);
            out.flush();
            return 0;
        }
        DayRun run = new DayRun();
        run.start = start;
        run.err = err;
        int code;
        try {
            run.options(args);
            code = run.run();
        } catch (IllegalArgumentException e) {
            // A mistake in an option or an input file: the message names it, and a folder the run made goes again.
            run.deleteOwnFolder();
            err.println(e.getMessage());
            code = 2;
        } catch (IOException e) {
            err.println("The day run stopped: " + describe(e));
            code = 1;
        } catch (IllegalStateException e) {
            err.println("The day run stopped: " + e.getMessage());
            code = 1;
        } catch (InterruptedException e) {
            code = 1;
        }
        out.flush();
        err.flush();
        return code;
    }

    /** An I/O failure in a few words: the file and what went wrong, never a class name. */
    static String describe(IOException e) {
        if (e instanceof java.nio.file.NoSuchFileException n) return n.getFile() + ": no such file or folder";
        if (e instanceof java.nio.file.AccessDeniedException d) return d.getFile() + ": access denied";
        if (e instanceof java.nio.file.FileAlreadyExistsException f) return f.getFile() + ": in the way (a file where a folder is needed)";
        if (e instanceof java.nio.file.FileSystemException f)
            return f.getFile() + ": " + (f.getReason() != null ? f.getReason() : "cannot be used");
        return e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
    }

    private void options(String[] args) {
        java.util.Set<String> given = new java.util.HashSet<>();
        for (int i = 0; i < args.length; i++) {
            String o = args[i];
            if (!OPTIONS.contains(o))
                throw new IllegalArgumentException((o.startsWith("--") ? o + ": no such option; " : o + ": not an option; ") + USAGE);
            // Given twice, one of the two would be dropped without a word.
            if (!given.add(o)) throw new IllegalArgumentException(o + ": given twice; " + USAGE);
            if (i + 1 >= args.length || (args[i + 1].startsWith("--") && OPTIONS.contains(args[i + 1])))
                throw new IllegalArgumentException(o + " needs a value; " + USAGE);
            String v = args[++i];
            // An empty value (an unset shell variable) would name the working folder: never what was meant.
            if (v.isEmpty()) throw new IllegalArgumentException(o + ": an empty value; " + USAGE);
            switch (o) {
                case "--installation" -> {
                    installationName = v;
                    path(o, v);
                }
                case "--weather" -> weatherName = v;
                case "--days" -> days = positive(o, v, 366);
                case "--out" -> out = path(o, v);
                case "--scenario" -> scenario = path(o, v);
                case "--start" -> {
                    startClock = clock(o, v);
                    startText = v;
                }
                case "--end" -> {
                    endClock = clock(o, v);
                    endText = v;
                }
                case "--trace" -> traceSeconds = positive(o, v, 86_400);
                case "--resume" -> resume = path(o, v);
                default -> throw new IllegalArgumentException(USAGE);
            }
        }
        // The saved state names the run's options: another one beside it would be dropped without a word.
        if (resume != null && given.size() > 1)
            throw new IllegalArgumentException("--resume takes no other option: the saved state holds the run's; " + USAGE);
    }

    /** A path of an option's value; a name the locale cannot spell is one line (see Simulator.path). */
    private static Path path(String option, String v) {
        try {
            return Simulator.path(option, v);
        } catch (Simulator.Refused e) {
            throw new IllegalArgumentException(e.getMessage());
        }
    }

    private static int positive(String option, String v, int max) {
        try {
            long n = Numbers.whole(v);
            if (n >= 1 && n <= max) return (int) n;
        } catch (IllegalArgumentException e) {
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

    /**
     * What a run writes into its folder. A folder holding anything else, or
     * no mark of an earlier run, is not used: the run never deletes or
     * overwrites what it did not write.
     */
    static final String MARK = ".tavex-day-run";
    static final List<String> OWN = List.of(MARK, "data", "trace.csv", "chart.png", "summary.txt", "power-cut.properties");

    private Path data() { return out.resolve("data"); }
    private Path tracePath() { return out.resolve("trace.csv"); }
    private Path statePath() { return out.resolve("power-cut.properties"); }

    private int run() throws IOException, InterruptedException {
        Properties state = null;
        if (resume != null) {
            state = readState();
            installationName = state.getProperty("installation");
            weatherName = state.getProperty("weather");
            days = (int) stateNumber(state, "days", 1, 366);
            out = path("--resume", state.getProperty("out"));
            scenario = state.getProperty("scenario", "").isEmpty() ? null : path("--resume", state.getProperty("scenario"));
            startClock = (int) stateNumber(state, "start", 0, 86_400);
            endClock = (int) stateNumber(state, "end", 0, 86_400);
            traceSeconds = (int) stateNumber(state, "trace", 1, 86_400);
        }
        file = InstallationFile.load(installationName);
        Weather weather = new Weather(file, weatherName);
        clock = weather.clock;
        timeline = scenario != null ? Timeline.load(scenario) : Timeline.empty();
        firstSecond = startClock;
        lastSecond = (days - 1) * 86_400L + endClock;
        if (lastSecond <= firstSecond)
            throw new IllegalArgumentException("--end " + endText + " is not after --start " + startText);
        events = new ArrayList<>(timeline.events());
        events.addAll(dailyDraws(file, days));
        events.sort(Comparator.comparingLong(Timeline.Event::at));
        plant = new Plant(file, weather, timeline, i -> {
            if (i >= 7) {
                ExtensionModules m = bus != null ? bus.getModules() : null;
                return m != null ? m.getRelay((i - 7) / 5 + 1, (i - 7) % 5 + 1) : 0;
            }
            Output o = output;
            return o != null ? o.getValue(i) : 0;
        });
        checkSensorPoints();
        checkWeatherPoints();
        chosen = file.has("trace.values") ? List.of(file.text("trace.values", "").split("\\s+")) : List.of();
        for (String name : chosen)
            if (ValueNames.idOf(name) < 0) throw file.bad("trace.values", "no value " + name);
        // The controller's settings are taken once it runs; their names and numbers are checked now.
        setUpWrites();
        file.refuseUnknownKeys();

        if (state == null) {
            checkOutReadsNothing();
            tellEventsAfterTheEnd();
            prepareOut();
            // The controller starts early enough to take the installation's settings before the first second.
            offset = firstSecond - setupSeconds(setUpWrites().size());
            cardAfterSetUp = setupSeconds(setUpWrites().size()) > STARTUP_DELAY;
            plant.second = firstSecond;
            plant.observeWeather();
            // Events before the first second are not part of the run.
            while (nextEvent < events.size() && events.get(nextEvent).at() < firstSecond) nextEvent++;
            wallStartMillis = System.currentTimeMillis();
        } else {
            nextEvent = (int) stateNumber(state, "events.done", 0, events.size());
            powerCuts = (int) stateNumber(state, "powerCuts", 0, Integer.MAX_VALUE);
            messages = (int) stateNumber(state, "messages", 0, Integer.MAX_VALUE);
            wallStartMillis = stateNumber(state, "wallStart", 0, Long.MAX_VALUE);
            processedSeconds = stateNumber(state, "processed", 0, Long.MAX_VALUE);
            if (!state.containsKey("skipped")) state.setProperty("skipped", "0");
            skippedBefore = stateNumber(state, "skipped", 0, Long.MAX_VALUE);
            // The installation's state and the chart's marks are the host's own writing: read as it wrote them.
            try {
                plant.restore(state);
                for (String line : state.getProperty("markers", "").split("\n"))
                    if (!line.isEmpty()) markers.add(Chart.Marker.parse(line));
            } catch (RuntimeException e) {
                throw new IllegalArgumentException("--resume " + resume + ": not a state a power cut saved (the"
                        + " installation's state cannot be read)");
            }
            offset = plant.second;
            for (String line : state.getProperty("messageLines", "").split("\n")) if (!line.isEmpty()) messageLines.add(line);
            Files.deleteIfExists(resume);
        }
        start.controller(this);
        openTrace(state == null);
        if (state == null) setUp();
        return loop();
    }

    /** The keys of a state a power cut saved, each of which a run carries on from. */
    private static final List<String> STATE_KEYS = List.of("installation", "weather", "days", "out", "start", "end",
            "trace", "events.done", "powerCuts", "messages", "wallStart", "processed");

    /**
     * The state a power cut saved (see powerCut), which names the run's
     * options; a file that is none (missing, a folder, not text, or without
     * a state's keys) is one line and exit code 2.
     */
    private Properties readState() {
        String text = String.join("\n", InputFiles.lines("--resume", resume));
        Properties state = new Properties();
        try {
            state.load(new java.io.StringReader(text));
        } catch (IOException | IllegalArgumentException e) {
            throw new IllegalArgumentException("--resume " + resume + ": not a state a power cut saved");
        }
        for (String key : STATE_KEYS)
            if (state.getProperty(key, "").isEmpty())
                throw new IllegalArgumentException("--resume " + resume + ": not a state a power cut saved (no " + key + ")");
        return state;
    }

    /** A whole number of the saved state within the bounds given. */
    private long stateNumber(Properties state, String key, long min, long max) {
        String v = state.getProperty(key, "");
        try {
            long n = Numbers.whole(v);
            if (n >= min && n <= max) return n;
        } catch (IllegalArgumentException e) {
            // said below
        }
        throw new IllegalArgumentException("--resume " + resume + ": not a state a power cut saved (" + key + " = " + v + ")");
    }

    static long setupSeconds(int writes) { return SETUP_START + (long) writes * SETUP_STEP; }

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
                litres = Numbers.decimal(w[1]);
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
        // Ctrl-C or SIGTERM lets the card finish its line and the storage its page.
        platform.getEndGate().closeAtTheProcessEnd();
        platform.passOverEmptyPasses();  // the run steps virtual time by time limits
        // The controller's clock counts universal time; it shows the local time the run states.
        long startEpoch = clock.unix(0) - Rtc.EPOCH_2001_UNIX;
        controller.addComponentListener(c -> {
            if (c instanceof Output o) output = o;
            if (c instanceof File card && cardAfterSetUp) card.setPresent(false);
            if (c instanceof Rtc rtc) rtc.setTime((int) (startEpoch + offset));
            if (c instanceof Input in) {
                for (Plant.Probe p : fitted()) {
                    if (p.module() > 0) in.setModuleSensor(p.module(), p.number(), sensor(p));
                    else in.setSensor(Input.inputOfSensor(p.number()), sensor(p));
                }
            }
        });
        bus = BusDevices.install(controller, null);
        platform.setTimeLimit(SETUP_START * 1_000_000L);
        Thread start = new Thread(() -> {
            int r = controller.run();
            // A storage area the host cannot hold is a mistake in the input: one line naming it, exit 2.
            String device = controller.getDeviceProblem();
            if (device != null) {
                // A folder this run made for itself goes again: a refused run leaves nothing behind.
                if (outMade) {
                    try {
                        deleteTree(out);
                    } catch (IOException ignored) {
                        // refused for its first reason either way
                    }
                }
                System.err.println(device);
                System.exit(2);
            }
            System.err.println("Controller start failed: " + Controller.describeResult(r));
            System.exit(1);
        }, "tavex-start");
        start.setDaemon(true);
        start.start();
        if (!platform.awaitTime(SETUP_START * 1_000_000L, 120_000)) throw new IllegalStateException("the controller did not start");
    }

    /**
     * The sensors the run feeds: the installation's, and those only the
     * scenario gives readings of (a Pt1000, on S16 the irradiation sensor).
     */
    private List<Plant.Probe> fitted() {
        List<Plant.Probe> list = new ArrayList<>(plant.probes.values());
        for (String s : timeline.sensors())
            if (!plant.probes.containsKey(s)) list.add(new Plant.Probe(s, null, s.equals("S16") ? "irradiation" : "pt1000"));
        return list;
    }

    /** Refuses a scenario's reading the sensor's kind cannot report, with its line. */
    private void checkSensorPoints() {
        java.util.Map<String, String> kinds = new java.util.HashMap<>();
        for (Plant.Probe p : fitted()) kinds.put(p.sensor(), p.kind());
        for (Timeline.SensorPoint p : timeline.sensorPoints()) {
            String kind = kinds.get(p.sensor());
            double[] range = Input.temperatureRange(kind);
            String what = kind.equals("irradiation") ? "an irradiation sensor" : "a " + kind;
            String problem = p.value() < range[0] ? "below " + fmt(range[0], 1) + ", the least " + what + " reports"
                    : p.value() > range[1] ? "above " + fmt(range[1], 1) + ", the most " + what + " reports" : null;
            String v = p.value() == Math.rint(p.value()) ? Long.toString((long) p.value()) : Double.toString(p.value());
            if (problem != null)
                throw new IllegalArgumentException("Scenario " + scenario + " line " + p.number() + ": " + p.sensor() + " "
                        + v + " is " + problem + ": " + p.line());
        }
    }

    /**
     * Refuses a scenario's weather beyond nature: an irradiation beyond what
     * the irradiation sensor reports, a clearness outside 0 to 1, an ambient
     * temperature beyond what the outdoor sensor reports.
     */
    private void checkWeatherPoints() {
        String outdoor = plant.probes.values().stream().filter(p -> p.node().equals("outdoor")).map(Plant.Probe::kind)
                .findFirst().orElse("pt1000");
        for (Timeline.SensorPoint p : timeline.weatherPoints()) {
            double[] range;
            String least, most;
            switch (p.sensor()) {
                case "irradiation" -> {
                    range = Input.temperatureRange("irradiation");
                    least = ", the least an irradiation sensor reports";
                    most = ", the most an irradiation sensor reports";
                }
                case "clearness" -> {
                    range = new double[] {0, 1};
                    least = most = ": the clearness is a share of the clear-sky irradiance";
                }
                default -> {
                    range = Input.temperatureRange(outdoor);
                    least = ", the least the outdoor sensor (" + outdoor + ") reports";
                    most = ", the most the outdoor sensor (" + outdoor + ") reports";
                }
            }
            String v = p.value() == Math.rint(p.value()) ? Long.toString((long) p.value()) : Double.toString(p.value());
            String problem = p.value() < range[0] ? "below " + number(range[0]) + least
                    : p.value() > range[1] ? "above " + number(range[1]) + most : null;
            if (problem != null)
                throw new IllegalArgumentException("Scenario " + scenario + " line " + p.number() + ": " + p.sensor() + " "
                        + v + " is " + problem + ": " + p.line());
        }
    }

    private static String number(double v) {
        return v == Math.rint(v) ? Long.toString((long) v) : fmt(v, 1);
    }

    /**
     * Says in one line on the error output when scenario events fall after
     * the run's end: they are not run; and in one more when points do (of
     * the weather or a sensor): the run does not reach them.
     */
    private void tellEventsAfterTheEnd() {
        List<Timeline.Event> late = timeline.events().stream().filter(e -> e.at() > lastSecond).toList();
        if (!late.isEmpty()) {
            Timeline.Event first = late.get(0);
            err.println("Scenario " + scenario + ": " + (late.size() == 1 ? "an event falls" : late.size() + " events fall")
                    + " after the run's end (" + clockText(lastSecond) + ") and " + (late.size() == 1 ? "is" : "are")
                    + " not run, the first on line " + first.line() + " at " + clockText(first.at()));
        }
        List<long[]> points = timeline.pointsAfter(lastSecond);
        if (!points.isEmpty())
            err.println("Scenario " + scenario + ": " + (points.size() == 1 ? "a point falls" : points.size() + " points fall")
                    + " after the run's end (" + clockText(lastSecond) + ") and " + (points.size() == 1 ? "is" : "are")
                    + " not reached, the first on line " + points.get(0)[1] + " at " + clockText(points.get(0)[0]));
    }

    /**
     * The files the run writes into --out are none it reads: the scenario
     * and the installation's file are neither one of them nor inside its
     * data folder, compared by the real path.
     */
    private void checkOutReadsNothing() {
        List<InputFiles.Read> read = new ArrayList<>();
        if (scenario != null) read.add(new InputFiles.Read("the scenario", scenario, false));
        Path installation = Path.of(installationName);
        if (Files.exists(installation)) read.add(new InputFiles.Read("the installation", installation, false));
        for (String name : OWN)
            for (InputFiles.Read r : read)
                if (InputFiles.isOrIsIn(r.path(), out.resolve(name)))
                    throw new IllegalArgumentException("--out " + out + ": the run would write over " + r.what() + " "
                            + r.path() + " (" + name + "): give another folder");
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

    /** A setting of the installation for the controller: through the device bus (write) or raw (set). */
    record Setting(String key, int id, int value, boolean raw) {}

    /** The installation's settings of the controller, in the file's order. */
    private List<Setting> setUpWrites() {
        List<Setting> list = new ArrayList<>();
        for (String key : file.keysWithPrefix("controller.")) {
            String[] k = key.split("\\.", 3);
            if (k.length != 3 || !(k[1].equals("set") || k[1].equals("write")))
                throw file.bad(key, "controller.set.NAME or controller.write.NAME");
            int id = ValueNames.idOf(k[2]);
            if (id < 0) throw file.bad(key, "no value " + k[2]);
            list.add(new Setting(key, id, (int) file.whole(key, 0, Integer.MIN_VALUE, Integer.MAX_VALUE), k[1].equals("set")));
        }
        return list;
    }

    /**
     * The installation's settings on a new run, as an installer makes them at
     * the controller: each write goes over the device bus, checked and with
     * its reactions, at a fixed time of the controller's clock, and the
     * controller's answer is awaited at fixed steps of that clock.
     */
    private void setUp() throws InterruptedException {
        List<Setting> list = setUpWrites();
        for (int i = 0; i < list.size(); i++) {
            Setting w = list.get(i);
            long at = (SETUP_START + (long) i * SETUP_STEP) * 1_000_000L;
            holdAt(at);
            if (w.raw()) {
                controller.setValues(new int[] {w.id()}, new int[] {w.value()});
                continue;
            }
            Answers answers = send(w.id(), w.value());
            Integer answer = null;
            for (long t = at + 100_000L; answer == null && t < at + SETUP_STEP * 1_000_000L; t += 100_000L) {
                holdAt(t);
                answer = answers.take();
            }
            if (answer == null) setupFaults.add(w.key() + ": the controller did not answer the write");
            else if (answer != w.value()) setupFaults.add(w.key() + ": the controller keeps " + answer);
        }
        for (String f : setupFaults) System.err.println(f);
        if (cardAfterSetUp) {
            holdAt(micros(firstSecond));
            File card = controller.getComponent(File.class);
            if (card != null) card.setPresent(true);
        }
    }

    /**
     * The controller writes its first day-log line once its start-up delay
     * is over. A set-up that outlasts the delay would leave lines of the
     * minutes before the run on the card (a day log of the day before when
     * the run starts at midnight), so the SD card goes in once such a set-up
     * is done, at the run's first second, as an installer puts it in after
     * setting the controller up.
     */
    static final int STARTUP_DELAY = 15;
    private boolean cardAfterSetUp;

    /** Lets the controller's clock run to the time given (microseconds) and holds it there. */
    private void holdAt(long micros) throws InterruptedException {
        platform.setTimeLimit(micros);
        if (!platform.awaitTime(micros, 600_000)) throw new IllegalStateException("the controller stopped");
    }

    /** The answers to the host's writes on the device bus, in the controller's time. */
    private static final class Answers implements BusWire.Listener {
        private final BusCodec.Receiver receiver = new BusCodec.Receiver();
        private final int address;
        private Integer value;

        Answers(int address) { this.address = address; }

        @Override
        public synchronized void onBytes(BusWire w, byte[] data, boolean fromController) {
            if (!fromController) return;
            for (byte b : data) {
                BusCodec.Frame f = receiver.feed(b);
                if (f instanceof BusCodec.Datagram d && d.destination() == address
                        && d.command() == DatagramPeer.answerCommand(0x0200)) value = d.value();
            }
        }

        synchronized Integer take() {
            Integer v = value;
            value = null;
            return v;
        }
    }

    private Answers answers;

    /**
     * Hands a write of the value to the controller over the device bus while
     * its clock stands still, so it arrives at the same time on every run.
     */
    private Answers send(int id, int value) {
        DatagramPeer peer = bus.getPeer();
        if (answers == null) {
            answers = new Answers(peer.getAddress());
            bus.getWire(1).addListener(answers);
        }
        answers.take();
        controller.getThreading().runExport(() -> {
            peer.send(0x0200, id, value);
            return null;
        });
        return answers;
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
        Chart.draw(tracePath(), png, chartTitle(), markers);
        String summary = summary();
        OutputFile.replace(out.resolve("summary.txt"), summary.getBytes(StandardCharsets.UTF_8));
        System.out.print(summary);
        System.out.println("Trace " + tracePath() + ", chart " + png + ", summary " + out.resolve("summary.txt"));
        return 0;
    }

    private void apply(Timeline.Event e) throws InterruptedException {
        String[] w = e.words();
        // The chart marks what happened to the controller; the daily draws show in the heat panel.
        if (!e.what().equals("draw")) markers.add(new Chart.Marker(e.at(), e.what() + (w.length > 0 ? " " + w[0] : "")));
        switch (e.what()) {
            case "press" -> {
                Buttons b = controller.getComponent(Buttons.class);
                int button = Timeline.buttonIndex(w[0]);
                boolean hold = w.length > 1 && w[1].equalsIgnoreCase("long");
                if (b != null && button < b.getCount())
                    b.script("press " + button, "wait " + (hold ? 300 : 5), "release " + button);
            }
            case "set" -> controller.setValues(new int[] {ValueNames.idOf(w[0])},
                    new int[] {(int) Math.round(Numbers.decimal(w[1]))});
            case "write" -> send(ValueNames.idOf(w[0]), (int) Math.round(Numbers.decimal(w[1])));
            case "card" -> {
                File card = controller.getComponent(File.class);
                if (card != null) card.setPresent(w[0].equalsIgnoreCase("in"));
            }
            case "draw" -> plant.draw(Numbers.decimal(w[0]));
            default -> throw new IllegalStateException(e.what());
        }
    }

    /**
     * The supply goes off: the installation runs on without its pumps for the
     * outage, then a new process starts the controller on the same storage
     * and carries on with the installation where it stands.
     */
    private int powerCut(Timeline.Event e) throws IOException, InterruptedException {
        long outage = e.words().length > 1 ? Math.round(Numbers.decimal(e.words()[1])) : 60;
        long at = plant.second;
        plant.setPowered(false);
        plant.advanceTo(at + outage);
        plant.setPowered(true);
        powerCuts++;
        messageLines.add(clockText(at) + " power cut for " + outage + " s");
        markers.add(new Chart.Marker(at, "power cut"));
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
        p.setProperty("markers", String.join("\n", markers.stream().map(Chart.Marker::toString).toList()));
        plant.save(p);
        try (OutputStream o = OutputFile.replace(statePath())) {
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
        List<String> columns = new ArrayList<>(List.of("time [s from local midnight]", "local time (CET or CEST)", "irradiance [W/m2]", "ambient [C]"));
        List<Integer> ids = new ArrayList<>();
        for (Plant.Probe p : plant.probes.values())
            if (!p.kind().equals("irradiation")) columns.add(p.sensor() + " " + p.node() + " [C]");
        for (Plant.Heating h : plant.heatings) {
            if (plant.probes.values().stream().noneMatch(p -> p.node().equals(h.room()))) columns.add(h.room() + " [C]");
            columns.add(h.number == 1 ? "mixer open [%]" : "mixer " + h.number + " open [%]");
        }
        for (Plant.Probe p : plant.probes.values()) {
            if (p.kind().equals("irradiation")) continue;
            int id = ValueNames.idOf(p.measuredValue());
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
        for (int i : plant.moduleOutputs()) columns.add(InstallationFile.outputName(i) + " [%]");
        // What the chart draws: each output's mean since the row before, so a pulsing relay shows its share.
        for (int i : chartOutputs()) columns.add(InstallationFile.outputName(i) + " mean [%]");
        columns.addAll(List.of("LED", "faults", "warnings"));
        for (Plant.Store s : plant.stores) columns.add("solar into store " + s.number + " [kWh]");
        if (plant.drawnLitres > 0 || file.has("draws") || !events.isEmpty()) columns.add("hot water drawn [kWh]");
        if (plant.heating != null) columns.add("heating [kWh]");
        if (plant.backup != null) columns.add("backup heat [kWh]");
        readIds = ids.stream().mapToInt(Integer::intValue).toArray();
        header = columns;
        // The run's own trace: a link in its place is replaced, never written through.
        trace = new BufferedWriter(new OutputStreamWriter(fresh ? OutputFile.replace(tracePath())
                : OutputFile.append(tracePath()), StandardCharsets.UTF_8.newEncoder()));
        if (fresh) {
            trace.write(String.join(",", columns));
            trace.newLine();
        }
    }

    private List<String> header;
    private long meanFrom = Long.MIN_VALUE;
    private double[] meanSums;

    /** The outputs whose means the trace records: the controller's own and the module relays in use. */
    private List<Integer> chartOutputs() {
        List<Integer> list = new ArrayList<>(List.of(0, 1, 2, 3, 4, 5, 6));
        list.addAll(plant.moduleOutputs());
        return list;
    }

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
        for (Plant.Heating h : plant.heatings) {
            if (plant.probes.values().stream().noneMatch(p -> p.node().equals(h.room())))
                cells.add(fmt(h.roomTemperature, 2));
            cells.add(fmt(h.mixer * 100, 1));
        }
        for (int i = 0; i < readSensors; i++) cells.add(fmt((short) v[i] / 10.0, 1));
        int faults = v[readSensors];
        int warnings = v[readSensors + 1];
        for (int i = 0; i < chosen.size(); i++) cells.add(Integer.toString(v[readSensors + 2 + i]));
        Output o = output;
        for (int i = 0; i < 7; i++) cells.add(Integer.toString(o != null ? o.getValue(i) : 0));
        for (int i : plant.moduleOutputs()) cells.add(Integer.toString(plant.output(i)));
        for (int i : chartOutputs()) {
            double mean = meanSums != null && t > meanFrom ? (plant.outputPercentSeconds[i] - meanSums[i]) / (t - meanFrom) : plant.output(i);
            cells.add(fmt(mean, 1));
        }
        meanFrom = t;
        meanSums = plant.outputPercentSeconds.clone();
        Led led = controller.getComponent(Led.class);
        cells.add(String.format(Locale.ROOT, "0x%04X", led != null ? led.getState() & 0xFFFF : 0));
        cells.add(Integer.toString(faults));
        cells.add(Integer.toString(warnings));
        for (Plant.Store s : plant.stores) cells.add(fmt(s.solarJoules / 3.6e6, 3));
        if (header.contains("hot water drawn [kWh]")) cells.add(fmt(plant.drawnJoules / 3.6e6, 3));
        if (plant.heating != null) cells.add(fmt(plant.heatingJoules / 3.6e6, 3));
        if (plant.backup != null) cells.add(fmt(plant.backup.heatJoules / 3.6e6, 3));
        trace.write(String.join(",", cells));
        trace.newLine();
        // A message is raised when a bit of the fault or warning mask comes on.
        int newFaults = faults & ~lastFaults;
        int newWarnings = warnings & ~lastWarnings;
        if (newFaults != 0 || newWarnings != 0) {
            messages += Integer.bitCount(newFaults) + Integer.bitCount(newWarnings);
            messageLines.add(clockText(t) + String.format(Locale.ROOT, " faults 0x%08X warnings 0x%08X", faults, warnings));
            markers.add(new Chart.Marker(t, newFaults != 0 ? "fault" : "warning"));
        }
        lastFaults = faults;
        lastWarnings = warnings;
    }

    private static String fmt(double v, int decimals) {
        return TraceNumbers.fixed(v, decimals);
    }

    private String clockText(long runSecond) { return clock.text(runSecond); }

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
        return String.format(Locale.ROOT, "%s, %s, %d day%s from %s (%s) at %.1f\u00B0 latitude",
                installationName, weatherText(), days, days == 1 ? "" : "s", clock.firstDate, clock.zoneText(firstSecond).split(",")[0],
                plant.weather.latitude);
    }

    /**
     * The chart's title: the run's title, and for a run that is not a number
     * of whole days from midnight, how long it ran from which time
     * ("5 minutes from 2026-06-21 12:00").
     */
    private String chartTitle() {
        long span = lastSecond - firstSecond;
        if (firstSecond == 0 && span == days * 86_400L) return title();
        return String.format(Locale.ROOT, "%s, %s, %s from %s %02d:%02d (%s) at %.1f\u00B0 latitude",
                installationName, weatherText(), spanText(span), clock.firstDate, firstSecond / 3600, firstSecond % 3600 / 60,
                clock.zoneText(firstSecond).split(",")[0], plant.weather.latitude);
    }

    /** A length of time in days, hours and minutes, as a person says it: "1 day 6 hours", "5 minutes". */
    static String spanText(long seconds) {
        long[] amounts = {seconds / 86_400, seconds % 86_400 / 3600, seconds % 3600 / 60};
        String[] units = {"day", "hour", "minute"};
        StringBuilder sb = new StringBuilder();
        for (int i = 0; i < 3; i++) {
            if (amounts[i] == 0) continue;
            if (sb.length() > 0) sb.append(' ');
            sb.append(amounts[i]).append(' ').append(units[i]).append(amounts[i] == 1 ? "" : "s");
        }
        return sb.length() > 0 ? sb.toString() : seconds + " seconds";
    }

    /**
     * The run's weather in words: the weather named, or the scenario's where
     * its points give the sun (irradiation or clearness) or the outdoor
     * temperature.
     */
    private String weatherText() {
        boolean sun = timeline.hasPoints("irradiation") || timeline.hasPoints("clearness");
        boolean air = timeline.hasPoints("ambient");
        if (sun && air) return "the scenario's weather";
        if (sun) return weatherName + " weather with the scenario's sun";
        if (air) return weatherName + " weather with the scenario's outdoor temperature";
        return weatherName + " weather";
    }

    private String summary() {
        StringBuilder s = new StringBuilder();
        double hours = (lastSecond - firstSecond) / 3600.0;
        s.append("Run: ").append(title()).append(", ").append(clockText(firstSecond)).append(" to ")
                .append(clockText(lastSecond)).append('\n');
        s.append("Date: ").append(clock.statement(firstSecond))
                .append("; the controller's clock, the trace, the chart and the scenario use this time\n");
        for (String f : setupFaults) s.append("Set-up: ").append(f).append('\n');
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
        for (Plant.Heating h : plant.heatings)
            s.append(String.format(Locale.ROOT, "Heating circuit%s: %.2f kWh to the room, room at %.1f C at the end%n",
                    plant.heatings.size() > 1 ? " " + h.number : "", h.joules / 3.6e6, h.roomTemperature));
        double solar = 0;
        for (Plant.Store st : plant.stores) solar += Math.max(0, st.solarJoules) / 3.6e6;
        if (plant.backup != null) {
            Plant.Backup b = plant.backup;
            double heat = b.heatJoules / 3.6e6;
            s.append(String.format(Locale.ROOT, "Backup heat from the %s (%.1f kW, efficiency %.0f %%): %.2f kWh into store %d"
                    + " in %.2f h, %.2f kWh of fuel%n", b.name, b.power / 1000, b.efficiency * 100, heat, b.store,
                    b.onSeconds / 3600.0, heat / b.efficiency));
            s.append(String.format(Locale.ROOT, "Solar fraction: %.0f %% (%.2f kWh solar of %.2f kWh into the stores)%n",
                    solar + heat > 0 ? 100 * solar / (solar + heat) : 0, solar, solar + heat));
        }
        if (plant.auxiliaryJoules > 0)
            s.append(String.format(Locale.ROOT, "Auxiliary heater: %.2f kWh%n", plant.auxiliaryJoules / 3.6e6));
        StringBuilder pumps = new StringBuilder();
        for (int i = 0; i < plant.outputSeconds.length; i++) {
            if (plant.outputSeconds[i] == 0) continue;
            pumps.append(String.format(Locale.ROOT, "%s%s %.2f h", pumps.length() > 0 ? ", " : "",
                    InstallationFile.outputName(i), plant.outputSeconds[i] / 3600.0));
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

    /**
     * Makes the output folder ready for a new run: a new or empty folder, or
     * one that holds only what an earlier run wrote (its data folder is then
     * started afresh). Anything else is refused with one line.
     */
    private void prepareOut() throws IOException {
        String where = "--out " + out;
        if (Files.exists(out) && !Files.isDirectory(out)) throw new IllegalArgumentException(where + ": not a folder");
        if (Files.isDirectory(out)) {
            List<String> names;
            try (var list = Files.list(out)) {
                names = list.map(p -> p.getFileName().toString()).sorted().toList();
            } catch (IOException e) {
                throw new IllegalArgumentException(where + " cannot be read: " + describe(e));
            }
            List<String> foreign = names.stream().filter(n -> !OWN.contains(n)).toList();
            if (foreign.isEmpty() && !names.isEmpty() && !names.contains(MARK)) foreign = names;
            if (!foreign.isEmpty())
                throw new IllegalArgumentException(where + " holds files this run did not write (" + String.join(", ",
                        foreign.subList(0, Math.min(3, foreign.size()))) + (foreign.size() > 3 ? ", ..." : "")
                        + "); nothing was changed: give an empty or new folder");
        }
        outMade = !Files.exists(out);
        try {
            Files.createDirectories(out);
            OutputFile.replace(out.resolve(MARK), ("A simulated day run wrote this folder; the next run into it replaces"
                    + " data/, trace.csv, chart.png and summary.txt.\n").getBytes(StandardCharsets.UTF_8));
        } catch (IOException e) {
            throw new IllegalArgumentException(where + " cannot be written: " + describe(e));
        }
        deleteTree(data());
        String problem = de.tavex.tavexvm.platform.Storage.checkDataFolder(data());
        if (problem != null) throw new IllegalArgumentException(problem);
    }

    /** Deletes the output folder when this run made it: a refused run leaves nothing behind. */
    private void deleteOwnFolder() {
        if (!outMade) return;
        try {
            deleteTree(out);
        } catch (IOException ignored) {
            // refused for its first reason either way
        }
    }

    private static void deleteTree(Path dir) throws IOException {
        if (!Files.exists(dir)) return;
        try (var walk = Files.walk(dir)) {
            for (Path p : walk.sorted(Comparator.reverseOrder()).toList()) Files.delete(p);
        }
    }
}
