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

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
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
 * (the folder that plays the SD card), --png FILE (write the last picture as PNG when the run ends),
 * --bus-monitor FILE (every frame on both bus ports decoded into a line of
 * the file; - for the standard output), --bus-script FILE (a peer on the
 * device bus runs the datagram requests of the file once the controller
 * runs, see DatagramPeer.runScript, and prints each answer), --quiet (no
 * terminal screen), --platform N (the platform number of the boot stage),
 * --date YYYY-MM-DDThh:mm (the controller's clock starts at this local time;
 * in virtual time without the option at {@link #VIRTUAL_START}, never at the
 * wall clock's time, so that the same inputs give the same run).
 * Without --data the storage areas and the SD card live in the user's own
 * data folder (HostConfig.userDataFolder), named at the start of the run.
 * A mistake in an option or an input file ends the run before the
 * controller starts, with one line naming it and exit code 2.
 *
 * Keys: w/a/s/d or the arrow keys the four navigation buttons, Enter or e OK,
 * Backspace or q back, h the sixth button; an upper-case letter holds the
 * button for six seconds (long press), c presses buttons 2 and 4 together for
 * a second; p writes the display as PNG into the data folder; k takes the
 * SD card out or puts it back, j switches its write protection; Ctrl-C ends.
 *
 * The screen shows the display in half blocks when the terminal is large
 * enough and in Braille cells otherwise (TerminalView), the LED as what it
 * means with a legend (LedView), the outputs, the SD card and the time.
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

    private static final String USAGE = "usage: Simulator [--headless] [--virtual] [--seconds N] [--data DIR]"
            + " [--scenario FILE] [--sdcard DIR] [--png FILE] [--image FILE] [--bus-monitor FILE|-]"
            + " [--bus-script FILE] [--platform N] [--date YYYY-MM-DDThh:mm] [--quiet]";

    /** Where the controller's clock starts in virtual time when no --date is given (local time). */
    static final String VIRTUAL_START = "2026-01-01T00:00";

    /** Ends the run with one line on the error output; exit code 2 is a mistake in the input. */
    private static void refuse(String line, int exitCode) {
        System.err.println(line);
        System.err.flush();
        System.exit(exitCode);
    }

    public static void main(String[] args) throws InterruptedException {
        try {
            run(args);
        } catch (IOException e) {
            refuse("The run stopped: " + DayRun.describe(e), 1);
        }
    }

    private static void run(String[] args) throws IOException, InterruptedException {
        boolean headless = false;
        boolean virtual = false;
        boolean quiet = false;
        long seconds = -1;
        Path data = HostConfig.defaults().dataDir();
        Path png = null;
        Path image = null;
        String busMonitor = null;
        Path busScript = null;
        Path scenario = null;
        String date = null;
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            boolean valued = switch (option) {
                case "--seconds", "--data", "--scenario", "--sdcard", "--png", "--image", "--bus-monitor",
                        "--bus-script", "--platform", "--date" -> true;
                default -> false;
            };
            if (valued && i + 1 >= args.length) refuse(option + " needs a value; " + USAGE, 2);
            switch (option) {
                case "--headless" -> headless = true;
                case "--virtual" -> virtual = true;
                case "--quiet" -> quiet = true;
                case "--seconds" -> {
                    String n = args[++i];
                    try {
                        seconds = Long.parseLong(n);
                    } catch (NumberFormatException e) {
                        seconds = -1;
                    }
                    if (seconds < 0 || seconds > Long.MAX_VALUE / 1_000_000L)
                        refuse("--seconds " + n + ": not a number of seconds", 2);
                }
                case "--data" -> data = Path.of(args[++i]);
                case "--scenario" -> {
                    scenario = Path.of(args[++i]);
                    System.setProperty("tavex.scenario", scenario.toString());
                }
                case "--sdcard" -> System.setProperty("tavex.sdcard", args[++i]);
                case "--png" -> png = Path.of(args[++i]);
                case "--image" -> image = Path.of(args[++i]);
                case "--bus-monitor" -> busMonitor = args[++i];
                case "--bus-script" -> busScript = Path.of(args[++i]);
                case "--date" -> date = args[++i];
                case "--platform" -> {
                    String n = args[++i];
                    try {
                        Stage2.setPlatformNumber(Integer.decode(n));
                    } catch (NumberFormatException e) {
                        refuse("--platform " + n + ": not a platform number (a whole number, decimal or 0x hexadecimal)", 2);
                    }
                }
                default -> refuse(option + ": no such option; " + USAGE, 2);
            }
        }
        // Bad input ends the run here with one line that names it, before the
        // controller starts on it.
        long startEpoch = -1;
        if (date != null || virtual) {
            String d = date != null ? date : VIRTUAL_START;
            try {
                startEpoch = java.time.LocalDateTime.parse(d).atZone(RunClock.ZONE).toEpochSecond() - Rtc.EPOCH_2001_UNIX;
            } catch (java.time.format.DateTimeParseException e) {
                startEpoch = -1;
            }
            if (startEpoch < 0 || startEpoch > Integer.MAX_VALUE)
                refuse("--date " + d + ": not a date and time from 2001 on such as 2026-06-21T08:00", 2);
        }
        String problem = Storage.checkDataFolder(data);
        if (problem != null) refuse(problem, 2);
        String sdcard = System.getProperty("tavex.sdcard");
        if (sdcard != null && (problem = notAFolder(Path.of(sdcard))) != null) refuse("--sdcard " + sdcard + ": " + problem, 2);
        if (png != null && Files.isDirectory(png)) refuse("--png " + png + ": a folder, not a file", 2);
        if (png != null && png.toAbsolutePath().getParent() != null
                && (problem = notAFolder(png.toAbsolutePath().getParent())) != null)
            refuse("--png " + png + ": " + problem, 2);
        if (scenario == null && Files.isRegularFile(data.resolve("scenario.txt"))) scenario = data.resolve("scenario.txt");
        if (scenario != null && (problem = Input.checkScenarioFile(scenario)) != null) refuse(problem, 2);
        byte[] imageBytes = null;
        if (image != null) {
            try {
                if (!Files.isRegularFile(image)) refuse("Configuration image " + image + ": no such file", 2);
                long size = Files.size(image);
                if (size > Controller.MAX_CONFIGURATION_IMAGE_BYTES)
                    refuse("Configuration image " + image + ": " + size + " bytes, more than the "
                            + Controller.MAX_CONFIGURATION_IMAGE_BYTES + " the controller takes", 2);
                imageBytes = Files.readAllBytes(image);
            } catch (IOException e) {
                refuse("Configuration image " + image + " cannot be read: " + DayRun.describe(e), 2);
            }
            problem = Controller.checkConfigurationImage(imageBytes);
            if (problem != null) refuse("Configuration image " + image + " is not a configuration image: " + problem, 2);
        }

        List<String> scriptLines = null;
        if (busScript != null) {
            if (!Files.isRegularFile(busScript)) refuse("Bus script " + busScript + ": no such file", 2);
            try {
                scriptLines = Files.readAllLines(busScript, StandardCharsets.UTF_8);
            } catch (IOException e) {
                refuse("Bus script " + busScript + " cannot be read: " + DayRun.describe(e), 2);
            }
            if ((problem = checkBusScript(busScript, scriptLines)) != null) refuse(problem, 2);
        }
        PrintStream monitorOut = null;
        if (busMonitor != null && !busMonitor.equals("-")) {
            Path file = Path.of(busMonitor).toAbsolutePath();
            if (Files.isDirectory(file)) refuse("--bus-monitor " + busMonitor + ": a folder, not a file", 2);
            if (!Files.isDirectory(file.getParent()))
                refuse("--bus-monitor " + busMonitor + ": no folder " + file.getParent(), 2);
            try {
                monitorOut = new PrintStream(Files.newOutputStream(file), true, StandardCharsets.UTF_8);
            } catch (IOException e) {
                refuse("--bus-monitor " + busMonitor + " cannot be written: " + DayRun.describe(e), 2);
            }
        } else if (busMonitor != null) {
            monitorOut = System.out;
        }

        Controller.loadLibrary();
        boolean interactive = System.console() != null && !quiet;
        Controller controller = new Controller(new HostConfig(virtual, data, !interactive));
        Simulator sim = new Simulator(controller, interactive);
        if (startEpoch >= 0) {
            int start = (int) startEpoch;
            controller.addComponentListener(c -> {
                if (c instanceof Rtc rtc) rtc.setTime(start);
            });
        }
        // Where the settings and the SD card of this run live, before anything else is shown.
        System.out.println("Data folder: " + data.toAbsolutePath());
        System.out.flush();
        controller.getPlatform().passOverEmptyPasses();
        BusDevices bus = BusDevices.install(controller, monitorOut);
        if (imageBytes != null) {
            int r = controller.setConfiguration(Controller.CONFIG_IMAGE_KEY1, Controller.CONFIG_IMAGE_KEY2, imageBytes);
            if (r < 0) refuse("Configuration image " + image + " not taken by the controller: " + Controller.describeResult(r), 2);
        }
        // In virtual time the clock stops at the end of the run, unless a bus
        // script is to run to its end (below).
        if (seconds >= 0 && virtual && busScript == null) controller.getPlatform().setTimeLimit(seconds * 1_000_000L);
        if (headless) {
            controller.runHeadless();
            sim.finish(png);
            return;
        }
        controller.getPlatform().startRealTime();
        Thread run = new Thread(() -> {
            int result = controller.run();
            sim.restoreTerminal();
            System.err.println("Controller start failed: " + Controller.describeResult(result));
            System.exit(1);
        }, "tavex-start");
        run.setDaemon(true);
        run.start();
        if (interactive) sim.startKeyboard();
        Thread script = scriptLines != null ? startBusScript(controller, bus, scriptLines) : null;
        long lastFrame = -1;
        int lastLed = -1;
        String lastOutputs = "";
        // A bus script runs to its end even past the time limit: in virtual
        // time the controller's clock can run far ahead of the script.
        int loops = 0;
        while (run.isAlive() && (seconds < 0 || controller.getPlatform().now() < seconds * 1_000_000L
                || (script != null && script.isAlive()))) {
            Thread.sleep(100);
            if (!interactive) continue;
            // A resized terminal may now take the other view.
            if (++loops % 20 == 0) {
                int[] size = TerminalView.size();
                if (!java.util.Arrays.equals(size, sim.terminal)) {
                    sim.terminal = size;
                    lastFrame = -1;
                }
            }
            Display d = controller.getComponent(Display.class);
            Led led = controller.getComponent(Led.class);
            Output out = controller.getComponent(Output.class);
            long frame = d != null ? d.getFrames() : -1;
            int ledState = led != null ? led.getState() : -1;
            String outputs = out != null ? out.describe() : "";
            if (frame != lastFrame || ledState != lastLed || !outputs.equals(lastOutputs)) {
                sim.draw();
                lastFrame = frame;
                lastLed = ledState;
                lastOutputs = outputs;
            }
        }
        sim.finish(png);
        System.exit(0);
    }

    /** Runs the peer's script once the controller has started its bus. */
    private static Thread startBusScript(Controller controller, BusDevices bus, List<String> script) {
        Thread t = new Thread(() -> {
            try {
                while (bus.getPeer() == null || !controller.isInitializationCompleted()) Thread.sleep(10);
                bus.getPeer().runScript(script, System.out);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }, "tavex-bus-script");
        t.setDaemon(true);
        t.start();
        return t;
    }

    /** The whole screen: display, LED, outputs and the key help; in half blocks when the terminal takes them. */
    String render() {
        int[] size = terminal;
        if (!screen || size == null) return render(true);
        String wide = render(true);
        int lines = 0;
        int columns = 0;
        for (String line : wide.split("\n")) {
            lines++;
            columns = Math.max(columns, line.replaceAll("\033\\[[0-9;]*m", "").length());
        }
        // The screen ends in a line feed: it needs a line more than it has, or the terminal scrolls.
        return lines < size[0] && columns <= size[1] ? wide : render(false);
    }

    /** The screen with the display in half blocks or in Braille cells. */
    String render(boolean halfBlocks) {
        StringBuilder sb = new StringBuilder();
        Display d = controller.getComponent(Display.class);
        int columns = halfBlocks ? (d != null ? d.getWidth() : 128) : (d != null ? d.getWidth() / 2 : 64);
        String border = "+" + "-".repeat(columns) + "+\n";
        sb.append(border);
        if (d != null) {
            // On the live screen the panel is drawn as a person sees it: dark dots
            // on a light panel, dimmer when the backlight is off.
            String panel = screen ? (d.getBacklightDuty() > 0 ? "\033[38;5;234;48;5;151m" : "\033[38;5;234;48;5;65m") : "";
            String plain = screen ? "\033[0m" : "";
            String picture = halfBlocks ? TerminalView.halfBlocks(d.getFrameBuffer(), d.getWidth(), d.getHeight()) : d.toBraille();
            for (String line : picture.split("\n"))
                sb.append('|').append(panel).append(line).append(plain).append("|\n");
        } else {
            sb.append("| (no display)").append(" ".repeat(columns - 13)).append("|\n");
        }
        sb.append(border);
        if (d != null) sb.append(String.format(Locale.ROOT, "backlight %d%%  frames %d%n", d.getBacklightDuty(), d.getFrames()));
        Led led = controller.getComponent(Led.class);
        if (led != null) {
            sb.append(LedView.describe(led.getState())).append('\n');
            for (String line : LedView.legend(Math.max(columns + 2, 80))) sb.append(line).append('\n');
        }
        Output out = controller.getComponent(Output.class);
        if (out != null) sb.append(out.describe()).append('\n');
        File card = controller.getComponent(File.class);
        if (card != null) {
            int state = card.getState();
            sb.append("SD card ").append((state & File.STATE_PRESENT) != 0 ? "in" : "out")
                    .append((state & File.STATE_WRITE_PROTECTED) != 0 ? ", write-protected" : "")
                    .append(" (").append(card.getRoot()).append(")\n");
        }
        sb.append(String.format(Locale.ROOT, "time %.1f s   data folder %s%n", controller.getPlatform().now() / 1e6,
                controller.getConfig().dataDir().toAbsolutePath()));
        if (screen) {
            sb.append("keys: w/a/s/d up/left/down/right, Enter OK, q back, h home, Shift long, c combination, p PNG,"
                    + " k card in/out, j write protection\n");
            sb.append("Ctrl-C quits\n");
        }
        return sb.toString();
    }

    private synchronized void draw() {
        // Home, then the screen, then clear what an earlier longer screen left.
        System.out.print("\033[H" + render().replace("\n", "\033[K\r\n") + "\033[J");
        System.out.flush();
    }

    private void finish(Path png) throws IOException {
        restoreTerminal();
        Display d = controller.getComponent(Display.class);
        if (!screen) {
            if (d != null) System.out.print(render());
        }
        if (png != null && d != null) {
            d.writePng(png, 4);
            System.out.println("display written to " + png);
        }
    }

    // ---- Keyboard ---------------------------------------------------------

    private volatile boolean rawTerminal;

    private void startKeyboard() {
        terminal = TerminalView.size();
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
            Display d = controller.getComponent(Display.class);
            try {
                if (d != null) d.writePng(controller.getConfig().dataDir().resolve("display-" + (++pngCount) + ".png"), 4);
            } catch (IOException e) {
                System.err.println("PNG not written: " + e.getMessage());
            }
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
     * The first line of a bus script the peer would not understand, as
     * "Bus script FILE line N: what is wrong"; null when every line is a
     * request (see DatagramPeer.runScript for what each does).
     */
    static String checkBusScript(Path file, List<String> lines) {
        int number = 0;
        for (String raw : lines) {
            number++;
            String line = raw.replaceAll("#.*", "").trim();
            if (line.isEmpty()) continue;
            String[] w = line.split("\\s+");
            String form = switch (w[0]) {
                case "read" -> w.length == 2 || w.length == 3 ? null : "read ID [BLOCK]";
                case "write" -> w.length == 3 || w.length == 4 ? null : "write ID VALUE [BLOCK]";
                case "key" -> w.length == 2 ? null : "key ID";
                case "id" -> w.length == 2 ? null : "id KEY";
                case "identify" -> w.length == 1 ? null : "identify";
                case "echo" -> w.length == 3 ? null : "echo PARAMETER VALUE";
                case "checksum" -> w.length == 4 ? null : "checksum MASK FIRST LAST";
                case "wait" -> w.length == 2 ? null : "wait MS";
                case "resume" -> w.length == 1 || (w.length == 2 && w[1].equals("measurement")) ? null
                        : "resume or resume measurement";
                case "pause" -> w.length == 2 && w[1].equals("measurement") ? null : "pause measurement";
                case "remote" -> w.length >= 2 && switch (w[1]) {
                    case "on" -> w.length == 3;
                    case "off" -> w.length == 2;
                    case "write" -> w.length == 4 || w.length == 5;
                    default -> false;
                } ? null : "remote on SECONDS, remote off or remote write ID VALUE [BLOCK]";
                default -> "";
            };
            String where = "Bus script " + file + " line " + number + ": ";
            if (form != null && form.isEmpty())
                return where + "no such request \"" + w[0] + "\" (read, write, key, id, identify, echo, checksum,"
                        + " remote, pause, resume, wait)";
            if (form != null) return where + "\"" + line + "\" is not " + form;
            for (int i = 1; i < w.length; i++) {
                if (w[0].equals("remote") && i == 1 || w[i].equals("measurement")) continue;
                try {
                    if (w[i].startsWith("0x") || w[i].startsWith("0X")) Long.parseLong(w[i].substring(2), 16);
                    else Long.parseLong(w[i]);
                } catch (NumberFormatException e) {
                    return where + "not a number: " + w[i];
                }
            }
        }
        return null;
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
            stty("sane");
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
