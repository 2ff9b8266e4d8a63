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
    public record Result(int exitCode, String out, String err) {
        /** Exit 0 and no JNI misuse reported (-Xcheck:jni writes its warnings to the standard output). */
        public Result assertClean() {
            org.junit.jupiter.api.Assertions.assertEquals(0, exitCode, "scenario failed:\n" + err + "\n" + out);
            org.junit.jupiter.api.Assertions.assertFalse(out.contains("WARNING in native method"), out);
            org.junit.jupiter.api.Assertions.assertFalse(err.contains("WARNING in native method"), err);
            return this;
        }
    }

    private ChildJvm() {}

    public static Result run(Class<?> mainClass, String... args) throws IOException, InterruptedException {
        return run(System.getProperty("tavex.library"),
                System.getProperty("tavex.classpath", System.getProperty("java.class.path")), mainClass, args);
    }

    /** Runs the main class with the library and class path given, JNI checking on. */
    public static Result run(String library, String classPath, Class<?> mainClass, String... args)
            throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Xcheck:jni");
        if (library != null) command.add("-Dtavex.library=" + library);
        // Each scenario starts from storage and an SD card of its own, never from an earlier run's.
        command.add("-Dtavex.dataDir=" + java.nio.file.Files.createTempDirectory("tavex-scenario"));
        command.add("-cp");
        command.add(classPath);
        command.add(mainClass.getName());
        command.addAll(List.of(args));
        Process p = new ProcessBuilder(command).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread o = pump(p.getInputStream(), out);
        Thread e = pump(p.getErrorStream(), err);
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new IllegalStateException("scenario " + mainClass.getSimpleName() + " did not end");
        }
        o.join();
        e.join();
        return new Result(p.exitValue(), out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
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
