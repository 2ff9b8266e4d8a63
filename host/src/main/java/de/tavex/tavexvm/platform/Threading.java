package de.tavex.tavexvm.platform;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Semaphore;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.function.Supplier;

/**
 * The host half of the kernel's task switch: every task runs on a thread of
 * its own, and exactly one of them runs firmware code at a time. Each thread
 * has a binary semaphore on which it parks until another thread resumes it.
 * Where virtual time passes over empty passes the tasks take turns on one
 * thread instead and the library switches between them itself (see
 * {@link #tasksShareThread}).
 *
 * The threading object also serialises the host's calls into the firmware
 * (value and storage exports) with the tasks: an export runs only while no
 * task runs firmware code, that is while the kernel idles, before the start
 * or after the headless start.
 */
public class Threading {
    private final Platform platform;

    // What the host shows of the tasks: their threads in the order they started.
    private final List<TvmThread> started = new ArrayList<>();
    // Task threads running firmware code now (neither parked nor idling).
    private final AtomicInteger active = new AtomicInteger();
    private final AtomicInteger idling = new AtomicInteger();

    // The gate between firmware code and exports.
    private final Object gate = new Object();
    private boolean firmwareBusy;
    private boolean exportRunning;
    private int exportsWaiting;

    // How often a parking task thread looks for its resume before it sleeps.
    private final int spins;

    public Threading(Platform platform) {
        this.platform = platform;
        this.spins = platform.isVirtual() ? Integer.getInteger("tavex.handOverSpins", 200) : 0;
    }

    // Only where virtual time passes over empty passes: a host that runs every
    // pass lets virtual time run free and relies on its pace.
    private int spins() { return platform.runsEveryPass() ? 0 : spins; }

    /** The host thread of one kernel task. */
    public static final class TvmThread {
        private final Semaphore resume = new Semaphore(0);
        private final long task;
        private Thread thread;

        TvmThread(long task) {
            this.task = task;
        }

        public native void nativeStartThread(long task);
        public native Object nativeGetJniObject(long task);

        void park(int spins) {
            // In virtual time the task that takes over often hands back within
            // microseconds: a short spin catches that without sleeping in the
            // system's kernel on either side.
            for (int i = 0; i < spins; i++) {
                if (resume.tryAcquire()) return;
                Thread.onSpinWait();
            }
            resume.acquireUninterruptibly();
        }

        void unpark() {
            resume.release();
        }

        public Thread getThread() { return thread; }
        /** The kernel's handle of the task this thread runs. */
        public long getTask() { return task; }
        public native long nativeGetSwitchCount(long task);

        /**
         * How often the kernel switched this task in after its start (resumes,
         * its own included, and passes passed over). The kernel counts them:
         * a task that resumes itself goes on without a call into the host.
         */
        public long getSwitchIns() { return Math.max(0, nativeGetSwitchCount(task) - 1); }
    }

    public native long nativeGetCurrentThread();
    public native Object nativeGetJniCurrentThreadObject();
    public native long nativeGetEnv();

    /** Starts a thread for the task and parks the caller (for ever when it is null: the start thread). */
    public void startThreadInternal(TvmThread current, long task) {
        TvmThread t = new TvmThread(task);
        synchronized (started) {
            started.add(t);
        }
        if (current == null) {
            // The kernel starts: from now on the tasks run firmware code.
            enterFirmware();
        } else {
            active.decrementAndGet();
        }
        // Tasks that take turns on one thread run on stacks the library
        // carves from this thread's own, so it gets room for all of them.
        long stack = tasksShareThread() ? SHARED_STACK_BYTES : 0;
        t.thread = new Thread(null, () -> {
            active.incrementAndGet();
            t.nativeStartThread(task);
        }, "tavex-task-" + Long.toHexString(task), stack);
        t.thread.setDaemon(true);
        t.thread.start();
        if (current != null) {
            current.park(spins());
            active.incrementAndGet();
        } else {
            new Semaphore(0).acquireUninterruptibly();
        }
    }

    /**
     * The system property that gives every task a host thread of its own in
     * virtual time too (see {@link #tasksShareThread}).
     */
    public static final String TASK_THREADS_PROPERTY = "tavex.taskThreads";

    // The first task's thread when the tasks share it: its own frames and a
    // stack of a megabyte for each further task (see the library's binding).
    private static final long SHARED_STACK_BYTES = 16L << 20;

    /**
     * Whether the library runs its tasks in turns on one host thread, handing
     * over between them without waking another thread: in virtual time where
     * empty passes are passed over and the library reads the clock's cells,
     * unless {@link #TASK_THREADS_PROPERTY} asks for a thread per task. The
     * library asks once, at its start.
     */
    public boolean tasksShareThread() {
        return platform.getClockCells() != null && !platform.runsEveryPass() && !Boolean.getBoolean(TASK_THREADS_PROPERTY);
    }

    /**
     * A task that runs on the calling thread, in turns with the task that
     * runs there now (see {@link #tasksShareThread}): its thread object,
     * listed among the started ones.
     */
    public TvmThread taskOnThisThread(long task) {
        TvmThread t = new TvmThread(task);
        t.thread = Thread.currentThread();
        synchronized (started) {
            started.add(t);
        }
        return t;
    }

    /** Wakes the second thread and parks the first; nothing to do when they are the same. */
    public void resumeThreadInternal(TvmThread from, TvmThread to) {
        if (from == to) return;
        if (from != null) active.decrementAndGet();
        if (to != null) to.unpark();
        if (from != null) {
            from.park(spins());
            active.incrementAndGet();
        }
    }

    /** Waits at most the given ticks (-1: no limit); returns early on an interrupt or a received byte. */
    public void enterIdleModeInternal(TvmThread current, long ticks) {
        active.decrementAndGet();
        idling.incrementAndGet();
        leaveFirmware();
        try {
            platform.idle(ticks);
        } finally {
            enterFirmware();
            idling.decrementAndGet();
            active.incrementAndGet();
        }
    }

    /**
     * The running task passes over loop passes that would do nothing (see
     * {@link Platform#skipPasses}); the kernel counts them as switch-ins of the task.
     * None while an export waits: it runs in the next idle, as it would have.
     */
    public long skipPassesInternal(TvmThread current, long from, long period, long most) {
        synchronized (gate) {
            if (exportsWaiting > 0 || exportRunning) return platform.skipPasses(from, period, 0) < 0 ? -1 : 0;
        }
        return platform.skipPasses(from, period, most);
    }

    // ---- Serialisation of firmware code and exports ----

    /** Firmware code is about to run on behalf of the tasks or a start: waits for a running export. */
    public void enterFirmware() {
        synchronized (gate) {
            // Already running firmware code (the kernel starting inside a start call).
            if (firmwareBusy) return;
            boolean interrupted = false;
            // Exports that wait go first, so that a quick idle cannot starve them.
            while (exportRunning || exportsWaiting > 0) {
                try {
                    gate.wait();
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
            firmwareBusy = true;
            if (interrupted) Thread.currentThread().interrupt();
        }
    }

    /** Firmware code stops running (the kernel idles, or a start returned). */
    public void leaveFirmware() {
        synchronized (gate) {
            firmwareBusy = false;
            gate.notifyAll();
        }
    }

    /** Runs a call into the firmware while no task runs firmware code. */
    public <T> T runExport(Supplier<T> call) {
        // From now until it ends the kernel's every idle goes through the host.
        platform.exportsPending(1);
        try {
            return runExportInGate(call);
        } finally {
            platform.exportsPending(-1);
        }
    }

    private <T> T runExportInGate(Supplier<T> call) {
        synchronized (gate) {
            boolean interrupted = false;
            exportsWaiting++;
            try {
                while (firmwareBusy || exportRunning) {
                    try {
                        gate.wait();
                    } catch (InterruptedException e) {
                        interrupted = true;
                    }
                }
            } finally {
                exportsWaiting--;
            }
            exportRunning = true;
            if (interrupted) Thread.currentThread().interrupt();
        }
        try {
            return call.get();
        } finally {
            synchronized (gate) {
                exportRunning = false;
                gate.notifyAll();
            }
        }
    }

    // ---- What the host shows of the tasks ----

    /** The task threads in the order the kernel started them. */
    public List<TvmThread> getStartedThreads() {
        synchronized (started) {
            return new ArrayList<>(started);
        }
    }

    /** Task threads that run firmware code now (not parked, not idling). */
    public int getActiveThreads() { return active.get(); }

    /** Task threads parked in the kernel's idle now. */
    public int getIdlingThreads() { return idling.get(); }
}
