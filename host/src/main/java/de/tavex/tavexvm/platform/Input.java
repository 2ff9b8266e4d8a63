package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.List;
import java.util.Locale;
import java.util.function.LongSupplier;
import java.util.function.LongToDoubleFunction;

/**
 * The ten measurement inputs. The firmware reads each as a value of a
 * requested type; a scenario gives each input a sensor, and the sensor answers
 * in the unit the measurement expects:
 * <ul>
 * <li>type 32: resistance in milliohms (temperature sensors, switches, room units),</li>
 * <li>type 16: the irradiation sensor's raw value,</li>
 * <li>type 4: voltage in microvolts (analogue sensors),</li>
 * <li>type 128: frequency in millihertz (flow rotor),</li>
 * <li>type 2: the level of the pulse input (input 8).</li>
 * </ul>
 * Host inputs 0..7 are sensors S1..S8, input 8 is S13 (also the pulse input)
 * and input 9 is the irradiation sensor S16.
 *
 * A scenario is a text of one line per input, "S&lt;n&gt; &lt;kind&gt; &lt;values&gt;":
 * "S1 pt1000 65.5", "S2 pt500 40", "S3 kty 21", "S4 ohms 1500", "S5 switch closed",
 * "S6 open", "S7 short", "S8 remote 2.5" (kelvin), "S8 bas 3 -1.5" (a room unit's
 * operating-mode switch: the mode 1, 3, 5 or 6 the controller shows, and the
 * adjustment in kelvin), "S13 pulses 600 1.0" (l/h and litres per pulse),
 * "S16 irradiation 800" (W/m^2, sensor class A), "S16 irradiation 800 C".
 * Temperatures and adjustments read back to the tenth given; a value the
 * sensor kind cannot report (a Pt1000 above 408.5 degrees reads an open
 * circuit, an adjustment beyond 15 kelvin its end, a negative flow, a switch
 * neither open nor closed, more words than the kind takes) is refused, and so
 * is a kind the input cannot read (S1..S8 and module sensors read a
 * resistance, S13 also pulses, S16 only the irradiation sensor; no input
 * reads "volts" or "rotor"). A pulse meter gives 0..99999 l/h at 0.1..100
 * litres per pulse (the volumes the controller's setting takes). Inputs the
 * scenario does not name keep a Pt1000 at 20 degrees (the irradiation input: 0).
 * The same scenario drives the simulated devices on the serial bus: a sensor
 * of extension module m (1..5), sensor k (1..6) is "M&lt;m&gt;.S&lt;k&gt; &lt;kind&gt;
 * &lt;values&gt;" with the kinds above ("M1.S2 pt1000 45"; a module is on the bus
 * once the scenario names one of its sensors, and its other sensors read a
 * Pt1000 at 20 degrees); a digital sensor S19 or S20 is "S19 vfd &lt;range&gt;
 * &lt;degrees&gt; &lt;l/min&gt;" (flow, range 0..5 as the controller's flow range
 * setting counts), "S19 rpd &lt;degrees&gt; &lt;bar&gt;" (pressure) or "S19 rhd
 * &lt;degrees&gt; &lt;%&gt;" (humidity), each at 0..100 degrees with a flow up to
 * the top of its range (12, 20, 40, 40, 100, 200 l/min), 0..300 bar or
 * 0..100 % (what the controller takes of them); a digital sensor the
 * scenario does not name does not answer.
 * Lines starting with '#' are comments. At start the scenario of the system
 * property tavex.scenario, else the file scenario.txt in the data folder, is
 * applied when it exists; while the controller runs, a change of that file is
 * taken within a second (a file with a bad line is reported to the problem
 * listener, the error output unless one is set, and not taken; the next
 * change that is taken is then reported as taken).
 */
public class Input implements PlatformComponent {
    public static final int TYPE_PULSE_LEVEL = 0x02;
    public static final int TYPE_MICROVOLTS = 0x04;
    public static final int TYPE_IRRADIATION = 0x10;
    public static final int TYPE_MILLIOHMS = 0x20;
    public static final int TYPE_MILLIHERTZ = 0x80;

    /**
     * What each host input reads, as the controller sets its inputs up: S1..S8
     * a resistance, S13 a resistance or the pulse level, S16 the irradiation
     * sensor's raw value. A sensor of an extension module reads a resistance.
     */
    public static final int[] BOARD_TYPE_MASKS = {TYPE_MILLIOHMS, TYPE_MILLIOHMS, TYPE_MILLIOHMS, TYPE_MILLIOHMS,
            TYPE_MILLIOHMS, TYPE_MILLIOHMS, TYPE_MILLIOHMS, TYPE_MILLIOHMS, TYPE_MILLIOHMS | TYPE_PULSE_LEVEL,
            TYPE_IRRADIATION};

    /** A resistance far above every sensor's range: an open circuit. */
    public static final int OPEN_MILLIOHMS = 100_000_000;

    /** What one input answers for each value type, at a host tick. */
    public interface Sensor {
        int valueFor(int type, long tick);
    }

    /** Extension modules and their sensors on the device bus. */
    public static final int MODULES = 5;
    public static final int MODULE_SENSORS = 6;

    /**
     * A digital sensor on bus channel 0: its kind ("vfd" flow, "rpd" pressure,
     * "rhd" humidity), the flow range of a flow sensor, the temperature and the
     * sensor's own quantity (l/min, bar or %).
     */
    public record DigitalSensor(String kind, int flowRange, double celsius, double quantity) {
        private static final int[] FLOW_ADDRESSES = {0x2070, 0x2010, 0x2020, 0x2030, 0x2040, 0x2050};

        /** The bus address the sensor answers at. */
        public int address() {
            return switch (kind) {
                case "vfd" -> FLOW_ADDRESSES[flowRange];
                case "rpd" -> 0x2060;
                default -> 0x2140;
            };
        }

        /** Its two readings in hundredths, as it sends them. */
        public int reading1() { return (int) Math.round(celsius * 100); }

        public int reading2() { return (int) Math.round(quantity * 100); }
    }

    private final int[] typeMasks;
    private final Sensor[] sensors;
    // Bus devices of the scenario; null = not named. Guarded by sensors.
    private final Sensor[][] moduleSensors = new Sensor[MODULES][MODULE_SENSORS];
    private final DigitalSensor[] digitalSensors = new DigitalSensor[2];
    private LongSupplier ticks = () -> 0;
    private volatile java.util.function.Consumer<String> problems = System.err::println;
    // The last change of the scenario file was not taken: the next one taken is reported.
    private volatile boolean notTaken;

    // The scenario file and when it was last looked at (wall clock, milliseconds).
    private final Object watch = new Object();
    private Path scenarioFile;
    private FileTime scenarioTime;
    private long nextCheckMillis;

    public Input(int[] typeMasks) {
        this.typeMasks = typeMasks.clone();
        this.sensors = defaults(typeMasks.length);
    }

    /** What the inputs answer before a scenario names them. */
    private static Sensor[] defaults(int count) {
        Sensor[] d = new Sensor[count];
        for (int i = 0; i < count; i++) d[i] = pt1000(20.0);
        if (count > 9) d[9] = irradiation(0, 0);
        return d;
    }

    @Override
    public void attach(Controller controller) {
        Platform platform = controller.getPlatform();
        synchronized (sensors) {
            ticks = platform::getTicksTimer;
        }
        String property = System.getProperty("tavex.scenario");
        Path file = property != null && !property.isEmpty()
                ? Path.of(property) : controller.getConfig().dataDir().resolve("scenario.txt");
        synchronized (watch) {
            scenarioFile = file;
            scenarioTime = modified(file);
            nextCheckMillis = System.currentTimeMillis() + 1000;
        }
        if (Files.isRegularFile(file)) {
            try {
                applyScenario(scenarioLines(file));
            } catch (IOException | IllegalArgumentException e) {
                // Reported in one line; the inputs keep their defaults.
                problems.accept("Scenario " + file + " not taken: " + e.getMessage());
            }
        }
    }

    /** Where a scenario file that is not taken is reported, a line at a time (the error output by default). */
    public void setProblemListener(java.util.function.Consumer<String> listener) {
        problems = listener != null ? listener : System.err::println;
    }

    public int getInputValueForType(int input, int type) {
        reloadIfChanged(false);
        Sensor s;
        long now;
        synchronized (sensors) {
            if (input < 0 || input >= sensors.length) return 0;
            s = sensors[input];
            now = ticks.getAsLong();
        }
        return s.valueFor(type, now);
    }

    /**
     * Takes the scenario file again when it changed since it was last read:
     * the inputs it does not name go back to their defaults. A file that cannot
     * be read or holds a bad line is reported on the error output, and the
     * inputs stay as they are. Without force it looks at most once a second.
     * Returns true when the file was taken.
     */
    public boolean reloadIfChanged(boolean force) {
        Path file;
        synchronized (watch) {
            long now = System.currentTimeMillis();
            if (scenarioFile == null || (!force && now < nextCheckMillis)) return false;
            nextCheckMillis = now + 1000;
            FileTime time = modified(scenarioFile);
            if (time == null || time.equals(scenarioTime)) return false;
            scenarioTime = time;
            file = scenarioFile;
        }
        try {
            Sensor[] next = defaults(sensors.length);
            Sensor[][] modules = new Sensor[MODULES][MODULE_SENSORS];
            DigitalSensor[] digital = new DigitalSensor[2];
            parseScenario(scenarioLines(file), next, modules, digital, typeMasks);
            synchronized (sensors) {
                System.arraycopy(next, 0, sensors, 0, sensors.length);
                for (int m = 0; m < MODULES; m++) moduleSensors[m] = modules[m];
                System.arraycopy(digital, 0, digitalSensors, 0, 2);
            }
            // After a change that was not taken, the mended file is reported taken.
            if (notTaken) problems.accept("Scenario " + file + " taken");
            notTaken = false;
            return true;
        } catch (IOException | IllegalArgumentException e) {
            notTaken = true;
            problems.accept("Scenario " + file + " not taken: " + e.getMessage());
            return false;
        }
    }

    private static FileTime modified(Path file) {
        try {
            return Files.isRegularFile(file) ? Files.getLastModifiedTime(file) : null;
        } catch (IOException e) {
            return null;
        }
    }

    /** Gives the host input (0..9) a sensor. */
    public void setSensor(int input, Sensor sensor) {
        synchronized (sensors) {
            sensors[input] = sensor;
        }
    }

    /** Gives sensor k (1..6) of extension module m (1..5) a sensor; the module answers on the bus from now on. */
    public void setModuleSensor(int module, int sensor, Sensor s) {
        synchronized (sensors) {
            moduleSensors[module - 1][sensor - 1] = s;
        }
    }

    public int[] getTypeMasks() { return typeMasks.clone(); }

    /** The host input of a controller sensor S1..S21, or -1 when it has none. */
    public static int inputOfSensor(int sensor) {
        if (sensor >= 1 && sensor <= 8) return sensor - 1;
        if (sensor == 13) return 8;
        if (sensor == 16) return 9;
        return -1;
    }

    /**
     * Applies scenario lines (see the class comment) over the inputs' present
     * sensors. A bad line throws IllegalArgumentException and applies nothing.
     */
    public void applyScenario(List<String> lines) {
        Sensor[] next;
        Sensor[][] modules = new Sensor[MODULES][MODULE_SENSORS];
        DigitalSensor[] digital = new DigitalSensor[2];
        synchronized (sensors) {
            next = sensors.clone();
        }
        boolean[] named = parseScenario(lines, next, modules, digital, typeMasks);
        synchronized (sensors) {
            for (int i = 0; i < sensors.length; i++)
                if (named[i]) sensors[i] = next[i];
            for (int m = 0; m < MODULES; m++)
                for (int k = 0; k < MODULE_SENSORS; k++)
                    if (modules[m][k] != null) moduleSensors[m][k] = modules[m][k];
            for (int n = 0; n < 2; n++)
                if (digital[n] != null) digitalSensors[n] = digital[n];
        }
    }

    /**
     * What sensor k (1..6) of extension module m (1..5) reads in milliohms,
     * or -1 when the scenario puts the module on the bus nowhere.
     */
    public int getModuleSensorMilliohms(int module, int sensor) {
        reloadIfChanged(false);
        Sensor s = null;
        boolean present = false;
        long now;
        synchronized (sensors) {
            for (Sensor x : moduleSensors[module - 1]) present |= x != null;
            if (present) s = moduleSensors[module - 1][sensor - 1];
            now = ticks.getAsLong();
        }
        if (!present) return -1;
        return (s != null ? s : pt1000(20.0)).valueFor(TYPE_MILLIOHMS, now);
    }

    /** The digital sensor S19 or S20 of the scenario, null when it names none. */
    public DigitalSensor getDigitalSensor(int sensor) {
        reloadIfChanged(false);
        synchronized (sensors) {
            return sensor == 19 || sensor == 20 ? digitalSensors[sensor - 19] : null;
        }
    }

    /**
     * Checks a scenario file without applying it: null when every line is
     * good, else one line naming the file, the line and what is wrong.
     */
    public static String checkScenarioFile(Path file) {
        try {
            parseScenario(scenarioLines(file), defaults(BOARD_TYPE_MASKS.length),
                    new Sensor[MODULES][MODULE_SENSORS], new DigitalSensor[2], BOARD_TYPE_MASKS);
            return null;
        } catch (NoSuchFileException e) {
            return "Scenario " + file + ": no such file";
        } catch (IOException e) {
            return "Scenario " + file + ": cannot be read (" + e.getMessage() + ")";
        } catch (IllegalArgumentException e) {
            return "Scenario " + file + " " + e.getMessage();
        }
    }

    /** A text without the byte-order mark some editors write at its start. */
    public static String withoutByteOrderMark(String text) {
        return text.startsWith("\uFEFF") ? text.substring(1) : text;
    }

    /** The lines of a scenario file, a byte-order mark at its start taken away. */
    private static List<String> scenarioLines(Path file) throws IOException {
        return withoutByteOrderMark(Files.readString(file, StandardCharsets.UTF_8)).lines().toList();
    }

    private static String noKindAndReading(String sensor, String line) {
        return "no sensor kind and reading after " + sensor + " (such as " + sensor + " pt1000 20): " + line;
    }

    /** Puts the sensors of the lines into the array; which inputs they named. */
    private static boolean[] parseScenario(List<String> lines, Sensor[] into, Sensor[][] modules,
                                           DigitalSensor[] digital, int[] typeMasks) {
        boolean[] named = new boolean[into.length];
        int number = 0;
        for (String raw : lines) {
            number++;
            int hash = raw.indexOf('#');
            String line = (hash >= 0 ? raw.substring(0, hash) : raw).strip();
            if (line.isEmpty()) continue;
            String[] w = line.split("\\s+");
            int input = -1;
            String name = w[0].toUpperCase(Locale.ROOT);
            java.util.regex.Matcher module = MODULE_SENSOR.matcher(name);
            try {
                if ((module.matches() || name.equals("S19") || name.equals("S20")) && w.length < 2)
                    throw new IllegalArgumentException(noKindAndReading(w[0], line));
                if (module.matches() && w.length >= 2) {
                    modules[Integer.parseInt(module.group(1)) - 1][Integer.parseInt(module.group(2)) - 1] =
                            parseSensor(w, line, TYPE_MILLIOHMS);
                    continue;
                }
                if ((name.equals("S19") || name.equals("S20")) && w.length >= 2) {
                    digital[name.equals("S19") ? 0 : 1] = parseDigital(w, line);
                    continue;
                }
            } catch (IllegalArgumentException e) {
                throw new IllegalArgumentException("line " + number + ": " + e.getMessage(), e);
            }
            // An input's name is its letters and at most two decimal digits: S1 .. S20, IN0 .. IN15.
            if (name.matches("S[0-9]{1,2}")) input = inputOfSensor(Integer.parseInt(name.substring(1)));
            else if (name.matches("IN[0-9]{1,2}")) input = Integer.parseInt(name.substring(2));
            try {
                if (input < 0 || input >= into.length)
                    throw new IllegalArgumentException("no host input for: " + line);
                if (w.length < 2)
                    throw new IllegalArgumentException(noKindAndReading(w[0], line));
                into[input] = parseSensor(w, line, input < typeMasks.length ? typeMasks[input] : 0);
            } catch (IllegalArgumentException e) {
                throw new IllegalArgumentException("line " + number + ": " + e.getMessage(), e);
            }
            named[input] = true;
        }
        return named;
    }

    private static final java.util.regex.Pattern MODULE_SENSOR = java.util.regex.Pattern.compile("M([1-5])\\.S([1-6])");

    /** The largest flow in l/min of a flow sensor of each flow range (1-12, 1-20, 2-40, 2-40 fast, 5-100, 10-200 l/min). */
    private static final int[] FLOW_RANGE_MAXIMA = {12, 20, 40, 40, 100, 200};
    /** The largest readings the controller takes of a digital sensor: degrees, and l/min, bar or %. */
    private static final double DIGITAL_DEGREES_MAX = 100, DIGITAL_QUANTITY_MAX = 300, HUMIDITY_MAX = 100;

    private static DigitalSensor parseDigital(String[] w, String line) {
        try {
            String kind = w[1].toLowerCase(Locale.ROOT);
            return switch (kind) {
                case "vfd" -> {
                    words(w, 5, "vfd RANGE DEGREES L/MIN");
                    int range = (int) Math.max(-1, Math.min(6, Numbers.whole(w[2])));
                    if (range < 0 || range > 5) throw new IllegalArgumentException("flow range 0..5: " + line);
                    yield new DigitalSensor(kind, range, digitalDegrees(w[3], kind),
                            reportable(quantity(w[4]), w[4], "vfd of flow range " + range,
                                    new double[] {0, FLOW_RANGE_MAXIMA[range]}));
                }
                case "rpd", "rhd" -> {
                    words(w, 4, kind + " DEGREES " + (kind.equals("rpd") ? "BAR" : "%"));
                    double max = kind.equals("rpd") ? DIGITAL_QUANTITY_MAX : HUMIDITY_MAX;
                    yield new DigitalSensor(kind, 0, digitalDegrees(w[2], kind),
                            reportable(quantity(w[3]), w[3], kind, new double[] {0, max}));
                }
                default -> throw new IllegalArgumentException("unknown digital sensor kind in: " + line);
            };
        } catch (NumberFormatException | ArrayIndexOutOfBoundsException e) {
            throw new IllegalArgumentException("bad values in: " + line, e);
        } catch (IllegalArgumentException e) {
            if (e.getMessage().endsWith(line)) throw e;
            throw new IllegalArgumentException(e.getMessage() + ": " + line, e);
        }
    }

    private static double digitalDegrees(String word, String kind) {
        return reportable(number(word, ABSOLUTE_ZERO, LARGEST), word, kind, new double[] {0, DIGITAL_DEGREES_MAX});
    }

    /** A line of the kind has exactly the words of its form (the sensor's name first). */
    private static void words(String[] w, int count, String form) {
        if (w.length < count) throw new IllegalArgumentException("fewer words than " + w[0] + " " + form);
        if (w.length > count)
            throw new IllegalArgumentException("more words than " + w[0] + " " + form + " (" + String.join(" ",
                    java.util.Arrays.asList(w).subList(count, w.length)) + ")");
    }

    // What the sensors of a scenario can report at most, in their own units.
    private static final double LARGEST = 1e6;
    private static final double ABSOLUTE_ZERO = -273.15;

    /** A number of a scenario line: finite and between min and max. */
    private static double number(String word, double min, double max) {
        double v = Numbers.decimal(word);
        if (v < min) throw new IllegalArgumentException(word + " is below " + (min == ABSOLUTE_ZERO ? "absolute zero" : min));
        if (v > max) throw new IllegalArgumentException(word + " is above " + max);
        return v;
    }

    private static double quantity(String word) { return number(word, -LARGEST, LARGEST); }

    /** A whole number of a scenario line (a mode, a type) that an int holds. */
    private static int wholeOfInt(String word) {
        long v = Numbers.whole(word);
        if (v != (int) v) throw new IllegalArgumentException(word + " is beyond the numbers a sensor line takes");
        return (int) v;
    }

    /** A temperature the sensor kind can report: above absolute zero and inside the kind's range. */
    private static double temperature(String word, String kind) {
        return reportable(number(word, ABSOLUTE_ZERO, LARGEST), word, kind, temperatureRange(kind));
    }

    /** A quantity of a sensor kind inside the range the controller reads of it. */
    private static double reportable(double v, String word, String kind, double[] range) {
        String r = kind.equals("irradiation") ? "an irradiation sensor"
                : (kind.startsWith("rpd") || kind.startsWith("rhd") ? "an " : "a ") + kind;
        if (v < range[0]) throw new IllegalArgumentException(word + " is below " + text(range[0]) + ", the least " + r + " reports");
        if (v > range[1]) throw new IllegalArgumentException(word + " is above " + text(range[1]) + ", the most " + r + " reports");
        return v;
    }

    private static String text(double v) {
        return v == Math.rint(v) ? Long.toString((long) v) : String.format(Locale.ROOT, "%.1f", v);
    }

    /** At or below this resistance a sensor reads a short circuit, ohms. */
    private static final double SHORT_OHMS = 100;

    /** At or above this resistance a sensor of the kind reads an open circuit, ohms. */
    private static double openOhms(String kind) {
        return switch (kind) {
            case "kty" -> 5000;
            case "pt500" -> 1250;
            default -> 2500;
        };
    }

    /**
     * The temperatures a sensor of the kind (pt1000, pt500, kty) reports,
     * degrees Celsius to the tenth: outside them its resistance reads a short
     * or an open circuit (a KTY's characteristic turns below its lowest).
     * Other kinds: the range the controller reads of them (irradiation in
     * W/m^2, remote and room unit adjustments in kelvin); null for a kind
     * without one.
     */
    public static double[] temperatureRange(String kind) {
        double lo, hi;
        switch (kind) {
            case "pt1000", "pt500" -> {
                double r0 = kind.equals("pt500") ? 500 : 1000;
                lo = platinumCelsius(r0, (long) (SHORT_OHMS * 1000) + 1);
                hi = platinumCelsius(r0, (long) (openOhms(kind) * 1000) - 1);
            }
            case "kty" -> {
                lo = 25 - 0.00788 / 3.874e-5;
                hi = ktyCelsius((long) (openOhms(kind) * 1000) - 1);
            }
            case "irradiation" -> {
                return new double[] {0, 1350};
            }
            case "remote", "bas" -> {
                return new double[] {-15, 15};
            }
            default -> {
                return null;
            }
        }
        return new double[] {Math.ceil(lo * 10) / 10, Math.floor(hi * 10) / 10};
    }

    /** The largest flow the controller reads of a pulse meter, l/h. */
    private static final double PULSE_FLOW_MAX = 99999;
    /** The litres per pulse the controller's volume-per-pulse setting takes. */
    private static final double[] LITRES_PER_PULSE = {0.1, 100};

    /** The value type a sensor of the kind answers. */
    private static int typeOf(String kind) {
        return switch (kind) {
            case "pulses" -> TYPE_PULSE_LEVEL;
            case "irradiation" -> TYPE_IRRADIATION;
            case "volts" -> TYPE_MICROVOLTS;
            case "rotor" -> TYPE_MILLIHERTZ;
            default -> TYPE_MILLIOHMS;
        };
    }

    /** What an input of the value types reads, in words. */
    private static String readsText(int mask) {
        List<String> t = new java.util.ArrayList<>();
        if ((mask & TYPE_MILLIOHMS) != 0) t.add("a resistance");
        if ((mask & TYPE_PULSE_LEVEL) != 0) t.add("pulses");
        if ((mask & TYPE_IRRADIATION) != 0) t.add("an irradiation value");
        if ((mask & TYPE_MICROVOLTS) != 0) t.add("a voltage");
        if ((mask & TYPE_MILLIHERTZ) != 0) t.add("a frequency");
        return t.isEmpty() ? "nothing" : String.join(" or ", t);
    }

    /** The sensor of a scenario line for an input reading the value types of the mask. */
    private static Sensor parseSensor(String[] w, String line, int mask) {
        try {
            String kind = w[1].toLowerCase(Locale.ROOT);
            int type = typeOf(kind);
            return switch (kind) {
                case "pt1000", "pt500", "kty", "ohms", "switch", "open", "short", "remote", "bas", "pulses",
                        "irradiation", "volts", "rotor" -> {
                    if ((mask & type) == 0)
                        throw new IllegalArgumentException(w[0] + " reads " + readsText(mask) + "; "
                                + (kind.equals("irradiation") ? "an " : "a ") + kind + " sensor gives " + readsText(type));
                    yield parseKnown(w, kind);
                }
                default -> throw new IllegalArgumentException("unknown sensor kind " + w[1]);
            };
        } catch (ArrayIndexOutOfBoundsException | NumberFormatException e) {
            throw new IllegalArgumentException("bad scenario line: " + line, e);
        } catch (IllegalArgumentException e) {
            throw new IllegalArgumentException(e.getMessage() + ": " + line, e);
        }
    }

    private static Sensor parseKnown(String[] w, String kind) {
        return switch (kind) {
            case "pt1000", "pt500", "kty" -> {
                words(w, 3, kind + " DEGREES");
                double c = temperature(w[2], kind);
                yield kind.equals("pt1000") ? pt1000(c) : kind.equals("pt500") ? pt500(c) : kty(c);
            }
            case "ohms" -> {
                words(w, 3, "ohms OHMS");
                yield ohms(number(w[2], 0, LARGEST));
            }
            case "switch" -> {
                words(w, 3, "switch open|closed");
                String s = w[2].toLowerCase(Locale.ROOT);
                if (!s.equals("open") && !s.equals("closed") && !s.equals("0") && !s.equals("1"))
                    throw new IllegalArgumentException("a switch is open or closed, not " + w[2]);
                yield switchContact(s.equals("closed") || s.equals("1"));
            }
            case "open" -> {
                words(w, 2, "open");
                yield open();
            }
            case "short" -> {
                words(w, 2, "short");
                yield shorted();
            }
            case "remote" -> {
                words(w, 3, "remote KELVIN");
                yield remoteAdjuster(reportable(quantity(w[2]), w[2], "remote adjuster", temperatureRange("remote")));
            }
            case "bas" -> {
                words(w, 4, "bas MODE KELVIN");
                yield roomUnit(wholeOfInt(w[2]), reportable(quantity(w[3]), w[3], "room unit", temperatureRange("bas")));
            }
            case "pulses" -> {
                words(w, 4, "pulses L/H LITRES-PER-PULSE");
                yield pulseFlow(reportable(quantity(w[2]), w[2], "pulse meter", new double[] {0, PULSE_FLOW_MAX}),
                        litresPerPulse(w[3]));
            }
            case "irradiation" -> {
                if (w.length < 3) words(w, 3, "irradiation W/M2 [CLASS]");
                if (w.length > 4) words(w, 4, "irradiation W/M2 [CLASS]");
                yield irradiation(reportable(quantity(w[2]), w[2], "irradiation", temperatureRange("irradiation")),
                        w.length > 3 ? irradiationClass(w[3]) : 0);
            }
            case "volts" -> {
                words(w, 3, "volts VOLTS");
                yield volts(quantity(w[2]));
            }
            default -> {
                words(w, 4, "rotor TYPE L/H");
                yield flowRotor(wholeOfInt(w[2]), quantity(w[3]));
            }
        };
    }

    private static double litresPerPulse(String word) {
        double v = quantity(word);
        if (v < LITRES_PER_PULSE[0] || v > LITRES_PER_PULSE[1])
            throw new IllegalArgumentException(word + " litres per pulse is outside " + text(LITRES_PER_PULSE[0]) + ".."
                    + text(LITRES_PER_PULSE[1]) + ", the volumes per pulse the controller takes");
        return v;
    }

    private static int irradiationClass(String letter) {
        int i = "ABCDEFGHJK".indexOf(letter.toUpperCase(Locale.ROOT));
        if (i < 0 || letter.length() != 1) throw new IllegalArgumentException("no irradiation class " + letter);
        return i;
    }

    // ---- Sensors ----------------------------------------------------------

    /** A sensor that answers the resistance (type 32) and 0 for every other type. */
    public static Sensor ohms(double ohms) {
        int milliohms = (int) Math.round(Math.min(Math.max(ohms, 0) * 1000, Integer.MAX_VALUE));
        return (type, tick) -> type == TYPE_MILLIOHMS || type == 0 ? milliohms : 0;
    }

    /** A Pt1000 at the temperature in degrees Celsius. */
    public static Sensor pt1000(double celsius) { return platinum(1000, celsius); }

    /** A Pt500 at the temperature in degrees Celsius. */
    public static Sensor pt500(double celsius) { return platinum(500, celsius); }

    private static Sensor platinum(double r0, double celsius) {
        return milliohms(tuned(platinumOhms(r0, celsius) * 1000, m -> platinumCelsius(r0, m) * 10, celsius * 10));
    }

    /** A KTY (2,000 ohms at 25 degrees Celsius) at the temperature. */
    public static Sensor kty(double celsius) {
        double s = (celsius - 25) * 3.874e-5 + 0.00788;
        double ohms = (s * s + 1.53856e-5) * 2000 / 7.748e-5;
        return milliohms(tuned(ohms * 1000, m -> ktyCelsius(m) * 10, celsius * 10));
    }

    /** The resistance of a platinum sensor, the inverse of the measurement's characteristic. */
    public static double platinumOhms(double r0, double celsius) {
        double q = (3383.81 - celsius) / 1315.9;
        return r0 * (7.61247 - q * q);
    }

    /** The measurement's temperature of a platinum sensor with the reading in milliohms. */
    public static double platinumCelsius(double r0, long milliohms) {
        return 3383.81 - 1315.9 * Math.sqrt(7.61247 - milliohms / 1000.0 / r0);
    }

    /** The measurement's temperature of a KTY with the reading in milliohms. */
    public static double ktyCelsius(long milliohms) {
        return 25 + (Math.sqrt(7.748e-5 * (milliohms / 1000.0) / 2000 - 1.53856e-5) - 0.00788) / 3.874e-5;
    }

    /** The measurement's adjustment of a remote adjuster in kelvin with the reading in milliohms. */
    public static double remoteKelvin(long milliohms) { return (milliohms / 1000.0 - 1360) * 30 / 420; }

    /**
     * The reading (milliohms) next to the exact one at which the measurement,
     * truncating to tenths, shows the tenths wanted: a reading a hair below a
     * temperature given to the tenth would show the tenth below it. Readings
     * where the measurement has no value keep the exact one.
     */
    private static int tuned(double exactMilliohms, LongToDoubleFunction tenthsAt, double wantTenths) {
        long start = Math.round(Math.min(Math.max(exactMilliohms, 0), Integer.MAX_VALUE));
        long want = Math.round(wantTenths);
        for (int step = 0; step <= 64; step++) {
            for (long m : new long[] {start + step, start - step}) {
                if (m < 0 || m > Integer.MAX_VALUE) continue;
                double t = tenthsAt.applyAsDouble(m);
                if (!Double.isNaN(t) && (long) t == want) return (int) m;
            }
        }
        return (int) start;
    }

    private static Sensor milliohms(int milliohms) {
        return (type, tick) -> type == TYPE_MILLIOHMS || type == 0 ? milliohms : 0;
    }

    /** An open circuit (interruption). */
    public static Sensor open() { return ohms(OPEN_MILLIOHMS / 1000.0); }

    /** A short circuit. */
    public static Sensor shorted() { return ohms(0); }

    /** A switch contact: closed reads 0 ohms, open an open circuit. */
    public static Sensor switchContact(boolean closed) { return closed ? shorted() : open(); }

    /** A remote adjuster turned by the given kelvin (-15 .. 15). */
    public static Sensor remoteAdjuster(double kelvin) {
        return milliohms(tuned((1360 + kelvin * 420 / 30) * 1000, m -> remoteKelvin(m) * 10, kelvin * 10));
    }

    /** The operating modes of a room unit's switch, as the controller shows them, and their ranges' bases in milliohms. */
    private static final int[] ROOM_UNIT_MODES = {1, 3, 5, 6};
    private static final int[] ROOM_UNIT_BASES = {1_800_000, 36_000, 620_000, 1_200_000};

    /** The measurement's adjustment in tenths of a kelvin of a room unit's offset from its range base (milliohms). */
    public static double roomUnitTenths(long offsetMilliohms) {
        if (offsetMilliohms < 40_001) return -150;
        if (offsetMilliohms > 459_999) return 150;
        return ((offsetMilliohms - 250_000) / 1000.0 * 30 / 420) * 10;
    }

    /**
     * The operating-mode switch of a room unit: the mode (1, 3, 5 or 6, as the
     * controller shows it) selects the resistance range, the adjustment
     * (-15 .. 15 kelvin) the place in it.
     */
    public static Sensor roomUnit(int mode, double kelvin) {
        int range = -1;
        for (int i = 0; i < ROOM_UNIT_MODES.length; i++)
            if (ROOM_UNIT_MODES[i] == mode) range = i;
        if (range < 0) throw new IllegalArgumentException("no room unit mode " + mode + " (1, 3, 5 or 6)");
        double k = Math.min(Math.max(kelvin, -15), 15);
        int base = ROOM_UNIT_BASES[range];
        int offset = tuned(250_000 + k * 14_000, Input::roomUnitTenths, k * 10);
        return milliohms(base + offset);
    }

    /**
     * An irradiation sensor of class 0..9 ("A".."H", "J", "K") at the given W/m^2;
     * the measurement divides the raw value by the class's factor.
     */
    public static Sensor irradiation(double wattsPerSquareMetre, int sensorClass) {
        final int[] factor = {172, 180, 187, 195, 203, 210, 218, 226, 234, 241};
        // The measurement truncates raw x 100 / factor: the first raw value at or
        // above the irradiation reads it (one raw step is below 1 W/m^2).
        int raw = (int) Math.ceil(Math.max(0, wattsPerSquareMetre) * factor[sensorClass] / 100.0 - 1e-9);
        return (type, tick) -> type == TYPE_IRRADIATION || type == 0 ? raw : 0;
    }

    /** An analogue sensor at the given voltage (type 4, microvolts). */
    public static Sensor volts(double volts) {
        int microvolts = (int) Math.round(volts * 1_000_000);
        return (type, tick) -> type == TYPE_MICROVOLTS || type == 0 ? microvolts : 0;
    }

    /** A flow rotor of type 1..4 at the given flow in litres per hour (type 128, millihertz). */
    public static Sensor flowRotor(int rotorType, double litresPerHour) {
        final double[][] curve = {{1, 80, 13, 878}, {1, 85, 19, 895}, {1, 37, 45, 890}, {0, 0, 119, 3600}};
        double[] c = curve[rotorType == 1 ? 0 : rotorType == 2 ? 1 : rotorType == 4 ? 3 : 2];
        // The measurement reads (f - f0) x (q1 - q0) / (f1 - f0) + q0 + 0.5 and
        // truncates: the frequency of the flow itself lands half a litre inside
        // the whole litre wanted, where rounding the millihertz cannot move it out.
        double hz = litresPerHour <= 0 ? 0 : (litresPerHour - c[1]) * (c[2] - c[0]) / (c[3] - c[1]) + c[0];
        int millihertz = (int) Math.round(Math.max(0, hz) * 1000);
        return (type, tick) -> type == TYPE_MILLIHERTZ || type == 0 ? millihertz : 0;
    }

    /**
     * The pulse input of a volume meter: the level (type 2) goes high for the first
     * half of every pulse period, the period following from the flow and the volume
     * per pulse. No flow keeps the level low.
     */
    public static Sensor pulseFlow(double litresPerHour, double litresPerPulse) {
        // One pulse every litresPerPulse / litresPerHour hours, in 20 ms ticks.
        long period = litresPerHour <= 0 ? 0 : Math.max(2, Math.round(litresPerPulse / litresPerHour * 180_000));
        return (type, tick) -> {
            if (type == TYPE_PULSE_LEVEL) return period > 0 && Math.floorMod(tick, period) < period / 2 ? 1 : 0;
            return type == TYPE_MILLIOHMS ? OPEN_MILLIOHMS : 0;
        };
    }
}
