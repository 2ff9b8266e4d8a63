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
        String out = ChildJvm.run(Sizes.class, args).assertClean().out();
        assertTrue(out.contains("\nCARD time 5.0 s   backlight 100%   SD card unusable: " + data.resolve("sdcard").toAbsolutePath()
                + " is a file, not a folder\n"), out);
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
}
