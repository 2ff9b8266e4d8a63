package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.TreeMap;

/**
 * A scenario over time: one line per point or event, each starting with its
 * time: "hh:mm" or "hh:mm:ss" of the first day, "d2 hh:mm" of a later one.
 *
 * Points: "07:00 irradiation 0", "12:00 irradiation 850" (W/m^2 on the
 * collector plane, up to the most the irradiation sensor reports),
 * "ambient 18" (degrees Celsius outdoors, within what the outdoor sensor
 * reports), "clearness 0.4" (share of the clear-sky irradiance, 0 to 1), "S3 55" (sensor S3 reads that
 * temperature, whatever it is fitted to; "M2S1 45" sensor 1 of extension
 * module 2; a sensor the run has no input for is refused). A quantity with points follows
 * them, linear in between, and keeps the first point's value before it and
 * the last one's after it; "S3 off" ends a sensor's points there.
 *
 * Events: "press ok" (also left, right, up, down, back, home, or a button
 * number; "press ok long" holds it six seconds), "set NAME VALUE" (writes the
 * value through the host's value export, raw, as a service tool does: no
 * limits, and a temperature's other unit is not kept in step; NAME a value's
 * name or id), "write NAME VALUE" (writes it over the device bus,
 * with the checks and reactions of a setting made at the controller),
 * "card out", "card in", "power cut 120" (the supply is off for the seconds
 * given, 60 when none; the controller starts again on its stored settings),
 * "draw 40" (litres of hot water drawn from store 1 at the installation's rate).
 */
public final class Timeline {
    /** One event at its run second. */
    public record Event(long at, String what, String[] words, int line) {}

    /** A sensor's reading the scenario gives, with its line: checked against the sensor's kind once the installation is known. */
    public record SensorPoint(String sensor, double value, int number, String line) {}

    private final Map<String, TreeMap<Long, Double>> points = new TreeMap<>();
    private final List<SensorPoint> sensorPoints = new ArrayList<>();
    private final List<SensorPoint> weatherPoints = new ArrayList<>();
    private final List<Event> events = new ArrayList<>();
    /** The run second and the line of every point (a weather's, a sensor's, a sensor's end). */
    private final List<long[]> pointLines = new ArrayList<>();

    public static Timeline empty() { return new Timeline(); }

    public static Timeline load(Path file) throws IOException {
        return parse("Scenario " + file, InputFiles.lines("Scenario", file));
    }

    /** "hh:mm" or "hh:mm:ss" as seconds after midnight. */
    public static int parseClock(String text) {
        // Hours, minutes and seconds are one or two decimal digits each.
        if (!text.matches("[0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2})?"))
            throw new IllegalArgumentException("not a time of day (hh:mm): " + text);
        String[] p = text.split(":");
        int h = Integer.parseInt(p[0]);
        int m = Integer.parseInt(p[1]);
        int s = p.length > 2 ? Integer.parseInt(p[2]) : 0;
        if (h > 24 || m > 59 || s > 59 || (h == 24 && (m > 0 || s > 0)))
            throw new IllegalArgumentException("not a time of day (hh:mm): " + text);
        return h * 3600 + m * 60 + s;
    }

    public static Timeline parse(String source, List<String> lines) {
        Timeline t = new Timeline();
        int number = 0;
        for (String raw : lines) {
            number++;
            int hash = raw.indexOf('#');
            String line = (hash >= 0 ? raw.substring(0, hash) : raw).strip();
            if (line.isEmpty()) continue;
            try {
                t.add(line, number);
            } catch (IllegalArgumentException e) {
                throw new IllegalArgumentException(source + " line " + number + ": " + e.getMessage());
            }
        }
        t.events.sort(Comparator.comparingLong(Event::at));
        return t;
    }

    private void add(String line, int number) {
        String[] w = line.split("\\s+");
        int i = 0;
        long day = 0;
        if (w[0].matches("[dD][0-9]+")) {
            String n = w[0].substring(1);
            // A run lasts 366 days at most: a later day is none a run reaches.
            day = n.length() > 3 ? Long.MAX_VALUE : de.tavex.tavexvm.platform.Numbers.whole(n) - 1;
            if (day < 0) throw new IllegalArgumentException("days count from d1");
            if (day >= 366) throw new IllegalArgumentException("no day " + w[0] + ": a run lasts 366 days at most");
            i++;
        }
        if (i >= w.length || !Character.isDigit(w[i].charAt(0)))
            throw new IllegalArgumentException("no time: every line starts with its time (hh:mm, hh:mm:ss or d2 hh:mm): " + line);
        long at = day * 86_400 + parseClock(w[i++]);
        if (i >= w.length) throw new IllegalArgumentException("nothing happens at " + w[i - 1]);
        String what = w[i].toLowerCase(Locale.ROOT);
        String[] args = java.util.Arrays.copyOfRange(w, i + 1, w.length);
        switch (what) {
            case "irradiation", "ambient", "clearness" -> {
                point(what, at, args, line);
                pointLines.add(new long[] {at, number});
                weatherPoints.add(new SensorPoint(what, points.get(what).get(at), number, line));
            }
            case "press" -> {
                if (args.length < 1 || buttonIndex(args[0]) < 0)
                    throw new IllegalArgumentException("press which button (left, right, up, down, ok, back, home): " + line);
                events.add(new Event(at, what, args, number));
            }
            case "set", "write" -> {
                if (args.length != 2 || ValueNames.idOf(args[0]) < 0)
                    throw new IllegalArgumentException("\"" + what + " NAME VALUE\" with a value the controller has: " + line);
                number(args[1], line);
                events.add(new Event(at, what, args, number));
            }
            case "card" -> {
                if (args.length != 1 || !(args[0].equalsIgnoreCase("in") || args[0].equalsIgnoreCase("out")))
                    throw new IllegalArgumentException("\"card in\" or \"card out\": " + line);
                events.add(new Event(at, what, args, number));
            }
            case "power" -> {
                if (args.length < 1 || !args[0].equalsIgnoreCase("cut") || args.length > 2)
                    throw new IllegalArgumentException("\"power cut [SECONDS]\": " + line);
                if (args.length == 2 && number(args[1], line) < 1)
                    throw new IllegalArgumentException("a power cut lasts a second or more: " + line);
                events.add(new Event(at, what, args, number));
            }
            case "draw" -> {
                if (args.length != 1 || number(args[0], line) <= 0)
                    throw new IllegalArgumentException("\"draw LITRES\": " + line);
                events.add(new Event(at, what, args, number));
            }
            default -> {
                if (what.matches("(m\\d+)?s\\d+")) {
                    String sensor = what.toUpperCase(Locale.ROOT);
                    if (!isSensor(sensor))
                        throw new IllegalArgumentException("no sensor " + sensor + " (S1 .. S8, S13, S16, or MmSs: sensor s of"
                                + " extension module m, M1S1 .. M5S6): " + line);
                    pointLines.add(new long[] {at, number});
                    if (args.length == 1 && args[0].equalsIgnoreCase("off"))
                        points.computeIfAbsent(sensor, k -> new TreeMap<>()).put(at, Double.NaN);
                    else {
                        point(sensor, at, args, line);
                        sensorPoints.add(new SensorPoint(sensor, points.get(sensor).get(at), number, line));
                    }
                } else {
                    throw new IllegalArgumentException("unknown: " + line);
                }
            }
        }
    }

    private void point(String quantity, long at, String[] args, String line) {
        if (args.length != 1) throw new IllegalArgumentException("one value: " + line);
        points.computeIfAbsent(quantity, k -> new TreeMap<>()).put(at, number(args[0], line));
    }

    /** The lines of the points after the run second given, as {run second, line}, earliest first. */
    public List<long[]> pointsAfter(long runSecond) {
        return pointLines.stream().filter(p -> p[0] > runSecond)
                .sorted(Comparator.<long[]>comparingLong(p -> p[0]).thenComparingLong(p -> p[1])).toList();
    }

    private static double number(String word, String line) {
        try {
            return de.tavex.tavexvm.platform.Numbers.decimal(word);
        } catch (IllegalArgumentException e) {
            throw new IllegalArgumentException(e.getMessage() + " in: " + line);
        }
    }

    /** The buttons by name as the controller's front panel numbers them; -1 for no button. */
    static int buttonIndex(String name) {
        return switch (name.toLowerCase(Locale.ROOT)) {
            case "left" -> 0;
            case "right" -> 1;
            case "up" -> 2;
            case "down" -> 3;
            case "ok" -> 4;
            case "back" -> 5;
            case "home" -> 6;
            default -> name.matches("[0-6]") ? Integer.parseInt(name) : -1;
        };
    }

    /** The quantity at the run second by its points; NaN when it has none there. */
    public double value(String quantity, long runSecond) {
        TreeMap<Long, Double> p = points.get(quantity);
        if (p == null || p.isEmpty()) return Double.NaN;
        Map.Entry<Long, Double> before = p.floorEntry(runSecond);
        Map.Entry<Long, Double> after = p.ceilingEntry(runSecond);
        if (before == null) return after.getValue();
        if (after == null || after.getKey().equals(before.getKey())) return before.getValue();
        if (Double.isNaN(before.getValue()) || Double.isNaN(after.getValue())) return before.getValue();
        double f = (double) (runSecond - before.getKey()) / (after.getKey() - before.getKey());
        return before.getValue() + f * (after.getValue() - before.getValue());
    }

    public boolean hasPoints(String quantity) { return points.containsKey(quantity); }

    /** The sensors the scenario gives readings of, in their order. */
    public java.util.Set<String> sensors() {
        java.util.Set<String> set = new java.util.TreeSet<>();
        for (String q : points.keySet()) if (isSensor(q)) set.add(q);
        return set;
    }

    public List<SensorPoint> sensorPoints() { return sensorPoints; }

    /** The weather's points (irradiation, ambient, clearness) with their lines, the quantity in place of a sensor. */
    public List<SensorPoint> weatherPoints() { return weatherPoints; }

    /**
     * A sensor a run can feed: S1 .. S8, S13 and S16 on the controller's own
     * inputs, or MmSs, sensor s (1..6) of extension module m (1..5).
     */
    static boolean isSensor(String name) {
        java.util.regex.Matcher m = java.util.regex.Pattern.compile("(?:M([1-5]))?S(\\d{1,2})").matcher(name);
        if (!m.matches()) return false;
        int n = Integer.parseInt(m.group(2));
        return m.group(1) != null ? n >= 1 && n <= 6 : de.tavex.tavexvm.platform.Input.inputOfSensor(n) >= 0;
    }

    public List<Event> events() { return events; }
}
