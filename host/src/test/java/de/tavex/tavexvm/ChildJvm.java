package de.tavex.tavexvm;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;

/**
 * Runs a scenario in a JVM of its own. The firmware's state is static and its
 * tasks never end, so every run of the controller needs a fresh process.
 */
public final class ChildJvm {
    /**
     * The lines of a JVM's output in which -Xcheck:jni reports a misuse of the
     * interface: warnings and fatal errors in native methods, exceptions left
     * unchecked, local references beyond capacity, calls inside a critical
     * region, signal handlers replaced behind the JVM's back.
     */
    public static List<String> jniComplaints(String output) {
        List<String> found = new ArrayList<>();
        for (String line : output.split("\\R")) {
            for (String mark : JNI_MARKS) {
                if (line.contains(mark)) {
                    found.add(line);
                    break;
                }
            }
        }
        return found;
    }

    private static final String[] JNI_MARKS = {
        "WARNING in native method", "FATAL ERROR in native method", "JNI call made without checking exceptions",
        "WARNING: JNI local refs", "Calling other JNI functions in the scope of", "handler expected:",
        "handler modified!"
    };

    public record Result(int exitCode, String out, String err) {
        /** Exit 0 and no JNI misuse reported (every run is also checked for that on its own). */
        public Result assertClean() {
            org.junit.jupiter.api.Assertions.assertEquals(0, exitCode, "scenario failed:\n" + err + "\n" + out);
            org.junit.jupiter.api.Assertions.assertFalse(out.contains("WARNING in native method"), out);
            org.junit.jupiter.api.Assertions.assertFalse(err.contains("WARNING in native method"), err);
            return this;
        }
    }

    /**
     * Options that make a scenario's JVM cheaper and leave what it does as
     * it was: only the first tier of the just-in-time compiler, whose
     * compiled code serves runs of seconds to a day better than the time
     * the optimising tier spends compiling (a third less processor time for
     * a short scenario, less for a day; the firmware runs as native code
     * either way).
     */
    static final List<String> CHEAPER = List.of("-XX:TieredStopAtLevel=1");

    /** How many scenario JVM command lines this run has made (ClassTimes counts them per class). */
    static final java.util.concurrent.atomic.AtomicInteger COMMANDS = new java.util.concurrent.atomic.AtomicInteger();

    private ChildJvm() {}

    public static Result run(Class<?> mainClass, String... args) throws IOException, InterruptedException {
        return run(System.getProperty("tavex.library"),
                System.getProperty("tavex.classpath", System.getProperty("java.class.path")), mainClass, args);
    }

    /**
     * Runs the main class with the library and class path given, JNI checking
     * on; a JVM that has not ended after the guard against a hang
     * (WallGuard.SCENARIO_SECONDS) is killed.
     */
    public static Result run(String library, String classPath, Class<?> mainClass, String... args)
            throws IOException, InterruptedException {
        return run(WallGuard.SCENARIO_SECONDS, library, classPath, mainClass, args);
    }

    /** The same with the guard against a hang given, in seconds of wall time. */
    public static Result run(long wallSeconds, String library, String classPath, Class<?> mainClass, String... args)
            throws IOException, InterruptedException {
        return run(wallSeconds, List.of(), library, classPath, mainClass, args);
    }

    /** The same with further options of the JVM (system properties). */
    public static Result run(long wallSeconds, List<String> jvmOptions, String library, String classPath,
            Class<?> mainClass, String... args) throws IOException, InterruptedException {
        // Each scenario starts from storage and an SD card of its own, never
        // from an earlier run's; they go with the run (the storage areas take
        // megabytes).
        Path data = java.nio.file.Files.createTempDirectory("tavex-scenario");
        List<String> options = new ArrayList<>(jvmOptions);
        options.add("-Dtavex.dataDir=" + data);
        try {
            return run(new ProcessBuilder(command(options, library, classPath, mainClass, args)), wallSeconds,
                    mainClass.getSimpleName());
        } finally {
            deleteTree(data);
        }
    }

    private static void deleteTree(Path dir) {
        try (java.util.stream.Stream<Path> all = java.nio.file.Files.walk(dir)) {
            for (Path p : all.sorted(java.util.Comparator.reverseOrder()).toList()) java.nio.file.Files.deleteIfExists(p);
        } catch (IOException | java.io.UncheckedIOException ignored) {
            // a temporary folder left behind
        }
    }

    /**
     * The command line of a scenario's JVM with the library and class path of
     * this test run (JNI checking on), for a test that starts it itself (in a
     * shell, under a pseudo-terminal); the arguments name its data folder.
     */
    public static List<String> command(Class<?> mainClass, String... args) {
        return command(List.of(), System.getProperty("tavex.library"),
                System.getProperty("tavex.classpath", System.getProperty("java.class.path")), mainClass, args);
    }

    private static List<String> command(List<String> jvmOptions, String library, String classPath, Class<?> mainClass,
            String... args) {
        COMMANDS.incrementAndGet();
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Xcheck:jni");
        command.addAll(CHEAPER);
        command.addAll(jvmOptions);
        if (library != null) command.add("-Dtavex.library=" + library);
        command.add("-cp");
        command.add(classPath);
        command.add(mainClass.getName());
        command.addAll(List.of(args));
        return command;
    }

    /**
     * Runs the process (a scenario's JVM, or a script or shell that starts
     * one) to its end and checks both of its outputs for complaints of JNI
     * checking. A process still running after the guard's wall seconds hangs:
     * it is killed and the test fails naming it.
     */
    public static Result run(ProcessBuilder builder, long wallSeconds, String name) throws IOException, InterruptedException {
        Process p = builder.start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread o = pump(p.getInputStream(), out);
        Thread e = pump(p.getErrorStream(), err);
        if (!p.waitFor(wallSeconds, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new IllegalStateException("scenario " + name + " did not end within " + wallSeconds + " s of wall time");
        }
        o.join();
        e.join();
        Result r = new Result(p.exitValue(), out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
        // Whatever the scenario expects of its exit, JNI checking finds nothing
        // to complain about, on either output.
        List<String> complaints = jniComplaints(r.out() + "\n" + r.err());
        if (!complaints.isEmpty())
            throw new AssertionError("JNI checking in " + name + ": " + complaints
                    + "\n--- out:\n" + r.out() + "\n--- err:\n" + r.err());
        return r;
    }

    private static Thread pump(InputStream in, ByteArrayOutputStream to) {
        Thread t = new Thread(() -> {
            try {
                in.transferTo(to);
            } catch (IOException ignored) {
                // the process ended
            }
        });
        t.start();
        return t;
    }
}
