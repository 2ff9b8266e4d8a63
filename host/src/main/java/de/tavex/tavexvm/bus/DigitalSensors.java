package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Input;

import java.util.ArrayList;
import java.util.List;
import java.util.function.LongSupplier;
import java.util.function.Supplier;

/**
 * The digital flow, pressure and humidity sensors S19 and S20 on bus
 * channel 0, as the scenario gives them (see {@link Input}). A sensor answers
 * the controller's poll (a short packet to its address, command 4, no data)
 * with a short packet of command 5 and one data frame: the temperature and
 * its own quantity, each in hundredths as a little-endian 16-bit number.
 * Two sensors at one address answer once.
 */
public final class DigitalSensors implements BusWire.Listener {
    public static final int CONTROLLER = 0x7112;

    /** A poll the sensors heard: when (controller time, microseconds) and to which address. */
    public record Poll(long timeUs, int address) {}

    private final BusWire wire;
    private final Supplier<Input> input;
    private final LongSupplier clock;
    private final BusCodec.Receiver receiver = new BusCodec.Receiver();
    /** How many of the newest polls are kept: a run of days keeps its memory. */
    public static final int POLL_LIMIT = 4096;
    private final java.util.ArrayDeque<Poll> polls = new java.util.ArrayDeque<>();

    public DigitalSensors(BusWire wire, Supplier<Input> input, LongSupplier clock) {
        this.wire = wire;
        this.input = input;
        this.clock = clock;
        wire.addListener(this);
    }

    @Override
    public void onBytes(BusWire w, byte[] data, boolean fromController) {
        if (!fromController) return;
        List<Integer> polled = new ArrayList<>();
        synchronized (this) {
            for (byte b : data) {
                BusCodec.Frame f = receiver.feed(b);
                if (f instanceof BusCodec.ShortHeader h && h.command() == 4 && h.frameCount() == 0
                        && h.source() == CONTROLLER) {
                    if (polls.size() == POLL_LIMIT) polls.removeFirst();
                    polls.addLast(new Poll(clock.getAsLong(), h.destination()));
                    polled.add(h.destination());
                }
            }
        }
        for (int address : polled) answer(address);
    }

    private void answer(int address) {
        Input in = input.get();
        if (in == null) return;
        for (int n = 19; n <= 20; n++) {
            Input.DigitalSensor s = in.getDigitalSensor(n);
            if (s == null || s.address() != address) continue;
            int r1 = s.reading1();
            int r2 = s.reading2();
            java.io.ByteArrayOutputStream out = new java.io.ByteArrayOutputStream();
            out.writeBytes(BusCodec.shortHeader(CONTROLLER, address, 5, 1, 0));
            out.writeBytes(BusCodec.dataFrame(new byte[] {(byte) r1, (byte) (r1 >> 8), (byte) r2, (byte) (r2 >> 8), 0, 0, 0}, 0));
            wire.send(this, out.toByteArray());
            return;
        }
    }

    /** The polls so far, the newest {@link #POLL_LIMIT} of them. */
    public synchronized List<Poll> getPolls() { return new ArrayList<>(polls); }
}
