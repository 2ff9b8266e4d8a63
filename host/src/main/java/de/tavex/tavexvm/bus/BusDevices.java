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

    // Whether the monitor keeps its lines for getMonitor().getLines().
    private final boolean keepLines;

    private BusDevices(Controller controller, PrintStream monitorOut, boolean keepLines) {
        this.controller = controller;
        this.monitorOut = monitorOut;
        this.keepLines = keepLines;
    }

    /**
     * Sets the bus up on the controller before it runs. A monitor decodes the
     * wires only when out is given, and prints to it: without one the frames
     * cost nothing beyond the simulated devices.
     */
    public static BusDevices install(Controller controller, PrintStream monitorOut) {
        return install(new BusDevices(controller, monitorOut, false));
    }

    /** The same with a monitor that keeps every line for {@link BusMonitor#getLines()} (short runs, tests). */
    public static BusDevices installKeepingMonitor(Controller controller) {
        return install(new BusDevices(controller, null, true));
    }

    private static BusDevices install(BusDevices bus) {
        Controller controller = bus.controller;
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
        BusMonitor m = monitorOut != null || keepLines
                ? new BusMonitor(controller.getPlatform()::now, monitorOut, keepLines,
                        () -> controller.getComponent(Input.class)) : null;
        for (int port = 0; port < w.length; port++) {
            w[port] = BusWire.attach(uart, port);
            if (m != null) m.watch(w[port]);
        }
        monitor = m;
        peer = w.length > 1 ? new DatagramPeer(w[1], controller.getPlatform(), controller.getThreading()) : null;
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

    /** The monitor, null when none was asked for. */
    public BusMonitor getMonitor() { return monitor; }

    /** The simulated extension modules, null before the UARTs exist. */
    public ExtensionModules getModules() { return modules; }

    /** The simulated digital sensors on port 0, null before the UARTs exist. */
    public DigitalSensors getSensors() { return sensors; }

    /** The datagram peer at 0x0020 on the device bus, null before the UARTs exist. */
    public DatagramPeer getPeer() { return peer; }
}
