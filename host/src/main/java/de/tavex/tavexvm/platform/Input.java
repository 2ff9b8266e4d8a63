package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Locale;
import java.util.function.LongSupplier;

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
 * "S6 open", "S7 short", "S8 remote 2.5", "S13 pulses 600 1.0" (l/h and litres
 * per pulse), "S16 irradiation 800" (W/m^2, sensor class A), "S16 irradiation 800 C".
 * Lines starting with '#' are comments. At start the scenario of the system
 * property tavex.scenario, else the file scenario.txt in the data folder, is
 * applied when it exists.
 */
public class Input implements PlatformComponent {
    public static final int TYPE_PULSE_LEVEL = 0x02;
    public static final int TYPE_MICROVOLTS = 0x04;
    public static final int TYPE_IRRADIATION = 0x10;
    public static final int TYPE_MILLIOHMS = 0x20;
    public static final int TYPE_MILLIHERTZ = 0x80;

    /** A resistance far above every sensor's range: an open circuit. */
    public static final int OPEN_MILLIOHMS = 100_000_000;

    /** What one input answers for each value type, at a host tick. */
    public interface Sensor {
        int valueFor(int type, long tick);
    }

    private final int[] typeMasks;
    private final Sensor[] sensors;
    private LongSupplier ticks = () -> 0;

    public Input(int[] typeMasks) {
        this.typeMasks = typeMasks.clone();
        this.sensors = new Sensor[typeMasks.length];
        for (int i = 0; i < sensors.length; i++) sensors[i] = pt1000(20.0);
        if (sensors.length > 9) sensors[9] = irradiation(0, 0);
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
        if (Files.isRegularFile(file)) {
            try {
                applyScenario(Files.readAllLines(file, StandardCharsets.UTF_8));
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
        }
    }

    public int getInputValueForType(int input, int type) {
        Sensor s;
        long now;
        synchronized (sensors) {
            if (input < 0 || input >= sensors.length) return 0;
            s = sensors[input];
            now = ticks.getAsLong();
        }
        return s.valueFor(type, now);
    }

    /** Gives the host input (0..9) a sensor. */
    public void setSensor(int input, Sensor sensor) {
        synchronized (sensors) {
            sensors[input] = sensor;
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

    /** Applies scenario lines (see the class comment). */
    public void applyScenario(List<String> lines) {
        for (String raw : lines) {
            String line = raw.strip();
            if (line.isEmpty() || line.startsWith("#")) continue;
            String[] w = line.split("\\s+");
            int input = -1;
            String name = w[0].toUpperCase(Locale.ROOT);
            if (name.startsWith("S")) input = inputOfSensor(Integer.parseInt(name.substring(1)));
            else if (name.startsWith("IN")) input = Integer.parseInt(name.substring(2));
            if (input < 0 || input >= sensors.length || w.length < 2)
                throw new IllegalArgumentException("no host input for: " + line);
            setSensor(input, parseSensor(w, line));
        }
    }

    private static Sensor parseSensor(String[] w, String line) {
        try {
            return switch (w[1].toLowerCase(Locale.ROOT)) {
                case "pt1000" -> pt1000(Double.parseDouble(w[2]));
                case "pt500" -> pt500(Double.parseDouble(w[2]));
                case "kty" -> kty(Double.parseDouble(w[2]));
                case "ohms" -> ohms(Double.parseDouble(w[2]));
                case "switch" -> switchContact(w[2].equalsIgnoreCase("closed") || w[2].equals("1"));
                case "open" -> open();
                case "short" -> shorted();
                case "remote" -> remoteAdjuster(Double.parseDouble(w[2]));
                case "pulses" -> pulseFlow(Double.parseDouble(w[2]), Double.parseDouble(w[3]));
                case "irradiation" -> irradiation(Double.parseDouble(w[2]),
                        w.length > 3 ? irradiationClass(w[3]) : 0);
                case "volts" -> volts(Double.parseDouble(w[2]));
                case "rotor" -> flowRotor(Integer.parseInt(w[2]), Double.parseDouble(w[3]));
                default -> throw new IllegalArgumentException("unknown sensor kind: " + line);
            };
        } catch (ArrayIndexOutOfBoundsException | NumberFormatException e) {
            throw new IllegalArgumentException("bad scenario line: " + line, e);
        }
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
    public static Sensor pt1000(double celsius) { return ohms(platinumOhms(1000, celsius)); }

    /** A Pt500 at the temperature in degrees Celsius. */
    public static Sensor pt500(double celsius) { return ohms(platinumOhms(500, celsius)); }

    /** A KTY (2,000 ohms at 25 degrees Celsius) at the temperature. */
    public static Sensor kty(double celsius) {
        double s = (celsius - 25) * 3.874e-5 + 0.00788;
        return ohms((s * s + 1.53856e-5) * 2000 / 7.748e-5);
    }

    /** The resistance of a platinum sensor, the inverse of the measurement's characteristic. */
    public static double platinumOhms(double r0, double celsius) {
        double q = (3383.81 - celsius) / 1315.9;
        return r0 * (7.61247 - q * q);
    }

    /** An open circuit (interruption). */
    public static Sensor open() { return ohms(OPEN_MILLIOHMS / 1000.0); }

    /** A short circuit. */
    public static Sensor shorted() { return ohms(0); }

    /** A switch contact: closed reads 0 ohms, open an open circuit. */
    public static Sensor switchContact(boolean closed) { return closed ? shorted() : open(); }

    /** A remote adjuster turned by the given kelvin (-15 .. 15). */
    public static Sensor remoteAdjuster(double kelvin) { return ohms(1360 + kelvin * 420 / 30); }

    /**
     * An irradiation sensor of class 0..9 ("A".."H", "J", "K") at the given W/m^2;
     * the measurement divides the raw value by the class's factor.
     */
    public static Sensor irradiation(double wattsPerSquareMetre, int sensorClass) {
        final int[] factor = {172, 180, 187, 195, 203, 210, 218, 226, 234, 241};
        int raw = (int) Math.round(Math.max(0, wattsPerSquareMetre) * factor[sensorClass] / 100.0);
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
        double hz = litresPerHour <= 0 ? 0 : (litresPerHour - 0.5 - c[1]) * (c[2] - c[0]) / (c[3] - c[1]) + c[0];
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
