package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.WallGuard;
import de.tavex.tavexvm.platform.Platform;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Random;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The live screen of an interactive run: it shows what the start reported
 * (the data folder, settings that could not be read back) and fits the
 * terminal whole, so that a redraw never scrolls its first lines away.
 */
class TerminalScreenTest {
    static final String BLOCK_A = "Settings block A: no stored copy could be read, the defaults are in use";
    static final String BLOCK_B = "Settings block B: no stored copy could be read, the defaults are in use";

    /** A data folder whose storage areas hold noise: the start reports both settings blocks. */
    static Path damagedData(Path dir) throws Exception {
        Path data = Files.createDirectories(dir.resolve("data"));
        Files.createDirectories(data.resolve("storage"));
        byte[] noise = new byte[300];
        new Random(64).nextBytes(noise);
        Files.write(data.resolve("storage").resolve("area0.bin"), noise);
        Files.write(data.resolve("storage").resolve("area1.bin"), noise);
        return data;
    }

    /** A line as the terminal shows it: without colour codes. */
    static String visible(String line) {
        return line.replaceAll("\033\\[[0-9;]*[A-Za-z]", "").replace("\r", "");
    }

    /** The screen of a controller that ran five seconds, for each terminal size given (ROWSxCOLS). */
    public static final class Sizes {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            Controller.loadLibrary();
            Controller c = new Controller(new HostConfig(true, data, false));
            Simulator sim = Simulator.onScreen(c);
            sim.report("Data folder: " + data.toAbsolutePath());
            Platform platform = c.getPlatform();
            platform.setTimeLimit(5_000_000);
            Thread run = new Thread(c::run, "tavex-start");
            run.setDaemon(true);
            run.start();
            if (!platform.holdAt(5_000_000, WallGuard.WAIT_MS)) throw new IllegalStateException("the controller stopped");
            for (int i = 1; i < args.length; i++) {
                String[] size = args[i].split("x");
                System.out.println("SIZE " + args[i]);
                for (String line : sim.screen(Integer.parseInt(size[0]), Integer.parseInt(size[1])))
                    System.out.println("LINE " + line);
            }
            // The SD card's folder turned into a file while the controller runs:
            // the screen says the controller cannot use the card.
            de.tavex.tavexvm.platform.File card = c.getComponent(de.tavex.tavexvm.platform.File.class);
            card.unmount();
            try (var all = Files.walk(card.getRoot())) {
                for (Path p : all.sorted(java.util.Comparator.reverseOrder()).toList()) Files.delete(p);
            }
            Files.writeString(card.getRoot(), "x");
            for (String line : sim.screen(24, 200)) if (line.startsWith("time ")) System.out.println("CARD " + line);
            // In 80 x 24 the card line says so in short, the message line with the reason; the reports stay.
            for (String line : sim.screen(24, 80)) System.out.println("FAILED " + line);
            // The key p writes the display as PNG beside an earlier one; the message line names the file.
            sim.key('p');
            for (String line : sim.screen(24, 200)) if (line.startsWith("display written to ")) System.out.println("PNG " + line);
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void theScreenFitsEachTerminalWholeWithTheStartsReports(@TempDir Path dir) throws Exception {
        Path data = damagedData(dir);
        String[] sizes = {"24x80", "30x100", "40x130", "45x130", "24x200", "60x200", "20x80"};
        String[] args = new String[sizes.length + 1];
        args[0] = data.toString();
        System.arraycopy(sizes, 0, args, 1, sizes.length);
        Files.writeString(data.resolve("display-1.png"), "an earlier run's");
        String out = ChildJvm.run(Sizes.class, args).assertClean().out();
        assertTrue(out.contains("\nPNG display written to " + data.resolve("display-2.png") + "\n"), out);
        assertEquals("an earlier run's", Files.readString(data.resolve("display-1.png")));
        byte[] png = Files.readAllBytes(data.resolve("display-2.png"));
        assertEquals("PNG", new String(png, 1, 3, java.nio.charset.StandardCharsets.US_ASCII));
        assertTrue(out.contains("\nCARD time 5.0 s   backlight 100%   SD card unusable: " + data.resolve("sdcard").toAbsolutePath()
                + " is a file, not a folder\n"), out);
        List<String> failed = out.lines().filter(l -> l.startsWith("FAILED ")).map(l -> visible(l.substring(7))).toList();
        String failedScreen = String.join("\n", failed);
        assertTrue(failed.size() <= 23 && failed.get(0).startsWith("Data folder: "), failedScreen);
        assertTrue(failed.contains(BLOCK_A) && failed.contains(BLOCK_B), failedScreen);
        assertTrue(failed.contains("time 5.0 s   backlight 100%   SD card unusable"), failedScreen);
        assertTrue(failed.get(failed.size() - 1).startsWith("SD card unusable: "), failedScreen);
        for (String size : sizes) {
            int rows = Integer.parseInt(size.split("x")[0]);
            int cols = Integer.parseInt(size.split("x")[1]);
            List<String> lines = new ArrayList<>();
            boolean in = false;
            for (String l : out.split("\n")) {
                if (l.startsWith("SIZE ")) in = l.equals("SIZE " + size);
                else if (in && l.startsWith("LINE ")) lines.add(visible(l.substring(5)));
            }
            String screen = size + ":\n" + String.join("\n", lines);
            for (String l : lines) assertTrue(l.length() <= cols, screen);
            boolean half = lines.stream().anyMatch(l -> l.matches("\\|[ \u2580\u2584\u2588]+\\|"));
            boolean braille = lines.stream().anyMatch(l -> l.matches("\\|[\u2800-\u28FF]+\\|"));
            if (rows == 20) {
                // Too few lines for the display and the rest: the display and
                // the LED stay, the reports give way.
                assertTrue(braille && lines.stream().anyMatch(l -> l.startsWith("LED ")), screen);
                continue;
            }
            // A line less than the terminal has: the screen ends in a line feed.
            assertTrue(lines.size() <= rows - 1, screen);
            assertEquals("Data folder: " + data.toAbsolutePath(), lines.get(0), screen);
            assertTrue(lines.contains(BLOCK_A) && lines.contains(BLOCK_B), screen);
            assertTrue(lines.contains("LED green, steady: normal operation (0xF000)"), screen);
            assertTrue(lines.stream().anyMatch(l -> l.startsWith("R1 off  R2 off")), screen);
            assertTrue(lines.stream().anyMatch(l -> l.startsWith("time 5.0 s   backlight ") && l.contains("   SD card in")),
                    screen);
            // The key help on one line.
            assertTrue(lines.get(lines.size() - 1).startsWith("w/a/s/d ")
                    || lines.get(lines.size() - 1).startsWith("keys: w/a/s/d "), screen);
            // The display in half blocks where the terminal takes them with everything else.
            assertEquals(cols >= 130 && rows >= 40, half, screen);
            assertEquals(!half, braille, screen);
            assertEquals(half ? 32 : 16, lines.stream().filter(l -> l.startsWith("|")).count(), screen);
            // Its frame and the LED's legend where room is left.
            boolean legend = lines.stream().anyMatch(l -> l.startsWith("LED legend: "));
            boolean frame = lines.stream().anyMatch(l -> l.matches("\\+-+\\+"));
            if (rows == 24) assertFalse(legend || frame, screen);
            if (rows >= 45) assertTrue(legend && frame, screen);
        }
    }

    /**
     * An interactive run in a pseudo-terminal of 80 x 24 and of 140 x 50
     * (util-linux's script gives the run a terminal of its own): the screen
     * that stays at the end shows the data folder and both settings blocks'
     * reports, which the clear of the screen at the start does not wipe, and
     * fits the terminal.
     */
    @Test
    void anInteractiveRunKeepsTheStartsReportsOnItsScreen(@TempDir Path dir) throws Exception {
        for (int[] size : new int[][] {{24, 80}, {50, 140}}) {
            Path data = damagedData(dir.resolve(size[0] + "x" + size[1]));
            StringBuilder command = new StringBuilder("stty rows " + size[0] + " cols " + size[1] + " && exec");
            for (String word : ChildJvm.command(Simulator.class, "--virtual", "--seconds", "5", "--data", data.toString()))
                command.append(" '").append(word.replace("'", "'\\''")).append('\'');
            ProcessBuilder pb = new ProcessBuilder("script", "-q", "-e", "-c", command.toString(), "/dev/null")
                    .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")));
            ChildJvm.Result r = ChildJvm.run(pb, WallGuard.SCENARIO_SECONDS, "interactive run");
            assertEquals(0, r.exitCode(), r.err() + r.out());
            String out = r.out();
            // The screen is cleared once and drawn from its top at each change.
            int clear = out.indexOf("\033[2J");
            int last = out.lastIndexOf("\033[H");
            assertTrue(clear >= 0 && last > clear, out);
            String frame = out.substring(last + 3);
            List<String> lines = new ArrayList<>();
            for (String l : frame.split("\n")) lines.add(visible(l));
            // What follows the last line feed is the end of the screen's clear.
            lines.remove(lines.size() - 1);
            String screen = String.join("\n", lines);
            assertTrue(lines.size() <= size[0] - 1, screen);
            for (String l : lines) assertTrue(l.length() <= size[1], screen);
            assertEquals("Data folder: " + data.toAbsolutePath(), lines.get(0), screen);
            assertTrue(lines.contains(BLOCK_A) && lines.contains(BLOCK_B), screen);
            assertTrue(lines.stream().anyMatch(l -> l.startsWith("time 5.0 s")), screen);
            Matcher panel = Pattern.compile("(?m)^\\|.+\\|$").matcher(screen);
            int count = 0;
            while (panel.find()) count++;
            assertEquals(size[1] >= 130 ? 32 : 16, count, screen);
        }
    }

    /** The words as one line for sh, each quoted. */
    static String shell(List<String> words) {
        StringBuilder sb = new StringBuilder();
        for (String word : words) sb.append(" '").append(word.replace("'", "'\\''")).append('\'');
        return sb.toString();
    }

    /**
     * The screens a live run drew after clearing the terminal, a list of
     * lines each (as the terminal shows them); fails when anything but a
     * screen was written after the clear, or a screen has as many line feeds
     * as the terminal has lines (the terminal would scroll).
     */
    static List<List<String>> screens(String out, int rows) {
        int clear = out.indexOf("\033[2J");
        assertTrue(clear >= 0, out);
        String[] parts = out.substring(clear + 4).split("\033\\[H", -1);
        assertEquals("", visible(parts[0]).strip(), "written outside a screen: " + parts[0]);
        List<List<String>> screens = new ArrayList<>();
        for (int i = 1; i < parts.length; i++) {
            String part = parts[i];
            int end = part.indexOf("\033[J");
            assertTrue(end >= 0, "a screen without its end: " + visible(part));
            assertTrue(part.substring(end + 3).replace("\033[?25h", "").isBlank() || i < parts.length - 1,
                    "written after the last screen: " + visible(part.substring(end + 3)));
            if (i < parts.length - 1)
                assertEquals("", visible(part.substring(end + 3)).strip(), "written below a screen: " + visible(part));
            String screen = part.substring(0, end);
            long feeds = screen.chars().filter(c -> c == '\n').count();
            assertTrue(feeds <= rows - 1, "a screen of " + feeds + " lines in " + rows + ":\n" + visible(screen));
            List<String> lines = new ArrayList<>();
            for (String l : screen.split("\n")) lines.add(visible(l));
            if (!lines.isEmpty() && lines.get(lines.size() - 1).isEmpty()) lines.remove(lines.size() - 1);
            screens.add(lines);
        }
        assertFalse(screens.isEmpty(), out);
        return screens;
    }

    /**
     * A bus script's answers in a live run take a line of their own: the
     * start's reports stay on every screen, none scrolls the terminal, and a
     * terminal that does not know its size (0 x 0) gets the 80 x 24 layout.
     */
    @Test
    void busAnswersTakeALineOfTheirOwnAndNoScreenScrolls(@TempDir Path dir) throws Exception {
        StringBuilder script = new StringBuilder();
        for (int i = 0; i < 30; i++) script.append("identify\n");
        script.append("read 54\n");
        Path bus = Files.writeString(dir.resolve("s.bus"), script);
        // The terminal's lines and columns, and the layout expected in it.
        for (int[] size : new int[][] {{24, 80, 24, 80}, {30, 100, 30, 100}, {0, 0, 24, 80}}) {
            Path data = damagedData(dir.resolve(size[0] + "x" + size[1]));
            String command = "stty rows " + size[0] + " cols " + size[1] + " && exec" + shell(ChildJvm.command(
                    Simulator.class, "--virtual", "--seconds", "2", "--bus-script", bus.toString(), "--data", data.toString()));
            ProcessBuilder pb = new ProcessBuilder("script", "-q", "-e", "-c", command, "/dev/null")
                    .redirectInput(ProcessBuilder.Redirect.from(new java.io.File("/dev/null")));
            ChildJvm.Result r = ChildJvm.run(pb, WallGuard.SCENARIO_SECONDS, "bus script on the screen");
            String name = size[0] + "x" + size[1];
            assertEquals(0, r.exitCode(), name + ": " + r.err() + r.out());
            List<List<String>> screens = screens(r.out(), size[2]);
            for (List<String> lines : screens) {
                String screen = name + ":\n" + String.join("\n", lines);
                for (String l : lines) assertTrue(l.length() <= size[3], screen);
                assertTrue(lines.stream().noneMatch(l -> l.contains("->") && !l.startsWith("bus script answer ")), screen);
                // Once the controller reported its start, the reports stay.
                if (lines.contains(BLOCK_B)) {
                    assertEquals("Data folder: " + data.toAbsolutePath(), lines.get(0), screen);
                    assertTrue(lines.contains(BLOCK_A), screen);
                }
            }
            List<String> last = screens.get(screens.size() - 1);
            String screen = name + ":\n" + String.join("\n", last);
            assertTrue(last.contains(BLOCK_A) && last.contains(BLOCK_B), screen);
            assertTrue(last.stream().anyMatch(l -> l.matches("bus script answer 31: read 54 -> -?\\d+")), screen);
            // The display in Braille cells: the 80 x 24 layout also where the size is not known.
            assertEquals(16, last.stream().filter(l -> l.matches("\\|[\u2800-\u28FF]+\\|")).count(), screen);
        }
    }

    /** A run in a pseudo-terminal whose output is read as it comes and whose keyboard the test types on. */
    static final class Pty implements AutoCloseable {
        private final Process process;
        private final StringBuilder out = new StringBuilder();
        private final Thread reader;

        Pty(String command) throws Exception {
            process = new ProcessBuilder("script", "-q", "-e", "-c", command, "/dev/null").redirectErrorStream(true).start();
            reader = new Thread(() -> {
                try (var in = new java.io.InputStreamReader(process.getInputStream(), java.nio.charset.StandardCharsets.UTF_8)) {
                    char[] buf = new char[8192];
                    int n;
                    while ((n = in.read(buf)) >= 0) {
                        synchronized (out) {
                            out.append(buf, 0, n);
                            out.notifyAll();
                        }
                    }
                } catch (java.io.IOException e) {
                    // the run ended
                }
            }, "pty-reader");
            reader.setDaemon(true);
            reader.start();
        }

        String out() {
            synchronized (out) {
                return out.toString();
            }
        }

        /** Waits until the output since the position given holds the text; the position after it. */
        int awaitText(int from, String text) throws InterruptedException {
            long deadline = System.nanoTime() + 120_000_000_000L;
            synchronized (out) {
                int at;
                while ((at = out.indexOf(text, from)) < 0) {
                    long left = (deadline - System.nanoTime()) / 1_000_000;
                    if (left <= 0) throw new AssertionError("never shown: " + text + "\n" + visible(out.substring(from)));
                    out.wait(left);
                }
                return at + text.length();
            }
        }

        void type(int... keys) throws java.io.IOException {
            for (int k : keys) process.getOutputStream().write(k);
            process.getOutputStream().flush();
        }

        int exit() throws InterruptedException {
            if (!process.waitFor(WallGuard.SCENARIO_SECONDS, java.util.concurrent.TimeUnit.SECONDS)) throw new AssertionError("the run did not end");
            reader.join();
            return process.exitValue();
        }

        @Override
        public void close() {
            process.destroyForcibly();
        }
    }

    /**
     * A live edit of the scenario with a reading no sensor gives shows its
     * reason on a line of the 80 x 24 screen, under the start's reports and
     * without scrolling; the mended file is shown as taken; Ctrl-C ends the
     * run and gives the terminal back the settings it had before (here a
     * Backspace of ^H and control characters not echoed), not stty's sane ones.
     */
    @Test
    void aLiveScenarioEditIsShownOnTheScreenAndCtrlCRestoresTheTerminalsSettings(@TempDir Path dir) throws Exception {
        Path data = damagedData(dir);
        Path scenario = data.resolve("scenario.txt");
        String command = "stty rows 24 cols 80 erase ^H -echoctl && echo \"BEFORE $(stty -g) .\" && trap true INT &&"
                + shell(ChildJvm.command(Simulator.class, "--virtual", "--data", data.toString()))
                + "; echo \"AFTER $(stty -g) .\"";
        try (Pty pty = new Pty(command)) {
            int at = pty.awaitText(0, BLOCK_B);
            Files.writeString(scenario, "S1 pt1000 40\nS20 rhd 25 150\n");
            // On the screen the file is named without its folder (the data folder's first line names that).
            String reason = "Scenario scenario.txt not taken: line 2: 150 is above 100";
            at = pty.awaitText(at, reason);
            Files.writeString(scenario, "S1 pt1000 40\nS20 rhd 25 60\n");
            Files.setLastModifiedTime(scenario, java.nio.file.attribute.FileTime.fromMillis(System.currentTimeMillis() + 5000));
            at = pty.awaitText(at, " taken\033[K");
            pty.type(3);
            assertEquals(0, pty.exit());
            String out = pty.out();
            String before = out.substring(out.indexOf("BEFORE "), out.indexOf(" .", out.indexOf("BEFORE ")));
            int after = out.lastIndexOf("AFTER ");
            assertTrue(after > 0, visible(out));
            assertEquals(before.substring(7), out.substring(after + 6, out.indexOf(" .", after)), "the terminal's settings");
            List<List<String>> screens = screens(out.substring(0, after), 24);
            List<String> shown = null, taken = null;
            for (List<String> lines : screens) {
                if (shown == null && lines.stream().anyMatch(l -> l.contains(reason))) shown = lines;
                if (lines.contains("Scenario " + scenario + " taken")) taken = lines;
                // The message is a line of the screen, never a line below it.
                for (String l : lines) assertFalse(l.contains("not taken") && !l.startsWith(reason), l);
            }
            assertTrue(shown != null && taken != null, visible(out));
            for (List<String> lines : List.of(shown, taken)) {
                String screen = String.join("\n", lines);
                assertEquals("Data folder: " + data.toAbsolutePath(), lines.get(0), screen);
                assertTrue(lines.contains(BLOCK_A) && lines.contains(BLOCK_B), screen);
                for (String l : lines) assertTrue(l.length() <= 80, screen);
            }
            assertTrue(shown.stream().anyMatch(l -> l.startsWith(reason + ", the most an rhd")), String.join("\n", shown));
        }
    }
}
