package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.platform.Uart;

import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * The bus wire of one UART port: every device on it hears what the
 * controller sends and what the other devices send. Devices send with
 * {@link #send}; the bytes reach the controller and every other listener.
 */
public final class BusWire implements Uart.BusPeer {
    /** A device listening on the wire. */
    public interface Listener {
        /** Bytes on the wire; fromController tells who sent them. */
        void onBytes(BusWire wire, byte[] data, boolean fromController);
    }

    private final Uart uart;
    private final int port;
    private final List<Listener> listeners = new CopyOnWriteArrayList<>();

    private BusWire(Uart uart, int port) {
        this.uart = uart;
        this.port = port;
    }

    /** Puts a wire on the UART port, in place of any peer attached there. */
    public static BusWire attach(Uart uart, int port) {
        BusWire wire = new BusWire(uart, port);
        uart.attachPeer(port, wire);
        return wire;
    }

    public int getPort() { return port; }

    public void addListener(Listener l) { listeners.add(l); }

    public void removeListener(Listener l) { listeners.remove(l); }

    @Override
    public void onTransmit(Uart u, int p, byte[] data) {
        for (Listener l : listeners) l.onBytes(this, data, true);
    }

    /** A device sends: the controller receives the bytes, the other listeners hear them. */
    public void send(Listener from, byte[] data) {
        for (Listener l : listeners) if (l != from) l.onBytes(this, data, false);
        uart.receive(port, data);
    }
}
