package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

/**
 * The battery-backed clock: UTC seconds since 2001-01-01 00:00, settable.
 *
 * It starts at the wall clock's time. Once attached to a controller that runs
 * in virtual time it runs with that controller's virtual clock, so a simulated
 * day moves it on by a day; otherwise it runs with the wall clock.
 */
public class Rtc implements PlatformComponent {
    /** Unix time of 2001-01-01 00:00 UTC. */
    public static final long EPOCH_2001_UNIX = 978_307_200L;

    private Platform virtualClock;  // null: the wall clock
    private long baseSeconds;       // the clock's value at baseMicros
    private long baseMicros;
    private volatile boolean failing;

    public Rtc() {
        baseMicros = sourceMicros();
        baseSeconds = System.currentTimeMillis() / 1000 - EPOCH_2001_UNIX;
    }

    @Override
    public synchronized void attach(Controller controller) {
        Platform platform = controller.getPlatform();
        long now = seconds();
        virtualClock = platform != null && platform.isVirtual() ? platform : null;
        // The clock keeps its time; only what it runs with changes.
        baseMicros = sourceMicros();
        baseSeconds = now;
    }

    private long sourceMicros() {
        Platform p = virtualClock;
        return p != null ? p.now() : System.currentTimeMillis() * 1000;
    }

    private long seconds() {
        return baseSeconds + Math.floorDiv(sourceMicros() - baseMicros, 1_000_000L);
    }

    /** Plays a clock that no longer answers: reading or setting it throws. */
    public void setFailing(boolean failing) { this.failing = failing; }

    private void check() {
        if (failing) throw new DeviceException("Rtc: the clock does not answer");
    }

    public synchronized int getTime() {
        check();
        return (int) seconds();
    }

    public synchronized void setTime(int time) {
        check();
        baseMicros = sourceMicros();
        baseSeconds = time;
    }
}
