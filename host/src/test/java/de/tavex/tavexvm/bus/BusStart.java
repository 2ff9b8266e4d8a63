package de.tavex.tavexvm.bus;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.WallGuard;
import de.tavex.tavexvm.platform.Platform;

/** Starts a controller whose bus peer paces its clock, for a scenario's child JVM. */
public final class BusStart {
    private BusStart() {}

    /**
     * Starts the controller with its bus devices installed: the clock waits at
     * each look (lookUs apart) until the peer is there and the initialisation
     * has completed; from there on the peer paces it. Returns the time of the
     * look that found them, where the clock is held.
     */
    public static long start(Controller c, BusDevices bus, long lookUs) throws InterruptedException {
        Platform platform = c.getPlatform();
        platform.setTimeLimit(lookUs);
        Thread start = new Thread(c::run, "tavex-start");
        start.setDaemon(true);
        start.start();
        long at = lookUs;
        for (;; at += lookUs) {
            if (!platform.holdAt(at, WallGuard.WAIT_MS)) throw new IllegalStateException("the controller stopped");
            if (bus.getPeer() != null && c.isInitializationCompleted()) return at;
        }
    }
}
