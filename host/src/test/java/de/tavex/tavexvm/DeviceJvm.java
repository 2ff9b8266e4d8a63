package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.jar.JarEntry;
import java.util.jar.JarFile;
import java.util.jar.JarOutputStream;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;

/**
 * Runs a device scenario in a JVM of its own with the test build of the
 * library (the device probe exports), JNI checking on, and the scenario free
 * to use JUnit's assertions. The class path can leave host classes out or put
 * replacements of them first.
 */
final class DeviceJvm {
    record Result(int exitCode, String out, String err) {
        /** Exit 0 and no JNI misuse reported. */
        Result assertClean() {
            assertEquals(0, exitCode, "scenario failed:\n" + err + "\n" + out);
            // -Xcheck:jni writes its warnings to the standard output.
            assertFalse(out.contains("WARNING in native method"), out);
            assertFalse(err.contains("WARNING in native method"), err);
            return this;
        }
    }

    private DeviceJvm() {}

    static String hostClassPath() {
        return System.getProperty("tavex.classpath", System.getProperty("java.class.path"));
    }

    static Result run(String classPath, Class<?> main, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>();
        command.add(Path.of(System.getProperty("java.home"), "bin", "java").toString());
        command.add("-Xcheck:jni");
        String probe = System.getProperty("tavex.probeLibrary");
        if (probe == null) throw new IllegalStateException("tavex.probeLibrary is not set");
        command.add("-Dtavex.library=" + probe);
        command.add("-cp");
        // The JUnit jars of this JVM give the scenario its assertions.
        command.add(classPath + java.io.File.pathSeparator + System.getProperty("java.class.path"));
        command.add(main.getName());
        command.addAll(List.of(args));
        Process p = new ProcessBuilder(command).start();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        ByteArrayOutputStream err = new ByteArrayOutputStream();
        Thread o = pump(p.getInputStream(), out);
        Thread e = pump(p.getErrorStream(), err);
        if (!p.waitFor(120, TimeUnit.SECONDS)) {
            p.destroyForcibly();
            throw new IllegalStateException("scenario " + main.getSimpleName() + " did not end");
        }
        o.join();
        e.join();
        return new Result(p.exitValue(), out.toString(StandardCharsets.UTF_8), err.toString(StandardCharsets.UTF_8));
    }

    static Result run(Class<?> main, String... args) throws IOException, InterruptedException {
        return run(hostClassPath(), main, args);
    }

    /** The host class path with the named classes (e.g. "de/tavex/tavexvm/platform/Led") left out. */
    static String classPathWithout(Path dir, Set<String> hidden) throws IOException {
        List<String> parts = new ArrayList<>();
        int n = 0;
        for (String entry : hostClassPath().split(java.io.File.pathSeparator)) {
            if (!entry.endsWith(".jar")) {
                parts.add(entry);
                continue;
            }
            Path copy = dir.resolve("filtered" + (n++) + ".jar");
            try (JarFile in = new JarFile(entry); OutputStream os = Files.newOutputStream(copy);
                 JarOutputStream out = new JarOutputStream(os)) {
                for (Enumeration<JarEntry> it = in.entries(); it.hasMoreElements();) {
                    JarEntry je = it.nextElement();
                    String name = je.getName();
                    if (name.endsWith(".class") && hidden.contains(name.substring(0, name.length() - 6))) continue;
                    out.putNextEntry(new JarEntry(name));
                    try (InputStream is = in.getInputStream(je)) {
                        is.transferTo(out);
                    }
                    out.closeEntry();
                }
            }
            parts.add(copy.toString());
        }
        return String.join(java.io.File.pathSeparator, parts);
    }

    /** Compiles the source of a replacement host class into dir and puts dir before the host class path. */
    static String classPathWithReplacement(Path dir, String className, String source) throws IOException {
        Path file = dir.resolve("src").resolve(className.replace('.', '/') + ".java");
        Files.createDirectories(file.getParent());
        Files.writeString(file, source);
        Path classes = dir.resolve("classes");
        Files.createDirectories(classes);
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        int r = javac.run(null, null, null, "-d", classes.toString(), "-cp", hostClassPath(), file.toString());
        if (r != 0) throw new IllegalStateException("replacement of " + className + " does not compile");
        return classes + java.io.File.pathSeparator + hostClassPath();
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
