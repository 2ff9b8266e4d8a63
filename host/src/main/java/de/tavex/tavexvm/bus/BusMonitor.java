package de.tavex.tavexvm.bus;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.function.LongSupplier;

/**
 * Decodes every frame on the bus wires into readable lines: who sent it to
 * whom, the command and what it means, the parameter and value of a datagram
 * and the bytes of each data frame with the values they carry (FrameValues).
 * Lines are printed as they come when a stream is given, and kept only when
 * asked for: a long run keeps nothing.
 */
public final class BusMonitor implements BusWire.Listener {
    private final LongSupplier clock;
    private final PrintStream out;
    private final List<String> lines = new ArrayList<>();
    private final boolean keep;
    // One receiver per wire and direction: the two sides never share a frame.
    private final java.util.Map<String, BusCodec.Receiver> receivers = new java.util.HashMap<>();

    private final FrameValues values;

    /** clock gives the controller's time in microseconds; out may be null. The lines are kept. */
    public BusMonitor(LongSupplier clock, PrintStream out) {
        this(clock, out, true, null);
    }

    /** The same, keeping the lines for {@link #getLines()} only when keep is true. */
    public BusMonitor(LongSupplier clock, PrintStream out, boolean keep) {
        this(clock, out, keep, null);
    }

    /** The same, with the scenario's sensors, to say when one of them is not asked for its readings. */
    public BusMonitor(LongSupplier clock, PrintStream out, boolean keep,
            java.util.function.Supplier<de.tavex.tavexvm.platform.Input> scenario) {
        this.clock = clock;
        this.out = out;
        this.keep = keep;
        this.values = new FrameValues(scenario);
    }

    public void watch(BusWire wire) { wire.addListener(this); }

    @Override
    public void onBytes(BusWire wire, byte[] data, boolean fromController) {
        String key = wire.getPort() + (fromController ? "<" : ">");
        List<String> decoded = new ArrayList<>();
        synchronized (this) {
            BusCodec.Receiver r = receivers.computeIfAbsent(key, k -> new BusCodec.Receiver());
            for (byte b : data) {
                BusCodec.Frame f = r.feed(b);
                if (f == null) continue;
                long now = clock.getAsLong();
                decoded.add(describe(wire.getPort(), fromController, f)
                        + values.of(wire.getPort(), fromController, f, now));
                for (String note : values.notes(now)) decoded.add(String.format(Locale.ROOT, "%10.3f note: %s", now / 1e6, note));
            }
            if (keep) lines.addAll(decoded);
        }
        if (out != null) for (String line : decoded) out.println(line);
    }

    /** Every line so far (none when the lines are not kept). */
    public synchronized List<String> getLines() { return new ArrayList<>(lines); }

    private String describe(int port, boolean fromController, BusCodec.Frame f) {
        String head = String.format(Locale.ROOT, "%10.3f ch%d %s ", clock.getAsLong() / 1e6, port,
                fromController ? "controller" : "peer      ");
        String body;
        if (f instanceof BusCodec.Datagram d) {
            body = String.format(Locale.ROOT, "datagram %04X -> %04X cmd %04X %s param %d value %d (0x%08X)",
                    d.source(), d.destination(), d.command(), commandName(d.command()), d.parameter(), d.value(),
                    d.value());
        } else if (f instanceof BusCodec.PacketHeader h) {
            body = String.format(Locale.ROOT, "packet %04X -> %04X cmd %04X frames %d%s", h.source(), h.destination(),
                    h.command(), h.frameCount(), packetName(h.destination(), h.source(), h.command()));
        } else if (f instanceof BusCodec.PacketData p) {
            body = String.format(Locale.ROOT, "  frame %d/%d %s", p.index() + 1, p.frameCount(), hex(p.data()));
        } else if (f instanceof BusCodec.ShortHeader h) {
            body = String.format(Locale.ROOT, "short packet %04X -> %04X cmd %d frames %d%s", h.source(),
                    h.destination(), h.command(), h.frameCount(),
                    h.command() == 4 ? " (poll)" : h.command() == 5 ? " (readings)" : "");
        } else {
            BusCodec.ShortData s = (BusCodec.ShortData) f;
            body = String.format(Locale.ROOT, "  frame %d/%d %s", s.index() + 1, s.frameCount(), hex(s.data()));
        }
        return head + body;
    }

    /** What a packet of the controller's send sweep or of a module is, by its header; "" when unknown. */
    public static String packetName(int destination, int source, int command) {
        final int own = DatagramPeer.CONTROLLER;
        if (command == 0x0200 && source == own && destination >= 0x6651 && destination <= 0x6655)
            return " (module " + (destination - 0x6650) + " relay requests)";
        if (command == 0x0100 && destination == own && source >= 0x6651 && source <= 0x6655)
            return " (module " + (source - 0x6650) + " readings)";
        if (command == 0x0140 && destination == 0x0010) return " (disinfection report)";
        if (command != 0x0100) return "";
        if (destination == 0x0015 && source == own) return " (status blocks)";
        if (destination != 0x0010) return "";
        if (source == own) return " (controller data)";
        if (source == own + 1) return " (module sensors)";
        if (source >= 0x7121 && source <= 0x7127) return " (heating circuit " + (source - 0x7120) + ")";
        if (source >= 0x7131 && source <= 0x7137) return " (heat meter key " + (source - 0x7130) + ")";
        if (source >= 0x1831 && source <= 0x1837) return " (pulse counter key " + (source - 0x1830) + ")";
        if (source >= 0x7E61 && source <= 0x7E65) return " (module " + (source - 0x7E60) + " data)";
        return "";
    }

    /** What a datagram command means. */
    public static String commandName(int command) {
        int group = command >> 8;
        int block = command & 0xFF;
        String b = block != 0 ? " block " + block : "";
        return switch (group) {
            case 0x01 -> "(value" + b + ")";
            case 0x02, 0x04 -> "(write" + b + ")";
            case 0x03 -> "(read" + b + ")";
            case 0x15 -> "(remote write" + b + ")";
            case 0x16 -> "(remote write result" + b + ")";
            default -> switch (command) {
                case 0x0500 -> "(end of sweep)";
                case 0x0600 -> "(resume)";
                case 0x0700 -> "(pause measurement)";
                case 0x0800 -> "(resume measurement)";
                case 0x0900 -> "(changed setting)";
                case 0x1000 -> "(id to key)";
                case 0x1001 -> "(key of id)";
                case 0x1100 -> "(key to id)";
                case 0x1101 -> "(id of key)";
                case 0x1300 -> "(identify)";
                case 0x1301 -> "(identity)";
                case 0x1400 -> "(remote on)";
                case 0x1401 -> "(remote on done)";
                case 0x1402 -> "(remote off)";
                case 0x1403 -> "(remote off result)";
                case 0x1700 -> "(echo)";
                case 0x1701 -> "(echo answer)";
                case 0x1704 -> "(checksum)";
                case 0x1705 -> "(checksum result)";
                default -> "";
            };
        };
    }

    private static String hex(byte[] data) {
        StringBuilder sb = new StringBuilder();
        for (byte x : data) sb.append(String.format(Locale.ROOT, "%s%02X", sb.length() > 0 ? " " : "", x & 0xFF));
        return sb.toString();
    }
}
