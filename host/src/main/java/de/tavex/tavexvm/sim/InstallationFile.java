package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * The text of an installation: "key = value" lines, '#' starts a comment.
 * Values are read by key with a default; a key given twice, a line without
 * '=' or a number that is none fails with the file and the line named. Once
 * the run has read what it needs, a key it never asked for is refused with
 * the nearest key it knows, so a misspelling does not leave a default in use.
 * Installations live in host/installations/ and travel in the host's jar, so
 * a name ("one-store") finds one, as does a path to a file of one's own.
 */
public final class InstallationFile {
    /** The installations the host knows by name. */
    public static final List<String> KNOWN = List.of("one-store", "two-stores", "solar-heating", "full");

    private final String source;
    private final Map<String, String> values = new LinkedHashMap<>();
    private final Map<String, Integer> lines = new LinkedHashMap<>();
    // Keys the run asked for, given or not, and prefixes whose keys it reads as a family.
    private final Set<String> asked = new LinkedHashSet<>();
    private final Set<String> families = new LinkedHashSet<>();

    private InstallationFile(String source, List<String> text) {
        this.source = source;
        int number = 0;
        for (String raw : text) {
            number++;
            int hash = raw.indexOf('#');
            String line = (hash >= 0 ? raw.substring(0, hash) : raw).strip();
            if (line.isEmpty()) continue;
            int eq = line.indexOf('=');
            if (eq <= 0) throw new IllegalArgumentException(source + " line " + number + ": no \"key = value\": " + raw.strip());
            String key = line.substring(0, eq).strip();
            if (values.containsKey(key))
                throw new IllegalArgumentException(source + " line " + number + ": " + key + " given twice");
            values.put(key, line.substring(eq + 1).strip());
            lines.put(key, number);
        }
    }

    /** Parses the lines of a text; the source names it in messages. */
    public static InstallationFile parse(String source, List<String> text) {
        return new InstallationFile(source, text);
    }

    /** The file at the path, or else the installation of that name. */
    public static InstallationFile load(String nameOrPath) throws IOException {
        Path file = Path.of(nameOrPath);
        if (nameOrPath.isEmpty()) throw new IllegalArgumentException("Installation: an empty name or path");
        // Anything by that path (a folder, a link to nothing, a file that is no text) is named with its reason.
        if (Files.exists(file, java.nio.file.LinkOption.NOFOLLOW_LINKS) || nameOrPath.contains("/")
                || nameOrPath.contains(java.io.File.separator)) {
            List<String> lines = InputFiles.lines("Installation", file);
            // A file without a line to read would run the defaults under its name: say what it holds.
            if (lines.stream().allMatch(String::isBlank))
                throw new IllegalArgumentException("Installation " + file + ": the file is empty");
            if (lines.stream().allMatch(l -> l.isBlank() || l.strip().startsWith("#")))
                throw new IllegalArgumentException("Installation " + file + ": the file holds only comments, no \"key = value\" line");
            return parse(file.toString(), lines);
        }
        try (InputStream in = InstallationFile.class.getResourceAsStream("installations/" + nameOrPath + ".txt")) {
            if (in == null)
                throw new IllegalArgumentException("Installation " + nameOrPath + ": no such file or installation (known: "
                        + String.join(", ", KNOWN) + ")");
            String text = new String(in.readAllBytes(), StandardCharsets.UTF_8);
            return parse(nameOrPath, text.lines().toList());
        }
    }

    public String source() { return source; }

    public boolean has(String key) {
        asked.add(key);
        return values.containsKey(key);
    }

    /** The keys that begin with the prefix, in the file's order; the reader takes each of them. */
    public List<String> keysWithPrefix(String prefix) {
        families.add(prefix);
        List<String> keys = new ArrayList<>();
        for (String k : values.keySet()) if (k.startsWith(prefix)) keys.add(k);
        return keys;
    }

    /** The weathers the file names (weather.NAME.clearness), in the file's order; no key is asked for by it. */
    public List<String> weathers() {
        List<String> names = new ArrayList<>();
        for (String k : values.keySet())
            if (k.startsWith("weather.") && k.endsWith(".clearness") && k.length() > 18)
                names.add(k.substring(8, k.length() - 10));
        return names;
    }

    public String text(String key, String fallback) {
        asked.add(key);
        String v = values.get(key);
        return v != null ? v : fallback;
    }

    /** A number (see Numbers: finite, decimal, nothing after it); the fallback when the key is not given. */
    public double number(String key, double fallback) {
        String v = text(key, null);
        if (v == null) return fallback;
        try {
            return de.tavex.tavexvm.platform.Numbers.decimal(v);
        } catch (IllegalArgumentException e) {
            throw bad(key, e.getMessage());
        }
    }

    /** A number within the bounds given. */
    public double number(String key, double fallback, double min, double max) {
        double v = number(key, fallback);
        if (!(v >= min && v <= max)) throw bad(key, v + " is outside " + min + " .. " + max);
        return v;
    }

    /** A whole number (a count, a number of a part) within the bounds given. */
    public long whole(String key, long fallback, long min, long max) {
        String v = text(key, null);
        long n;
        try {
            n = v == null ? fallback : de.tavex.tavexvm.platform.Numbers.whole(v);
        } catch (IllegalArgumentException e) {
            throw bad(key, e.getMessage());
        }
        if (n < min || n > max) throw bad(key, n + " is outside " + min + " .. " + max);
        return n;
    }

    /** A time of day "hh:mm" in seconds after midnight. */
    public int clock(String key, String fallback) {
        String v = text(key, fallback);
        try {
            return Timeline.parseClock(v);
        } catch (IllegalArgumentException e) {
            throw bad(key, e.getMessage());
        }
    }

    /** A host output named "R1".."R5", "A1", "A2" as its index 0..6; -1 when not given. */
    public int output(String key) {
        String v = text(key, null);
        if (v == null || v.isEmpty()) return -1;
        int index = outputIndex(v);
        if (index < 0) throw bad(key, "no output " + v + " (R1..R5, A1, A2, or M1R1..M5R5 on an extension module)");
        return index;
    }

    /** Outputs the plant can follow: the controller's own and the relays of its extension modules. */
    public static final int OUTPUTS = 7 + 5 * 5;

    /** R1..R5 are outputs 0..4, A1 and A2 outputs 5 and 6, relay r of module m (MmRr) 7 + 5 (m - 1) + r - 1; -1 for anything else. */
    public static int outputIndex(String name) {
        String n = name.toUpperCase(Locale.ROOT);
        if (n.matches("R[1-5]")) return n.charAt(1) - '1';
        if (n.matches("A[12]")) return 5 + n.charAt(1) - '1';
        if (n.matches("M[1-5]R[1-5]")) return 7 + 5 * (n.charAt(1) - '1') + n.charAt(3) - '1';
        return -1;
    }

    /**
     * Refuses the first key of the file that the run did not ask for. A key
     * counts as known when one asked for has its shape: the same words with
     * any numbers (store2.volume as store1.volume) and any weather's name
     * (weather.cloudy.clearness as weather.sunny.clearness).
     */
    public void refuseUnknownKeys() {
        Set<String> shapes = new LinkedHashSet<>();
        for (String k : asked) shapes.add(shape(k));
        for (String key : values.keySet()) {
            if (shapes.contains(shape(key)) || families.stream().anyMatch(key::startsWith)) continue;
            String nearest = nearest(key, shapes);
            throw bad(key, "no such key" + (nearest != null ? "; the nearest known key is " + nearest : ""));
        }
    }

    /** The key with its numbers as '#' and a weather's name as '*'. */
    static String shape(String key) {
        String s = key.replaceAll("[0-9]+", "#");
        if (s.startsWith("weather.")) {
            int dot = s.indexOf('.', "weather.".length());
            if (dot > 0) s = "weather.*" + s.substring(dot);
        }
        return s;
    }

    /** The known shape nearest to the key by edit distance, written with the key's own numbers and weather. */
    private static String nearest(String key, Set<String> shapes) {
        String own = shape(key);
        String best = null;
        int bestDistance = Integer.MAX_VALUE;
        for (String s : shapes) {
            int d = distance(own, s);
            if (d < bestDistance) {
                best = s;
                bestDistance = d;
            }
        }
        if (best == null) return null;
        // Fill the shape's numbers and weather name from the key where it has them.
        java.util.regex.Matcher numbers = java.util.regex.Pattern.compile("[0-9]+").matcher(key);
        StringBuilder out = new StringBuilder();
        for (char c : best.toCharArray()) {
            if (c == '#') out.append(numbers.find() ? numbers.group() : "1");
            else if (c == '*') out.append(key.startsWith("weather.") && key.indexOf('.', 8) > 8
                    ? key.substring(8, key.indexOf('.', 8)) : "sunny");
            else out.append(c);
        }
        return out.toString();
    }

    /** Levenshtein distance. */
    private static int distance(String a, String b) {
        int[] row = new int[b.length() + 1];
        for (int j = 0; j <= b.length(); j++) row[j] = j;
        for (int i = 1; i <= a.length(); i++) {
            int diagonal = row[0];
            row[0] = i;
            for (int j = 1; j <= b.length(); j++) {
                int up = row[j];
                row[j] = Math.min(Math.min(row[j] + 1, row[j - 1] + 1), diagonal + (a.charAt(i - 1) == b.charAt(j - 1) ? 0 : 1));
                diagonal = up;
            }
        }
        return row[b.length()];
    }

    /** The name of an output index (see outputIndex). */
    public static String outputName(int index) {
        if (index < 5) return "R" + (index + 1);
        if (index < 7) return "A" + (index - 4);
        return "M" + ((index - 7) / 5 + 1) + "R" + ((index - 7) % 5 + 1);
    }

    public IllegalArgumentException bad(String key, String what) {
        Integer line = lines.get(key);
        return new IllegalArgumentException(source + (line != null ? " line " + line : "") + ": " + key + ": " + what);
    }
}
