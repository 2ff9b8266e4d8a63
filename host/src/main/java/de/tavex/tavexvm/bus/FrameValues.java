package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Input;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.function.Supplier;

/**
 * What the data frames on the bus carry, in the units a person reads:
 * temperatures in degrees Celsius, pressures in bar, flows, irradiation,
 * relay and output levels, heat-meter figures and the resistances of the
 * extension modules' sensors, read by the packet the frame belongs to. A
 * packet of a kind not known here gets no values.
 *
 * It also notices what the scenario puts on the bus that the controller
 * does not take: a digital sensor it never asks for its readings (it polls
 * only the sensors configured at S19 and S20), and an extension module whose
 * sensors it does not publish (a module not activated sends no data packet
 * in the controller's full sweeps).
 */
final class FrameValues {
    /** Controller time before the first note: the controller polls its sensors once it runs its control cycle. */
    static final long NOTE_AFTER_US = 10_000_000;
    /** A sensor not polled for this long is not being asked. */
    static final long SILENT_US = 5_000_000;

    private static final int OWN = DatagramPeer.CONTROLLER;

    private final Supplier<Input> scenario;
    private final Map<Integer, Long> lastPoll = new HashMap<>();
    private final Set<Integer> noted = new HashSet<>();
    // Full sweeps seen (each starts with the controller's data packet), and the sweep of each module's data packet.
    private int fullSweeps;
    private final int[] moduleSweep = new int[6];
    private final Set<Integer> notedModules = new HashSet<>();

    /** scenario gives the scenario's sensors; null (or giving null) when there is none. */
    FrameValues(Supplier<Input> scenario) {
        this.scenario = scenario;
    }

    /**
     * The values of a data frame, as text to put beside its bytes ("" for a
     * header, a datagram or a frame of a packet not known here). A poll of a
     * digital sensor is remembered for the notes.
     */
    synchronized String of(int port, boolean fromController, BusCodec.Frame f, long nowUs) {
        if (f instanceof BusCodec.ShortHeader h && port == 0 && fromController && h.command() == 4) {
            lastPoll.put(h.destination(), nowUs);
            noted.remove(h.destination());
        }
        if (f instanceof BusCodec.PacketHeader h && h.command() == 0x0100 && h.destination() == 0x0010) {
            if (h.source() == OWN) fullSweeps++;
            if (h.source() >= 0x7E61 && h.source() <= 0x7E65) {
                moduleSweep[h.source() - 0x7E60] = fullSweeps;
                notedModules.remove(h.source() - 0x7E60);
            }
        }
        String text = "";
        if (f instanceof BusCodec.PacketData p)
            text = packet(p.source(), p.destination(), p.command(), p.index(), p.data());
        else if (f instanceof BusCodec.ShortData s)
            text = shortPacket(s.source(), s.destination(), s.command(), s.data());
        return text.isEmpty() ? "" : "  " + text;
    }

    /**
     * Notes on the scenario's digital sensors that the controller has not
     * asked for their readings lately, each once until it is asked again.
     */
    synchronized List<String> notes(long nowUs) {
        List<String> notes = new ArrayList<>();
        Input in = scenario != null ? scenario.get() : null;
        if (in == null || nowUs < NOTE_AFTER_US) return notes;
        for (int m = 1; m <= 5; m++) {
            if (fullSweeps - moduleSweep[m] < 2 || in.getModuleSensorMilliohms(m, 1) < 0 || !notedModules.add(m)) continue;
            notes.add(String.format(Locale.ROOT, "the scenario's extension module %d answers on the bus, but the"
                    + " controller has module %d not activated (Modul%d_Aktiviert), so its sensors are not in the"
                    + " controller's data", m, m, m));
        }
        for (int n = 19; n <= 20; n++) {
            Input.DigitalSensor s = in.getDigitalSensor(n);
            if (s == null) continue;
            int address = s.address();
            Long last = lastPoll.get(address);
            if ((last != null && nowUs - last < SILENT_US) || !noted.add(address)) continue;
            notes.add(String.format(Locale.ROOT, "the scenario's %s sensor S%d (address %04X) is not asked for its"
                    + " readings: the controller has no %s sensor configured at S%d, so none of its frames is sent",
                    quantity(s.kind()), n, address, quantity(s.kind()), n));
        }
        return notes;
    }

    private static String quantity(String kind) {
        return switch (kind) {
            case "vfd" -> "flow";
            case "rpd" -> "pressure";
            case "rhd" -> "humidity";
            default -> kind;
        };
    }

    // ---- Packets ------------------------------------------------------------------

    private static String packet(int source, int destination, int command, int i, byte[] d) {
        if (command == 0x0100 && destination == 0x0010 && source == OWN) return controllerData(i, d);
        if (command == 0x0100 && destination == 0x0015 && source == OWN) return statusBlocks(i, d);
        if (command == 0x0100 && destination == 0x0010 && source == OWN + 1)
            return i < 15 ? moduleSensors(i / 3 + 1, i % 3, d) : "";
        if (command == 0x0100 && destination == 0x0010 && source >= 0x7121 && source <= 0x7127 && i == 0)
            return "flow set point " + temperature(s16(d, 0)) + ", operating status " + u8(d, 2);
        if (command == 0x0100 && destination == 0x0010 && source >= 0x7131 && source <= 0x7137 && i < METER.length)
            return METER[i] + " " + Integer.toUnsignedString(s32(d)) + " " + METER_UNITS[i];
        if (command == 0x0100 && destination == 0x0010 && source >= 0x1831 && source <= 0x1837 && i < PULSES.length)
            return PULSES[i] + " " + Integer.toUnsignedString(s32(d));
        if (command == 0x0100 && destination == 0x0010 && source >= 0x7E61 && source <= 0x7E65) {
            if (i < 3) return moduleSensors(source - 0x7E60, i, d);
            if (i == 3) return relays("relay", 1, d, 4);
            if (i == 4) return relays("relay", 5, d, 1);
            return "";
        }
        if (command == 0x0200 && source == OWN && destination >= 0x6651 && destination <= 0x6655 && i < 10) {
            int relay = i / 2 + 1;
            return String.format(Locale.ROOT, "relay %d %s %d %% for %d", relay, i % 2 == 0 ? "level" : "second level",
                    u8(d, 0), u8(d, 1) | u8(d, 2) << 8 | u8(d, 3) << 16);
        }
        if (command == 0x0100 && destination == OWN && source >= 0x6651 && source <= 0x6655 && i < 6)
            return String.format(Locale.ROOT, "S%d %.1f \u03A9", i + 1, Integer.toUnsignedLong(s32(d)) / 1000.0);
        if (command == 0x0140 && destination == 0x0010 && i == 0)
            return "disinfections " + u8(d, 0) + ", last successful no. " + u8(d, 1) + ", last cancelled no. " + u8(d, 2);
        return "";
    }

    private static final String[] METER = {"energy", "power", "energy today", "energy this week", "volume",
            "energy this month", "volume today", "volume this week", "volume this month", "energy"};
    private static final String[] METER_UNITS = {"Wh", "W", "Wh", "Wh", "l", "Wh", "l", "l", "l", "GWh"};
    private static final String[] PULSES = {"count", "pulse rate", "count today", "count this week", "count this month",
            "count this year"};

    /** The controller's data packet: its sensors, flows, pressures, relays, outputs and message masks. */
    private static String controllerData(int i, byte[] d) {
        return switch (i) {
            case 0, 1, 2, 3 -> "S" + (2 * i + 1) + " " + temperature(s16(d, 0)) + ", S" + (2 * i + 2) + " "
                    + temperature(s16(d, 2));
            case 4 -> "S13 " + temperature(s16(d, 0)) + ", S16 " + marked(s16(d, 2), "%d W/m\u00B2", 1);
            case 5 -> "S19 " + temperature(s16(d, 0)) + ", S20 " + temperature(s16(d, 2));
            case 6, 7, 8 -> "flow S" + (i == 6 ? 13 : i == 7 ? 19 : 20) + " " + marked(s32(d), "%d l/h", 1);
            case 9 -> "pressure S19 " + marked(s16(d, 0), "%.2f bar", 100) + ", S20 " + marked(s16(d, 2), "%.2f bar", 100);
            case 10 -> relays("R", 1, d, 4);
            case 11 -> relays("R", 5, d, 1);
            case 13 -> String.format(Locale.ROOT, "faults 0x%08X", s32(d));
            case 16 -> "A1 " + u8(d, 0) + " %, A2 " + u8(d, 1) + " %";
            case 17 -> String.format(Locale.ROOT, "warnings 0x%08X", s32(d));
            case 18 -> "humidity S19 " + u8(d, 0) + " %, S20 " + u8(d, 1) + " %";
            default -> "";
        };
    }

    /** The status blocks: sensors 1 and 2, heat meter 1, the relays and the message masks between block marks. */
    private static String statusBlocks(int i, byte[] d) {
        return switch (i) {
            case 1 -> "S1 " + temperature(s16(d, 0)) + ", S2 " + temperature(s16(d, 2));
            case 2 -> "heat meter 1 " + Integer.toUnsignedString(s32(d)) + " Wh";
            case 4 -> String.format(Locale.ROOT, "faults 0x%08X", s32(d));
            case 6 -> relays("R", 1, d, 4);
            case 7 -> relays("R", 5, d, 4);
            case 8 -> relays("R", 9, d, 4);
            case 9 -> relays("R", 13, d, 2);
            case 11 -> String.format(Locale.ROOT, "warnings 0x%08X", s32(d));
            default -> "";
        };
    }

    /** Frame k (0..2) of a module's six sensors: sensors 2k+1 and 2k+2. */
    private static String moduleSensors(int module, int k, byte[] d) {
        return String.format(Locale.ROOT, "M%d.S%d %s, M%d.S%d %s", module, 2 * k + 1, temperature(s16(d, 0)), module,
                2 * k + 2, temperature(s16(d, 2)));
    }

    private static String relays(String prefix, int first, byte[] d, int count) {
        List<String> parts = new ArrayList<>();
        for (int k = 0; k < count; k++) parts.add(prefix + (first + k) + " " + u8(d, k) + " %");
        return String.join(", ", parts);
    }

    /** A digital sensor's answer: its temperature and its own quantity, each in hundredths. */
    private static String shortPacket(int source, int destination, int command, byte[] d) {
        if (command != 5 || destination != OWN) return "";
        int t = u8(d, 0) | u8(d, 1) << 8;
        int q = u8(d, 2) | u8(d, 3) << 8;
        String quantity = switch (source) {
            case 0x2060 -> String.format(Locale.ROOT, "%.2f bar", q / 100.0);
            case 0x2140 -> String.format(Locale.ROOT, "%.2f %% humidity", q / 100.0);
            case 0x2070, 0x2010, 0x2020, 0x2030, 0x2040, 0x2050 -> String.format(Locale.ROOT, "%.2f l/min", q / 100.0);
            default -> "";
        };
        if (quantity.isEmpty()) return "";
        return String.format(Locale.ROOT, "%.2f \u00B0C, %s", t / 100.0, quantity);
    }

    /** A temperature in tenths of a degree, or what its marker means. */
    static String temperature(int tenths) {
        return switch (tenths) {
            case 8888 -> "open";
            case -8888 -> "short";
            case 9999 -> "no value";
            case -9999 -> "closed";
            default -> String.format(Locale.ROOT, "%.1f \u00B0C", tenths / 10.0);
        };
    }

    private static String marked(int value, String format, int divisor) {
        if (value == 9999) return "no value";
        return divisor == 1 ? String.format(Locale.ROOT, format, value)
                : String.format(Locale.ROOT, format, value / (double) divisor);
    }

    private static int u8(byte[] d, int at) { return at < d.length ? d[at] & 0xFF : 0; }
    private static int s16(byte[] d, int at) { return (short) (u8(d, at) | u8(d, at + 1) << 8); }
    private static int s32(byte[] d) { return u8(d, 0) | u8(d, 1) << 8 | u8(d, 2) << 16 | u8(d, 3) << 24; }
}
