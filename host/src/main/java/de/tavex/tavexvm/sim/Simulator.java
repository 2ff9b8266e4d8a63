package de.tavex.tavexvm.sim;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;
import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Stage2;
import de.tavex.tavexvm.platform.Storage;

import de.tavex.tavexvm.bus.BusDevices;
import de.tavex.tavexvm.bus.DatagramPeer;
import de.tavex.tavexvm.platform.Platform;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Runs the controller on a desk: loads the firmware, plays its hardware, shows
 * the display, the LED and the outputs in the terminal and turns keys into
 * button presses.
 *
 * Options: --headless (initialise only), --virtual (virtual time),
 * --seconds N (stop after N seconds of controller time), --data DIR (storage
 * areas, SD card and scenario.txt), --scenario FILE (sensor scenario, see
 * Input; a change of the file is taken while the controller runs), --sdcard DIR
 * (the folder that plays the SD card), --png FILE (write the last picture as PNG when the run ends,
 * as a shell's redirection writes it, see OutputFile),
 * --bus-monitor FILE (every frame on both bus ports decoded into a line of
 * the file; - for the standard output), --bus-script FILE (a peer on the
 * device bus runs the datagram requests of the file once the controller
 * runs, see DatagramPeer.parse, and prints each answer; in virtual time
 * it paces the controller's clock, so the script gives the same run every
 * time, and the run stops at --seconds or at the script's end, whichever is
 * later, without --seconds at the script's end), --quiet (no
 * terminal screen), --platform N (the platform number of the boot stage, decimal or 0x hexadecimal),
 * --date YYYY-MM-DDThh:mm (the controller's clock starts at this local time;
 * in virtual time without the option at {@link #VIRTUAL_START}, never at the
 * wall clock's time, so that the same inputs give the same run).
 * Without --data the storage areas and the SD card live in the user's own
 * data folder (HostConfig.userDataFolder), named at the start of the run.
 * Paths are taken as given, a relative one from the working folder; an
 * empty one is refused. The start checks every option and reads every file
 * into one record ({@link #check}) before it creates or writes anything
 * ({@code act}): a mistake in an option or an input file (also an option
 * whose value is missing or is another option, a file that is no text, a
 * folder or a link to nothing in place of a file, a bus-script number its
 * datagram cannot carry) ends the run with one line naming it and exit code
 * 2 and leaves every folder as it was; so does a file the run would
 * write (--png, --bus-monitor) that is, by its real path, a file the run
 * reads (the scenario, the bus script, the image), a storage area, a file of
 * the SD card or the other output; and an option given twice. --help or -h
 * prints the usage with a line for each option and exit code 0. A data folder without room for the
 * storage areas, found only when the start fills them, is refused the same
 * way and what the start made for it is removed again.
 *
 * Keys: w/a/s/d or the arrow keys the four navigation buttons, Enter or e OK,
 * Backspace or q back, h the sixth button; an upper-case letter holds the
 * button for six seconds (long press), c presses buttons 2 and 4 together for
 * a second; p writes the display as PNG into the data folder (the first
 * display-N.png not there yet) and names it on the message line; k takes the
 * SD card out or puts it back, j switches its write protection; Ctrl-C ends,
 * once the card has finished the line it writes (see EndGate).
 *
 * The screen shows what the run reported (the data folder, the controller's
 * start reports), the display in half blocks when the terminal is large
 * enough and in Braille cells otherwise (TerminalView), the LED as what it
 * means with a legend where there is room (LedView), the outputs, the time,
 * the backlight, the SD card, a bus script's latest answer, the latest
 * message of the running host and the keys, and fits the terminal whole
 * (see {@link #screen}); Ctrl-C gives the terminal back its own settings.
 */
public final class Simulator {
    private static final String[] BUTTON_NAMES = {"left", "right", "up", "down", "OK", "back", "home"};

    private final Controller controller;
    private final boolean screen;
    private int pngCount;
    // The terminal's lines and columns, asked now and then; null without a terminal.
    private volatile int[] terminal;

    private Simulator(Controller controller, boolean screen) {
        this.controller = controller;
        this.screen = screen;
    }

    /** The live screen of the controller, without a terminal of its own (see {@link #screen}). */
    static Simulator onScreen(Controller controller) {
        Simulator sim = new Simulator(controller, true);
        controller.setPrintListener(sim::printed);
        return sim;
    }

    private static final String USAGE = "usage: Simulator [--headless] [--virtual] [--seconds N] [--data DIR]"
            + " [--scenario FILE] [--sdcard DIR] [--png FILE] [--image FILE] [--bus-monitor FILE|-]"
            + " [--bus-script FILE] [--platform N] [--date YYYY-MM-DDThh:mm] [--quiet] [--help]";

    /** Where the controller's clock starts in virtual time when no --date is given (local time). */
    static final String VIRTUAL_START = "2026-01-01T00:00";

    /**
     * Ends the run with one line on the error output; exit code 2 is a
     * mistake in the input. Exit code 0 (the help asked for) prints on the
     * standard output.
     */
    private static void refuse(String line, int exitCode) {
        PrintStream to = exitCode == 0 ? System.out : System.err;
        to.println(line);
        to.flush();
        System.exit(exitCode);
    }

    public static void main(String[] args) throws InterruptedException {
        int exitCode;
        try {
            exitCode = run(args, HostConfig.defaults().dataDir(), System.out, System.err, Simulator::act);
        } catch (IOException e) {
            System.err.println("The run stopped: " + DayRun.describe(e));
            exitCode = 1;
        }
        System.out.flush();
        System.err.flush();
        // The controller's tasks never end: the process ends here.
        System.exit(exitCode);
    }

    /** What a checked start does; the exit code of the run. */
    interface Act {
        int on(Start start) throws IOException, InterruptedException;
    }

    /**
     * The run of a command line: every option and file checked into a
     * start, then acted on; a refused start prints its one line on err (the
     * help on out) and gives its exit code without acting. Without --data
     * the run keeps its settings in the user's data folder given.
     */
    static int run(String[] args, Path userData, PrintStream out, PrintStream err, Act act)
            throws IOException, InterruptedException {
        Start s;
        try {
            s = check(args, userData);
        } catch (Refused r) {
            PrintStream to = r.exitCode == 0 ? out : err;
            to.println(r.getMessage());
            to.flush();
            return r.exitCode;
        }
        return act.on(s);
    }

    /**
     * A start the host refuses: one line naming the option, the file or the
     * line and what is wrong, exit code 2; or the help asked for, exit code 0.
     */
    static final class Refused extends Exception {
        private static final long serialVersionUID = 1L;
        final int exitCode;

        Refused(String line) {
            this(line, 2);
        }

        Refused(String line, int exitCode) {
            super(line, null, false, false);
            this.exitCode = exitCode;
        }
    }

    /**
     * A start as the command line asks for it, every option and every file
     * checked and read: nothing of it was created or written yet.
     */
    record Start(boolean headless, boolean virtual, boolean quiet, long seconds, Path data, Path sdcard,
                 Path png, byte[] imageBytes, Path image, String busMonitor, Path busScript,
                 List<DatagramPeer.Request> script, Path scenario, long startEpoch, Integer platform) {}

    /** The options that take a value. */
    private static final List<String> VALUED = List.of("--seconds", "--data", "--scenario", "--sdcard", "--png",
            "--image", "--bus-monitor", "--bus-script", "--platform", "--date");
    /** The options whose value is a path. */
    private static final List<String> PATHS = List.of("--data", "--scenario", "--sdcard", "--png", "--image",
            "--bus-monitor", "--bus-script");
    /** The options without a value. */
    private static final List<String> FLAGS = List.of("--headless", "--virtual", "--quiet");

    /** What --help prints: the usage and a line for each option. */
    static final String HELP = USAGE + "\n"
            + "Runs the controller in the host: its display, LED and outputs in the terminal, keys as its buttons.\n"
            + "  --virtual          virtual time: the same inputs give the same run\n"
            + "  --seconds N        stop after N seconds of the controller's time\n"
            + "  --headless         initialise the controller only\n"
            + "  --data DIR         the storage areas, the SD card and scenario.txt (default: the user's data folder)\n"
            + "  --scenario FILE    the sensors' readings, taken again when the file changes\n"
            + "  --sdcard DIR       the folder that plays the SD card (default: DIR/sdcard of --data)\n"
            + "  --png FILE         the display as PNG at the run's end\n"
            + "  --image FILE       a configuration image for the controller to take at its start\n"
            + "  --bus-monitor FILE every frame on the bus ports as a line of the file (- the output)\n"
            + "  --bus-script FILE  a peer on the device bus runs the requests of the file\n"
            + "  --platform N       the boot stage's platform number (decimal or 0x hexadecimal)\n"
            + "  --date T           the controller's clock starts at local time T (YYYY-MM-DDThh:mm)\n"
            + "  --quiet            no live screen: reports as they come, the last screen at the end\n"
            + "  --help, -h         this text";

    /** The command line's options as typed, each at most once; their paths not yet looked at. */
    private static final class CommandLine {
        boolean headless, virtual, quiet;
        long seconds = -1;
        Path data;
        Path sdcard;
        Path png, image, busScript, scenario;
        String busMonitor, date;
        Integer platform;
    }

    /**
     * Reads the command line and every file it names into one checked start,
     * creating and writing nothing: the first mistake is a {@link Refused}
     * with its line. What a start still could not find before it acts (a
     * disk without room for the storage areas) it undoes when it fails.
     */
    static Start check(String[] args, Path userData) throws Refused {
        CommandLine c = options(args);
        if (c.data == null) c.data = userData;
        long startEpoch = startEpoch(c);
        checkFolders(c);
        if (c.png != null) checkOutputFile("--png", c.png);
        if (c.busMonitor != null && !c.busMonitor.equals("-")) checkOutputFile("--bus-monitor", Path.of(c.busMonitor));
        if (c.scenario == null && Files.isRegularFile(c.data.resolve("scenario.txt"))) c.scenario = c.data.resolve("scenario.txt");
        checkOutputsReadNothing(c);
        if (c.scenario != null) readScenario(c.scenario);
        byte[] imageBytes = c.image != null ? readImage(c.image) : null;
        List<DatagramPeer.Request> script = c.busScript != null ? readBusScript(c.busScript) : null;
        return new Start(c.headless, c.virtual, c.quiet, c.seconds, c.data, c.sdcard, c.png, imageBytes, c.image,
                c.busMonitor, c.busScript, script, c.scenario, startEpoch, c.platform);
    }

    /** The options of the command line, each checked for its form; --help or -h is a refusal with the help and exit 0. */
    private static CommandLine options(String[] args) throws Refused {
        CommandLine c = new CommandLine();
        String cardProperty = System.getProperty("tavex.sdcard");
        if (cardProperty != null && !cardProperty.isEmpty()) c.sdcard = path("tavex.sdcard", cardProperty);
        java.util.Set<String> given = new java.util.HashSet<>();
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            if (option.equals("--help") || option.equals("-h")) throw new Refused(HELP, 0);
            if (!VALUED.contains(option) && !FLAGS.contains(option))
                throw new Refused(option + ": no such option; " + USAGE);
            // Given twice, one of the two would be dropped without a word.
            if (!given.add(option)) throw new Refused(option + ": given twice; " + USAGE);
            if (FLAGS.contains(option)) {
                switch (option) {
                    case "--headless" -> c.headless = true;
                    case "--virtual" -> c.virtual = true;
                    default -> c.quiet = true;
                }
                continue;
            }
            // A value is missing when the option ends the line or another option follows it ("--bus-monitor -" is one).
            if (i + 1 >= args.length || args[i + 1].startsWith("--"))
                throw new Refused(option + " needs a value" + (i + 1 < args.length ? ", not the option " + args[i + 1] : "")
                        + "; " + USAGE);
            String value = args[++i];
            // An empty path (an unset shell variable) would be the working folder: never what was meant.
            if (PATHS.contains(option) && value.isEmpty()) throw new Refused(option + ": an empty path; " + USAGE);
            switch (option) {
                case "--seconds" -> c.seconds = seconds(value);
                case "--data" -> c.data = path(option, value);
                case "--scenario" -> c.scenario = path(option, value);
                case "--sdcard" -> c.sdcard = path(option, value);
                case "--png" -> c.png = outputPath(option, value);
                case "--image" -> c.image = path(option, value);
                case "--bus-monitor" -> c.busMonitor = value.equals("-") ? value : outputPath(option, value).toString();
                case "--bus-script" -> c.busScript = path(option, value);
                case "--date" -> c.date = value;
                default -> c.platform = platformNumber(value);
            }
        }
        return c;
    }

    /**
     * The path of an option's value. A name the locale's character set
     * cannot spell (a non-ASCII name under the C locale) is refused with the
     * way out: scripts/run.sh and day.sh choose a UTF-8 locale themselves.
     */
    static Path path(String option, String value) throws Refused {
        try {
            return Path.of(value);
        } catch (java.nio.file.InvalidPathException e) {
            throw new Refused(option + " " + value + ": a name the locale's character set ("
                    + System.getProperty("sun.jnu.encoding") + ") cannot spell; run with a UTF-8 locale such as"
                    + " LC_ALL=C.UTF-8");
        }
    }

    /** The path of a file the run writes; a name a shell would not write a file under is refused (see OutputFile). */
    private static Path outputPath(String option, String value) throws Refused {
        String problem = OutputFile.notAFileName(value);
        if (problem != null) throw new Refused(option + " " + value + ": " + problem);
        return path(option, value);
    }

    private static long seconds(String n) throws Refused {
        long seconds;
        try {
            seconds = de.tavex.tavexvm.platform.Numbers.whole(n);
        } catch (IllegalArgumentException e) {
            seconds = -1;
        }
        if (seconds < 0 || seconds > Long.MAX_VALUE / 1_000_000L)
            throw new Refused("--seconds " + n + ": not a number of seconds");
        return seconds;
    }

    /** A platform number: decimal digits are decimal (a leading 0 too), 0x hexadecimal; the boot stage answers 32 bits, unsigned. */
    static int platformNumber(String n) throws Refused {
        long number = -1;
        try {
            if (n.matches("0[xX][0-9a-fA-F]{1,8}")) number = Long.parseLong(n.substring(2), 16);
            else if (n.matches("[0-9]{1,10}")) number = Long.parseLong(n);
        } catch (NumberFormatException e) {
            // said below
        }
        if (number < 0 || number > 0xFFFF_FFFFL)
            throw new Refused("--platform " + n + ": not a platform number (a whole number from 0 to 4294967295,"
                    + " decimal, or 0x0 to 0xFFFFFFFF hexadecimal)");
        return (int) number;
    }

    /** The first and the last minute the controller's clock can show (seconds from 2001 in 31 bits), local time. */
    static final java.time.LocalDateTime FIRST_DATE = java.time.Instant.ofEpochSecond(Rtc.EPOCH_2001_UNIX)
            .atZone(RunClock.ZONE).toLocalDateTime();
    static final java.time.LocalDateTime LAST_DATE = java.time.Instant.ofEpochSecond(Rtc.EPOCH_2001_UNIX + Integer.MAX_VALUE)
            .atZone(RunClock.ZONE).toLocalDateTime().withSecond(0);

    /** The controller's clock at the start, seconds from 2001; -1 in real time without --date (the wall clock's). */
    private static long startEpoch(CommandLine c) throws Refused {
        if (c.date == null && !c.virtual) return -1;
        String d = c.date != null ? c.date : VIRTUAL_START;
        long startEpoch;
        try {
            startEpoch = java.time.LocalDateTime.parse(d).atZone(RunClock.ZONE).toEpochSecond() - Rtc.EPOCH_2001_UNIX;
        } catch (java.time.format.DateTimeParseException e) {
            startEpoch = -1;
        }
        if (startEpoch < 0 || startEpoch > Integer.MAX_VALUE)
            throw new Refused("--date " + d + ": not a date and time from " + FIRST_DATE + " to " + LAST_DATE
                    + " such as 2026-06-21T08:00");
        return startEpoch;
    }

    /** The data folder and the SD card's folder can be (or become) what they are for. */
    private static void checkFolders(CommandLine c) throws Refused {
        String problem;
        // The card's folder of the data folder: a file in its place would leave the controller without a card.
        if (c.sdcard == null && Files.isDirectory(c.data) && (problem = notAFolder(c.data.resolve("sdcard"))) != null)
            throw new Refused("Data folder " + c.data + " cannot be used: " + problem);
        problem = Storage.checkDataFolder(c.data);
        if (problem != null) throw new Refused(problem);
        if (c.sdcard != null && (problem = notAFolder(c.sdcard)) != null) throw new Refused("--sdcard " + c.sdcard + ": " + problem);
    }

    private static void readScenario(Path scenario) throws Refused {
        try {
            InputFiles.lines("Scenario", scenario);
        } catch (IllegalArgumentException e) {
            throw new Refused(e.getMessage());
        }
        String problem = Input.checkScenarioFile(scenario);
        if (problem != null) throw new Refused(problem);
    }

    private static byte[] readImage(Path image) throws Refused {
        String what = "Configuration image " + image;
        String problem = InputFiles.notAFile(image);
        if (problem != null) throw new Refused(what + ": " + problem);
        byte[] imageBytes;
        try {
            long size = Files.size(image);
            if (size > Controller.MAX_CONFIGURATION_IMAGE_BYTES)
                throw new Refused(what + ": " + size + " bytes, more than the "
                        + Controller.MAX_CONFIGURATION_IMAGE_BYTES + " the controller takes");
            imageBytes = Files.readAllBytes(image);
        } catch (IOException e) {
            throw new Refused(what + " cannot be read: " + DayRun.describe(e));
        }
        problem = Controller.checkConfigurationImage(imageBytes);
        if (problem != null) throw new Refused(what + " is not a configuration image: " + problem);
        return imageBytes;
    }

    private static List<DatagramPeer.Request> readBusScript(Path busScript) throws Refused {
        List<String> lines;
        try {
            lines = InputFiles.lines("Bus script", busScript);
        } catch (IllegalArgumentException e) {
            throw new Refused(e.getMessage());
        }
        List<DatagramPeer.Request> script = new ArrayList<>();
        for (int n = 0; n < lines.size(); n++) {
            try {
                DatagramPeer.Request r = DatagramPeer.parse(lines.get(n));
                if (r != null) script.add(r);
            } catch (IllegalArgumentException e) {
                throw new Refused("Bus script " + busScript + " line " + (n + 1) + ": " + e.getMessage());
            }
        }
        return script;
    }

    /**
     * A file the run writes is none it reads (the scenario, the bus script,
     * the configuration image), none of the storage areas or the SD card's
     * files, and not the other output: compared by the real path, links
     * followed, so that no name reaches a file the run would write over.
     */
    private static void checkOutputsReadNothing(CommandLine c) throws Refused {
        List<InputFiles.Read> read = new ArrayList<>();
        if (c.scenario != null) read.add(new InputFiles.Read("the scenario the run reads", c.scenario, false));
        if (c.busScript != null) read.add(new InputFiles.Read("the bus script the run reads", c.busScript, false));
        if (c.image != null) read.add(new InputFiles.Read("the configuration image the run reads", c.image, false));
        read.add(new InputFiles.Read("in the data folder's storage areas", c.data.resolve("storage"), true));
        read.add(new InputFiles.Read("on the SD card", c.sdcard != null ? c.sdcard : c.data.resolve("sdcard"), true));
        String problem;
        if (c.png != null && (problem = InputFiles.readByTheRun(c.png, read)) != null)
            throw new Refused("--png " + c.png + ": " + problem);
        if (c.busMonitor != null && !c.busMonitor.equals("-")) {
            if (c.png != null) read.add(new InputFiles.Read("the file of --png", c.png, false));
            if ((problem = InputFiles.readByTheRun(Path.of(c.busMonitor), read)) != null)
                throw new Refused("--bus-monitor " + c.busMonitor + ": " + problem);
        }
    }

    /**
     * A file the run writes (the PNG at its end, the bus monitor's lines):
     * its folder must be there, as for a shell's redirection, so that a
     * mistyped folder is named at the start rather than made.
     */
    private static void checkOutputFile(String option, Path file) throws Refused {
        String problem;
        if (Files.isDirectory(file)) throw new Refused(option + " " + file + ": a folder, not a file");
        if (Files.isSymbolicLink(file) && !Files.exists(file))
            throw new Refused(option + " " + file + ": " + Storage.linkToNothing(file));
        Path parent = file.toAbsolutePath().getParent();
        if (parent != null && (problem = notAFolder(parent)) != null) throw new Refused(option + " " + file + ": " + problem);
        if (parent != null && !Files.isDirectory(parent)) throw new Refused(option + " " + file + ": no folder " + parent);
        if (Files.exists(file) ? !Files.isWritable(file) : parent != null && !Files.isWritable(parent))
            throw new Refused(option + " " + file + ": cannot be written");
    }

    // A refused start leaves no monitor file it made behind.
    private static void undoMade(Path file) {
        try {
            if (file != null && Files.isRegularFile(file) && Files.size(file) == 0) Files.delete(file);
        } catch (IOException ignored) {
            // the start is refused for its first reason either way
        }
    }

    /**
     * Starts the controller on the checked start, the first thing that
     * creates or writes a file, in the steps of a run: the devices' files,
     * the bus monitor, the controller and its devices, the clock's limit,
     * the start, the live screen and the end.
     */
    private static int act(Start s) throws IOException, InterruptedException {
        handDevicesTheirInputs(s);
        Monitor monitor = openBusMonitor(s);
        Controller.loadLibrary();
        boolean interactive = System.console() != null && !s.quiet();
        Simulator sim = new Simulator(new Controller(new HostConfig(s.virtual(), s.data(), false)), interactive);
        // Ctrl-C or SIGTERM lets the card finish its line and the storage its page.
        sim.controller.getPlatform().getEndGate().closeAtTheProcessEnd();
        sim.connect(s);
        BusDevices bus = sim.installDevices(s, monitor);
        // In virtual time a bus script paces the controller's clock (see
        // DatagramPeer): the clock waits at its first look for the started
        // controller. Otherwise the clock stops at the end of the run.
        boolean paced = s.virtual() && s.script() != null && !s.headless();
        sim.limitClock(s, paced);
        if (s.headless()) {
            sim.controller.runHeadless();
            sim.finish(s.png());
            monitor.check(s.busMonitor());
            return 0;
        }
        Thread run = sim.startController(monitor);
        if (interactive) sim.startKeyboard();
        Thread script = s.script() != null ? sim.startBusScript(bus, s.script(), paced, s.seconds()) : null;
        sim.showUntilTheEnd(run, script, paced, s.seconds(), () -> monitor.check(s.busMonitor()));
        sim.end(run, paced, s);
        monitor.check(s.busMonitor());
        return 0;
    }

    /** The files the devices read, and the boot stage's platform number, for the devices the controller makes. */
    private static void handDevicesTheirInputs(Start s) {
        if (s.scenario() != null) System.setProperty("tavex.scenario", s.scenario().toString());
        if (s.sdcard() != null) System.setProperty("tavex.sdcard", s.sdcard().toString());
        if (s.platform() != null) Stage2.setPlatformNumber(s.platform());
    }

    /**
     * Where the bus monitor's lines go (null without one), the file they go
     * into (null for the standard output) and the file the run made for it
     * (null when it was there).
     */
    private record Monitor(PrintStream out, OutputFile.Lines file, Path made) {
        /** A refused start leaves no monitor file it made behind. */
        void undo() {
            undoMade(made);
        }

        /**
         * A write of the lines that failed (a full disk, /dev/full) ends the
         * run: an IOException whose message names the file.
         */
        void check(String name) throws IOException {
            if (file == null) return;
            out.flush();
            IOException e = file.failure();
            if (e != null) throw new IOException("--bus-monitor " + name + ": not written: " + reason(e), e);
        }
    }

    /** What went wrong in a write, without the file's name (the message names it). */
    private static String reason(IOException e) {
        if (e instanceof java.nio.file.FileSystemException f && f.getReason() != null) return f.getReason();
        return DayRun.describe(e);
    }

    /** The bus monitor's file, opened as a shell's redirection opens it (see OutputFile). */
    private static Monitor openBusMonitor(Start s) {
        if (s.busMonitor() == null) return new Monitor(null, null, null);
        if (s.busMonitor().equals("-")) return new Monitor(System.out, null, null);
        Path file = Path.of(s.busMonitor());
        Path made = Files.exists(file) ? null : file;
        try {
            OutputFile.Lines lines = new OutputFile.Lines(file, OutputFile.open(file));
            return new Monitor(new PrintStream(lines, true, StandardCharsets.UTF_8), lines, made);
        } catch (IOException e) {
            refuse("--bus-monitor " + s.busMonitor() + " cannot be written: " + DayRun.describe(e), 2);
            return null;
        }
    }

    /**
     * What the controller prints (the start's reports among it) goes to the
     * output at once in a quiet run and stays on the screen of an interactive
     * one; the clock starts at the run's date; a live scenario edit that is
     * not taken shows on the screen's message line. The data folder is
     * reported before anything else.
     */
    private void connect(Start s) {
        controller.setPrintListener(this::printed);
        if (s.startEpoch() >= 0) {
            int start = (int) s.startEpoch();
            controller.addComponentListener(c -> {
                if (c instanceof Rtc rtc) rtc.setTime(start);
            });
        }
        if (screen) controller.addComponentListener(c -> {
            if (c instanceof Input in) in.setProblemListener(this::message);
        });
        report("Data folder: " + s.data().toAbsolutePath());
    }

    /** The bus devices with their monitor, and the configuration image, which the controller may still refuse. */
    private BusDevices installDevices(Start s, Monitor monitor) {
        controller.getPlatform().passOverEmptyPasses();
        BusDevices bus = BusDevices.install(controller, monitor.out());
        if (s.imageBytes() != null) {
            int r = controller.setConfiguration(Controller.CONFIG_IMAGE_KEY1, Controller.CONFIG_IMAGE_KEY2, s.imageBytes());
            if (r < 0) {
                monitor.undo();
                refuse("Configuration image " + s.image() + " not taken by the controller: " + Controller.describeResult(r), 2);
            }
        }
        return bus;
    }

    /** In virtual time the clock stops at the script's first look (paced) or at the run's last second. */
    private void limitClock(Start s, boolean paced) {
        Platform platform = controller.getPlatform();
        if (paced) platform.setTimeLimit(SCRIPT_LOOK_US);
        else if (s.seconds() >= 0 && s.virtual()) platform.setTimeLimit(s.seconds() * 1_000_000L);
    }

    /**
     * Starts the controller on a thread of its own; when its start fails the
     * run ends: a device the host could not set up (a storage area it cannot
     * hold) is a mistake in the input (exit 2), anything else exit 1.
     */
    private Thread startController(Monitor monitor) {
        controller.getPlatform().startRealTime();
        Thread run = new Thread(() -> {
            int result = controller.run();
            restoreTerminal();
            String device = controller.getDeviceProblem();
            if (device != null) {
                monitor.undo();
                refuse(device, 2);
            }
            System.err.println("Controller start failed: " + Controller.describeResult(result));
            System.exit(1);
        }, "tavex-start");
        run.setDaemon(true);
        run.start();
        return run;
    }

    /**
     * Waits for the run's end (the script's end when paced, else the last
     * second once a script is done), redrawing the live screen when the
     * display, the LED, the outputs or the reports changed or the terminal
     * took another size.
     */
    private void showUntilTheEnd(Thread run, Thread script, boolean paced, long seconds, Check written)
            throws InterruptedException, IOException {
        Platform platform = controller.getPlatform();
        long lastFrame = -1;
        int lastLed = -1;
        String lastOutputs = "";
        int lastReports = -1;
        int loops = 0;
        for (;;) {
            if (!run.isAlive()) break;
            if (paced) {
                // The script holds the clock at the run's end when it is done.
                if (!script.isAlive()) break;
            } else if (seconds >= 0 && platform.now() >= seconds * 1_000_000L && (script == null || !script.isAlive())) {
                break;
            }
            Thread.sleep(100);
            written.run();
            if (!screen) continue;
            // A resized terminal may now take the other view; a query that
            // fails (the terminal busy with a signal) keeps the size known.
            if (++loops % 20 == 0) {
                int[] size = TerminalView.size();
                if (size != null && !java.util.Arrays.equals(size, terminal)) {
                    terminal = size;
                    lastFrame = -1;
                }
            }
            Display d = controller.getComponent(Display.class);
            Led led = controller.getComponent(Led.class);
            Output out = controller.getComponent(Output.class);
            long frame = d != null ? d.getFrames() : -1;
            int ledState = led != null ? led.getState() : -1;
            String outputs = out != null ? out.describe() : "";
            int reports = reportCount();
            if (frame != lastFrame || ledState != lastLed || !outputs.equals(lastOutputs) || reports != lastReports) {
                draw();
                lastFrame = frame;
                lastLed = ledState;
                lastOutputs = outputs;
                lastReports = reports;
            }
        }
    }

    /**
     * The run's end: in virtual time with the firmware at rest at its last
     * second, so that the files it leaves are the same on every run; then the
     * last screen and the PNG.
     */
    private void end(Thread run, boolean paced, Start s) throws IOException, InterruptedException {
        if (!paced && s.virtual() && s.seconds() >= 0 && run.isAlive())
            controller.getPlatform().holdAt(s.seconds() * 1_000_000L, 600_000);
        finish(s.png());
    }

    /** A look at the run's outputs: a failed write ends the run with the IOException. */
    private interface Check {
        void run() throws IOException;
    }

    /** In virtual time, how often a bus script looks whether the controller has started (controller time). */
    static final long SCRIPT_LOOK_US = 100_000;

    /**
     * Runs the peer's script once the controller has started its bus. In
     * virtual time (paced) the peer holds the controller's clock: the script
     * starts at the first look (every {@link #SCRIPT_LOOK_US}) that finds the
     * controller started, each step at the time the last one ended, and the
     * run ends at the script's end or at --seconds, whichever is later.
     */
    private Thread startBusScript(BusDevices bus, List<DatagramPeer.Request> script, boolean paced, long seconds) {
        Platform platform = controller.getPlatform();
        PrintStream out = answerStream();
        Thread t = new Thread(() -> {
            try {
                if (paced) {
                    long at = SCRIPT_LOOK_US;
                    for (;; at += SCRIPT_LOOK_US) {
                        if (!platform.holdAt(at, 600_000)) throw new IllegalStateException("the controller stopped");
                        if (bus.getPeer() != null && controller.isInitializationCompleted()) break;
                    }
                    DatagramPeer peer = bus.getPeer();
                    peer.holdAt(at);
                    peer.run(script, out);
                    peer.holdAt(Math.max(peer.getTime(), seconds * 1_000_000L));
                } else {
                    // Real time: the controller's clock is the wall clock.
                    while (bus.getPeer() == null || !controller.isInitializationCompleted()) Thread.sleep(10);
                    bus.getPeer().run(script, out);
                }
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } catch (IllegalStateException e) {
                // The controller stopped: the run's own thread says why.
            }
        }, "tavex-bus-script");
        t.setDaemon(true);
        t.start();
        return t;
    }

    // ---- What the run reports ----------------------------------------------

    // The lines the run reported (the data folder, what the controller
    // printed, a bus script's answers): the first ones and the latest.
    private static final int REPORTS_KEPT = 50;
    private final List<String> reports = new ArrayList<>();
    private int reportCount;
    private final StringBuilder printedLine = new StringBuilder();

    /** A line the run reports: printed at once in a quiet run, kept for the screen of an interactive one. */
    void report(String line) {
        synchronized (reports) {
            if (reports.size() >= REPORTS_KEPT) reports.remove(1);
            reports.add(line);
            reportCount++;
        }
        if (!screen) {
            System.out.println(line);
            System.out.flush();
        }
    }

    /** What the controller prints, a line at a time. */
    private void printed(String text) {
        synchronized (printedLine) {
            for (int i = 0; i < text.length(); i++) {
                char c = text.charAt(i);
                if (c == '\n') {
                    report(printedLine.toString());
                    printedLine.setLength(0);
                } else if (c != '\r') {
                    printedLine.append(c);
                }
            }
        }
    }

    /** The reported lines, oldest first. */
    List<String> reports() {
        synchronized (reports) {
            return new ArrayList<>(reports);
        }
    }

    private int reportCount() {
        synchronized (reports) {
            return reportCount;
        }
    }

    /**
     * A stream of a bus script's answers: printed at once in a quiet run, the
     * latest on a line of its own on the live screen.
     */
    private PrintStream answerStream() {
        return new PrintStream(new java.io.OutputStream() {
            private final java.io.ByteArrayOutputStream line = new java.io.ByteArrayOutputStream();

            @Override
            public synchronized void write(int b) {
                if (b == '\n') {
                    answer(line.toString(StandardCharsets.UTF_8));
                    line.reset();
                } else {
                    line.write(b);
                }
            }
        }, true, StandardCharsets.UTF_8);
    }

    // The latest answer of the bus script and how many came; guarded by reports.
    private String busAnswer;
    private int busAnswers;
    // The latest live message (a scenario edit not taken, a card the controller
    // cannot use); guarded by reports.
    private String liveMessage;

    /** A bus script's answer: printed in a quiet run, shown on its own line of the live screen. */
    void answer(String line) {
        synchronized (reports) {
            busAnswer = line;
            busAnswers++;
            reportCount++;
        }
        if (!screen) {
            System.out.println(line);
            System.out.flush();
        }
    }

    /**
     * A message of the running controller's host (a live scenario edit not
     * taken): on the error output without a screen, on the screen's message
     * line with one, the latest in place of the one before.
     */
    void message(String line) {
        synchronized (reports) {
            liveMessage = line;
            reportCount++;
        }
        if (!screen) {
            System.err.println(line);
            System.err.flush();
        }
    }

    /**
     * The screen at the end of a quiet run: the display in half blocks in a
     * frame, the backlight, the LED with its legend, the outputs, the SD card
     * and the time. What the run reported was printed as it came.
     */
    String render() {
        StringBuilder sb = new StringBuilder();
        Display d = controller.getComponent(Display.class);
        int columns = d != null ? d.getWidth() : 128;
        String border = "+" + "-".repeat(columns) + "+\n";
        sb.append(border);
        if (d != null) {
            for (String line : TerminalView.halfBlocks(d.getFrameBuffer(), d.getWidth(), d.getHeight()).split("\n"))
                sb.append('|').append(line).append("|\n");
        } else {
            sb.append("| (no display)").append(" ".repeat(columns - 13)).append("|\n");
        }
        sb.append(border);
        if (d != null) sb.append(backlightLine(d)).append('\n');
        Led led = controller.getComponent(Led.class);
        if (led != null) {
            sb.append(LedView.describe(led.getState())).append('\n');
            for (String line : LedView.legend(Math.max(columns + 2, 80))) sb.append(line).append('\n');
        }
        Output out = controller.getComponent(Output.class);
        if (out != null) sb.append(out.describe()).append('\n');
        File card = controller.getComponent(File.class);
        if (card != null) sb.append(cardText(card, true)).append('\n');
        sb.append(timeText()).append("   data folder ").append(controller.getConfig().dataDir().toAbsolutePath()).append('\n');
        return sb.toString();
    }

    private static String backlightLine(Display d) {
        return String.format(Locale.ROOT, "backlight %d%%  frames %d", d.getBacklightDuty(), d.getFrames());
    }

    private String timeText() {
        return String.format(Locale.ROOT, "time %.1f s", controller.getPlatform().now() / 1e6);
    }

    /**
     * What the SD card is, as the controller finds it: in (and write-protected)
     * or out; unusable when its folder cannot be (a link to nothing, a file, a
     * folder that cannot be written); a write the disk refused (full, a limit
     * of the file size) stays shown until a write goes through again.
     */
    static String cardText(File card, boolean withFolder) {
        int state = card.getState();
        Path root = card.getRoot();
        String folder = withFolder ? " (" + root + ")" : "";
        if ((state & File.STATE_PRESENT) == 0) return "SD card out" + folder;
        String problem = card.getProblem();
        if (problem != null) return "SD card unusable" + (withFolder ? ": " + problem : "");
        String failure = card.getWriteFailure();
        if (failure != null) return "SD card write failed" + (withFolder ? ": " + failure + folder : "");
        return "SD card in" + ((state & File.STATE_WRITE_PROTECTED) != 0 ? ", write-protected" : "") + folder;
    }

    /** The key help, the longest that fits the width. */
    static final String[] KEY_HELP = {
        "keys: w/a/s/d up/left/down/right, Enter OK, q back, h home, Shift long, c combination, p PNG,"
                + " k card in/out, j write protection; Ctrl-C quits",
        "w/a/s/d Enter=OK q=back h=home Shift=long c=combo p=PNG k=card j=lock ^C=quit"};

    /**
     * The live screen for a terminal of the lines and columns given, a line
     * each: what the run reported (the data folder, the controller's start
     * reports and later prints), the display, the LED, the outputs, the time
     * with the backlight and the SD card, the bus script's latest answer, the
     * latest live message (a scenario edit not taken, a card the controller
     * cannot use) and the keys. It fits the terminal whole, so that a redraw
     * never scrolls: the display in half blocks where they fit with everything
     * else, else in Braille cells; the display, the LED, the outputs and the
     * time line always, then the message, the bus answer and the reports, then
     * the keys, the frame around the display and the LED's legend as room is
     * left. When the reports do not all fit, the first (the data folder) and
     * the latest are shown. No line is wider than the terminal.
     */
    List<String> screen(int rows, int cols) {
        int room = Math.max(1, rows - 1);  // the screen ends in a line feed
        Display d = controller.getComponent(Display.class);
        Led led = controller.getComponent(Led.class);
        Output out = controller.getComponent(Output.class);
        File card = controller.getComponent(File.class);
        String message, bus;
        int answers;
        synchronized (reports) {
            message = liveMessage;
            bus = busAnswer;
            answers = busAnswers;
        }
        // A card the controller cannot use, or whose last write failed, has the message line while no other message does.
        if (message == null && card != null && !cardText(card, false).startsWith("SD card in")
                && (card.getState() & File.STATE_PRESENT) != 0)
            message = cardText(card, true);

        List<String> reported = new ArrayList<>();
        for (String r : reports()) reported.addAll(TerminalView.wrap(r, cols));
        // Always shown: the LED, the outputs and the time with the SD card.
        List<String> ledLines = new ArrayList<>();
        if (led != null) {
            String line = LedView.describe(led.getState());
            ledLines.addAll(TerminalView.wrap(line.length() <= cols ? line : LedView.describeShort(led.getState()), cols));
        }
        List<String> rest = new ArrayList<>();
        if (out != null) rest.addAll(TerminalView.wrap(out.describe(), cols));
        // The time, the backlight and the SD card with its folder, as much as fits.
        List<String> statusForms = new ArrayList<>();
        String backlightText = d != null ? "   backlight " + d.getBacklightDuty() + "%" : "";
        if (card != null) {
            String withFolder = cardText(card, true);
            String without = cardText(card, false);
            statusForms.add(timeText() + backlightText + "   " + withFolder);
            statusForms.add(timeText() + backlightText + "   " + without);
            statusForms.add(timeText() + "   " + without);
        }
        statusForms.add(timeText() + backlightText);
        String status = statusForms.get(statusForms.size() - 1);
        for (String form : statusForms) {
            if (form.length() <= cols) {
                status = form;
                break;
            }
        }
        rest.addAll(TerminalView.wrap(status, cols));
        // A line each for the bus script's latest answer and the latest message.
        List<String> live = new ArrayList<>();
        // A message wider than the terminal names its files without their folders.
        if (message != null && message.length() > cols) message = TerminalView.withoutFolders(message);
        List<String> messageLines = message != null ? TerminalView.wrap(message, cols) : List.of();
        if (!messageLines.isEmpty()) live.add(messageLines.get(0));
        if (bus != null) live.add(TerminalView.clip("bus script answer " + answers + ": " + bus, cols));
        String keys = null;
        if (screen) {
            keys = KEY_HELP[KEY_HELP.length - 1];
            for (String k : KEY_HELP) {
                if (k.length() <= cols) {
                    keys = k;
                    break;
                }
            }
            keys = TerminalView.clip(keys, cols);
        }
        int infoLines = ledLines.size() + rest.size() + (keys != null ? 1 : 0);

        List<String> picture = new ArrayList<>();
        int pictureWidth = 0;
        if (d != null) {
            String half = TerminalView.halfBlocks(d.getFrameBuffer(), d.getWidth(), d.getHeight());
            int halfLines = d.getHeight() / 2 + d.getHeight() % 2;
            boolean halfFits = d.getWidth() + 2 <= cols
                    && reported.size() + live.size() + halfLines + infoLines <= room;
            String text = halfFits ? half : d.toBraille();
            for (String line : text.split("\n")) picture.add(TerminalView.clip(line, Math.max(0, cols - 2)));
            pictureWidth = picture.isEmpty() ? 0 : picture.get(0).length();
        } else {
            picture.add(TerminalView.clip(" (no display)", Math.max(0, cols - 2)));
            pictureWidth = picture.get(0).length();
        }
        int left = room - picture.size() - ledLines.size() - rest.size();
        List<String> shownLive = new ArrayList<>(live.subList(0, Math.max(0, Math.min(live.size(), left))));
        left -= shownLive.size();
        List<String> shownReports = new ArrayList<>();
        if (reported.size() <= left) {
            shownReports.addAll(reported);
        } else if (left >= 1) {
            shownReports.add(reported.get(0));
            shownReports.addAll(reported.subList(reported.size() - (left - 1), reported.size()));
        }
        left -= shownReports.size();
        // The rest of a long message where room is left.
        int moreMessage = message != null && !shownLive.isEmpty() ? Math.min(messageLines.size() - 1, Math.max(0, left - 1)) : 0;
        left -= moreMessage;
        boolean withKeys = keys != null && left >= 1;
        if (withKeys) left--;
        boolean frame = left >= 2;
        if (frame) left -= 2;
        List<String> legend = led != null ? LedView.legend(cols) : List.of();
        boolean withLegend = !legend.isEmpty() && legend.size() <= left;

        // On the live screen the panel is drawn as a person sees it: dark dots
        // on a light panel, dimmer when the backlight is off.
        String panel = screen && d != null ? (d.getBacklightDuty() > 0 ? "\033[38;5;234;48;5;151m" : "\033[38;5;234;48;5;65m") : "";
        String plain = screen && d != null ? "\033[0m" : "";
        List<String> lines = new ArrayList<>(shownReports);
        String border = "+" + "-".repeat(pictureWidth) + "+";
        if (frame) lines.add(border);
        for (String line : picture) lines.add("|" + panel + line + plain + "|");
        if (frame) lines.add(border);
        lines.addAll(ledLines);
        if (withLegend) for (String l : legend) lines.add(TerminalView.clip(l, cols));
        lines.addAll(rest);
        // The bus answer, then the message and what more of it fits.
        if (bus != null && shownLive.size() == live.size()) lines.add(shownLive.get(shownLive.size() - 1));
        if (message != null && !shownLive.isEmpty()) {
            lines.add(shownLive.get(0));
            lines.addAll(messageLines.subList(1, 1 + moreMessage));
        }
        if (withKeys) lines.add(keys);
        return lines;
    }

    /** The layout drawn when the terminal does not tell its size: the smallest it is made for. */
    static final int[] SMALLEST_TERMINAL = {24, 80};

    private synchronized void draw() {
        int[] size = terminal;
        if (size == null) size = SMALLEST_TERMINAL;
        List<String> lines = screen(size[0], size[1]);
        // Home, then the screen, then clear what an earlier longer screen left.
        StringBuilder sb = new StringBuilder("\033[H");
        for (String line : lines) sb.append(line).append("\033[K\r\n");
        sb.append("\033[J");
        System.out.print(sb);
        System.out.flush();
    }

    private void finish(Path png) throws IOException {
        synchronized (printedLine) {
            if (printedLine.length() > 0) report(printedLine.toString());
            printedLine.setLength(0);
        }
        Display d = controller.getComponent(Display.class);
        if (screen) {
            // The last screen stays, with the terminal's own settings back.
            draw();
            restoreTerminal();
        } else if (d != null) {
            System.out.print(render());
        }
        if (png != null && d != null) {
            try {
                OutputFile.write(png, d.png(4));
            } catch (IOException e) {
                throw new IOException("--png " + png + ": not written: " + reason(e), e);
            }
            System.out.println("display written to " + png);
        }
    }

    // ---- Keyboard ---------------------------------------------------------

    private volatile boolean rawTerminal;
    // The terminal's own settings as the run found them (stty -g), put back at the end.
    private volatile String terminalSettings;

    private void startKeyboard() {
        terminal = TerminalView.size();
        terminalSettings = TerminalView.settings();
        rawTerminal = stty("-icanon -echo min 1");
        Runtime.getRuntime().addShutdownHook(new Thread(this::restoreTerminal));
        System.out.print("\033[2J");
        Thread keys = new Thread(() -> {
            InputStream in = System.in;
            try {
                int c;
                while ((c = in.read()) >= 0) {
                    if (c == 0x1B) {  // an escape sequence: the arrow keys
                        if (in.read() != '[') continue;
                        c = switch (in.read()) {
                            case 'A' -> 'w';
                            case 'B' -> 's';
                            case 'C' -> 'd';
                            case 'D' -> 'a';
                            default -> 0;
                        };
                    }
                    key(c);
                }
            } catch (IOException e) {
                // the terminal went away
            }
        }, "tavex-keyboard");
        keys.setDaemon(true);
        keys.start();
    }

    /** One key: a short press of its button (a long one for an upper-case letter). */
    void key(int c) {
        Buttons buttons = controller.getComponent(Buttons.class);
        if (buttons == null) return;
        if (c == 'c') {
            buttons.script("press 2", "press 4", "wait 60", "release 4", "release 2");
            return;
        }
        if (c == 'k' || c == 'j') {
            File card = controller.getComponent(File.class);
            if (card == null) return;
            int state = card.getState();
            if (c == 'k') card.setPresent((state & File.STATE_PRESENT) == 0);
            else card.setWriteProtected((state & File.STATE_WRITE_PROTECTED) == 0);
            if (screen) draw();
            return;
        }
        if (c == 'p') {
            writeDisplayPng();
            return;
        }
        boolean hold = Character.isUpperCase(c);
        int button = switch (Character.toLowerCase(c)) {
            case 'a' -> 0;
            case 'd' -> 1;
            case 'w' -> 2;
            case 's' -> 3;
            case 'e', '\n', '\r' -> 4;
            case 'q', 0x7F, 0x08 -> 5;
            case 'h' -> 6;
            default -> -1;
        };
        if (button < 0 || button >= buttons.getCount()) return;
        buttons.script("press " + button, "wait " + (hold ? 300 : 5), "release " + button);
    }

    /**
     * The display as PNG into the data folder, under the first display-N.png
     * not there yet (an earlier run's stays), named on the message line.
     */
    void writeDisplayPng() {
        Display d = controller.getComponent(Display.class);
        if (d == null) return;
        Path file;
        do {
            file = controller.getConfig().dataDir().resolve("display-" + (++pngCount) + ".png");
        } while (Files.exists(file, java.nio.file.LinkOption.NOFOLLOW_LINKS));
        try {
            OutputFile.writeNew(file, d.png(4));
            message("display written to " + file);
        } catch (IOException e) {
            message("PNG not written: " + DayRun.describe(e));
        }
    }

    /** What keeps the path from being (or becoming) a folder: a file on its way; null when nothing does. */
    static String notAFolder(Path path) {
        for (Path p = path.toAbsolutePath(); p != null; p = p.getParent())
            if (Files.exists(p) && !Files.isDirectory(p)) return p + " is a file, not a folder";
        return null;
    }

    /** The name of a button on the front panel. */
    public static String buttonName(int index) {
        return index >= 0 && index < BUTTON_NAMES.length ? BUTTON_NAMES[index] : "button " + index;
    }

    private synchronized void restoreTerminal() {
        if (rawTerminal) {
            // The settings found at the start; "sane" only when they could not be read.
            String found = terminalSettings;
            stty(found != null ? found : "sane");
            rawTerminal = false;
        }
    }

    private static boolean stty(String settings) {
        try {
            Process p = new ProcessBuilder("sh", "-c", "stty " + settings + " < /dev/tty").inheritIO().start();
            return p.waitFor() == 0;
        } catch (IOException e) {
            return false;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return false;
        }
    }
}
