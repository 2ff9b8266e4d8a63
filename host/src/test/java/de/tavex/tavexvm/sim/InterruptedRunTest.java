package de.tavex.tavexvm.sim;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Ctrl-C and SIGTERM end a run as a person quits a program, not as a power
 * cut: the SD card finishes the day-log line it is writing before the
 * process ends. A day run of the full installation logging every second is
 * interrupted while its card writes, then the simulator's next start on its
 * data folder, then a start that ends by itself: after each, every line of
 * the day log holds the header's number of fields and ends in its line end,
 * the next start's lines too.
 */
class InterruptedRunTest {
    @Test
    void anInterruptedRunLeavesEveryDayLogLineWhole(@TempDir Path dir) throws Exception {
        String full;
        try (var in = InterruptedRunTest.class.getResourceAsStream("/de/tavex/tavexvm/sim/installations/full.txt")) {
            full = new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
        String every = "controller.write.SDKarte_Logging_Intervall = 60";
        assertTrue(full.contains(every), every);
        Path installation = Files.writeString(dir.resolve("full-every-second.txt"), full.replace(every,
                "controller.write.SDKarte_Logging_Intervall = 1"));
        Path out = dir.resolve("out");
        Path card = out.resolve("data").resolve("sdcard");

        interrupt(dir, "INT", ChildJvm.command(DayRun.class, "--installation", installation.toString(), "--days", "2",
                "--out", out.toString()), card, 500);
        Path dayLog = dayLog(card);
        int lines = wholeLines(dayLog);

        // The day's file name is the controller's date: the next starts log into the same file.
        String day = dayLog.getFileName().toString();
        String date = day.substring(0, 4) + "-" + day.substring(4, 6) + "-" + day.substring(6, 8) + "T12:00";
        interrupt(dir, "TERM", ChildJvm.command(Simulator.class, "--virtual", "--quiet", "--data", out.resolve("data")
                .toString(), "--date", date), card, lines + 100);
        int afterTerm = wholeLines(dayLog);
        assertTrue(afterTerm > lines, "the next start logged nothing");

        ChildJvm.run(Simulator.class, "--virtual", "--quiet", "--seconds", "30", "--data", out.resolve("data").toString(),
                "--date", date.replace("12:00", "18:00")).assertClean();
        assertTrue(wholeLines(dayLog) > afterTerm, "the last start logged nothing");
    }

    /**
     * Starts the command, sends it the signal once the day log under the
     * card's folder holds more lines than given, and waits for its end: the
     * exit code of a process the signal ended.
     */
    private static void interrupt(Path dir, String signal, List<String> command, Path card, int lines) throws Exception {
        List<String> words = new ArrayList<>();
        // A signal the test's own start ignores (a job started in the background) would be ignored by the run too.
        if (envResetsSignals()) words.addAll(List.of("env", "--default-signal=INT,TERM"));
        words.addAll(command);
        Process p = new ProcessBuilder(words).redirectOutput(dir.resolve(signal + ".out").toFile())
                .redirectError(dir.resolve(signal + ".err").toFile()).start();
        try {
            // A bounded guard while the card writes its lines: the run's own pace, never a fixed wait.
            long guard = System.nanoTime() + TimeUnit.SECONDS.toNanos(300);
            while (count(card) <= lines) {
                assertTrue(p.isAlive(), signal + ": the run ended by itself: " + Files.readString(dir.resolve(signal + ".err")));
                assertTrue(System.nanoTime() < guard, signal + ": the card never logged " + lines + " lines");
                Thread.sleep(20);
            }
            assertEquals(0, new ProcessBuilder("kill", "-" + signal, Long.toString(p.pid())).start().waitFor());
            assertTrue(p.waitFor(120, TimeUnit.SECONDS), signal + ": the run did not end");
            assertEquals(128 + (signal.equals("INT") ? 2 : 15), p.exitValue(), signal + ": "
                    + Files.readString(dir.resolve(signal + ".err")));
        } finally {
            p.destroyForcibly();
        }
    }

    private static Boolean resets;

    /** Whether env can give a command the signals' default actions back (GNU coreutils 8.31 on). */
    private static synchronized boolean envResetsSignals() throws Exception {
        if (resets == null)
            resets = new ProcessBuilder("env", "--default-signal=INT,TERM", "true").redirectErrorStream(true)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD).start().waitFor() == 0;
        return resets;
    }

    /** The day log on the card: the one file of a day under TAVEX/year/month. */
    private static Path dayLog(Path card) throws Exception {
        if (!Files.isDirectory(card)) return null;
        try (Stream<Path> all = Files.walk(card)) {
            List<Path> days = all.filter(f -> f.getFileName().toString().matches("\\d{8}\\.TXT")).toList();
            assertTrue(days.size() <= 1, days.toString());
            return days.isEmpty() ? null : days.get(0);
        }
    }

    /** The line ends in the day log so far. */
    private static int count(Path card) throws Exception {
        Path log = dayLog(card);
        if (log == null) return 0;
        int n = 0;
        for (byte b : Files.readAllBytes(log)) if (b == '\n') n++;
        return n;
    }

    /** Checks that every line of the day log is whole; the number of its lines. */
    private static int wholeLines(Path log) throws Exception {
        String text = Files.readString(log, StandardCharsets.ISO_8859_1);
        assertTrue(text.endsWith("\r\n"), log + ": the last line is cut: " + text.substring(text.lastIndexOf('\n') + 1));
        String[] lines = text.split("\r\n");
        int fields = lines[0].split("\t", -1).length;
        assertTrue(fields > 100, "the header's fields: " + fields);
        for (int i = 1; i < lines.length; i++)
            assertEquals(fields, lines[i].split("\t", -1).length, log + " line " + (i + 1) + ": " + lines[i]);
        return lines.length;
    }
}
