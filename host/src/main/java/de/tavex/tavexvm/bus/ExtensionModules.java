package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Input;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Supplier;

/**
 * The extension modules 1..5 on the device bus, as the scenario puts them
 * there (see {@link Input}). Each takes the controller's request packet for
 * its relays (command 0x0200 to 0x6650 + m, two frames per relay: a level in
 * percent and its time in seconds, then a second level and its time, each
 * time in bytes 1-3, little-endian) and answers it with its data packet: six
 * frames from 0x6650 + m to the controller, frame k the reading of its
 * sensor k + 1 in milliohms, little-endian.
 * <p>
 * A relay plays its request as the controller plays one of its own relays:
 * the first level for the first time, then the second level for the second
 * time, over and over until the next request. The count of seconds into that
 * period runs on through every request (a mixer's pulse and pause, asked
 * again every few seconds, keep their rhythm) and starts again at 0 only
 * where it lies beyond the new request's period. A negative level is off.
 */
public final class ExtensionModules implements BusWire.Listener {
    public static final int CONTROLLER = 0x7112;
    public static final int BASE = 0x6650;
    public static final int RELAYS = 5;

    private final BusWire wire;
    private final Supplier<Input> input;
    private final BusCodec.Receiver receiver = new BusCodec.Receiver();
    // Frames of the request packet being received, by module.
    private final byte[][][] frames = new byte[Input.MODULES][10][];
    // Each relay's request: level 1, time 1, level 2, time 2; null before the first.
    private final int[][][] requests = new int[Input.MODULES][RELAYS][];
    // The clock (microseconds) at which each relay's period last began.
    private final long[][] periodStart = new long[Input.MODULES][RELAYS];
    // The level 1 of each relay as last requested, for the log; -1 before the first request.
    private final int[][] relays = new int[Input.MODULES][RELAYS];
    private final List<String> log = new ArrayList<>();
    private final java.util.function.LongSupplier clock;

    public ExtensionModules(BusWire wire, Supplier<Input> input, java.util.function.LongSupplier clock) {
        this.wire = wire;
        this.input = input;
        this.clock = clock;
        for (int[] r : relays) Arrays.fill(r, -1);
        wire.addListener(this);
    }

    @Override
    public void onBytes(BusWire w, byte[] data, boolean fromController) {
        if (!fromController) return;
        List<Integer> complete = new ArrayList<>();
        synchronized (this) {
            for (byte b : data) {
                BusCodec.Frame f = receiver.feed(b);
                if (f instanceof BusCodec.PacketData p && p.command() == 0x0200 && p.source() == CONTROLLER
                        && p.destination() > BASE && p.destination() <= BASE + Input.MODULES && p.frameCount() == 10
                        && p.index() < 10) {
                    int m = p.destination() - BASE - 1;
                    frames[m][p.index()] = p.data();
                    if (p.index() == 9) {
                        take(m);
                        complete.add(m + 1);
                    }
                }
            }
        }
        for (int m : complete) answer(m);
    }

    // A complete request: each relay takes its two levels and times.
    private void take(int m) {
        long now = clock.getAsLong();
        for (int k = 0; k < RELAYS; k++) {
            byte[] a = frames[m][2 * k];
            byte[] b = frames[m][2 * k + 1];
            if (a == null || b == null) continue;
            int[] request = {a[0], time(a), b[0], time(b)};
            int[] before = requests[m][k];
            if (before == null) {
                periodStart[m][k] = now;
            } else {
                long into = secondsInto(before, periodStart[m][k], now);
                if (into >= (long) request[1] + request[3]) periodStart[m][k] = now;
                else periodStart[m][k] = now - into * 1_000_000L - (now - periodStart[m][k]) % 1_000_000L;
            }
            requests[m][k] = request;
            if (request[0] != relays[m][k]) {
                relays[m][k] = request[0];
                log.add(String.format(java.util.Locale.ROOT, "%.3f module %d relay %d %d %%", now / 1e6,
                        m + 1, k + 1, request[0]));
            }
        }
        Arrays.fill(frames[m], null);
    }

    // A time of a request frame: bytes 1-3, little-endian.
    private static int time(byte[] f) { return (f[1] & 0xFF) | (f[2] & 0xFF) << 8 | (f[3] & 0xFF) << 16; }

    // Whole seconds into the request's period at the clock now.
    private static long secondsInto(int[] request, long start, long now) {
        long period = (long) request[1] + request[3];
        return period > 0 ? Math.floorDiv(now - start, 1_000_000L) % period : 0;
    }

    // The level a request gives at the clock now.
    private static int level(int[] request, long start, long now) {
        if ((long) request[1] + request[3] == 0) return 0;
        int v = secondsInto(request, start, now) < request[1] ? request[0] : request[2];
        return Math.max(v, 0);
    }

    // The module's data packet, when the scenario puts the module on the bus.
    private void answer(int module) {
        Input in = input.get();
        if (in == null || in.getModuleSensorMilliohms(module, 1) < 0) return;
        java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
        out.writeBytes(BusCodec.packetHeader(CONTROLLER, BASE + module, 0x0100, Input.MODULE_SENSORS, 0));
        for (int k = 1; k <= Input.MODULE_SENSORS; k++) {
            int v = in.getModuleSensorMilliohms(module, k);
            out.writeBytes(BusCodec.dataFrame(new byte[] {(byte) v, (byte) (v >> 8), (byte) (v >> 16), (byte) (v >> 24)}, 0));
        }
        wire.send(this, out.toByteArray());
    }

    /** The level in percent of relay k (1..5) of module m (1..5) now, as its request plays; -1 before any. */
    public synchronized int getRelay(int module, int relay) {
        int[] request = requests[module - 1][relay - 1];
        return request == null ? -1 : level(request, periodStart[module - 1][relay - 1], clock.getAsLong());
    }

    /** Every change of a module relay's first requested level so far: time, module, relay and level. */
    public synchronized List<String> getLog() { return new ArrayList<>(log); }
}
