package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Input;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.function.Supplier;

/**
 * The extension modules 1..5 on the device bus, as the scenario puts them
 * there (see {@link Input}). Each takes the controller's request packet for
 * its relays (command 0x0200 to 0x6650 + m, two frames per relay whose first
 * byte is the relay's level in percent) and answers it with its data packet:
 * six frames from 0x6650 + m to the controller, frame k the reading of its
 * sensor k + 1 in milliohms, little-endian.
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
    // Relay levels in percent as last requested; -1 before the first request.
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

    // A complete request: each relay takes the level of its first frame.
    private void take(int m) {
        for (int k = 0; k < RELAYS; k++) {
            byte[] f = frames[m][2 * k];
            if (f == null) continue;
            int level = f[0];
            if (level != relays[m][k]) {
                relays[m][k] = level;
                log.add(String.format(java.util.Locale.ROOT, "%.3f module %d relay %d %d %%", clock.getAsLong() / 1e6,
                        m + 1, k + 1, level));
            }
        }
        Arrays.fill(frames[m], null);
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

    /** The level in percent the controller last asked of relay k (1..5) of module m (1..5); -1 before any. */
    public synchronized int getRelay(int module, int relay) { return relays[module - 1][relay - 1]; }

    /** Every change of a module relay so far: time, module, relay and level. */
    public synchronized List<String> getLog() { return new ArrayList<>(log); }
}
