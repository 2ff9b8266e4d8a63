package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.util.ArrayDeque;
import java.util.Deque;

/**
 * The two serial ports of the bus. Every burst the firmware transmits is
 * recorded (the last {@link #SENT_LIMIT} bytes of each port, so a long run
 * keeps its memory) and handed to the bus peer attached to the port; bytes a peer (or
 * a test) sends to the controller enter the firmware through nativeDidReceive,
 * while the host's interrupts are enabled, else as soon as the next byte comes
 * or {@link #deliverPending()} runs with them enabled.
 */
public class Uart implements PlatformComponent {
    /** A simulated device on the bus wire of one port. */
    public interface BusPeer {
        /** The controller sent these bytes on the port; the peer may answer with {@link Uart#receive}. */
        void onTransmit(Uart uart, int port, byte[] data);
    }

    /** How many of the last transmitted bytes each port keeps. */
    public static final int SENT_LIMIT = 1 << 20;

    /** The newest bytes written, at most a capacity; older ones are dropped. */
    private static final class Recent {
        private final byte[] ring;
        private int start;
        private int size;

        Recent(int capacity) { ring = new byte[capacity]; }

        void write(byte[] data) {
            int from = Math.max(0, data.length - ring.length);
            for (int i = from; i < data.length; i++) {
                int at = (start + size) % ring.length;
                ring[at] = data[i];
                if (size < ring.length) size++;
                else start = (start + 1) % ring.length;
            }
        }

        byte[] toByteArray() {
            byte[] out = new byte[size];
            for (int i = 0; i < size; i++) out[i] = ring[(start + i) % ring.length];
            return out;
        }

        void reset() {
            start = 0;
            size = 0;
        }
    }

    private final int[] baudRates;
    private final int[] txCapacities;
    private final Recent[] sent;
    private final BusPeer[] peers;
    private final Deque<int[]> pending = new ArrayDeque<>();
    private volatile Platform platform;
    // Keeps the received bytes in order when several threads hand them over.
    private final Object delivering = new Object();

    public Uart(int[] baudRates, int[] txCapacities) {
        this.baudRates = baudRates.clone();
        this.txCapacities = txCapacities.clone();
        this.sent = new Recent[baudRates.length];
        this.peers = new BusPeer[baudRates.length];
        for (int i = 0; i < sent.length; i++) sent[i] = new Recent(SENT_LIMIT);
    }

    @Override
    public void attach(Controller controller) {
        platform = controller.getPlatform();
        platform.addEnableListener(this::deliverPending);
    }

    public native void nativeDidReceive(int port, int value);

    public void flushTxBuffer(int port, byte[] data, int offset, int length) {
        if (port < 0 || port >= sent.length) throw new IndexOutOfBoundsException("no port " + port);
        byte[] burst = new byte[length];
        System.arraycopy(data, offset, burst, 0, length);
        synchronized (sent[port]) {
            sent[port].write(burst);
        }
        BusPeer peer;
        synchronized (peers) {
            peer = peers[port];
        }
        if (peer != null) peer.onTransmit(this, port, burst);
    }

    /** Attaches a peer to the port (null detaches it). */
    public void attachPeer(int port, BusPeer peer) {
        synchronized (peers) {
            peers[port] = peer;
        }
    }

    /** What was transmitted on the port so far (the last {@link #SENT_LIMIT} bytes). */
    public byte[] getSent(int port) {
        synchronized (sent[port]) {
            return sent[port].toByteArray();
        }
    }

    /** Forgets what was transmitted on the port. */
    public void clearSent(int port) {
        synchronized (sent[port]) {
            sent[port].reset();
        }
    }

    /** Bytes arriving at the controller on the port. */
    public void receive(int port, byte... data) {
        if (port < 0 || port >= sent.length) throw new IndexOutOfBoundsException("no port " + port);
        synchronized (pending) {
            for (byte b : data) pending.add(new int[] {port, b & 0xFF});
        }
        deliverPending();
    }

    /** Hands the bytes waiting for the controller over while the host's interrupts are enabled. */
    public void deliverPending() {
        Platform p = platform;
        // One byte at a time, each like an interrupt: through the platform's
        // delivery lock, so it never enters while the firmware disables interrupts.
        synchronized (delivering) {
            for (;;) {
                int[] b;
                synchronized (pending) {
                    if (pending.isEmpty()) break;
                    b = pending.getFirst();
                }
                if (p != null) {
                    if (!p.runIfEnabled(() -> nativeDidReceive(b[0], b[1]))) break;
                } else {
                    nativeDidReceive(b[0], b[1]);
                }
                synchronized (pending) {
                    pending.removeFirst();
                }
            }
        }
    }

    /** Received bytes not yet handed to the controller. */
    public int getPendingCount() {
        synchronized (pending) {
            return pending.size();
        }
    }

    public int getPortCount() { return sent.length; }
    public int[] getBaudRates() { return baudRates.clone(); }
    public int[] getTxCapacities() { return txCapacities.clone(); }
}
