package de.tavex.tavexvm;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Path;

/**
 * A controller started in a scenario's child JVM on a data folder, in virtual
 * time, once its clock has reached the time given.
 */
final class RunningController {
    final Controller controller;
    final Platform platform;
    final Threading threading;

    private RunningController(Controller controller) {
        this.controller = controller;
        this.platform = controller.getPlatform();
        this.threading = controller.getThreading();
    }

    /** Loads the library, starts the controller and waits until its clock reads startMicros. */
    static RunningController start(Path data, long startMicros) throws InterruptedException {
        Controller.loadLibrary();
        return startWith(new Controller(HostConfig.defaults().withDataDir(data)), startMicros);
    }

    /** Starts the controller given (with what the test set up on it) and waits until its clock reads startMicros. */
    static RunningController startWith(Controller controller, long startMicros) throws InterruptedException {
        return startWith(controller, startMicros, false);
    }

    /**
     * Loads the library, starts the controller and holds its clock at startMicros,
     * for a scenario whose every later wait runs the clock on and holds it
     * (runUntil, runFor): on a busy machine a free clock would race on while the
     * scenario's writes wait for their turn, and its set-up would land at any time.
     */
    static RunningController startHeld(Path data, long startMicros) throws InterruptedException {
        Controller.loadLibrary();
        return startWith(new Controller(HostConfig.defaults().withDataDir(data)), startMicros, true);
    }

    private static RunningController startWith(Controller controller, long startMicros, boolean hold)
            throws InterruptedException {
        RunningController r = new RunningController(controller);
        if (hold) r.platform.setTimeLimit(startMicros);
        Thread start = new Thread(() -> System.out.println("RUN RETURNED " + r.controller.run()), "tavex-start");
        start.setDaemon(true);
        start.start();
        if (!r.platform.awaitTime(startMicros, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
        return r;
    }

    /** Runs the controller's clock on by the microseconds given and holds it there until the next call. */
    void runFor(long micros) throws InterruptedException {
        long until = platform.now() + micros;
        if (!platform.runUntil(until, WallGuard.WAIT_MS)) throw new IllegalStateException("stuck");
    }
}
