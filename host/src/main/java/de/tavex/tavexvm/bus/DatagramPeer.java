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
        holdAt(getTime() + ms * 1000);
    }

    /**
     * Runs a script, one request per line, and prints each answer:
     * {@code read ID [BLOCK]}, {@code write ID VALUE [BLOCK]}, {@code key ID},
     * {@code id KEY}, {@code identify}, {@code echo PARAMETER VALUE},
     * {@code remote on SECONDS}, {@code remote write ID VALUE [BLOCK]},
     * {@code remote off}, {@code checksum MASK FIRST LAST},
     * {@code pause measurement}, {@code resume measurement}, {@code resume},
     * {@code wait MS}. Numbers may be decimal or 0x hexadecimal; # starts a comment.
     */
    public void runScript(List<String> lines, PrintStream out) throws InterruptedException {
        if (paces() && heldUs < 0) holdAt(platform.now());
        for (String raw : lines) {
            String line = raw.replaceAll("#.*", "").trim();
            if (line.isEmpty()) continue;
            String result;
            try {
                result = step(line.split("\\s+"));
            } catch (IllegalArgumentException | IndexOutOfBoundsException e) {
                result = "not understood (" + e.getMessage() + ")";
            }
            out.println(line + " -> " + result);
        }
    }

    private String step(String[] w) throws InterruptedException {
        switch (w[0]) {
            case "read" -> { return answer(0x0300 | block(w, 2), n(w[1]), 0); }
            case "write" -> { return answer(0x0200 | block(w, 3), n(w[1]), n(w[2])); }
            case "key" -> { return answer(0x1000, n(w[1]), 0); }
            case "id" -> { return parameterOf(transact(0x1100, 0, n(w[1]))); }
            case "identify" -> { return answer(0x1300, 0, 0); }
            case "echo" -> { return answer(0x1700, n(w[1]), n(w[2])); }
            case "checksum" -> { return answer(0x1704, n(w[1]), (n(w[2]) & 0xFFFF) | (n(w[3]) << 16)); }
            case "resume" -> {
                if (w.length > 1) {
                    handOver(0x0800, 0, 0);
                    return "sent";
                }
                handOver(0x0600, 0, 0);
                return "sent";
            }
            case "pause" -> {
                handOver(0x0700, 0, 0);
                return "sent";
            }
            case "wait" -> {
                waitMs(n(w[1]));
                return "at " + String.format(Locale.ROOT, "%.3f s", getTime() / 1e6);
            }
            case "remote" -> {
                switch (w[1]) {
                    case "on" -> { return answer(0x1400, 0, n(w[2])); }
                    case "off" -> { return answer(0x1402, 0, 0); }
                    case "write" -> { return answer(0x1500 | block(w, 4), n(w[2]), n(w[3])); }
                    default -> throw new IllegalArgumentException(w[1]);
                }
            }
            default -> throw new IllegalArgumentException(w[0]);
        }
    }

    private String answer(int command, int parameter, int value) throws InterruptedException {
        BusCodec.Datagram d = transact(command, parameter, value);
        return d == null ? "no answer" : Integer.toString(d.value());
    }

    private static String parameterOf(BusCodec.Datagram d) {
        return d == null ? "no answer" : Integer.toString(d.parameter());
    }

    private static int block(String[] w, int at) { return w.length > at ? n(w[at]) & 0xFF : 0; }

    private static int n(String s) {
        return s.startsWith("0x") || s.startsWith("0X") ? (int) Long.parseLong(s.substring(2), 16)
                : (int) Long.parseLong(s);
    }
}
