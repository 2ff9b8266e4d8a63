package de.tavex.tavexvm;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

import org.junit.platform.engine.TestExecutionResult;
import org.junit.platform.engine.support.descriptor.ClassSource;
import org.junit.platform.launcher.TestExecutionListener;
import org.junit.platform.launcher.TestIdentifier;
import org.junit.platform.launcher.TestPlan;

/**
 * What each test class of a run costs: its wall time and the CPU time of the
 * test JVM and of the scenario JVMs (and scripts) it started and waited for.
 * With -Dtavex.classTimes=FILE the run writes one line per class into FILE,
 * the dearest first (the own CPU is the test JVM's alone; jvms counts the
 * scenario JVM command lines the class made); without it, nothing is measured. Classes run one after
 * the other, so the CPU time of the test JVM between a class's start and end
 * is that class's.
 */
public final class ClassTimes implements TestExecutionListener {
    private record Mark(long wallNanos, long ownCpuNanos, long childCpuNanos, int jvms) {}
    private record Cost(String name, long wallMs, long ownCpuMs, long childCpuMs, int jvms) {}

    private final String file = System.getProperty("tavex.classTimes");
    private final Map<String, Mark> started = new LinkedHashMap<>();
    private final List<Cost> costs = new ArrayList<>();

    @Override
    public void executionStarted(TestIdentifier id) {
        if (file == null || !isClass(id)) return;
        started.put(id.getUniqueId(), mark());
    }

    @Override
    public void executionFinished(TestIdentifier id, TestExecutionResult result) {
        if (file == null || !isClass(id)) return;
        Mark from = started.remove(id.getUniqueId());
        if (from == null) return;
        Mark to = mark();
        String name = ((ClassSource) id.getSource().orElseThrow()).getClassName();
        costs.add(new Cost(name.substring(name.lastIndexOf('.') + 1), (to.wallNanos - from.wallNanos) / 1_000_000,
                (to.ownCpuNanos - from.ownCpuNanos) / 1_000_000, (to.childCpuNanos - from.childCpuNanos) / 1_000_000,
                to.jvms - from.jvms));
    }

    @Override
    public void testPlanExecutionFinished(TestPlan plan) {
        if (file == null) return;
        costs.sort((a, b) -> Long.compare(b.wallMs, a.wallMs));
        StringBuilder s = new StringBuilder(String.format("%-36s %8s %8s %12s %6s%n",
                "class", "wall s", "cpu s", "own cpu s", "jvms"));
        long wall = 0, cpu = 0;
        int jvms = 0;
        for (Cost c : costs) {
            long all = c.ownCpuMs + c.childCpuMs;
            s.append(String.format("%-36s %8.1f %8.1f %12.1f %6d%n", c.name, c.wallMs / 1000.0, all / 1000.0,
                    c.ownCpuMs / 1000.0, c.jvms));
            wall += c.wallMs;
            cpu += all;
            jvms += c.jvms;
        }
        s.append(String.format("%-36s %8.1f %8.1f %12s %6d%n", "all", wall / 1000.0, cpu / 1000.0, "", jvms));
        try {
            Files.writeString(Path.of(file), s);
        } catch (IOException e) {
            System.err.println("class times not written: " + e);
        }
    }

    private static boolean isClass(TestIdentifier id) {
        return id.getSource().filter(ClassSource.class::isInstance).isPresent();
    }

    /** Now: the wall clock, this JVM's CPU time and that of its children that have ended (Linux). */
    private static Mark mark() {
        long own = ((com.sun.management.OperatingSystemMXBean) ManagementFactory.getOperatingSystemMXBean())
                .getProcessCpuTime();
        long children = 0;
        try {
            String stat = Files.readString(Path.of("/proc/self/stat"));
            String[] f = stat.substring(stat.lastIndexOf(')') + 2).split(" ");
            // Fields 16 and 17 of the line (cutime, cstime), in ticks of 1/100 s.
            children = (Long.parseLong(f[13]) + Long.parseLong(f[14])) * 10_000_000L;
        } catch (IOException | RuntimeException e) {
            // no /proc: children not counted
        }
        return new Mark(System.nanoTime(), own, children, ChildJvm.COMMANDS.get());
    }
}
