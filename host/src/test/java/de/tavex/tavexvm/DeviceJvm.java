package de.tavex.tavexvm;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Set;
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
    private DeviceJvm() {}

    static String hostClassPath() {
        return System.getProperty("tavex.classpath", System.getProperty("java.class.path"));
    }

    /** A JVM that has not ended after the guard against a hang (WallGuard.SCENARIO_SECONDS) is killed. */
    static ChildJvm.Result run(String classPath, Class<?> main, String... args)
            throws IOException, InterruptedException {
        String probe = System.getProperty("tavex.probeLibrary");
        if (probe == null) throw new IllegalStateException("tavex.probeLibrary is not set");
        // The JUnit jars of this JVM give the scenario its assertions.
        return ChildJvm.run(WallGuard.SCENARIO_SECONDS, probe,
                classPath + java.io.File.pathSeparator + System.getProperty("java.class.path"), main, args);
    }

    static ChildJvm.Result run(Class<?> main, String... args) throws IOException, InterruptedException {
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

}
