package de.tavex.tavexvm;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeSet;

import org.junit.platform.engine.FilterResult;
import org.junit.platform.engine.TestDescriptor;
import org.junit.platform.engine.TestSource;
import org.junit.platform.engine.support.descriptor.ClassSource;
import org.junit.platform.engine.support.descriptor.MethodSource;
import org.junit.platform.launcher.PostDiscoveryFilter;

/**
 * Splits a run's test classes into shards that ctest runs side by side: with
 * -Dtavex.shard=K/N a run keeps only the classes of shard K (1 to N); without
 * it, every class. Each class goes whole to one shard. The classes are dealt
 * out dearest first, each to the shard with the least cost so far, by the CPU
 * seconds that class_costs.txt (ClassTimes' output of an earlier run) gives;
 * a class not listed there costs DEFAULT_SECONDS. Every shard finds the same
 * classes and deals them the same way, so the shards together run every
 * class once.
 */
public final class ClassShards implements PostDiscoveryFilter {
    static final double DEFAULT_SECONDS = 10;

    private final String shard = System.getProperty("tavex.shard");
    private TestDescriptor dealtRoot;
    private Map<String, Integer> shardOf;
    private int index;

    @Override
    public FilterResult apply(TestDescriptor descriptor) {
        if (shard == null) return FilterResult.included("no shards");
        String name = topClass(descriptor);
        if (name == null) return FilterResult.included("not in a class");
        TestDescriptor root = root(descriptor);
        if (root != dealtRoot) deal(root);
        int of = shardOf.getOrDefault(name, index);
        return of == index ? FilterResult.included("shard " + shard)
                           : FilterResult.excluded("in shard " + (of + 1) + ", not " + shard);
    }

    private void deal(TestDescriptor root) {
        String[] kn = shard.split("/");
        index = Integer.parseInt(kn[0]) - 1;
        int n = Integer.parseInt(kn[1]);
        if (n < 1 || index < 0 || index >= n) throw new IllegalArgumentException("tavex.shard " + shard);
        TreeSet<String> classes = new TreeSet<>();
        collect(root, classes);
        Map<String, Double> costs = costs();
        List<String> order = new ArrayList<>(classes);
        order.sort((a, b) -> Double.compare(costs.getOrDefault(b, DEFAULT_SECONDS), costs.getOrDefault(a, DEFAULT_SECONDS)));
        double[] load = new double[n];
        shardOf = new HashMap<>();
        for (String c : order) {
            int least = 0;
            for (int i = 1; i < n; i++) if (load[i] < load[least]) least = i;
            load[least] += costs.getOrDefault(c, DEFAULT_SECONDS);
            shardOf.put(c, least);
        }
        dealtRoot = root;
    }

    private static void collect(TestDescriptor d, TreeSet<String> into) {
        String name = topClass(d);
        if (name != null) into.add(name);
        for (TestDescriptor child : d.getChildren()) collect(child, into);
    }

    private static TestDescriptor root(TestDescriptor d) {
        while (d.getParent().isPresent()) d = d.getParent().get();
        return d;
    }

    /** The simple name of the top-level class a descriptor belongs to, or null. */
    private static String topClass(TestDescriptor d) {
        for (TestDescriptor at = d; at != null; at = at.getParent().orElse(null)) {
            TestSource source = at.getSource().orElse(null);
            String name = null;
            if (source instanceof ClassSource cs) name = cs.getClassName();
            else if (source instanceof MethodSource ms) name = ms.getClassName();
            if (name == null) continue;
            int nested = name.indexOf('$');
            if (nested >= 0) name = name.substring(0, nested);
            return name.substring(name.lastIndexOf('.') + 1);
        }
        return null;
    }

    /** Class name, CPU seconds: the second number of each line of class_costs.txt. */
    private static Map<String, Double> costs() {
        Map<String, Double> costs = new HashMap<>();
        try (InputStream in = ClassShards.class.getResourceAsStream("class_costs.txt")) {
            if (in == null) return costs;
            BufferedReader r = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            for (String line; (line = r.readLine()) != null;) {
                String[] f = line.trim().split("\\s+");
                if (f.length < 3) continue;
                try {
                    costs.put(f[0], Double.parseDouble(f[2]));
                } catch (NumberFormatException header) {
                    // the header line
                }
            }
        } catch (IOException e) {
            throw new java.io.UncheckedIOException(e);
        }
        return costs;
    }
}
