package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Uart;

import java.io.PrintStream;

/**
 * The simulated bus of a run: a wire on each UART port as soon as the
 * firmware creates its UARTs, a monitor on both wires, a datagram peer and
 * the extension modules on the device bus (port 1), and the digital sensors
 * on port 0; modules and sensors answer as the scenario says.
 */
public final class BusDevices {
    private final Controller controller;
    private final PrintStream monitorOut;
    private volatile BusWire[] wires;
    private volatile BusMonitor monitor;
    private volatile DatagramPeer peer;
    private volatile ExtensionModules modules;
    private volatile DigitalSensors sensors;

    private BusDevices(Controller controller, PrintStream monitorOut) {
        this.controller = controller;
        this.monitorOut = monitorOut;
    }

    /** Sets the bus up on the controller before it runs; the monitor prints to out when given. */
    public static BusDevices install(Controller controller, PrintStream monitorOut) {
        BusDevices bus = new BusDevices(controller, monitorOut);
        controller.addComponentListener(c -> {
            if (c instanceof Uart uart) bus.wire(uart);
        });
        Uart existing = controller.getComponent(Uart.class);
        if (existing != null) bus.wire(existing);
        return bus;
    }

    private synchronized void wire(Uart uart) {
        if (wires != null) return;
        BusWire[] w = new BusWire[uart.getPortCount()];
        BusMonitor m = new BusMonitor(controller.getPlatform()::now, monitorOut, () -> controller.getComponent(Input.class));
        for (int port = 0; port < w.length; port++) {
            w[port] = BusWire.attach(uart, port);
            m.watch(w[port]);
        }
        monitor = m;
        peer = w.length > 1 ? new DatagramPeer(w[1], controller.getPlatform()) : null;
        modules = w.length > 1 ? new ExtensionModules(w[1], () -> controller.getComponent(Input.class),
                controller.getPlatform()::now) : null;
        sensors = new DigitalSensors(w[0], () -> controller.getComponent(Input.class), controller.getPlatform()::now);
        wires = w;
    }

    /** The wire of the port, null before the UARTs exist. */
    public BusWire getWire(int port) {
        BusWire[] w = wires;
        return w != null && port < w.length ? w[port] : null;
    }

    public BusMonitor getMonitor() { return monitor; }

    /** The simulated extension modules, null before the UARTs exist. */
    public ExtensionModules getModules() { return modules; }

    /** The simulated digital sensors on port 0, null before the UARTs exist. */
    public DigitalSensors getSensors() { return sensors; }

    /** The datagram peer at 0x0020 on the device bus, null before the UARTs exist. */
    public DatagramPeer getPeer() { return peer; }
}
