package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * A device on the device bus that reads and writes the controller's values
 * with datagrams: it sends a request from its own address and waits, in the
 * controller's time, for the answer addressed to it. It can also run a
 * script of such requests (see {@link #runScript}).
 *
 * In virtual time the peer paces the controller's clock itself, as a real
 * peer's own clock would: it holds the clock at the time of each step (see
 * {@link Platform#holdAt}), hands its request over while the firmware rests
 * there, and lets the clock on in steps of {@link #POLL_US} until the answer
 * came or {@link #ANSWER_TIMEOUT_US} passed. Every step, wait and time-out is
 * so a time of the controller's clock, and a script gives the same run every
 * time. In real time the controller's clock is the wall clock and the peer
 * waits on it.
 */
public final class DatagramPeer implements BusWire.Listener {
    /** The controller's own bus address. */
    public static final int CONTROLLER = 0x7112;
    /**
     * How long a request waits for its answer, in microseconds of the
     * controller's time: an answer can wait for a packet in progress (about
     * 400 ms) before it is sent.
     */
    public static final long ANSWER_TIMEOUT_US = 1_000_000;
    /** In virtual time: how far the peer lets the clock run on between two looks for an answer (one 20 ms tick). */
    public static final long POLL_US = 20_000;
    /** The wall-clock limit of a hold: only a controller that stopped takes this long. */
    private static final long HOLD_WALL_LIMIT_MS = 600_000;

    private final BusWire wire;
    private final Platform platform;
    private final Threading threading;
    private final int address;
    private final int variant;
    private final List<BusCodec.Datagram> answers = new ArrayList<>();
    private final List<Long> answerTimes = new ArrayList<>();
    private final BusCodec.Receiver receiver = new BusCodec.Receiver();
    private volatile long lastLatencyUs;
    // In virtual time: the controller time the peer holds the clock at, -1 before its first hold.
    private long heldUs = -1;

    /**
     * A peer at the address, sending with check variant 0 or 1. With the
     * controller's threading in virtual time it paces the controller's clock
     * (see the class); without, it only watches the clock.
     */
    public DatagramPeer(BusWire wire, Platform platform, Threading threading, int address, int variant) {
        this.wire = wire;
        this.platform = platform;
        this.threading = threading;
        this.address = address;
        this.variant = variant;
        wire.addListener(this);
    }

    public DatagramPeer(BusWire wire, Platform platform, Threading threading) { this(wire, platform, threading, 0x0020, 0); }

    public DatagramPeer(BusWire wire, Platform platform) { this(wire, platform, null); }

    public int getAddress() { return address; }

    // Whether the peer steps the controller's clock itself.
    private boolean paces() { return threading != null && platform.isVirtual(); }

    @Override
    public void onBytes(BusWire w, byte[] data, boolean fromController) {
        if (!fromController) return;
        synchronized (answers) {
            for (byte b : data) {
                BusCodec.Frame f = receiver.feed(b);
                if (f instanceof BusCodec.Datagram d && d.destination() == address) {
                    answers.add(d);
                    answerTimes.add(platform.now());
                }
            }
            answers.notifyAll();
        }
    }

    /** Sends a request without waiting for anything (the caller chooses when it arrives). */
    public void send(int command, int parameter, int value) {
        wire.send(this, BusCodec.datagram(CONTROLLER, address, command, parameter, value, variant));
    }

    /**
     * Sends a request of the peer's own steps. A pacing peer hands it over
     * while the firmware rests at the time it holds, so that it arrives at
     * the same time on every run.
     */
    private void handOver(int command, int parameter, int value) {
        if (paces()) {
            threading.runExport(() -> {
                send(command, parameter, value);
                return null;
            });
        } else {
            send(command, parameter, value);
        }
    }

    /** The answer command of a request. */
    public static int answerCommand(int command) {
        int group = command >> 8;
        if (group == 0x02 || group == 0x03 || group == 0x04) return 0x0100 | (command & 0xFF);
        if (group == 0x15) return 0x1600 | (command & 0xFF);
        return command + 1;
    }

    /**
     * In virtual time: runs the controller's clock on to the time given
     * (microseconds) and holds it there with the firmware at rest; the peer's
     * next step starts at that time. Without pacing it waits for the clock.
     */
    public void holdAt(long us) throws InterruptedException {
        if (!paces()) {
            platform.awaitTime(us, Math.max(0, us - platform.now()) / 1000 + HOLD_WALL_LIMIT_MS);
            return;
        }
        if (!platform.holdAt(us, HOLD_WALL_LIMIT_MS))
            throw new IllegalStateException("the controller stopped before " + us / 1e6 + " s");
        heldUs = us;
    }

    /** The controller time of the peer's present step: where it holds the clock, or the clock's time. */
    public long getTime() {
        return paces() && heldUs >= 0 ? heldUs : platform.now();
    }

    /**
     * Sends a request and waits for its answer; null when none came within
     * {@link #ANSWER_TIMEOUT_US} of the controller's time from the moment the
     * request was handed over. A pacing peer's step ends at the look that
     * found the answer (or at the time-out).
     */
    public BusCodec.Datagram transact(int command, int parameter, int value) throws InterruptedException {
        synchronized (answers) {
            answers.clear();
            answerTimes.clear();
        }
        if (paces() && heldUs < 0) holdAt(platform.now());
        long handedOver = getTime();
        handOver(command, parameter, value);
        if (!paces()) return awaitAnswer(command, parameter, value, handedOver);
        for (long t = handedOver + POLL_US; t <= handedOver + ANSWER_TIMEOUT_US; t += POLL_US) {
            holdAt(t);
            BusCodec.Datagram d = takeAnswer(command, parameter, value, handedOver);
            if (d != null) return d;
        }
        return null;
    }

    /**
     * Whether a datagram from the controller to this peer answers the
     * request: its answer command, and the value id the request named (for a
     * look-up of an id by its storage key, the key). A late answer to an
     * earlier request is not taken for the answer to this one.
     */
    static boolean answers(int command, int parameter, int value, BusCodec.Datagram d) {
        if (d.source() != CONTROLLER || d.command() != answerCommand(command)) return false;
        if ((command >> 8) == 0x11) return d.value() == value;
        return d.parameter() == (parameter & 0xFFFF);
    }

    // The answer to the request among those received, null when none is there yet.
    private BusCodec.Datagram takeAnswer(int command, int parameter, int value, long handedOver) {
        synchronized (answers) {
            for (int i = 0; i < answers.size(); i++) {
                BusCodec.Datagram d = answers.get(i);
                if (answers(command, parameter, value, d)) {
                    lastLatencyUs = Math.max(0, answerTimes.get(i) - handedOver);
                    return d;
                }
            }
            return null;
        }
    }

    /**
     * Waits on the controller's clock (the wall clock in real time) for the
     * answer to the request handed over at the controller time given; null
     * when none came within {@link #ANSWER_TIMEOUT_US}.
     */
    BusCodec.Datagram awaitAnswer(int command, int parameter, int value, long handedOver) throws InterruptedException {
        long deadline = handedOver + ANSWER_TIMEOUT_US;
        synchronized (answers) {
            for (;;) {
                BusCodec.Datagram d = takeAnswer(command, parameter, value, handedOver);
                if (d != null) return d;
                if (platform.now() >= deadline) return null;
                answers.wait(5);
            }
        }
    }

    /** Controller time from handing the last answered request over to its answer, in microseconds. */
    public long getLastLatencyUs() { return lastLatencyUs; }

    /** The value of the answer, or null when none came. */
    private Integer value(int command, int parameter, int value) throws InterruptedException {
        BusCodec.Datagram d = transact(command, parameter, value);
        return d == null ? null : d.value();
    }

    public Integer read(int id) throws InterruptedException { return value(0x0300, id, 0); }
    public Integer write(int id, int v) throws InterruptedException { return value(0x0200, id, v); }
    public Integer remoteOn(int seconds) throws InterruptedException { return value(0x1400, 0, seconds); }
    public Integer remoteOff() throws InterruptedException { return value(0x1402, 0, 0); }
    public Integer remoteWrite(int id, int v) throws InterruptedException { return value(0x1500, id, v); }
    public Integer checksum(int mask, int first, int last) throws InterruptedException {
        return value(0x1704, mask, (first & 0xFFFF) | (last << 16));
    }

    /** Lets the controller's clock run on by the span given (milliseconds) from the present step. */
    public void waitMs(long ms) throws InterruptedException {
        if (paces() && heldUs < 0) holdAt(platform.now());
        long at = getTime();
        // A wait no run could reach holds the clock at the end of time rather than wrapping round.
        holdAt(ms >= (Long.MAX_VALUE - at) / 1000 ? Long.MAX_VALUE : at + ms * 1000);
    }

    /** The longest wait of a script, in milliseconds: as long as the longest run the host takes. */
    public static final long MAX_WAIT_MS = Long.MAX_VALUE / 1_000_000 * 1000;

    /** What a script's request does with its datagram and what its answer prints. */
    public enum Kind { VALUE, ID, SEND, WAIT }

    /**
     * A request of a script with its numbers as the datagram carries them:
     * the command (with the block in its low byte), the parameter (16 bits)
     * and the value (32 bits); for a wait the milliseconds.
     */
    public record Request(String text, Kind kind, int command, int parameter, int value, long waitMs) {}

    /** The requests a script knows, with their forms. */
    private static final String REQUESTS = "read, write, key, id, identify, echo, checksum, remote, pause, resume, wait";

    /**
     * The request of a script line, null for an empty line or a comment. A
     * line the peer would not understand, or a number the datagram cannot
     * carry as it was written (an id or a parameter beyond 16 bits, a value
     * beyond 32 bits, a negative wait), is an IllegalArgumentException whose
     * message says what is wrong. The forms: {@code read ID [BLOCK]},
     * {@code write ID VALUE [BLOCK]}, {@code key ID}, {@code id KEY},
     * {@code identify}, {@code echo PARAMETER VALUE}, {@code remote on SECONDS},
     * {@code remote write ID VALUE [BLOCK]}, {@code remote off},
     * {@code checksum MASK FIRST LAST}, {@code pause measurement},
     * {@code resume measurement}, {@code resume}, {@code wait MS}. Numbers
     * are decimal or 0x hexadecimal; # starts a comment.
     */
    public static Request parse(String raw) {
        String line = raw.replaceAll("#.*", "").trim();
        if (line.isEmpty()) return null;
        String[] w = line.split("\\s+");
        int n = w.length;
        String form = switch (w[0]) {
            case "read" -> n == 2 || n == 3 ? null : "read ID [BLOCK]";
            case "write" -> n == 3 || n == 4 ? null : "write ID VALUE [BLOCK]";
            case "key" -> n == 2 ? null : "key ID";
            case "id" -> n == 2 ? null : "id KEY";
            case "identify" -> n == 1 ? null : "identify";
            case "echo" -> n == 3 ? null : "echo PARAMETER VALUE";
            case "checksum" -> n == 4 ? null : "checksum MASK FIRST LAST";
            case "wait" -> n == 2 ? null : "wait MS";
            case "resume" -> n == 1 || (n == 2 && w[1].equals("measurement")) ? null : "resume or resume measurement";
            case "pause" -> n == 2 && w[1].equals("measurement") ? null : "pause measurement";
            case "remote" -> n >= 2 && switch (w[1]) {
                case "on" -> n == 3;
                case "off" -> n == 2;
                case "write" -> n == 4 || n == 5;
                default -> false;
            } ? null : "remote on SECONDS, remote off or remote write ID VALUE [BLOCK]";
            default -> "";
        };
        if (form != null && form.isEmpty())
            throw new IllegalArgumentException("no such request \"" + w[0] + "\" (" + REQUESTS + ")");
        if (form != null) throw new IllegalArgumentException("\"" + line + "\" is not " + form);
        return switch (w[0]) {
            case "read" -> value(line, 0x0300 | block(w, 2), id(w[1]), 0);
            case "write" -> value(line, 0x0200 | block(w, 3), id(w[1]), value(w[2]));
            case "key" -> value(line, 0x1000, id(w[1]), 0);
            case "id" -> new Request(line, Kind.ID, 0x1100, 0, value(w[1]), 0);
            case "identify" -> value(line, 0x1300, 0, 0);
            case "echo" -> value(line, 0x1700, (int) field(w[1], "a parameter", 0, 0xFFFF), value(w[2]));
            case "checksum" -> value(line, 0x1704, (int) field(w[1], "a mask", 0, 0xFFFF),
                    id(w[2]) | id(w[3]) << 16);
            case "resume" -> new Request(line, Kind.SEND, n > 1 ? 0x0800 : 0x0600, 0, 0, 0);
            case "pause" -> new Request(line, Kind.SEND, 0x0700, 0, 0, 0);
            case "wait" -> new Request(line, Kind.WAIT, 0, 0, 0, field(w[1], "a wait in ms", 0, MAX_WAIT_MS));
            default -> switch (w[1]) {
                // The controller takes the seconds unsigned: a negative count is no duration.
                case "on" -> value(line, 0x1400, 0, (int) field(w[2], "a number of seconds", 0, 0xFFFF_FFFFL));
                case "off" -> value(line, 0x1402, 0, 0);
                default -> value(line, 0x1500 | block(w, 4), id(w[2]), value(w[3]));
            };
        };
    }

    private static Request value(String line, int command, int parameter, int value) {
        return new Request(line, Kind.VALUE, command, parameter, value, 0);
    }

    private static int id(String s) { return (int) field(s, "a value id", 0, 0xFFFF); }

    private static int block(String[] w, int at) {
        return w.length > at ? (int) field(w[at], "a block", 0, 0xFF) : 0;
    }

    /** A value as a datagram carries it: 32 bits, written signed or unsigned. */
    private static int value(String s) { return (int) field(s, "a datagram's value", Integer.MIN_VALUE, 0xFFFF_FFFFL); }

    /** A decimal or 0x hexadecimal number of the range; what it is in the message. */
    private static long field(String s, String what, long min, long max) {
        // Decimal digits with an optional minus, or 0x and hexadecimal digits; no other script's digits.
        if (!s.matches("-?[0-9]+|0[xX][0-9a-fA-F]+")) throw new IllegalArgumentException("not a number: " + s);
        java.math.BigInteger v = s.startsWith("0x") || s.startsWith("0X") ? new java.math.BigInteger(s.substring(2), 16)
                : new java.math.BigInteger(s);
        if (v.compareTo(java.math.BigInteger.valueOf(min)) < 0 || v.compareTo(java.math.BigInteger.valueOf(max)) > 0)
            throw new IllegalArgumentException(s + " is not " + what + " (" + min + " to " + max + ")");
        return v.longValue();
    }

    /**
     * Runs a script, one request per line (see {@link #parse}), and prints
     * each answer; a line the peer does not understand is printed as such.
     */
    public void runScript(List<String> lines, PrintStream out) throws InterruptedException {
        List<Object> steps = new ArrayList<>();
        for (String raw : lines) {
            try {
                Request r = parse(raw);
                if (r != null) steps.add(r);
            } catch (IllegalArgumentException e) {
                steps.add(raw.replaceAll("#.*", "").trim() + " -> not understood (" + e.getMessage() + ")");
            }
        }
        if (paces() && heldUs < 0) holdAt(platform.now());
        for (Object step : steps) {
            if (step instanceof Request r) out.println(r.text() + " -> " + run(r));
            else out.println(step);
        }
    }

    /** Runs the requests of a checked script in turn and prints each with its answer. */
    public void run(List<Request> script, PrintStream out) throws InterruptedException {
        if (paces() && heldUs < 0) holdAt(platform.now());
        for (Request r : script) out.println(r.text() + " -> " + run(r));
    }

    /** Runs one request; what its answer prints. */
    public String run(Request r) throws InterruptedException {
        switch (r.kind()) {
            case SEND -> {
                handOver(r.command(), r.parameter(), r.value());
                return "sent";
            }
            case WAIT -> {
                waitMs(r.waitMs());
                return "at " + String.format(Locale.ROOT, "%.3f s", getTime() / 1e6);
            }
            case ID -> {
                BusCodec.Datagram d = transact(r.command(), r.parameter(), r.value());
                return d == null ? "no answer" : Integer.toString(d.parameter());
            }
            default -> {
                BusCodec.Datagram d = transact(r.command(), r.parameter(), r.value());
                return d == null ? "no answer" : Integer.toString(d.value());
            }
        }
    }
}
