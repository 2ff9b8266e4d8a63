package de.tavex.tavexvm.platform;

import java.lang.invoke.MethodHandles;
import java.lang.invoke.VarHandle;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import java.util.concurrent.locks.Condition;
import java.util.concurrent.locks.ReentrantLock;

/**
 * Time bases and the three timer interrupts of the controller.
 *
 * In virtual time the clock stands still while the firmware works (each read
 * moves it on by one microsecond) and jumps to the next due interrupt when the
 * firmware idles, so a simulated day takes seconds. In real time the clock is
 * the wall clock and a timer thread delivers the interrupts.
 */
public class Platform {
    public static final int IRQ_5MS = 1;
    public static final int IRQ_20MS = 2;
    public static final int IRQ_1S = 4;
    private static final long[] PERIOD_US = {5_000, 20_000, 1_000_000};

    private final boolean virtual;
    private final long realStart = System.nanoTime();
    // The virtual clock (microseconds) and the 20 ms tick count, in memory the
    // library can read too (see getClockCells): in virtual time it reads and
    // moves the clock there without a call into the host, and the host's own
    // methods work on the same cells.
    private static final int CLOCK = 0;
    private static final int TICKS = 8;
    // The time the library's own idle waits and passed-over passes must stay
    // before (the next due interrupt or the time limit), 0 while everything
    // is to go through the host (real time, every pass, interrupts disabled,
    // an export waiting); and the passes the library passed over on its own.
    private static final int STOP = 16;
    private static final int SKIPPED = 24;
    private static final VarHandle CELL = MethodHandles.byteBufferViewVarHandle(long[].class, ByteOrder.nativeOrder());
    private final ByteBuffer cells = ByteBuffer.allocateDirect(40).alignedSlice(8).order(ByteOrder.nativeOrder());
    private final long[] nextDue = PERIOD_US.clone();
    private final AtomicLong[] delivered = {new AtomicLong(), new AtomicLong(), new AtomicLong()};
    // Waiters for the clock to reach a time: woken by a 1 s interrupt or the
    // idle at the time limit, and only once the earliest time waited for has come.
    private final Object clockWatch = new Object();
    private volatile long watchedUs = Long.MAX_VALUE;
    // The time limit the firmware idles at now, -1 while it runs (see holdAt).
    private volatile long parkedAtUs = -1;

    // Held while an interrupt runs in the firmware: disabling waits for it.
    private final ReentrantLock delivery = new ReentrantLock();
    private final java.util.List<Runnable> enableListeners = new java.util.concurrent.CopyOnWriteArrayList<>();
    private volatile boolean enabled = false;  // the firmware enables them once it has started
    private int pending;

    // Idle waits end early when an interrupt or a received byte arrives.
    private final ReentrantLock idleLock = new ReentrantLock();
    private final Condition idleWake = idleLock.newCondition();
    private long wakeCount;

    private Thread realTimeThread;
    private volatile boolean stopped;
    // Virtual time never runs past this (microseconds).
    private volatile long limitUs = Long.MAX_VALUE;

    /**
     * The system property that makes a host that passes over empty main-loop
     * passes (see {@link #passOverEmptyPasses}) run every pass after all.
     */
    public static final String EVERY_PASS_PROPERTY = "tavex.everyPass";

    // Virtual time runs every main-loop pass, also those that would do
    // nothing, unless the host steps virtual time at defined points (time
    // limits) and so may let it pass over the empty ones: a host that lets
    // virtual time run free and acts on it from another thread relies on
    // the pace of every pass.
    private volatile boolean everyPass = true;

    public Platform(boolean virtual) {
        this.virtual = virtual;
    }

    // What the controller writes as one piece (a card file, a storage page) passes this gate.
    private final EndGate endGate = new EndGate();

    /** The gate the controller's card files and storage pages pass: the process's end lets them finish. */
    public EndGate getEndGate() { return endGate; }

    /**
     * The system property that keeps the library on the host's clock methods
     * (getPrecisionTimer, getTicksTimer) in virtual time too, as a host that
     * offers only those would have it.
     */
    public static final String CLOCK_CALLS_PROPERTY = "tavex.clockCalls";

    /**
     * In virtual time, unless {@link #CLOCK_CALLS_PROPERTY} is set: the clock's
     * cells for the library, four native-order 64-bit words. The clock in
     * microseconds, which the library reads and moves on by one microsecond at
     * each read, as {@link #getPrecisionTimer} does; the 20 ms ticks; the stop:
     * while it is not 0, an idle wait that ends before it by its own time
     * moves the clock there in the library, as {@link #idle} would, and
     * passes to pass over (see {@link #skipPasses}) stay before it there;
     * and the count of passes the library passed over so. Null in real time:
     * the library then calls the methods.
     */
    public ByteBuffer getClockCells() {
        return virtual && !Boolean.getBoolean(CLOCK_CALLS_PROPERTY) ? cells : null;
    }

    private long clock() { return (long) CELL.getVolatile(cells, CLOCK); }

    private long clockRead() { return (long) CELL.getAndAdd(cells, CLOCK, 1L) + 1; }

    // The clock moves to the time given unless it is past it already.
    private void clockAtLeast(long us) {
        for (long now = clock(); now < us; now = clock())
            if (CELL.compareAndSet(cells, CLOCK, now, us)) return;
    }

    /** Whether virtual time runs every main-loop pass (see {@link #skipPasses}); true by default. */
    public boolean runsEveryPass() { return everyPass; }

    public void setEveryPass(boolean on) {
        everyPass = on;
        updateStop();
    }

    /** Virtual time passes over empty main-loop passes, unless the system property asks for every pass. */
    public void passOverEmptyPasses() { setEveryPass(Boolean.getBoolean(EVERY_PASS_PROPERTY)); }

    // Exports waiting or running: they run in the kernel's idle, so every
    // idle goes through the host while there are any.
    private final java.util.concurrent.atomic.AtomicInteger exports = new java.util.concurrent.atomic.AtomicInteger();

    /** An export begins (+1) or ends (-1) waiting for the firmware's idle (see Threading). */
    void exportsPending(int change) {
        exports.addAndGet(change);
        updateStop();
    }

    // The stop cell from what decides it now.
    private void updateStop() {
        if (!virtual) return;
        synchronized (nextDue) {
            // Nothing is asked of the library before it enabled its interrupts.
            long stop = !everyPass && enabled && exports.get() == 0 ? Math.min(earliestDue(), limitUs) : 0;
            CELL.setVolatile(cells, STOP, Math.max(stop, 0));
        }
    }

    private final AtomicLong passesSkipped = new AtomicLong();

    /** How many empty main-loop passes virtual time has passed over so far. */
    public long getPassesSkipped() { return passesSkipped.get() + (long) CELL.getVolatile(cells, SKIPPED); }

    public boolean isVirtual() { return virtual; }

    public native void nativeTimer5msInterrupt();
    /** Whether the library's 5 ms interrupt does any work (a library without this answer: yes). */
    public native boolean nativeUsesTimer5msInterrupt();
    public native void nativeTimer20msInterrupt();
    public native void nativeTimer1sInterrupt();

    /** Microseconds since the host started. */
    public long getPrecisionTimer() {
        if (virtual) return clockRead();
        return (System.nanoTime() - realStart) / 1000;
    }

    /** The precision timer counts microseconds: a span is its own tick count. */
    public long getPrecisionInterval(long us) { return us; }

    /** Counts 20 ms ticks, one per 20 ms interrupt. */
    public long getTicksTimer() { return (long) CELL.getVolatile(cells, TICKS); }

    /** The current time without moving a virtual clock on. */
    public long now() {
        return virtual ? clock() : (System.nanoTime() - realStart) / 1000;
    }

    public boolean areInterruptsEnabled() { return enabled; }

    public void setInterruptsEnabled(boolean on) {
        delivery.lock();
        try {
            enabled = on;
            updateStop();
            if (on && pending != 0) {
                int due = pending;
                pending = 0;
                // An interrupt that fell due while disabled is delivered once now.
                for (int irq = IRQ_5MS; irq <= IRQ_1S; irq <<= 1) if ((due & irq) != 0) deliver(irq);
            }
        } finally {
            delivery.unlock();
        }
        // Callbacks held back while disabled (received bytes) follow, outside the lock.
        if (on) for (Runnable r : enableListeners) r.run();
    }

    /**
     * Runs a host callback into the firmware (a received byte) the way an
     * interrupt runs: only while interrupts are enabled, and never while the
     * firmware is disabling them. False when it did not run.
     */
    public boolean runIfEnabled(Runnable callback) {
        delivery.lock();
        try {
            if (!enabled) return false;
            callback.run();
        } finally {
            delivery.unlock();
        }
        wake();
        return true;
    }

    /** Called whenever the firmware enables interrupts again. */
    public void addEnableListener(Runnable listener) {
        enableListeners.add(listener);
    }

    private void deliver(int irq) {
        if (irq == IRQ_20MS) CELL.getAndAdd(cells, TICKS, 1L);
        switch (irq) {
            case IRQ_5MS -> nativeTimer5msInterrupt();
            case IRQ_20MS -> nativeTimer20msInterrupt();
            default -> nativeTimer1sInterrupt();
        }
        delivered[Integer.numberOfTrailingZeros(irq)].incrementAndGet();
        if (irq == IRQ_1S) wakeWatchers();
    }

    private void wakeWatchers() {
        if (now() < watchedUs) return;
        synchronized (clockWatch) {
            // The woken waiters name their times again.
            watchedUs = Long.MAX_VALUE;
            clockWatch.notifyAll();
        }
    }

    /** How many interrupts of the kind (IRQ_5MS, IRQ_20MS or IRQ_1S) reached the firmware. */
    public long getDeliveredCount(int irq) {
        return delivered[Integer.numberOfTrailingZeros(irq)].get();
    }

    /**
     * In virtual time: runs the controller's clock on to the time given and
     * holds it there (the time limit) until a later limit lets it go on, so
     * that whatever the caller does next (inputs, writes, readings) happens at
     * that time on every run, however the threads are scheduled. True when
     * the time was reached within the wall-clock wait limit.
     */
    public boolean runUntil(long us, long limitMs) throws InterruptedException {
        setTimeLimit(us);
        return awaitTime(us, limitMs);
    }

    /**
     * Waits until the controller's clock has reached the time given (microseconds),
     * or until the wait limit in wall-clock milliseconds has passed; true when reached.
     */
    public boolean awaitTime(long us, long limitMs) throws InterruptedException {
        long end = System.nanoTime() + limitMs * 1_000_000L;
        synchronized (clockWatch) {
            for (;;) {
                // Named before the look, so that a park or a second's interrupt in
                // between wakes this wait rather than leaving it to its time-out.
                watchedUs = Math.min(watchedUs, us);
                if (now() >= us) return true;
                long left = (end - System.nanoTime()) / 1_000_000L;
                if (left <= 0) return false;
                clockWatch.wait(Math.min(left, 100));
            }
        }
    }

    /**
     * In virtual time: runs the controller's clock on to the time given, holds
     * it there (see {@link #runUntil}) and waits until the firmware idles at
     * it, its work of that time done. The clock reaching the time is not
     * enough: a second's interrupt wakes the waiters before the firmware has
     * done that second's work. So what the caller reads or hands over next
     * finds the firmware at rest at that time on every run. True when it got
     * there within the wall-clock wait limit (a guard against a stopped
     * controller, not a measure of time).
     */
    public boolean holdAt(long us, long limitMs) throws InterruptedException {
        setTimeLimit(us);
        long end = System.nanoTime() + limitMs * 1_000_000L;
        synchronized (clockWatch) {
            for (;;) {
                // Named before the look, so that a park in between wakes this wait.
                watchedUs = Math.min(watchedUs, us);
                if (parkedAtUs == us) return true;
                long left = (end - System.nanoTime()) / 1_000_000L;
                if (left <= 0) return false;
                clockWatch.wait(Math.min(left, 100));
            }
        }
    }

    /** Raises one interrupt: delivered now when enabled, else once they are enabled again. */
    public void raise(int irq) {
        delivery.lock();
        try {
            if (enabled) deliver(irq);
            else pending |= irq;
        } finally {
            delivery.unlock();
        }
        wake();
    }

    /** Wakes an idle wait early (an interrupt or a received byte arrived). */
    public void wake() {
        idleLock.lock();
        try {
            wakeCount++;
            idleWake.signalAll();
        } finally {
            idleLock.unlock();
        }
    }

    // Asked of the library once: a 5 ms interrupt that does nothing is not
    // raised, which saves a call into the library and a wake of its idle
    // every 5 ms.
    private boolean fiveMsAsked;

    private void askFiveMs() {
        if (fiveMsAsked) return;
        fiveMsAsked = true;
        boolean uses;
        try {
            uses = nativeUsesTimer5msInterrupt();
        } catch (UnsatisfiedLinkError e) {
            uses = true;
        }
        if (!uses) nextDue[0] = Long.MAX_VALUE;
    }

    private long earliestDue() {
        askFiveMs();
        long t = Long.MAX_VALUE;
        for (long d : nextDue) t = Math.min(t, d);
        return t;
    }

    /**
     * Virtual time stops at the time given (microseconds): the clock is moved
     * no further, interrupts due later are not raised, and the firmware's idle
     * waits there until the platform is stopped.
     */
    public void setTimeLimit(long us) {
        limitUs = us < 0 ? Long.MAX_VALUE : us;
        updateStop();
        wake();
    }

    /** Moves the virtual clock to the time given, raising every interrupt that falls due. */
    public void advanceTo(long target) {
        target = Math.min(target, limitUs);
        for (;;) {
            int irq = 0;
            long due;
            synchronized (nextDue) {
                due = earliestDue();
                if (due > target) break;
                for (int i = 0; i < 3; i++) {
                    if (nextDue[i] == due) {
                        irq |= 1 << i;
                        nextDue[i] += PERIOD_US[i];
                    }
                }
                updateStop();
            }
            clockAtLeast(due);
            for (int bit = IRQ_5MS; bit <= IRQ_1S; bit <<= 1) if ((irq & bit) != 0) raise(bit);
        }
        clockAtLeast(target);
    }

    /**
     * Virtual time: the firmware's coming main-loop passes would do nothing
     * but sleep; the clock reads from (its low 32 bits) now and each pass
     * takes period microseconds. The clock moves on by whole passes, at most
     * the number given, and never onto or past the next interrupt or the time
     * limit, so the firmware goes on exactly where those passes would have
     * left it. The number passed over: 0 when none may be now (the clock was
     * read since, an interrupt is due), -1 in real time or when every pass
     * is to run.
     */
    public long skipPasses(long from, long period, long most) {
        if (!virtual || everyPass) return -1;
        if (!enabled || period <= 0 || most <= 0) return 0;
        synchronized (nextDue) {
            long now = clock();
            if ((now & 0xFFFF_FFFFL) != from) return 0;
            long end = Math.min(earliestDue(), limitUs);
            long n = Math.min(most, (end - now) / period);
            if (n <= 0 || !CELL.compareAndSet(cells, CLOCK, now, now + n * period)) return 0;
            passesSkipped.addAndGet(n);
            return n;
        }
    }

    /** Runs virtual time on by the span given. */
    public void advanceBy(long us) { advanceTo(now() + us); }

    /**
     * The kernel's idle: waits at most the given span (-1 for no limit) and
     * returns early when an interrupt or a received byte arrived.
     */
    public void idle(long spanUs) {
        if (virtual && now() >= limitUs) {
            // At the end of the time given: nothing more happens.
            parkUntilStopped();
            return;
        }
        if (virtual) {
            long target;
            synchronized (nextDue) {
                target = earliestDue();
            }
            if (spanUs >= 0) target = Math.min(target, now() + spanUs);
            advanceTo(Math.max(target, now()));
            return;
        }
        idleLock.lock();
        try {
            long seen = wakeCount;
            long remainingNs = spanUs < 0 ? Long.MAX_VALUE : spanUs * 1000;
            while (seen == wakeCount && remainingNs > 0 && !stopped) {
                remainingNs = idleWake.awaitNanos(Math.min(remainingNs, TimeUnit.MILLISECONDS.toNanos(100)));
                if (spanUs < 0) remainingNs = Long.MAX_VALUE;
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            idleLock.unlock();
        }
    }

    private void parkUntilStopped() {
        parkedAtUs = limitUs;
        wakeWatchers();
        idleLock.lock();
        try {
            while (!stopped && now() >= limitUs) idleWake.await(100, TimeUnit.MILLISECONDS);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        } finally {
            parkedAtUs = -1;
            idleLock.unlock();
        }
    }

    /** Real time: starts the thread that raises the interrupts on the wall clock. */
    public synchronized void startRealTime() {
        if (virtual || realTimeThread != null) return;
        realTimeThread = new Thread(() -> {
            while (!stopped) {
                long now = now();
                long due;
                synchronized (nextDue) {
                    due = earliestDue();
                }
                if (due > now) {
                    try {
                        Thread.sleep(Math.max(1, (due - now) / 1000));
                    } catch (InterruptedException e) {
                        return;
                    }
                    continue;
                }
                int irq = 0;
                synchronized (nextDue) {
                    for (int i = 0; i < 3; i++) {
                        if (nextDue[i] <= now) {
                            irq |= 1 << i;
                            nextDue[i] += PERIOD_US[i];
                            if (nextDue[i] <= now) nextDue[i] = now + PERIOD_US[i];
                        }
                    }
                }
                for (int bit = IRQ_5MS; bit <= IRQ_1S; bit <<= 1) if ((irq & bit) != 0) raise(bit);
            }
        }, "tavex-timers");
        realTimeThread.setDaemon(true);
        realTimeThread.start();
    }

    /** For a loop without tasks: raises what is due by the clock now. */
    public void processTimers() {
        if (virtual) advanceTo(now());
    }

    public void stop() {
        stopped = true;
        wake();
    }
}
