package de.tavex.tavexvm.platform;

import java.io.ByteArrayOutputStream;

/** The two serial ports of the bus: transmitted bursts are recorded, received bytes go to the firmware. */
public class Uart implements PlatformComponent {
    private final int[] baudRates;
    private final int[] txCapacities;
    private final ByteArrayOutputStream[] sent;

    public Uart(int[] baudRates, int[] txCapacities) {
        this.baudRates = baudRates.clone();
        this.txCapacities = txCapacities.clone();
        this.sent = new ByteArrayOutputStream[baudRates.length];
        for (int i = 0; i < sent.length; i++) sent[i] = new ByteArrayOutputStream();
    }

    public native void nativeDidReceive(int port, int value);

    public void flushTxBuffer(int port, byte[] data, int offset, int length) {
        if (port < 0 || port >= sent.length) return;
        synchronized (sent[port]) {
            sent[port].write(data, offset, length);
        }
    }

    public byte[] getSent(int port) {
        synchronized (sent[port]) {
            return sent[port].toByteArray();
        }
    }

    public int[] getBaudRates() { return baudRates.clone(); }
    public int[] getTxCapacities() { return txCapacities.clone(); }
}
