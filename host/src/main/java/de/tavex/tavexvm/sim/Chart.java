package de.tavex.tavexvm.sim;

import java.awt.BasicStroke;
import java.awt.Color;
import java.io.BufferedReader;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

import javax.imageio.ImageIO;

/**
 * Draws a run's trace (the CSV) as a PNG: one panel per kind of column (the
 * unit in the column's brackets): temperatures, irradiance, outputs, energy;
 * time of day along the bottom, each line named in its panel's legend, so
 * the picture reads without the CSV.
 */
public final class Chart {
    /** The panels in their order: unit, title. */
    private static final String[][] PANELS = {
        {"[C]", "Temperatures (\u00B0C)"},
        {"[W/m2]", "Irradiance on the collector plane (W/m\u00B2)"},
        {"[%]", "Outputs (%)"},
        {"[kWh]", "Heat since the start (kWh)"},
    };
    private static final Color[] COLORS = {
        new Color(0xD62728), new Color(0x1F77B4), new Color(0x2CA02C), new Color(0xFF7F0E), new Color(0x9467BD),
        new Color(0x8C564B), new Color(0xE377C2), new Color(0x17BECF), new Color(0x7F7F7F), new Color(0xBCBD22),
    };
    private static final int WIDTH = 1400;
    private static final int PANEL_HEIGHT = 260;
    private static final int LEFT = 80;
    private static final int RIGHT = 330;
    private static final int TOP = 50;
    private static final int GAP = 50;

    private Chart() {}

    /** An event of the run marked on the time axis: its run second and a short name. */
    public record Marker(long at, String label) {
        @Override
        public String toString() { return at + " " + label; }

        static Marker parse(String line) {
            int space = line.indexOf(' ');
            return new Marker(Long.parseLong(line.substring(0, space)), line.substring(space + 1));
        }
    }

    /** Reads the trace and writes its chart; the title goes on top. */
    public static void draw(Path csv, Path png, String title) throws IOException {
        draw(csv, png, title, List.of());
    }

    /** Reads the trace and writes its chart with the events marked on the time axis of every panel. */
    public static void draw(Path csv, Path png, String title, List<Marker> markers) throws IOException {
        String[] header = header(csv);
        double[][] data = rows(csv, header.length);
        int rows = data[0].length;
        List<int[]> panels = new ArrayList<>();   // per panel: its columns
        List<String> titles = new ArrayList<>();
        for (String[] p : PANELS) {
            List<Integer> cols = new ArrayList<>();
            for (int c = 1; c < header.length; c++) {
                if (!header[c].endsWith(" " + p[0])) continue;
                // Outputs that never ran would only hide the others' lines.
                if (p[0].equals("[%]") && java.util.Arrays.stream(data[c]).allMatch(v -> v == 0 || Double.isNaN(v))) continue;
                // An output with its mean over each row is drawn by that mean: a pulsing relay shows its share.
                if (p[0].equals("[%]") && !header[c].contains(" mean ")) {
                    String mean = header[c].replace(" [%]", " mean [%]");
                    if (java.util.Arrays.asList(header).contains(mean)) continue;
                }
                cols.add(c);
            }
            // The relays of the extension modules get a panel of their own, a lane each.
            List<Integer> modules = cols.stream().filter(c -> isModuleRelay(header[c])).toList();
            // The mixers of several circuits, too.
            List<Integer> mixers = cols.stream().filter(c -> header[c].startsWith("mixer ")).toList();
            if (mixers.size() < 2) mixers = List.of();
            final List<Integer> apart = mixers;
            List<Integer> own = cols.stream().filter(c -> !isModuleRelay(header[c]) && !apart.contains(c)).toList();
            if (!mixers.isEmpty()) {
                panels.add(mixers.stream().mapToInt(Integer::intValue).toArray());
                titles.add("Mixers open (%)");
            }
            if (!own.isEmpty()) {
                panels.add(own.stream().mapToInt(Integer::intValue).toArray());
                titles.add(p[1]);
            }
            if (!modules.isEmpty()) {
                panels.add(modules.stream().mapToInt(Integer::intValue).toArray());
                titles.add(MODULE_PANEL);
            }
        }
        List<String> titleLines = titleLines(title);
        int top = TOP + TITLE_LINE * (titleLines.size() - 1);
        // A panel grows to hold its legend, a line of it per column.
        int[] heights = new int[panels.size()];
        int height = top + 20;
        for (int p = 0; p < panels.size(); p++) {
            heights[p] = titles.get(p).equals(MODULE_PANEL) ? 30 + LANE * panels.get(p).length
                    : Math.max(PANEL_HEIGHT, 50 + 20 * panels.get(p).length);
            height += heights[p] + GAP;
        }
        ChartCanvas g = new ChartCanvas(WIDTH, height);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, WIDTH, height);
        g.setColor(Color.BLACK);
        if (titleFitsLarge(title)) {
            BitmapText.draw(g, title, LEFT, 32, 3);
        } else {
            for (int i = 0; i < titleLines.size(); i++) BitmapText.draw(g, titleLines.get(i), LEFT, 26 + TITLE_LINE * i, 2);
        }
        double t0 = rows > 0 ? data[0][0] : 0;
        double t1 = rows > 0 ? data[0][rows - 1] : 1;
        if (t1 <= t0) t1 = t0 + 1;
        int y = top;
        for (int p = 0; p < panels.size(); p++) {
            drawPanel(g, y, heights[p], titles.get(p), header, data, panels.get(p), rows, t0, t1);
            drawMarkers(g, y, heights[p], markers, t0, t1, p == 0);
            y += heights[p] + GAP;
        }
        Files.createDirectories(png.toAbsolutePath().getParent());
        java.io.ByteArrayOutputStream bytes = new java.io.ByteArrayOutputStream();
        ImageIO.write(g.image(), "png", bytes);
        // The run's own chart: a link in its place is replaced, never written through.
        OutputFile.replace(png, bytes.toByteArray());
    }

    /**
     * The most rows a chart draws: a fortnight at a row a minute. The picture
     * is a thousand dots wide, so a longer trace (a day at a row a second)
     * is drawn from the means of consecutive rows, as many together as bring
     * it within this, and the chart takes the same memory whatever the trace.
     */
    static final int MAX_ROWS = 14 * 1440 + 1;

    private static String[] header(Path csv) throws IOException {
        try (BufferedReader in = Files.newBufferedReader(csv, StandardCharsets.UTF_8)) {
            String first = in.readLine();
            if (first == null) throw new IOException(csv + ": empty trace");
            return first.split(",", -1);
        }
    }

    /**
     * The trace's rows by column, read line by line: every row while there
     * are at most MAX_ROWS, else the first row and then the means of each k
     * rows that follow (the last group may hold fewer), each at the time of
     * its last row, so that a value that is a share since the row before
     * stays one. A cell that is no number is NaN, and so is a mean of none.
     */
    static double[][] rows(Path csv, int columns) throws IOException {
        long lines = 0;
        try (BufferedReader in = Files.newBufferedReader(csv, StandardCharsets.UTF_8)) {
            while (in.readLine() != null) lines++;
        }
        long all = Math.max(0, lines - 1);
        long k = all <= MAX_ROWS ? 1 : (all - 1 + MAX_ROWS - 2) / (MAX_ROWS - 1);
        int rows = (int) (all <= MAX_ROWS ? all : 1 + (all - 1 + k - 1) / k);
        double[][] data = new double[columns][rows];
        double[] sums = new double[columns];
        int[] counts = new int[columns];
        try (BufferedReader in = Files.newBufferedReader(csv, StandardCharsets.UTF_8)) {
            in.readLine();
            int r = 0;
            long inGroup = 0;
            for (long read = 0; read < all; read++) {
                String[] w = in.readLine().split(",", -1);
                for (int c = 0; c < columns; c++) {
                    double v;
                    try {
                        v = c < w.length ? Double.parseDouble(w[c]) : Double.NaN;
                    } catch (NumberFormatException e) {
                        v = Double.NaN;
                    }
                    if (k == 1) {
                        data[c][r] = v;
                    } else if (c == 0) {
                        sums[0] = v;
                        counts[0] = 1;
                    } else if (!Double.isNaN(v)) {
                        sums[c] += v;
                        counts[c]++;
                    }
                }
                inGroup++;
                if (k == 1 || read == 0 || inGroup == k || read == all - 1) {
                    if (k != 1) {
                        for (int c = 0; c < columns; c++) data[c][r] = counts[c] > 0 ? sums[c] / counts[c] : Double.NaN;
                        java.util.Arrays.fill(sums, 0);
                        java.util.Arrays.fill(counts, 0);
                    }
                    r++;
                    inGroup = 0;
                }
            }
        }
        return data;
    }

    private static final String MODULE_PANEL = "Relays of the extension modules (share of each row, a lane each)";
    private static final int LANE = 20;
    private static final int TITLE_LINE = 20;

    /** An output of an extension module: "M2R4 mean [%]". */
    private static boolean isModuleRelay(String column) { return column.matches("M[1-5]R[1-5] .*"); }

    /**
     * The title's lines: one at the large scale when it fits the picture's
     * width, else lines of the smaller scale broken after its commas.
     */
    static List<String> titleLines(String title) {
        int room = TITLE_ROOM;
        if (titleFitsLarge(title)) return List.of(title);
        List<String> lines = new ArrayList<>();
        StringBuilder line = new StringBuilder();
        for (String part : title.split("(?<=, )")) {
            if (line.length() > 0 && BitmapText.width(line + part.stripTrailing(), 2) > room) {
                lines.add(line.toString().stripTrailing());
                line.setLength(0);
            }
            // A part longer than a line (a long path) is cut into lines of its own.
            while (BitmapText.width(part, 2) > room) {
                int fit = room / BitmapText.width("x", 2);
                lines.add(part.substring(0, fit));
                part = part.substring(fit);
            }
            line.append(part);
        }
        if (line.length() > 0) lines.add(line.toString().stripTrailing());
        return lines;
    }

    /** The title's room: the picture's width right of the left margin, less a margin on the right. */
    static final int TITLE_ROOM = WIDTH - LEFT - 20;

    static boolean titleFitsLarge(String title) { return BitmapText.width(title, 3) <= TITLE_ROOM; }

    /** Steps of the time axis for runs shorter than two hours: a minute to half an hour. */
    private static final long[] SHORT_STEPS = {60, 120, 300, 600, 900, 1800};

    /**
     * The time between two labels of the time axis: at least the label's
     * width and a gap apart; a run shorter than two hours gets a step of a
     * sixth of it or more (a five-minute run a label a minute).
     */
    static long tickSeconds(double t0, double t1) {
        double span = t1 - t0;
        int plotW = WIDTH - LEFT - RIGHT;
        long tick = span <= 6 * 3600 ? 1800 : span <= 2 * 86_400 ? 3600 * (span <= 26 * 3600 ? 2 : 4) : 86_400 / 2;
        if (span < 2 * 3600) {
            tick = SHORT_STEPS[SHORT_STEPS.length - 1];
            for (int i = SHORT_STEPS.length - 1; i >= 0 && SHORT_STEPS[i] * 6 >= span; i--) tick = SHORT_STEPS[i];
        }
        long[] steps = {60, 120, 300, 600, 900, 1800, 3600, 7200, 10_800, 14_400, 21_600, 43_200, 86_400, 2 * 86_400, 7 * 86_400, 14 * 86_400,
                28 * 86_400, 56 * 86_400, 112 * 86_400, 224 * 86_400};
        int width = BitmapText.width(span > 26 * 3600 ? "d" + ((long) t1 / 86_400 + 1) + " 00:00" : "00:00", 2) + 12;
        for (long step : steps)
            if (step >= tick && (step * plotW / span >= width || step == steps[steps.length - 1])) return step;
        return tick;
    }

    /** Where the baseline of the time axis's labels lies below the plot's bottom, and that of a value label below its grid line. */
    static final int TIME_LABEL_DROP = 26, VALUE_LABEL_DROP = 7;

    /** The box a value label of the left axis takes, its grid line at y. */
    static java.awt.Rectangle valueLabelBox(String text, int y) {
        int w = BitmapText.width(text, 2);
        return new java.awt.Rectangle(LEFT - 8 - w, y + VALUE_LABEL_DROP - 14, w, 14);
    }

    /** The box a time label takes under a plot whose bottom is at y. */
    static java.awt.Rectangle timeLabelBox(TimeLabel label, int plotBottom) {
        return new java.awt.Rectangle(label.x(), plotBottom + TIME_LABEL_DROP - 14, label.width(), 14);
    }

    /** The time axis's labels: their text and left edge in the picture. */
    record TimeLabel(long at, String text, int x) {
        int width() { return BitmapText.width(text, 2); }
    }

    static List<TimeLabel> timeLabels(double t0, double t1) {
        int plotW = WIDTH - LEFT - RIGHT;
        double span = t1 - t0;
        long tickSeconds = tickSeconds(t0, t1);
        List<TimeLabel> list = new ArrayList<>();
        for (long t = (long) Math.ceil(t0 / tickSeconds) * tickSeconds; t <= t1; t += tickSeconds) {
            int x = LEFT + (int) Math.round((t - t0) / span * plotW);
            long day = t / 86_400;
            String label = String.format(Locale.ROOT, "%02d:%02d", (t % 86_400) / 3600, (t % 3600) / 60);
            if (span > 26 * 3600) label = "d" + (day + 1) + " " + label;
            list.add(new TimeLabel(t, label, x - BitmapText.width(label, 2) / 2));
        }
        return list;
    }

    private static void drawPanel(ChartCanvas g, int top, int panelHeight, String title, String[] header, double[][] data,
                                  int[] cols, int rows, double t0, double t1) {
        int plotW = WIDTH - LEFT - RIGHT;
        int plotH = panelHeight - 30;
        int y0 = top + 24;
        double lo = Double.POSITIVE_INFINITY, hi = Double.NEGATIVE_INFINITY;
        for (int c : cols)
            for (int r = 0; r < rows; r++)
                if (!Double.isNaN(data[c][r])) {
                    lo = Math.min(lo, data[c][r]);
                    hi = Math.max(hi, data[c][r]);
                }
        if (lo > hi) {
            lo = 0;
            hi = 1;
        }
        if (title.startsWith("Outputs") || title.startsWith("Mixers")) {
            lo = 0;
            hi = 100;
        } else if (lo >= 0 && !title.startsWith("Temperatures")) {
            lo = 0;
        }
        boolean lanes = title.equals(MODULE_PANEL);
        double step = niceStep((hi - lo) / 5);
        lo = Math.floor(lo / step) * step;
        hi = Math.max(lo + step, Math.ceil(hi / step) * step);

        g.setColor(Color.BLACK);
        BitmapText.draw(g, title, LEFT, top + 16, 2);
        // Grid and axes: values on the left, time of day at the bottom.
        g.setStroke(new BasicStroke(1));
        for (double v = lo; !lanes && v <= hi + step / 2; v += step) {
            int y = y0 + plotH - (int) Math.round((v - lo) / (hi - lo) * plotH);
            g.setColor(new Color(0xE0E0E0));
            g.drawLine(LEFT, y, LEFT + plotW, y);
            g.setColor(Color.DARK_GRAY);
            String label = valueLabel(v, step);
            java.awt.Rectangle box = valueLabelBox(label, y);
            BitmapText.draw(g, label, box.x, box.y + box.height, 2);
        }
        double span = t1 - t0;
        for (TimeLabel label : timeLabels(t0, t1)) {
            int x = label.x() + label.width() / 2;
            g.setColor(new Color(0xE0E0E0));
            g.drawLine(x, y0, x, y0 + plotH);
            g.setColor(Color.DARK_GRAY);
            java.awt.Rectangle box = timeLabelBox(label, y0 + plotH);
            BitmapText.draw(g, label.text(), box.x, box.y + box.height, 2);
        }
        g.setColor(Color.BLACK);
        g.drawRect(LEFT, y0, plotW, plotH);
        if (title.equals(MODULE_PANEL)) {
            drawLanes(g, y0, plotW, header, data, cols, rows, t0, span);
            return;
        }

        boolean steps = title.startsWith("Outputs") && java.util.Arrays.stream(cols).noneMatch(c -> header[c].contains(" mean "));
        // Lines that lie on one another (the same heat counted twice, lines
        // near zero) are drawn in turns of a dash each, so that every one shows.
        int[] ys = new int[rows];
        int[][] plotted = new int[cols.length][];
        for (int k = 0; k < cols.length; k++) {
            for (int r = 0; r < rows; r++) {
                double v = data[cols[k]][r];
                ys[r] = Double.isNaN(v) ? Integer.MIN_VALUE
                        : y0 + plotH - (int) Math.round((Math.max(lo, Math.min(hi, v)) - lo) / (hi - lo) * plotH);
            }
            plotted[k] = ys.clone();
        }
        int legendY = y0 + 12;
        for (int k = 0; k < cols.length; k++) {
            int c = cols[k];
            int together = 0, before = 0;
            for (int j = 0; j < cols.length; j++) {
                if (j == k || !coincide(plotted[j], plotted[k])) continue;
                together++;
                if (j < k) before++;
            }
            float[] dash = k < COLORS.length ? null : new float[] {6, 4};
            float phase = 0;
            if (before > 0) {
                float period = DASH * (together + 1);
                dash = new float[] {DASH, period - DASH};
                phase = period - DASH * before;
            }
            g.setColor(COLORS[k % COLORS.length]);
            g.setStroke(new BasicStroke(1.8f, before > 0 ? BasicStroke.CAP_BUTT : BasicStroke.CAP_ROUND,
                    BasicStroke.JOIN_ROUND, 10, dash, phase));
            // One path a line, so that its dashes run on from row to row.
            java.awt.geom.Path2D.Float path = new java.awt.geom.Path2D.Float();
            int px = -1, py = -1;
            for (int r = 0; r < rows; r++) {
                int y = plotted[k][r];
                if (y == Integer.MIN_VALUE) {
                    px = -1;
                    continue;
                }
                int x = LEFT + (int) Math.round((data[0][r] - t0) / span * plotW);
                if (px < 0) {
                    path.moveTo(x, y);
                } else if (steps) {
                    path.lineTo(x, py);
                    path.lineTo(x, y);
                } else {
                    path.lineTo(x, y);
                }
                px = x;
                py = y;
            }
            g.draw(path);
            // The legend shows the line's colour whole (its own dashes for a line beyond the colours).
            g.setStroke(new BasicStroke(1.8f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND, 10,
                    k < COLORS.length ? null : new float[] {6, 4}, 0));
            g.drawLine(LEFT + plotW + 12, legendY - 4, LEFT + plotW + 32, legendY - 4);
            g.setColor(Color.BLACK);
            String name = header[c].substring(0, header[c].lastIndexOf(" [")).replace(" mean", " (share of each row)");
            BitmapText.draw(g, name, LEFT + plotW + 38, legendY + 3, 2);
            legendY += 20;
        }
    }

    /** A value of the left axis with as many decimals as its step needs (a step of 0.002 three). */
    static String valueLabel(double v, double step) {
        int decimals = step >= 1 ? 0 : (int) Math.min(6, Math.ceil(-Math.log10(step) - 1e-9));
        String text = String.format(Locale.ROOT, "%." + decimals + "f", v);
        return text.matches("-0(\\.0*)?") ? text.substring(1) : text;
    }

    /** The dash of lines drawn in turns. */
    private static final float DASH = 8;

    /** Two lines lie on one another: within two pixels wherever both have a value, and they have one somewhere. */
    static boolean coincide(int[] a, int[] b) {
        boolean any = false;
        for (int r = 0; r < a.length; r++) {
            if (a[r] == Integer.MIN_VALUE || b[r] == Integer.MIN_VALUE) continue;
            if (Math.abs(a[r] - b[r]) > 2) return false;
            any = true;
        }
        return any;
    }

    /**
     * Outputs in lanes, one above the other: each lane filled to the
     * output's share of each row, its name beside it.
     */
    private static void drawLanes(ChartCanvas g, int y0, int plotW, String[] header, double[][] data, int[] cols, int rows,
                                  double t0, double span) {
        for (int k = 0; k < cols.length; k++) {
            int c = cols[k];
            int bottom = y0 + LANE * (k + 1) - 2;
            int h = LANE - 4;
            g.setColor(new Color(0xE0E0E0));
            g.drawLine(LEFT, y0 + LANE * (k + 1), LEFT + plotW, y0 + LANE * (k + 1));
            g.setColor(COLORS[k % COLORS.length]);
            // Rows that fill the same dots (many rows to a dot) are drawn as the highest of them:
            // the lane's colour is solid, so the picture is the same.
            int px = Integer.MIN_VALUE, pw = 0, pf = 0;
            for (int r = 1; r < rows; r++) {
                double v = data[c][r];
                if (Double.isNaN(v) || v <= 0) continue;
                // The row's value is the mean since the row before: it fills that span.
                int x0 = LEFT + (int) Math.round((data[0][r - 1] - t0) / span * plotW);
                int x1 = LEFT + (int) Math.round((data[0][r] - t0) / span * plotW);
                int fill = (int) Math.round(Math.min(100, v) / 100 * h);
                if (fill <= 0) continue;
                int w = Math.max(1, x1 - x0);
                if (x0 == px && w == pw) {
                    pf = Math.max(pf, fill);
                    continue;
                }
                if (px != Integer.MIN_VALUE) g.fillRect(px, bottom - pf, pw, pf);
                px = x0;
                pw = w;
                pf = fill;
            }
            if (px != Integer.MIN_VALUE) g.fillRect(px, bottom - pf, pw, pf);
            g.setColor(Color.BLACK);
            String name = header[c].substring(0, header[c].indexOf(' '));
            BitmapText.draw(g, name, LEFT + plotW + 12, bottom - 2, 2);
        }
    }

    /** A dashed line at each event across the panel, named above the first panel. */
    private static void drawMarkers(ChartCanvas g, int top, int panelHeight, List<Marker> markers, double t0, double t1, boolean named) {
        int plotW = WIDTH - LEFT - RIGHT;
        int plotH = panelHeight - 30;
        int y0 = top + 24;
        int lastLabelEnd = Integer.MIN_VALUE;
        int row = 0;
        g.setStroke(new BasicStroke(1.2f, BasicStroke.CAP_BUTT, BasicStroke.JOIN_MITER, 10, new float[] {4, 4}, 0));
        for (Marker m : markers) {
            if (m.at() < t0 || m.at() > t1) continue;
            int x = LEFT + (int) Math.round((m.at() - t0) / (t1 - t0) * plotW);
            g.setColor(new Color(0x606060));
            g.drawLine(x, y0, x, y0 + plotH);
            if (!named) continue;
            // Labels that would overlap step down a row.
            row = x < lastLabelEnd ? (row + 1) % 3 : 0;
            String label = m.label();
            g.setColor(new Color(0x404040));
            BitmapText.draw(g, label, x + 3, y0 + 14 + 16 * row, 2);
            lastLabelEnd = Math.max(lastLabelEnd, x + 3 + BitmapText.width(label, 2));
        }
        g.setStroke(new BasicStroke(1));
    }

    private static double niceStep(double raw) {
        if (raw <= 0) return 1;
        double p = Math.pow(10, Math.floor(Math.log10(raw)));
        double f = raw / p;
        return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * p;
    }
}
